/*
 * Simulates a fingerprint scanner and matches the prints it yields. A manager opens a scanner,
 * which watches a folder, reads each PGM file that appears there and hands the image to the sink
 * given to start. The matcher reduces an image to a packed record of dark points and block
 * directions; generalize and the identify calls unpack such records and score them by point
 * position. identifyStart has to come before identifyNext, which compares against the probe kept
 * from it. A process-wide factory decides which manager is made, and a process-wide pointer leads
 * to the active simulated scanner.
 */
#include "platform/fingerprint/fingerprint.h"

#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

namespace fingerprint {

namespace {

constexpr int kInkLevel = 96;   // darker points may be minutiae
// Allowed difference in x and in y. SyntheticPrint moves a touch by -2 to 2 along each axis, so
// two touches of one finger lie at most 4 apart and still pair up.
constexpr int kPartnerDistance = 4;
constexpr int kSameFingerScore = 50;

// Keeps the low 16 bits only: a negative value or one above 65535 comes back from get16 as a
// different number.
void put16(QByteArray &out, int v)
{
    char b[2];
    qToLittleEndian<std::uint16_t>(std::uint16_t(v), b);
    out.append(b, 2);
}

// With fewer than two bytes left it returns 0 and leaves the position alone, so truncated input
// gives zeros and no read past the end.
int get16(const QByteArray &in, qsizetype &at)
{
    if (at + 2 > in.size())
        return 0;
    const int v = qFromLittleEndian<std::uint16_t>(in.constData() + at);
    at += 2;
    return v;
}

int get8(const QByteArray &in, qsizetype &at) { return at < in.size() ? std::uint8_t(in.at(at++)) : 0; }

const QByteArray Magic("HXF1");

// Layout: magic, 16-bit point count, 5 bytes a point, one-byte singular count, 6 bytes a singular
// point, block width and height, then one byte a block, row by row. unpack reads in this order, so
// the two must change together.
QByteArray pack(const FeatureRecord &r)
{
    QByteArray out = Magic;
    put16(out, int(r.minutiae.size()));
    for (const Minutia &m : r.minutiae) {
        put16(out, m.x);
        put16(out, m.y);
        out.append(char(m.direction));
    }
    out.append(char(r.singular.size()));
    for (const SingularPoint &s : r.singular) {
        put16(out, s.x);
        put16(out, s.y);
        out.append(char(s.type));
        out.append(char(s.direction));
    }
    // When the record would pass kMaxFeatureBytes, the block map is what gets left out: both sizes
    // are written as 0 and unpack then takes no map. The 2 counts those size bytes.
    const bool blocksFit = out.size() + 2 + r.orientation.size() <= kMaxFeatureBytes;
    out.append(char(blocksFit ? r.blocksWide : 0));
    out.append(char(blocksFit ? r.blocksHigh : 0));
    if (blocksFit)
        out.append(r.orientation);
    return out;
}

FeatureRecord unpack(const QByteArray &in)
{
    FeatureRecord r;
    if (!in.startsWith(Magic))
        return r;
    qsizetype at = Magic.size();
    const int count = std::min(get16(in, at), 1024);
    // A single leftover byte is not consumed by get16 but is by get8, so each turn moves forward
    // and a count larger than the data ends early.
    for (int i = 0; i < count && at < in.size(); ++i) {
        Minutia m;
        m.x = get16(in, at);
        m.y = get16(in, at);
        m.direction = std::uint8_t(get8(in, at));
        r.minutiae.push_back(m);
    }
    const int singular = std::min(get8(in, at), 64);
    for (int i = 0; i < singular; ++i) {
        SingularPoint s;
        s.x = get16(in, at);
        s.y = get16(in, at);
        s.type = std::uint8_t(get8(in, at));
        s.direction = std::uint8_t(get8(in, at));
        r.singular.push_back(s);
    }
    r.blocksWide = std::min(get8(in, at), 128);
    r.blocksHigh = std::min(get8(in, at), 128);
    r.orientation = in.mid(at, qsizetype(r.blocksWide) * r.blocksHigh);
    // A map cut short gets zero sizes, so the sizes do not promise more blocks than arrived.
    if (r.orientation.size() < qsizetype(r.blocksWide) * r.blocksHigh)
        r.blocksWide = r.blocksHigh = 0;
    return r;
}

// Percentage of points in a that have a point of b nearby, taken over the larger count: 8 paired
// of 10 in a, against 16 in b, gives 100 * 8 / 16 = 50. Directions play no part. One point of b
// may pair with several of a, so swapping the arguments can change the result.
int score(const std::vector<Minutia> &a, const std::vector<Minutia> &b)
{
    if (a.empty() || b.empty())
        return 0;
    int matched = 0;
    for (const Minutia &m : a) {
        const bool partner = std::any_of(b.begin(), b.end(), [&](const Minutia &n) {
            return std::abs(m.x - n.x) <= kPartnerDistance && std::abs(m.y - n.y) <= kPartnerDistance;
        });
        matched += partner ? 1 : 0;
    }
    return int(100 * matched / std::max(a.size(), b.size()));
}

// Weights each pixel by how far it is below 160 and finds the long axis of the ink from its
// variances. Returns 0 to 119 over half a turn, 127 for ink without a clear direction and 255 when
// no pixel is 150 or darker. A vertical stroke has cxx below cyy and cxy 0, so the angle is about
// 1.571 and the result 60.
std::uint8_t blockOrientation(const GreyImage &img, int bx, int by)
{
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, w = 0;
    int darkest = 255;
    for (int y = by * 16; y < std::min(img.height, by * 16 + 16); ++y)
        for (int x = bx * 16; x < std::min(img.width, bx * 16 + 16); ++x) {
            const int v = std::uint8_t(img.pixels.at(qsizetype(y) * img.width + x));
            darkest = std::min(darkest, v);
            const double ink = v < 160 ? 160 - v : 0;
            sx += ink * x;
            sy += ink * y;
            sxx += ink * x * x;
            syy += ink * y * y;
            sxy += ink * x * y;
            w += ink;
        }
    if (darkest > 150 || w <= 0)
        return 255;
    const double mx = sx / w, my = sy / w;
    const double cxx = sxx / w - mx * mx, cyy = syy / w - my * my, cxy = sxy / w - mx * my;
    // The difference between the variances along and across the long axis. Below a quarter of
    // their sum the ink is too round to have a direction; a single dark pixel has no variance at
    // all and is left to the second test.
    const double spread = std::hypot(cxx - cyy, 2 * cxy);
    if (spread < 0.25 * (cxx + cyy) || cxx + cyy <= 0)
        return 127;
    double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
    if (angle < 0)
        angle += 3.14;
    // Rounding can reach 120, which is half a turn and so the same line as 0; the remainder folds
    // it back.
    return std::uint8_t(int(std::lround(angle / (3.14 / 120))) % 120);
}

class SimpleMatcher final : public Matcher {
public:
    QByteArray extract(const GreyImage &img, int) override
    {
        if (img.isNull())
            return {};
        FeatureRecord r;
        const auto at = [&](int x, int y) { return int(std::uint8_t(img.pixels.at(qsizetype(y) * img.width + x))); };
        // The margin of two keeps the 5 by 5 neighbourhood inside the image. The limit of 1024
        // equals the one in unpack, so no point is lost on reading back.
        for (int y = 2; y + 2 < img.height && r.minutiae.size() < 1024; ++y)
            for (int x = 2; x + 2 < img.width && r.minutiae.size() < 1024; ++x) {
                const int v = at(x, y);
                if (v >= kInkLevel)
                    continue;
                // The point must be strictly darker than its 24 neighbours: an equal one rules it
                // out, so a flat dark area yields nothing.
                bool lowest = true;
                for (int dy = -2; dy <= 2 && lowest; ++dy)
                    for (int dx = -2; dx <= 2 && lowest; ++dx)
                        if ((dx || dy) && at(x + dx, y + dy) <= v)
                            lowest = false;
                if (!lowest)
                    continue;
                // The direction points at the darkest neighbour, in eighths of a turn.
                static const int ring[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
                int best = 0;
                for (int k = 1; k < 8; ++k)
                    if (at(x + ring[k][0], y + ring[k][1]) < at(x + ring[best][0], y + ring[best][1]))
                        best = k;
                // Steps of 30 make a full turn 240; the largest value, 7 * 30 = 210, fits the
                // byte.
                r.minutiae.push_back({x, y, std::uint8_t(best * 30)});
            }
        if (r.minutiae.size() >= 3) {
            long sx = 0, sy = 0;
            for (const Minutia &m : r.minutiae) {
                sx += m.x;
                sy += m.y;
            }
            r.singular.push_back({int(sx / long(r.minutiae.size())), int(sy / long(r.minutiae.size())), 2, 0});
        }
        r.blocksWide = std::min((img.width + 15) / 16, 128);
        r.blocksHigh = std::min((img.height + 15) / 16, 128);
        for (int by = 0; by < r.blocksHigh; ++by)
            for (int bx = 0; bx < r.blocksWide; ++bx)
                r.orientation.append(char(blockOrientation(img, bx, by)));
        return pack(r);
    }

    FeatureRecord decompress(const QByteArray &features) override { return unpack(features); }

    // Each pair of samples must reach kSameFingerScore, or the result is -1 and templ stays
    // untouched. The template is the sample that agrees best with the other two, not a blend:
    // scores s01 = 80, s02 = 60, s12 = 70 give sums 140, 150, 130, so sample 1 is copied. On a tie
    // the lower index wins.
    int generalize(const std::array<QByteArray, 3> &samples, QByteArray &templ) override
    {
        std::array<FeatureRecord, 3> r {unpack(samples[0]), unpack(samples[1]), unpack(samples[2])};
        const int s01 = score(r[0].minutiae, r[1].minutiae), s02 = score(r[0].minutiae, r[2].minutiae),
                  s12 = score(r[1].minutiae, r[2].minutiae);
        if (std::min({s01, s02, s12}) < kSameFingerScore)
            return -1;
        const int sums[3] = {s01 + s02, s01 + s12, s02 + s12};
        const int best = int(std::max_element(sums, sums + 3) - sums);
        templ = samples[std::size_t(best)];
        return best;
    }

    // The probe is unpacked once here and reused for each stored record. Without a probe, or with
    // a record that does not unpack, identifyNext scores 0.
    void identifyStart(const QByteArray &probe) override { m_probe = unpack(probe); }
    int identifyNext(const QByteArray &stored) override { return score(m_probe.minutiae, unpack(stored).minutiae); }
    void identifyEnd() override { m_probe = {}; }

private:
    FeatureRecord m_probe;
};

ManagerFactory &factory()
{
    static ManagerFactory f;
    return f;
}

// Hands out a reference to the pointer itself, so the scanner's constructor and destructor can
// assign through it.
SimulatedScanner *&active()
{
    static SimulatedScanner *scanner = nullptr;
    return scanner;
}

class SimulatedManager final : public ScannerManager {
public:
    explicit SimulatedManager(bool withScanner) : m_with(withScanner) {}
    QStringList ids() const override
    {
        return m_with ? QStringList {ScannerIdPrefix + QStringLiteral("-SIM")} : QStringList {};
    }
    std::unique_ptr<Scanner> open(const QString &id) override
    {
        if (!ids().contains(id))
            return nullptr;
        return std::make_unique<SimulatedScanner>(SimulatedScannerFolder());
    }

private:
    bool m_with;
};

} // namespace

std::unique_ptr<Matcher> makeMatcher() { return std::make_unique<SimpleMatcher>(); }

SimulatedScanner::SimulatedScanner(QString folder) : m_folder(std::move(folder)) { active() = this; }

SimulatedScanner::~SimulatedScanner()
{
    // A scanner made later may have taken the place; it must stay registered when an older one
    // goes.
    if (active() == this)
        active() = nullptr;
}

// A second call while running replaces the sink and keeps the watcher. The folder is made first
// because QFileSystemWatcher cannot watch a path that does not exist. Files already there wait for
// the folder's next change, since nothing is polled here.
void SimulatedScanner::start(std::function<void(const GreyImage &)> sink)
{
    m_sink = std::move(sink);
    // Touches are prints of a person's finger: the folder is the user's alone.
    platform::files::makePrivateFolder(m_folder);
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_watcher->addPath(m_folder);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { poll(); });
    }
}

void SimulatedScanner::stop()
{
    m_sink = nullptr;
    delete m_watcher;
    m_watcher = nullptr;
}

void SimulatedScanner::deliver(const GreyImage &image)
{
    if (m_sink)
        m_sink(image);
}

void SimulatedScanner::poll()
{
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.pgm")}, QDir::Files, QDir::Name)) {
        const GreyImage image = readPgm(dir.filePath(name));
        // Removed before delivery, so a poll set off from within the sink does not find the same
        // touch again. A file that does not parse is removed as well.
        QFile::remove(dir.filePath(name));
        if (!image.isNull())
            deliver(image);
    }
}

QString SimulatedScannerFolder()
{
    const QString configured = platform::settings::readIni(QStringLiteral("10"), QStringLiteral("SimFolder")).trimmed();
    return configured.isEmpty() ? platform::settings::programPath(QStringLiteral("Scanner")) : configured;
}

std::unique_ptr<ScannerManager> makeSimulatedManager(bool withScanner)
{
    return std::make_unique<SimulatedManager>(withScanner);
}

void setManagerFactory(ManagerFactory f) { factory() = std::move(f); }

// An empty factory means the simulated manager with one scanner, so setting an empty one restores
// this default.
std::unique_ptr<ScannerManager> createManager() { return factory() ? factory()() : makeSimulatedManager(true); }

SimulatedScanner *activeSimulatedScanner() { return active(); }

GreyImage readPgm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    // Header: "P5", width, height, maximum, each separated by blanks; comments start with '#'.
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 4 && at < all.size()) {
        while (at < all.size() && (std::isspace(std::uint8_t(all.at(at))) || all.at(at) == '#')) {
            if (all.at(at) == '#')
                while (at < all.size() && all.at(at) != '\n')
                    ++at;
            else
                ++at;
        }
        const qsizetype start = at;
        while (at < all.size() && !std::isspace(std::uint8_t(all.at(at))))
            ++at;
        fields << all.mid(start, at - start);
    }
    if (fields.size() < 4 || fields[0] != "P5" || fields[3].toInt() != 255)
        return {};
    // Exactly one blank separates the maximum from the pixels; skipping more would swallow pixels
    // whose value happens to be a blank, such as 10 or 32. A width or height that is no number
    // becomes 0 and fails the next check.
    GreyImage image {fields[1].toInt(), fields[2].toInt(), all.mid(at + 1)};
    if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096 || image.isNull())
        return {};
    image.pixels.truncate(qsizetype(image.width) * image.height);
    return image;
}

bool writePgm(const QString &path, const GreyImage &image)
{
    if (image.isNull())
        return false;
    const QByteArray header = "P5\n" + QByteArray::number(image.width) + ' ' + QByteArray::number(image.height) + "\n255\n";
    return platform::files::replaceFileWith(path, header + image.pixels);
}

// The same finger and dots give the same points and directions, while touch only shifts them all
// together. Points stay 18 pixels or more from the top and left edges after the shift, and at most
// at x 237 and y 301, so the 5 by 5 dots fit the image.
GreyImage SyntheticPrint(std::uint32_t finger, std::uint32_t touch, int dots)
{
    GreyImage img {256, 320, QByteArray(256 * 320, char(230))};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels[qsizetype(y) * img.width + x] = char(225 + (x * 3 + y * 5) % 25);
    std::mt19937 place(finger * 7919u + 17u);
    std::mt19937 shift(finger * 104729u + touch * 31u + 5u);
    const int dx = int(shift() % 5) - 2, dy = int(shift() % 5) - 2;
    std::vector<std::pair<int, int>> points;
    // Dots are kept 14 apart in x or y so that they cannot overlap. The cap on tries ends the
    // search when no room is left, so fewer dots than asked may result.
    for (int tries = 0; int(points.size()) < dots && tries < dots * 50; ++tries) {
        const int x = 20 + int(place() % 216), y = 20 + int(place() % 280);
        const bool apart = std::none_of(points.begin(), points.end(), [&](const auto &p) {
            return std::abs(p.first - x) < 14 && std::abs(p.second - y) < 14;
        });
        if (apart)
            points.emplace_back(x, y);
    }
    static const int ring[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto &[px, py] : points) {
        const int x = px + dx, y = py + dy;
        const int k = int(place() % 8);
        // Shaped for extract: the rim of 150 is above kInkLevel, the centre of 10 is the only
        // strict minimum, and the one neighbour of 40 among those of 70 sets the direction. Each
        // dot thus gives one point, with direction k * 30.
        for (int oy = -2; oy <= 2; ++oy)
            for (int ox = -2; ox <= 2; ++ox)
                img.pixels[qsizetype(y + oy) * img.width + x + ox] = char(std::max(std::abs(ox), std::abs(oy)) == 2 ? 150 : 70);
        img.pixels[qsizetype(y + ring[k][1]) * img.width + x + ring[k][0]] = char(40);
        img.pixels[qsizetype(y) * img.width + x] = char(10);
    }
    return img;
}

} // namespace fingerprint
