/*
 * Wraps the C functions of libvexcom in Qt types: paths are encoded for the file system, the
 * library's result codes are passed on, and numbers reach the caller's arguments only on success.
 * Two operations are put together here from simpler commands: the unit number is changed by
 * reading, altering and writing back the system information, and the users of a period are
 * filtered out of the complete list. The port texts are built from the error and port name the
 * library keeps from its last search, so they are meaningful after VEX_OpenPort has run.
 */
#include "vexcom/client/vexclient.h"

#include "platform/files/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vexclient {
namespace {

// The library's own code for a refusal, returned here also when a local file can't be read or
// written.
constexpr std::int32_t kRefused = 1;

// Callers take constData() of the returned bytes within the library call itself, so the temporary
// lives until that call returns.
QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// A moment as comparable numbers, largest unit first.
using Moment = std::array<std::int32_t, 6>;

// Arrays compare element by element from the front, so the year decides first and the second last:
// {2006, 5, 1, 9, 30, 0} is less than {2006, 5, 1, 9, 30, 1}.
Moment momentOf(const DateParts &d, const TimeParts &t) { return {d.year, d.month, d.day, t.hour, t.minute, t.second}; }

// False when the library rejects the packed value, for instance one with month 0; moment is then
// left unset and must not be compared.
bool unpack(PackedDateTime packed, Moment &moment)
{
    DateParts d {};
    TimeParts t {};
    if (::VEX_ExtractRegTime(std::int32_t(packed), &d, &t) != 0)
        return false;
    moment = momentOf(d, t);
    return true;
}

} // namespace

// The leading :: in these wrappers picks the library's function; without it each would call itself
// without end.
std::int32_t VEX_OpenPort() { return ::VEX_OpenPort(); }
std::int32_t VEX_CheckConnection() { return ::VEX_CheckConnection(); }
std::int32_t VEX_ClosePort() { return ::VEX_ClosePort(); }

namespace {

// The COM number of a port's path ("$VEXCOM_PORT_DIR/COMn" or "/dev/ttyS<n-1>"); 0 for another.
int comNumberOf(const QString &path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    bool ok = false;
    if (name.startsWith(QLatin1String("COM"))) {
        const int n = name.mid(3).toInt(&ok);
        return ok ? n : 0;
    }
    if (name.startsWith(QLatin1String("ttyS"))) {
        const int n = name.mid(4).toInt(&ok);
        // Serial devices count from 0 and COM numbers from 1, so /dev/ttyS2 is COM3.
        return ok ? n + 1 : 0;
    }
    return 0;
}

// The ports the search tries (COM3 to COM64) besides the named one, as ranges.
QString otherPortsText(int named)
{
    constexpr int first = 3;
    constexpr int last = 64;
    const auto range = [](int from, int to) {
        return from == to ? QStringLiteral("COM%1").arg(from) : QStringLiteral("COM%1 ~ COM%2").arg(from).arg(to);
    };
    // Also taken for 0, the answer for a path with no COM number: nothing is left out and the text
    // is COM3 ~ COM64.
    if (named < first || named > last)
        return range(first, last);
    QStringList ranges;
    // A side with no ports is skipped. For 4 the result is "COM3, COM5 ~ COM64"; for 64 only "COM3
    // ~ COM63" remains.
    if (named > first)
        ranges << range(first, named - 1);
    if (named < last)
        ranges << range(named + 1, last);
    return ranges.join(QStringLiteral(", "));
}

} // namespace

QString PortFailureText()
{
    const int error = ::VEX_LastPortError(nullptr, 0);
    if (error == 0)
        return QString();
    char name[512] = "";
    ::VEX_LastPortName(name, sizeof name);
    const QString port = QFile::decodeName(name);
    switch (error) {
    case ENOENT:
        // Both texts go in with one arg call, so a percent sign in the port's path isn't taken for
        // a placeholder.
        return QStringLiteral("포트 %1 이(가) 없고, 다른 포트(%2)도 없습니다. 단말기가 연결된 포트를 확인 하십시오.")
            .arg(port, otherPortsText(comNumberOf(port)));
    case EACCES:
    case EPERM:
        return QStringLiteral("포트 %1 을(를) 열 권한이 없습니다. 이 사용자에게 포트를 쓸 권한(dialout 그룹)을 주십시오.")
            .arg(port);
    case EBUSY:
        return QStringLiteral("포트 %1 을(를) 다른 프로그램이 쓰고 있습니다. 그 프로그램을 닫고 다시 하십시오.").arg(port);
    default:
        return QStringLiteral("포트 %1 을(를) 열 수 없습니다(시스템 오류 %2).").arg(port).arg(error);
    }
}

QString WithPortFailure(const QString &message)
{
    const QString failure = PortFailureText();
    return failure.isEmpty() ? message : message + QLatin1Char('\n') + failure;
}

std::int32_t VEX_GetUnitId(std::int32_t &unitId)
{
    SysInfoRecord info {};
    const std::int32_t result = ::VEX_GetSysInfo(&info);
    if (result == 0)
        unitId = info.words[0];
    return result;
}

std::int32_t VEX_SetUnitId(std::int32_t unitId)
{
    SysInfoRecord info {};
    // A failed read must end here: writing back the zeroed record would wipe the terminal's other
    // values.
    if (const std::int32_t result = ::VEX_GetSysInfo(&info); result != 0)
        return result;
    info.words[0] = unitId;
    return ::VEX_SetSysInfo(&info);
}

std::int32_t VEX_GetFwVersion(std::int32_t &version)
{
    std::int32_t value = 0;
    const std::int32_t result = ::VEX_GetFwVersion(&value);
    if (result == 0)
        version = value;
    return result;
}

std::int32_t VEX_GetTimeLog(const DateParts &from, const DateParts &to, const QString &path, std::int32_t &count,
                            const TransferProgress &progress)
{
    // The library takes a plain function and a context pointer, so this lambda captures nothing
    // and finds the caller's std::function through the context. The call is synchronous, so the
    // reference stays valid throughout.
    const auto told = [](std::int32_t done, std::int32_t total, void *context) {
        (*static_cast<const TransferProgress *>(context))(done, total);
    };
    std::int32_t n = 0;
    // An empty progress is passed as a null callback, since calling an empty std::function would
    // throw.
    const std::int32_t result =
        ::VEX_GetTimeLogWithProgress(&from, &to, nativePath(path).constData(), &n, progress ? +told : nullptr,
                                     const_cast<TransferProgress *>(&progress));
    if (result == 0)
        count = n;
    return result;
}

std::int32_t VEX_GetUserInfoPeriod(const DateParts &fromDate, const TimeParts &fromTime, const DateParts &toDate,
                                   const TimeParts &toTime, const QString &path, std::int32_t &count)
{
    // The whole list goes to a file of its own first, so the caller's file only ever holds
    // the records of the period.
    const QString all = path + QStringLiteral(".all");
    std::int32_t total = 0;
    const std::int32_t result = ::VEX_GetAllUserInfo(nativePath(all).constData(), &total);
    QFile allFile(all);
    if (result != 0) {
        allFile.remove();
        return result;
    }
    if (!allFile.open(QIODevice::ReadOnly))
        return kRefused;
    const QByteArray bytes = allFile.readAll();
    allFile.close();
    allFile.remove();

    const Moment from = momentOf(fromDate, fromTime);
    const Moment to = momentOf(toDate, toTime);
    QByteArray kept;
    std::int32_t n = 0;
    // The smaller of the announced number and the whole records in the file, so a short file is
    // never read past its end: 100 announced but 72 bytes present gives 3 records of 24 bytes.
    const qsizetype records = std::min<qsizetype>(total, bytes.size() / qsizetype(sizeof(TerminalUserRecord)));
    for (qsizetype i = 0; i < records; ++i) {
        TerminalUserRecord record;
        // Copied out because the byte buffer holds no TerminalUserRecord objects to refer to
        // directly.
        std::memcpy(&record, bytes.constData() + i * qsizetype(sizeof record), sizeof record);
        Moment registered;
        if (unpack(record.registered, registered) && registered >= from && registered <= to) {
            kept.append(reinterpret_cast<const char *>(&record), sizeof record);
            ++n;
        }
    }
    QFile out(path);
    // The order matters: the file is made private before any record goes in, then opened and
    // emptied of earlier content. The flush brings out write errors, such as a full disk, that
    // buffering would hide until after 0 was returned.
    if (!platform::files::createPrivateFile(path) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(kept) != kept.size() || !out.flush())
        return kRefused;
    count = n;
    return 0;
}

std::int32_t VEX_GetAllMasterInfo(const QString &path, std::int32_t &count)
{
    std::int32_t n = 0;
    const std::int32_t result = ::VEX_GetAllMasterInfo(nativePath(path).constData(), &n);
    if (result == 0)
        count = n;
    return result;
}

// The library fills the caller's block directly, with no local copy in between, so its content
// counts only after 0.
std::int32_t VEX_GetFingerPrintData(std::int32_t kind, std::int32_t userId, FingerprintBlock &block)
{
    return ::VEX_GetFingerPrintData(kind, userId, &block);
}

// Chooses a name but doesn't reserve it: until the caller creates the file, another call with the
// same folder, prefix and second returns the same path.
QString NewDownloadPath(const QString &folder, const QString &prefix, const QDateTime &now)
{
    // The downloads hold people's numbers, cards and PINs: a folder made here is the user's alone.
    if (!platform::files::makePrivateFolder(folder))
        return QString();
    const QString stem = QDir(folder).filePath(prefix + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMddhhmmss")));
    QString path = stem + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt");
    return path;
}

} // namespace vexclient
