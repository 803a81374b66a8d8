// The model-30 link, unit number, registered kind, last download dates and the downloads.
#include "terminals/modDevice_30_1.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "terminals/history.h"
#include "terminals/modTerminalRegister.h"
#include "terminals/userDownload30.h"
#include "platform/db/db.h"
#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/settings/settings.h"
#include "vexcom/client/vexclient.h"
#include "platform/input/stored.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace modDevice_30_1 {

namespace {

QString familyKey() { return modMain::DeviceCode.left(2); }

DateParts dateParts(const QDate &d) { return {d.year(), d.month(), d.day()}; }

QString downloadFolder() { return platform::settings::programPath(QStringLiteral("LogFile")); }

void removeIfPresent(const QString &path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

qint64 unitNumber(const QString &unit)
{
    bool ok = false;
    const qint64 n = unit.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("단말기 번호가 올바르지 않습니다.");
    return n;
}

// False, with the refusal in result, when the terminal on the open link does not report unit as
// its number.
bool refuseOtherUnit(qint64 unit, LogResult &result)
{
    const UnitOnLink found = CheckUnitOnLink(QString::number(unit));
    if (!found.read) {
        result.refusal = LogDownloadFailedText;
        result.linkFailed = true;
        return false;
    }
    if (found.same)
        return true;
    result.otherUnit = true;
    result.refusal = OtherUnitLogText(unit, found.reported);
    return false;
}

// Hands a transfer's reports from the thread that runs it to the caller's, one at a time: the
// transfer waits until the caller has taken each, so the bar shows every report, however fast
// or slow the machine. Once the caller is gone (closed), reports are dropped.
class ReportRelay {
public:
    using Report = std::pair<std::int32_t, std::int32_t>;

    void post(std::int32_t done, std::int32_t total)
    {
        std::unique_lock lock(m_mutex);
        if (m_closed)
            return;
        m_report = Report{done, total};
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_report || m_closed; });
    }
    // The next report, or nullopt when none came within wait.
    std::optional<Report> take(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, wait, [&] { return m_report.has_value(); });
        const std::optional<Report> report = std::exchange(m_report, std::nullopt);
        m_changed.notify_all();
        return report;
    }
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Report> m_report;
    bool m_closed = false;
};

// Runs transfer on a thread of its own and shows its reports through progress as they come:
// the transfer may take minutes on a serial line, and the window keeps painting meanwhile, also
// while the line is silent. It is the only call into the library while it runs: the window is
// modal and its buttons are off.
std::int32_t transferWithProgress(TransferProgress &progress,
                                  const std::function<std::int32_t(const vexclient::TransferProgress &)> &transfer)
{
    ReportRelay relay;
    auto running = std::async(std::launch::async, [&] {
        return transfer([&](std::int32_t done, std::int32_t total) { relay.post(done, total); });
    });
    // A window that fails while showing a report must not leave the transfer waiting for it.
    struct Closer {
        ReportRelay &relay;
        ~Closer() { relay.close(); }
    } closer{relay};
    while (running.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (const auto report = relay.take(std::chrono::milliseconds(50)))
            progress.transferred(report->first, report->second);
        else
            progress.idle();
    }
    return running.get();
}

} // namespace

bool OpenTerminal(QString *failureText)
{
    QString reason;
    if (vexclient::VEX_OpenPort() != 0)
        reason = vexclient::WithPortFailure(NoTerminalText);
    else if (vexclient::VEX_CheckConnection() != 0)
        reason = NoAnswerText;
    else
        return true;
    if (failureText)
        *failureText = reason;
    CloseTerminal();
    return false;
}

void CloseTerminal() { vexclient::VEX_ClosePort(); }

QString GetUnitId()
{
    std::int32_t unit = 0;
    if (vexclient::VEX_GetUnitId(unit) != 0 || unit < 0)
        return QString();
    return QString::number(unit);
}

bool SetUnitId(std::int32_t number) { return vexclient::VEX_SetUnitId(number) == 0; }

UnitOnLink CheckUnitOnLink(const QString &expected, const UnitReader &read)
{
    UnitOnLink found;
    std::int32_t unit = -1;
    if (read(unit) != 0)
        return found;
    found.read = true;
    found.reported = unit;
    found.same = (unit < 0 ? QString() : QString::number(unit)) == expected.trimmed();
    return found;
}

UnitOnLink CheckUnitOnLink(const QString &expected)
{
    return CheckUnitOnLink(expected, [](std::int32_t &unit) { return int(vexclient::VEX_GetUnitId(unit)); });
}

QString OtherUnitText(const QString &expected, std::int32_t reported, const QString &rest)
{
    const QString answered = reported < 0 ? QStringLiteral("연결된 단말기에 장비번호가 없습니다. ")
                                          : QStringLiteral("연결된 단말기는 %1번 단말기입니다. ").arg(reported);
    const QString read = expected.trimmed().isEmpty()
        ? QStringLiteral("창을 열 때 연결되어 있던 장비번호 없는 단말기가 아니므로 ")
        : QStringLiteral("%1번 단말기가 아니므로 ").arg(expected.trimmed());
    return answered + read + rest;
}

QString OtherUnitLogText(qint64 unit, std::int32_t reported)
{
    return OtherUnitText(QString::number(unit), reported,
                         reported < 0 ? QStringLiteral("인증기록을 가져오지 않았습니다. 장비설정..에서 장비번호를 설정 하십시오. ")
                                      : QStringLiteral("인증기록을 가져오지 않았습니다. 연결된 단말기의 장비번호와 "
                                                       "기록일자를 확인하고 다시 가져오기 하십시오. "));
}

QString FirmwareVersionText(std::int32_t word)
{
    const QString digits = QString::number(word);
    return digits.mid(0, 1) + QLatin1Char('.') + digits.mid(1, 1) + QLatin1Char('.') + digits.mid(2, 1);
}

QString FirmwareVersionText()
{
    std::int32_t word = 0;
    if (vexclient::VEX_GetFwVersion(word) != 0)
        word = 0;
    return FirmwareVersionText(word);
}

QString KindRefusal(const QString &unit, int kind)
{
    const QString code = unit.trimmed();
    const auto rows = modMain::DbConn().rows(QStringLiteral("select name,ntype from TMechine where code=?1 and nKey=?2"),
                                             {code, familyKey()});
    if (rows.empty()) {
        if (kind == modTransper_Att::KindAttendance)
            return QString();
        return QStringLiteral("%1번 단말기는 등록되지 않은 장비입니다. 장비설정..에서 %2 장비로 등록 하십시오. ")
            .arg(code, modTerminalRegister::KindName(kind));
    }
    const int registered = int(rows.front().integer(QStringLiteral("ntype")));
    if (registered == kind)
        return QString();
    const QString name = rows.front().text(QStringLiteral("name")).trimmed();
    const QString kindName = modTerminalRegister::KindName(registered);
    return QStringLiteral("%1번 단말기%2는 %3 장비로 등록되어 있습니다. 인증장비관리에서 장비구분을 확인 하십시오. ")
        .arg(code, name.isEmpty() ? QString() : QStringLiteral("(%1)").arg(name),
             kindName.isEmpty() ? QString::number(registered) : kindName);
}

QDate GetLastLogDate(const QString &unit, const QDate &today)
{
    const QVariant stored = modMain::DbConn().scalar(
        QStringLiteral("select regdate from TInitLog where mechine=?1"), {unit.trimmed()});
    const QDate last = platform::input::storedDate(stored.toString());
    if (last.isValid())
        return last;
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

void SaveLastLogDate(const QString &unit, const QDate &date)
{
    auto &db = modMain::DbConn();
    platform::db::Transaction tx(db);
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (db.exec(QStringLiteral("update TInitLog set regdate=?1 where mechine=?2"), {day, unit.trimmed()}) == 0)
        db.exec(QStringLiteral("insert into TInitLog(comcode,mechine,regdate) values(?1,?2,?3)"),
                {modMain::CompCode, unit.trimmed(), day});
    tx.commit();
}

LogResult DownloadTimeLogs(TransferProgress &progress, const QString &unit, int kind, const QDate &start,
                           const QDate &end, const QDate &today)
{
    const qint64 number = unitNumber(unit);
    LogResult result;
    // A punch fetched is stored once and never again under another kind: the unit must be a
    // terminal of this download's kind before anything is fetched.
    result.refusal = KindRefusal(QString::number(number), kind);
    if (!result.refusal.isEmpty())
        return result;
    const QString path = vexclient::NewDownloadPath(downloadFolder(), QStringLiteral("Log"));
    if (path.isEmpty())
        throw std::runtime_error("LogFile 폴더를 만들 수 없습니다.");
    // A terminal that can't be reached says so: the download must not read as one that found nothing.
    if (!OpenTerminal(&result.refusal)) {
        result.linkFailed = true;
        return result;
    }
    // Closes the link on every way out, an exception included.
    struct LinkGuard {
        ~LinkGuard() { CloseTerminal(); }
    } link;

    // The records are stored under the number the terminal itself reports, read on this link:
    // the window read its number when it opened, and the cable may have moved since.
    if (!refuseOtherUnit(number, result))
        return result;
    progress.showStep(1);
    std::int32_t count = 0;
    const std::int32_t transfer = transferWithProgress(progress, [&](const vexclient::TransferProgress &told) {
        return vexclient::VEX_GetTimeLog(dateParts(start.addDays(-2)), dateParts(today), path, count, told);
    });
    if (transfer != 0) {
        removeIfPresent(path);
        // The log had nowhere to go, which is no fault of the terminal.
        result.linkFailed = !platform::files::isDiskFullError(platform::files::folderWriteFailure(downloadFolder()));
        result.refusal = result.linkFailed ? LogDownloadFailedText : LogDownloadDiskFullText.arg(downloadFolder());
        return result;
    }
    // A cable moved during the transfer brought another terminal's records.
    if (!refuseOtherUnit(number, result)) {
        removeIfPresent(path);
        return result;
    }
    if (count <= 0)
        return result;
    // The storing has a count and words of its own: the transfer's ended at the whole log.
    progress.showStep(modError::kStepStoring);
    progress.startBar(count);
    result = ImportTimeLogFile(progress, path, count, number, kind);
    progress.showStep(3);
    SaveLastLogDate(QString::number(number), end);
    progress.showStep(4);
    return result;
}

UserDownload DownloadUsers(TransferProgress &progress, int mode, const QString &unit, const PersonSaver &save,
                           const QDateTime &now)
{
    userDownload30::Access access;
    access.usersInPeriod = [](const QDateTime &from, const QDateTime &to, const QString &path, std::int32_t &count) {
        const QTime a = from.time(), b = to.time();
        return int(vexclient::VEX_GetUserInfoPeriod(dateParts(from.date()), {a.hour(), a.minute(), a.second()},
                                                    dateParts(to.date()), {b.hour(), b.minute(), b.second()}, path,
                                                    count));
    };
    access.allMasters = [](const QString &path, std::int32_t &count) {
        return int(vexclient::VEX_GetAllMasterInfo(path, count));
    };
    // The terminal the window read must answer before the fetches, between two people and after
    // the last; every person's templates are read from it before anyone is stored.
    std::optional<UnitOnLink> other;
    access.sameTerminal = [&] {
        const UnitOnLink found = CheckUnitOnLink(unit);
        if (!found.same)
            other = found;
        return found.same;
    };
    std::map<std::pair<int, std::int32_t>, FetchedFingerprint> fingerprints;
    access.fetchPerson = [&](const TerminalUserRecord &r) {
        fingerprints[{r.level, r.userId}] = FetchFingerprint(r.level, r.userId);
        return true;
    };
    // A person of the lists is stored with what was fetched for him; one fetched for nobody (no
    // such record) keeps "not delivered" rather than reading the link again.
    access.storePerson = StorePersonWith(save, [&](const TerminalUserRecord &r) {
        const auto found = fingerprints.find({r.level, r.userId});
        return found == fingerprints.end() ? FetchedFingerprint{} : found->second;
    });
    const userDownload30::Outcome outcome = userDownload30::DownloadUsers(progress, mode, unit, access, now);
    if (outcome.otherTerminal) {
        UserDownload refused;
        refused.otherUnit = other;
        return refused;
    }
    // The people are saved; a date that can't be kept only means the next download starts earlier.
    if (!outcome.dateKept)
        throw std::runtime_error("사용자 내려받기 일자를 저장하지 못했습니다. 다음 내려받기는 이전 일자부터 시작합니다.");
    return {outcome.downloaded, outcome.count, outcome.stored, outcome.failed, outcome.usersSince, outcome.diskFull,
            std::nullopt};
}

} // namespace modDevice_30_1
