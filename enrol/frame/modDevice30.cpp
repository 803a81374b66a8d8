/*
 * Moves persons, passwords and fingerprint templates between the database and a model-30 terminal.
 * Terminal traffic goes through link(), so OpenTerminal has to succeed before the send, delete and
 * fetch functions can work, and CloseTerminal ends the session. Sending builds a record from a
 * Person made by ParsePerson and templates from TFingers; importing hands userDownload30 a set of
 * callbacks that collect templates in memory first and store them afterwards. A lost link is
 * reported separately from a refusal, so callers can stop instead of trying the next person.
 */
#include "enrol/frame/modDevice30.h"

#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "terminals/userDownload30.h"
#include "enrol/frame/modTransper.h"

#include <QDateTime>

#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace modDevice30 {

using term30::link;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Templates are filed under these two characters when read and when written, so rows stored under
// 71 are not found under 30, although both share one enrolment window.
QString family() { return modMain::DeviceCode.left(2); }

QString personTable(int kind) { return kind == 1 ? QStringLiteral("TMaster") : QStringLiteral("Temp"); }

// The person's newest current templates of this family, at most two; kind -1 takes both kinds.
std::vector<QByteArray> storedTemplates(std::int32_t id, int kind)
{
    QString sql = QStringLiteral("select fingerID from TFingers where devices=? and empid=? and isview=1");
    std::vector<QVariant> params {family(), QString::number(id)};
    if (kind >= 0) {
        sql += QStringLiteral(" and nmaster=?");
        params.push_back(kind);
    }
    // Newest first, and two at most because a FingerBlock has two halves.
    sql += QStringLiteral(" order by ID desc limit 2");
    std::vector<QByteArray> out;
    for (const auto &row : db().rows(sql, params))
        out.push_back(row.value(0).toByteArray());
    return out;
}

// Lays the templates into the block's halves; true when there was one.
bool fillBlock(term30::FingerBlock &block, const std::vector<QByteArray> &templates)
{
    // Reset first, so nothing left in the block by an earlier fetch is sent with these templates.
    block = term30::FingerBlock();
    for (std::size_t i = 0; i < templates.size() && i < 2; ++i) {
        // Cut to one half's size, so an overlong template cannot run into the other half.
        // Replacing exactly t.size() bytes keeps the block's length unchanged; template 1 starts
        // at offset kTemplateSize.
        const QByteArray t = templates[i].left(term30::kTemplateSize);
        block.data.replace(qsizetype(i) * term30::kTemplateSize, t.size(), t);
    }
    return !templates.empty();
}

// An empty array counts as blank too, since 0 equals 0.
bool isBlank(const QByteArray &bytes) { return bytes.count('\0') == bytes.size(); }

// Horaenrol's progress callback as the shared download's bar.
class EnrolUserBar final : public desk::TransferProgress {
public:
    explicit EnrolUserBar(const Progress &progress) : m_progress(progress) {}
    void showStep(int) override {}
    void startBar(int maximum) override
    {
        m_total = maximum;
        m_done = 0;
    }
    void advanceBar() override
    {
        // Counts up before reporting: after startBar(5) the callback receives 1 of 5 first and 5
        // of 5 last.
        if (m_progress)
            m_progress(++m_done, m_total);
    }

private:
    // Held by reference, so the callback must outlive the bar.
    const Progress &m_progress;
    int m_total = 0;
    int m_done = 0;
};

} // namespace

// Both failures close the port again, so a caller has a session to close only after Ok.
Open OpenTerminal()
{
    if (link().openPort() != term30::Done) {
        CloseTerminal();
        return Open::PortFailed;
    }
    if (link().checkConnection() != term30::Done) {
        CloseTerminal();
        return Open::NoAnswer;
    }
    return Open::Ok;
}

void CloseTerminal() { link().closePort(); }

QString PortFailureText() { return link().withPortFailure(PortFailedText); }

QString GetTerminalTime()
{
    QDateTime moment;
    if (link().time(moment) != term30::Done || !moment.isValid())
        return QString();
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString GetUnitId()
{
    std::int32_t id = 0;
    if (link().unitId(id) != term30::Done || id < 0)
        return QString();
    return QString::number(id);
}

modDevice_30_1::UnitOnLink CheckUnitOnLink(const QString &expected)
{
    return modDevice_30_1::CheckUnitOnLink(expected, [](std::int32_t &unit) { return link().unitId(unit); });
}

// Fills person only on success; on failure it stays untouched and reason, when given, gets the
// text to show. The number is read as 64 bits and range-checked before it is narrowed: "0012"
// becomes 12, while 0 and 2147483648 are refused. An empty authentication type counts as 1.
bool ParsePerson(const QString &empId, const QString &scrambledPassword, const QString &authType, int kind,
                 Person &person, QString *reason)
{
    bool ok = false;
    const qint64 id = empId.trimmed().toLongLong(&ok);
    if (!ok || id <= 0 || id > std::numeric_limits<std::int32_t>::max()) {
        if (reason)
            *reason = QStringLiteral("사원번호(%1)를 단말기 번호로 쓸 수 없습니다.").arg(empId);
        return false;
    }
    bool typeOk = false;
    const int type = authType.trimmed().isEmpty() ? 1 : authType.trimmed().toInt(&typeOk);
    if (!authType.trimmed().isEmpty() && !typeOk) {
        if (reason)
            *reason = QStringLiteral("사원번호(%1)의 인증방식이 올바르지 않습니다.").arg(empId);
        return false;
    }
    person = Person {std::int32_t(id), scrambledPassword, type, kind};
    return true;
}

// Adds or updates one person in the terminal's user list (target 0) or administrator list (target
// 1). An administrator may go into either list, an employee only into the user list. What the
// terminal already holds for the person is looked up first, because it decides which fields are
// carried over.
Sent SendUsersToTerminal(const Person &p, int target, int userCount, int masterCount)
{
    if (p.kind == 0 && target == 1)
        return Sent::Skipped;
    term30::UserRecord looked;
    const int lookup = target == 1 ? link().masterInfo(p.id, looked) : link().userInfo(p.id, looked);
    if (lookup == term30::NoLink)
        return Sent::NoLink;
    // An answer with user number 0 also means the person is not there.
    const bool onTerminal = lookup == term30::Done && looked.userId != 0;
    // A count of 1000 still passes and 1001 does not; for employees this stops updates as well as
    // additions. The administrator limit further down applies to new entries only.
    if (p.kind == 0 && userCount > 1000)
        return Sent::Skipped;

    const QString plain = modTransper_Att::TerminalPassword(p.scrambledPassword);
    term30::UserRecord record;
    record.userId = p.id;
    record.level = std::int16_t(target == 1 ? 1 : 0);
    record.fingerprintFlag = onTerminal ? looked.fingerprintFlag : 0;
    record.passwordFlag = (p.authType == 2 || p.authType == 3 || p.kind == 1) ? 1 : 0;
    // The default PIN is sent as an empty password field.
    record.password = term30::PasswordField(plain == modHyDroc::DefaultPin ? QString() : plain);
    // An imported administrator awaiting his Horadesk password has no password of ours to send:
    // the one the terminal holds for him stays.
    if (onTerminal && modTransper_Att::AwaitsPassword(p.scrambledPassword)) {
        record.passwordFlag = looked.passwordFlag;
        record.password = looked.password;
    }
    term30::FingerBlock block;
    if (onTerminal) {
        record.registered = looked.registered;
        record.value = looked.value;
        // Templates on the terminal win over the database's: stored ones are used only when this
        // fetch gives none, and they are then limited to the person's own kind.
        const int own = link().fingerprint(p.kind, p.id, block);
        if (own == term30::NoLink)
            return Sent::NoLink;
        if (own == term30::Done) {
            record.fingerprintFlag = 1;
        } else if (fillBlock(block, storedTemplates(p.id, p.kind))) {
            record.fingerprintFlag = 1;
            // Only a negative value is replaced; one the terminal already had is kept.
            if (record.value < 0)
                record.value = 3000;
        }
    } else {
        if (p.kind == 1 && masterCount >= 3)
            return Sent::Skipped;
        record.registered = term30::Pack(QDateTime(QDate::currentDate(), QTime(0, 0)));
        record.value = -1;
        // A person new to this list may take templates stored under either kind, hence -1.
        if (fillBlock(block, storedTemplates(p.id, -1))) {
            record.fingerprintFlag = 1;
            record.value = 3000;
        }
    }
    const int added = target == 1 ? link().addMaster(record, block) : link().addUser(record, block);
    if (added == term30::NoLink)
        return Sent::NoLink;
    return added == term30::Done ? Sent::Done : Sent::Refused;
}

// Removes the fingerprints by deleting the person's terminal entry and adding it again with no
// templates. The record is therefore read before the deletion: it supplies the registration and
// password fields for the new entry.
Removed DeleteFingerprint(int kind, std::int32_t id)
{
    term30::UserRecord record;
    const int lookup = kind == 1 ? link().masterInfo(id, record) : link().userInfo(id, record);
    if (lookup == term30::NoLink)
        return Removed::NoLink;
    if (lookup != term30::Done || record.userId == 0)
        return Removed::Absent;
    record.value = -1;
    record.level = std::int16_t(kind);
    record.fingerprintFlag = 0;
    term30::FingerBlock block;
    block.first = id;
    block.second = kind;
    // Only a lost link stops here; after any other result the entry is still written again.
    const int removed = kind == 1 ? link().deleteMaster(id) : link().deleteUser(id);
    if (removed == term30::NoLink)
        return Removed::NoLink;
    const int added = kind == 1 ? link().addMaster(record, block) : link().addUser(record, block);
    if (added == term30::NoLink)
        return Removed::NoLink;
    if (added != term30::Done)
        return Removed::Refused;
    // Reached only once the terminal has taken the record. The person's finger count becomes 0,
    // while his TFingers rows stay.
    db().exec(QStringLiteral("update %1 set finger=0 where empid=?").arg(personTable(kind)), {QString::number(id)});
    return Removed::Done;
}

// An administrator is removed from both lists, and the result then rests on the administrator
// list. For the user list only a lost link matters, so a person who was not in it still counts as
// done.
Removed DeleteUserEntry(int kind, std::int32_t id)
{
    const int user = link().deleteUser(id);
    if (user == term30::NoLink)
        return Removed::NoLink;
    if (kind != 1)
        return Removed::Done;
    const int master = link().deleteMaster(id);
    if (master == term30::NoLink)
        return Removed::NoLink;
    return master == term30::Done ? Removed::Done : Removed::Refused;
}

QString UserInfoKey(const QString &unitId) { return userDownload30::UserInfoKey(unitId); }

QString OtherUnitUsersText(const QString &unitId, std::int32_t reported, const QString &done, const QString &action)
{
    return modDevice_30_1::OtherUnitText(unitId, reported,
                                         QStringLiteral("사용자 정보를 저장하지 않았습니다. ") + done +
                                             QStringLiteral("%1를 다시 하십시오. ").arg(action));
}

namespace {

// What the terminal gave for one person's templates (link().fingerprint's result and block).
struct FetchedBlock {
    // Starts as Refused, so a person with no fetched entry is stored like one whose templates the
    // terminal did not give.
    int result = term30::Refused;
    term30::FingerBlock block;
};

// Keeps fetched as the person's TFingers rows and sets his finger count and authentication type
// (StoreFingerprint without the fetch).
int StoreFetchedFingerprint(int kind, const QString &empId, const QString &password, const FetchedBlock &fetched);

} // namespace

ImportSummary DownloadUsers(int mode, const QString &unitId, const Progress &progress, const ErrorSink &onError)
{
    userDownload30::Access access;
    access.usersInPeriod = [](const QDateTime &from, const QDateTime &to, const QString &path, std::int32_t &count) {
        return link().usersInPeriod(from, to, path, count);
    };
    access.allMasters = [](const QString &path, std::int32_t &count) { return link().allMasters(path, count); };
    // The terminal the window read must answer before the fetches, between two people and after
    // the last; every person's templates are read from it before anyone is stored.
    std::optional<modDevice_30_1::UnitOnLink> other;
    // Records the mismatch in other, so that the summary can name the terminal found.
    access.sameTerminal = [&] {
        const auto found = CheckUnitOnLink(unitId);
        if (!found.same)
            other = found;
        return found.same;
    };
    std::map<std::pair<int, std::int32_t>, FetchedBlock> fetched;
    // Any level other than 0 is treated as an administrator.
    const auto kindOf = [](const term30::UserRecord &r) { return r.level == 0 ? 0 : 1; };
    const auto recordOf = [](const TerminalUserRecord &record) {
        return term30::FromBytes(QByteArray(reinterpret_cast<const char *>(&record), sizeof record).constData());
    };
    access.fetchPerson = [&](const TerminalUserRecord &record) {
        const term30::UserRecord r = recordOf(record);
        FetchedBlock block;
        block.result = link().fingerprint(kindOf(r), r.userId, block.block);
        // Keyed by kind and number, because one number can be both a user and an administrator.
        fetched[{kindOf(r), r.userId}] = block;
        // A refused fetch does not stop the import; only a lost link does.
        return block.result != term30::NoLink;
    };
    // The person, then the templates read for him, all or nothing. A refused row is his alone;
    // any other failure of the database ends the import (it may have taken back the people of the
    // open batch).
    int added = 0;
    access.storePerson = [&](const TerminalUserRecord &record) {
        const term30::UserRecord r = recordOf(record);
        const QString id = QString::number(r.userId);
        const QString password = term30::PasswordText(r.password).trimmed();
        try {
            if (modTransper::SaveImportedEmployee(id, QString(), password, r.level,
                                                  term30::Unpack(r.registered).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
                ++added;
            const auto found = fetched.find({kindOf(r), r.userId});
            // Uses the saved result and block, so the terminal is not contacted while storing.
            if (StoreFetchedFingerprint(kindOf(r), id, password,
                                        found == fetched.end() ? FetchedBlock{} : found->second) == term30::NoLink)
                return userDownload30::Stored::LinkLost;
            return userDownload30::Stored::Yes;
        } catch (const platform::db::DbError &e) {
            if (!e.isRefusal())
                throw;
            if (onError)
                onError(e);
            return userDownload30::Stored::Failed;
        }
    };
    EnrolUserBar bar(progress);
    const auto outcome = userDownload30::DownloadUsers(bar, mode, unitId, access);
    ImportSummary summary;
    summary.count = int(outcome.count);
    summary.stored = int(outcome.stored);
    summary.failed = int(outcome.failed);
    summary.linkLost = outcome.linkLost;
    summary.downloaded = outcome.downloaded;
    summary.administratorsAdded = added;
    if (outcome.otherTerminal)
        summary.otherUnit = other;
    return summary;
}

// Fetches and stores one person in one step, so it needs an open terminal link. The link gets
// empId as a number, the database gets the text as given.
int StoreFingerprint(int kind, const QString &empId, const QString &password)
{
    FetchedBlock fetched;
    fetched.result = link().fingerprint(kind, std::int32_t(empId.toLongLong()), fetched.block);
    return StoreFetchedFingerprint(kind, empId, password, fetched);
}

namespace {

int StoreFetchedFingerprint(int kind, const QString &empId, const QString &password, const FetchedBlock &fetched)
{
    const int result = fetched.result;
    const term30::FingerBlock &block = fetched.block;
    // With the link lost nothing is known about the person's templates, so the database stays
    // unchanged.
    if (result == term30::NoLink)
        return result;
    const QString table = personTable(kind);
    if (result != term30::Done) {
        // Without templates from the terminal only the authentication type is set: 1 with no
        // password, 2 with one. The finger count and TFingers rows stay.
        db().exec(QStringLiteral("update %1 set plusf1=? where empid=?").arg(table), {password.isEmpty() ? 1 : 2, empId});
        return result;
    }
    std::vector<QByteArray> templates;
    for (int half = 0; half < 2; ++half) {
        const QByteArray t = block.data.mid(half * term30::kTemplateSize, term30::kTemplateSize);
        // Blank halves are dropped, so a template found only in the second half becomes the first
        // entry.
        if (!isBlank(t))
            templates.push_back(t);
    }
    // The template rows, the finger count and the authentication type must agree, so they are
    // committed together.
    platform::db::Transaction tx(db());
    std::vector<qint64> rows;
    for (const auto &row : db().rows(QStringLiteral("select ID from TFingers where devices=? and empid=? and nmaster=? "
                                                    "order by ID limit 2"),
                                     {family(), empId, kind}))
        rows.push_back(row.integer(QStringLiteral("ID")));
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // Existing rows are overwritten before new ones are added: with two templates and one row,
        // the row takes the first and the second is inserted.
        if (i < rows.size())
            db().exec(QStringLiteral("update TFingers set fingerID=? where ID=?"), {templates[i], rows[i]});
        else
            db().exec(QStringLiteral("insert into TFingers(empid,fingerID,devices,nmaster) values(?,?,?,?)"),
                      {empId, templates[i], family(), kind});
    }
    // Removes rows left over: with one template and two rows the second goes, with no template
    // both do.
    for (std::size_t i = templates.size(); i < rows.size(); ++i)
        db().exec(QStringLiteral("delete from TFingers where ID=?"), {rows[i]});
    // Without a password the type is 1 whatever was found; with one it is 2 without templates and
    // 3 with them.
    const int auth = templates.empty() ? (password.isEmpty() ? 1 : 2) : (password.isEmpty() ? 1 : 3);
    db().exec(QStringLiteral("update %1 set finger=?, plusf1=? where empid=?").arg(table),
              {int(templates.size()), auth, empId});
    tx.commit();
    return term30::Done;
}

} // namespace

} // namespace modDevice30
