// The PC fingerprint scanner and the matcher behind interfaces, with the simulated scanner (grey
// images from files in a folder, or handed in by a test) and the deterministic matcher that
// scores two feature sets from 0 to 100.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;

namespace fingerprint {

// An 8-bit grey image, one byte a pixel, rows top-down without padding.
struct GreyImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    bool isNull() const { return width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height; }
};

// The parts of an unpacked feature set that are drawn over the image. Directions are in units of
// 3.14 / 120 radian.
struct Minutia {
    int x = 0, y = 0;
    std::uint8_t direction = 0;
};
struct SingularPoint {
    int x = 0, y = 0;
    std::uint8_t type = 0; // 1 a square with a direction, 2 a circle, 3 a triangle
    std::uint8_t direction = 0;
};
struct FeatureRecord {
    std::vector<Minutia> minutiae;        // at most 1024
    std::vector<SingularPoint> singular;  // at most 64
    int blocksWide = 0, blocksHigh = 0;   // 16-pixel blocks, at most 128 each
    QByteArray orientation;               // blocksWide * blocksHigh, row by row; 255 none, 127 no single one
};

// Largest feature set or template.
constexpr int kMaxFeatureBytes = 10001;

// What the enrolment needs of a fingerprint library. Scores run from 0 (different) to 100.
class Matcher {
public:
    virtual ~Matcher() = default;
    // The packed features of an image taken at dpi; empty when none could be found.
    virtual QByteArray extract(const GreyImage &image, int dpi) = 0;
    virtual FeatureRecord decompress(const QByteArray &features) = 0;
    // One template from three samples; the index (0 to 2) of the sample it stands on, or -1 when
    // the samples are not of one finger.
    virtual int generalize(const std::array<QByteArray, 3> &samples, QByteArray &templ) = 0;
    virtual void identifyStart(const QByteArray &probe) = 0;
    virtual int identifyNext(const QByteArray &stored) = 0;
    virtual void identifyEnd() = 0;
};

// The matcher of this system: minutiae are the darkest points of their neighbourhood, and the
// score is the share of minutiae that find a partner within a few pixels in the other set.
std::unique_ptr<Matcher> makeMatcher();

// One attached scanner; images arrive through the sink given to start().
class Scanner {
public:
    virtual ~Scanner() = default;
    virtual QString id() const = 0;
    virtual void start(std::function<void(const GreyImage &)> sink) = 0;
    virtual void stop() = 0;
};

class ScannerManager {
public:
    virtual ~ScannerManager() = default;
    virtual QStringList ids() const = 0;
    virtual std::unique_ptr<Scanner> open(const QString &id) = 0;
};

// The id prefix of the scanners the enrolment takes.
inline const QString ScannerIdPrefix = QStringLiteral("HXSCN");

// The simulated scanner: every PGM (P5, 8-bit) file that appears in its folder is one touch;
// the file is read and removed. deliver() hands an image in directly.
class SimulatedScanner : public QObject, public Scanner {
    Q_OBJECT

public:
    explicit SimulatedScanner(QString folder);
    ~SimulatedScanner() override;
    QString id() const override { return ScannerIdPrefix + QStringLiteral("-SIM"); }
    void start(std::function<void(const GreyImage &)> sink) override;
    void stop() override;
    void deliver(const GreyImage &image);
    // Reads the touches waiting in the folder, oldest name first.
    void poll();

private:
    QString m_folder;
    std::function<void(const GreyImage &)> m_sink;
    QFileSystemWatcher *m_watcher = nullptr;
};

// The folder of the simulated scanner: key SimFolder of section "10", else Scanner/ in the
// program folder.
QString SimulatedScannerFolder();

// A manager that offers the simulated scanner, or none when withScanner is false.
std::unique_ptr<ScannerManager> makeSimulatedManager(bool withScanner = true);
// The manager the enrolment window uses; tests may install another.
using ManagerFactory = std::function<std::unique_ptr<ScannerManager>()>;
void setManagerFactory(ManagerFactory factory);
std::unique_ptr<ScannerManager> createManager();
// The last simulated scanner the default manager opened (for tests and the demo); null if none.
SimulatedScanner *activeSimulatedScanner();

// PGM files: read one (a null image when it is no 8-bit P5 file) and write one, whole under a
// hidden temporary name first (a reader of the folder never sees half a file), for the user alone.
GreyImage readPgm(const QString &path);
bool writePgm(const QString &path, const GreyImage &image);

// A synthetic print: finger decides where its dots lie, touch moves them by a pixel or two, as
// two touches of one finger differ. dots below the minimal count make a touch to refuse.
GreyImage SyntheticPrint(std::uint32_t finger, std::uint32_t touch, int dots = 40);

} // namespace fingerprint
