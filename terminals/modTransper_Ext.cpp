#include "terminals/modTransper_Ext.h"

#include "core/modExtConn.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "terminals/history.h"
#include "terminals/peopleImport.h"
#include "platform/db/db.h"
#include "platform/odbc/odbc.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace modTransper_Att {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }
platform::odbc::Connection &ext() { return modMain::ExtConn(); }

void openExt()
{
    if (!ext().isOpen())
        modMain::OpenExtDatabase();
}

// The outside connection for one import: opened when closed, closed at the end on every way out.
struct ExtSession {
    ExtSession() { openExt(); }
    ~ExtSession() { modMain::CloseExtDatabase(); }
    ExtSession(const ExtSession &) = delete;
    ExtSession &operator=(const ExtSession &) = delete;
};

QString threeDigits(qint64 number)
{
    return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

// "yyyy-mm-dd" of a date, a stamp or a date text; empty when it reads as none.
QString dateOnly(const QString &text)
{
    const QString head = text.trimmed().left(10);
    const QDate date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::map<qint64, QString> namesOf(const QString &sql, const QString &numberColumn, const QString &group)
{
    std::map<qint64, QString> names;
    for (const auto &row : ext().rows(sql)) {
        const qint64 number = row.integer(numberColumn);
        const QString name = row.text(QStringLiteral("S_DES"));
        names[number] = name;
        SaveCodeName(group, threeDigits(number), name);
    }
    return names;
}

// Saves one outside user; false when the user has no number (reported, never saved), this
// person's row was refused (reported), or his administrator row is beyond the importing
// administrator's rights (nothing written). Any other database failure throws.
bool saveOutsidePerson(const ImportedPerson &p, const ImportProgress &progress)
{
    if (p.empid.trimmed().isEmpty()) {
        if (progress.noNumber)
            progress.noNumber(p.name);
        return false;
    }
    try {
        const ImportedSave result = SaveImportedPerson(p);
        // A person refused to this administrator stays untaken for one whose rights cover him.
        if (result == ImportedSave::Refused)
            return false;
        if (result == ImportedSave::AddedAdministrator && progress.administratorAdded)
            progress.administratorAdded();
    } catch (const platform::db::DbError &e) {
        // Only this person's row was refused; a lost or busy database ends the import.
        if (!e.isRefusal())
            throw;
        if (progress.saveFailed)
            progress.saveFailed(e);
        return false;
    }
    return true;
}

// Outside users marked taken by one statement.
constexpr int kMarksAtOnce = 200;

// Marks the outside users taken, once the batch that saved them is in the file: a crash loses at
// most the open batch, whose people are still untaken there and come again next time.
void markTaken(const std::vector<QString> &empids)
{
    for (std::size_t at = 0; at < empids.size(); at += kMarksAtOnce) {
        const std::size_t count = std::min<std::size_t>(kMarksAtOnce, empids.size() - at);
        const std::vector<QVariant> ids(empids.begin() + std::ptrdiff_t(at), empids.begin() + std::ptrdiff_t(at + count));
        openExt();
        ext().exec(QStringLiteral("update T_User set N_ISUSE=1 where S_USER_ID in (") +
                       QStringList(int(count), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                   ids);
    }
}

// One outside user to import, and whether he is to be marked taken once saved.
struct OutsidePerson {
    ImportedPerson person;
    bool mark = true;
};

// Saves the outside users in the batches of one import, reporting through progress. Returns the
// people saved; see ImportUsersFromTerminalDb for the failures.
int importOutsidePeople(const std::vector<OutsidePerson> &people, const ImportProgress &progress)
{
    if (progress.setTotal)
        progress.setTotal(int(people.size()));
    if (people.empty())
        return 0;
    int saved = 0, done = 0;
    PeopleImport import(markTaken);
    import.run([&] {
        for (const OutsidePerson &p : people) {
            if (import.save([&] { return saveOutsidePerson(p.person, progress); }, p.mark ? p.person.empid : QString()))
                ++saved;
            if (progress.setDone)
                progress.setDone(++done);
        }
    });
    return saved;
}

} // namespace

void SaveCodeName(const QString &group, const QString &item, const QString &name)
{
    platform::db::Transaction tx(db());
    if (db().scalar(QStringLiteral("select count(*) from TCode where mcode=?1 and scode=?2"), {group, item}).toLongLong() > 0)
        db().exec(QStringLiteral("update TCode set name=?1 where mcode=?2 and scode=?3"), {name, group, item});
    else
        db().exec(QStringLiteral("insert into TCode(mcode,scode,name) values(?1,?2,?3)"), {group, item, name});
    tx.commit();
}

QString DepartmentCode(qint64 number)
{
    return QStringLiteral("E01") + threeDigits(number);
}

QString PositionCode(qint64 number)
{
    return QStringLiteral("E02") + threeDigits(number);
}

bool IsNumberPassword(const QString &password)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(password).hasMatch();
}

QString InsertEmployee(const QString &compCode, const ImportedPerson &p)
{
    const QString stored = IsNumberPassword(p.password) ? p.password : modHyDroc::DefaultPin;
    db().exec(QStringLiteral("insert into Temp(compcode,empid,name,sex,empcd,admin,staff,staffname,station,statname,"
                             "paytype,service,insdate,isview,regid) "
                             "values(?1,?2,?3,'남',?4,'',?5,?6,?7,?8,'E04001','E06001',?9,2,?2)"),
              {compCode, p.empid, p.name, modHyDroc::EncodeText(stored, modHyDroc::PasswordKey), p.staff, p.staffName,
               p.station, p.statName, dateOnly(p.date)});
    return stored;
}

bool SaveImportedEmployee(const ImportedPerson &p) { return SaveImportedPerson(p) == ImportedSave::AddedAdministrator; }

ImportedSave SaveImportedPerson(const ImportedPerson &p)
{
    const bool administrator = p.level != 0;
    const QString table = administrator ? QStringLiteral("TMaster") : QStringLiteral("Temp");
    platform::db::Transaction tx(db());
    const QString adminCode = modTransper_Att::AdminCodeForLevel(p.level);
    if (administrator && !modTransper_Att::ImportMayWriteAdministrator(p.empid, adminCode, modMain::UserId))
        return ImportedSave::Refused;
    const bool known =
        db().scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where empid=?1"), {p.empid}).toLongLong() > 0;
    if (!known) {
        if (administrator)
            InsertImportedAdministrator(modMain::CompCode, p.empid, p.name, adminCode, dateOnly(p.date));
        else
            InsertEmployee(modMain::CompCode, p);
    } else {
        QStringList sets;
        std::vector<QVariant> values;
        const auto set = [&](const QString &column, const QString &value) {
            values.push_back(value);
            sets << column + QStringLiteral("=?") + QString::number(values.size());
        };
        if (ImportMayReplacePassword(table, p.password))
            set(QStringLiteral("empcd"), modHyDroc::EncodeText(p.password, modHyDroc::PasswordKey));
        if (!p.name.isEmpty())
            set(QStringLiteral("name"), p.name);
        if (!administrator && !p.staff.isEmpty() && !p.staffName.isEmpty()) {
            set(QStringLiteral("staff"), p.staff);
            set(QStringLiteral("staffname"), p.staffName);
        }
        if (!administrator && !p.station.isEmpty() && !p.statName.isEmpty()) {
            set(QStringLiteral("station"), p.station);
            set(QStringLiteral("statname"), p.statName);
        }
        if (!sets.isEmpty()) {
            values.push_back(p.empid);
            db().exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where empid=?") + QString::number(values.size()),
                      values);
        }
    }
    tx.commit();
    return administrator && !known ? ImportedSave::AddedAdministrator : ImportedSave::Saved;
}

bool SaveTerminalPerson(const QString &number, const QString &password, int level, const QString &registered)
{
    ImportedPerson person;
    person.empid = number;
    person.password = password;
    person.level = level;
    person.date = registered.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : registered;
    return SaveImportedEmployee(person);
}

// ---- The outside database --------------------------------------------------------------------

namespace {
TerminalDbRefresher &refresher()
{
    static TerminalDbRefresher installed;
    return installed;
}
} // namespace

void SetTerminalDbRefresher(TerminalDbRefresher r)
{
    refresher() = std::move(r);
}

bool RefreshTerminalDb()
{
    return !refresher() || refresher()(modMain::ExtSourceName);
}

QString NoNumberText(const QStringList &names)
{
    if (names.isEmpty())
        return QString();
    return QStringLiteral("사원번호가 없는 사용자 %1명은 가져오지 않았습니다: %2")
        .arg(names.size())
        .arg(names.join(QStringLiteral(", ")));
}

void MarkUserImported(const QString &empid)
{
    openExt();
    ext().exec(QStringLiteral("update T_User set N_ISUSE=1 where S_USER_ID=?"), {empid});
}

int ImportUsersFromTerminalDb(const ImportProgress &progress, int mode)
{
    const ExtSession session;

    std::map<qint64, QString> departments, positions;
    if (mode == 0) {
        departments = namesOf(QStringLiteral("select N_DEPART, S_DES from T_DEPART where N_DEPART>0"),
                              QStringLiteral("N_DEPART"), QStringLiteral("E01"));
        positions = namesOf(QStringLiteral("select N_POSITION, S_DES from T_position where N_POSITION>0"),
                            QStringLiteral("N_POSITION"), QStringLiteral("E02"));
    }
    const QString filter = mode == 0 ? QStringLiteral(" and S_USER_ID<>'0'") : QStringLiteral(" and N_GRADE=0");
    std::vector<OutsidePerson> people;
    for (const auto &row : ext().rows(QStringLiteral("select * from T_User where N_ISUSE=0") + filter)) {
        ImportedPerson p;
        p.empid = row.text(QStringLiteral("S_USER_ID"));
        p.name = row.text(QStringLiteral("S_USER_NAME"));
        p.date = row.text(QStringLiteral("D_REG_DATE"));
        p.level = mode == 1 ? 1 : 0;
        if (mode == 0) {
            const qint64 department = row.integer(QStringLiteral("N_DEPART"));
            const qint64 position = row.integer(QStringLiteral("N_POSITION"));
            p.staff = DepartmentCode(department);
            p.staffName = departments.count(department) ? departments[department] : QString();
            p.station = PositionCode(position);
            p.statName = positions.count(position) ? positions[position] : QString();
        }
        people.push_back({p, true});
    }
    return importOutsidePeople(people, progress);
}

void LoadFromTerminalDb(const ImportProgress &administrators, const ImportProgress &employees,
                        const std::function<void(const std::exception &)> &outsideFailed)
{
    RefreshTerminalDb();
    bool reported = false;
    const auto step = [&](const std::function<void()> &body) {
        try {
            body();
        } catch (const platform::db::DbError &) {
            throw;
        } catch (const std::exception &e) {
            if (!reported && outsideFailed)
                outsideFailed(e);
            reported = true;
        }
    };
    step([&] { ImportUsersFromTerminalDb(administrators, 1); });
    step([&] { ImportUsersFromTerminalDb(employees, 0); });
    step([] { ImportTerminalsFromTerminalDb(); });
}

namespace {

// A user id that can name a person: text (not bytes that are no text) with something in it.
bool isUsableUserId(const QVariant &user)
{
    return !user.isNull() && user.typeId() == QMetaType::QString && !user.toString().trimmed().isEmpty();
}

// How a T_Log row's user id is found again to mark the row.
enum class UserMatch { Missing, Text, Bytes };

// The outside system may have stored a user id as bytes instead of text. The driver renders such
// a value in a form of its own, which an equal comparison with the value read never matches;
// read as text through a cast it is the id's own characters. So a row whose two readings differ
// holds bytes, and is found again by its cast.
UserMatch userMatch(const QVariant &raw, const QVariant &asText)
{
    if (raw.typeId() != asText.typeId() || raw != asText)
        return UserMatch::Bytes;
    return raw.isNull() || raw.toString().isEmpty() ? UserMatch::Missing : UserMatch::Text;
}

// Marks T_Log rows by their user, moment and terminal, only while they are still untaken (a
// second download window may have taken them meanwhile). A user or moment that is NULL or empty
// is matched as such (a comparison with NULL matches nothing), so such a row is marked like any other.
class LogMarker {
public:
    void mark(int result, UserMatch match, const QVariant &user, const QVariant &moment, qint64 terminal)
    {
        const bool noMoment = moment.isNull() || moment.toString().isEmpty();
        std::vector<QVariant> params {result};
        if (match != UserMatch::Missing)
            params.push_back(user);
        if (!noMoment)
            params.push_back(moment);
        params.push_back(terminal);
        statement(match, noMoment).bindAll(params).execute();
    }

private:
    platform::odbc::Statement &statement(UserMatch match, bool noMoment)
    {
        const int key = int(match) * 2 + (noMoment ? 1 : 0);
        auto found = m_statements.find(key);
        if (found == m_statements.end()) {
            QString userTest = QStringLiteral("S_USER_ID=?");
            if (match == UserMatch::Missing)
                userTest = QStringLiteral("(S_USER_ID is null or S_USER_ID='')");
            else if (match == UserMatch::Bytes)
                userTest = QStringLiteral("cast(S_USER_ID as varchar(255))=?");
            const QString sql = QStringLiteral("update T_Log set N_ISUSE=? where N_ISUSE=0 and ") + userTest +
                QStringLiteral(" and ") +
                (noMoment ? QStringLiteral("(D_DATE is null or D_DATE='')") : QStringLiteral("D_DATE=?")) +
                QStringLiteral(" and N_ACU_ID=?");
            found = m_statements.emplace(key, ext().prepare(sql)).first;
        }
        return found->second;
    }

    std::map<int, platform::odbc::Statement> m_statements;
};

} // namespace

int ImportLogsFromTerminalDb(const std::function<void(int handled)> &handled, int recordType, desk::TransferProgress *bar,
                             LogImportCounts *counts)
{
    const QList<qint64> terminals = TerminalIdFilter(recordType);
    if (terminals.empty())
        return 0;
    const ExtSession session;

    QStringList marks;
    std::vector<QVariant> params;
    for (qint64 terminal : terminals) {
        params.push_back(terminal);
        marks << QStringLiteral("?");
    }
    const auto logs = ext().rows(QStringLiteral("select D_DATE, S_USER_ID, cast(S_USER_ID as varchar(255)) as USER_TEXT, "
                                                "N_EVENT, N_ACU_ID from T_Log where N_ISUSE=0 and N_ACU_ID in(") +
                                     marks.join(QLatin1Char(',')) + QStringLiteral(") order by D_DATE"),
                                 params);
    LogMarker marker;
    if (bar)
        bar->startBar(int(logs.size()));
    int count = 0;
    qint64 inFile = 0;
    for (const auto &row : logs) {
        const QVariant moment = row.value(QStringLiteral("D_DATE"));
        const QVariant user = row.value(QStringLiteral("USER_TEXT"));
        const UserMatch match = userMatch(row.value(QStringLiteral("S_USER_ID")), user);
        const qint64 terminal = row.integer(QStringLiteral("N_ACU_ID"));
        // A row without a moment or a person is not taken: it is marked failed and never read again.
        // Two windows at once both read a row before either marks it; the second one's store
        // finds the punch already there and adds nothing, and its mark finds the row taken.
        bool fresh = false;
        const int result = isUsableUserId(user) && !moment.isNull()
            ? InsertHistoryRecord(user.toString(), moment.toString(), int(row.integer(QStringLiteral("N_EVENT"))),
                                  int(terminal), recordType, &fresh)
            : 2;
        marker.mark(result, match, user, moment, terminal);
        if (result == 1 && bar)
            bar->stored(++inFile);
        if (counts) {
            counts->fresh += result == 1 && fresh ? 1 : 0;
            counts->failed += result == 1 ? 0 : 1;
        }
        ++count;
        if (handled)
            handled(count);
        if (bar)
            bar->advanceBar();
    }
    return count;
}

std::vector<OutsideUser> ListTerminalDbUsers(int choice, bool everyGrade)
{
    openExt();
    std::vector<QVariant> params;
    QString sql = QStringLiteral("select * from T_User where ") + (everyGrade ? QStringLiteral("1=1") : QStringLiteral("N_GRADE<>0"));
    if (choice > 0) {
        sql += QStringLiteral(" and N_ISUSE=?");
        params.push_back(choice - 1);
    }
    std::vector<OutsideUser> users;
    for (const auto &row : ext().rows(sql + QStringLiteral(" order by S_USER_ID"), params)) {
        OutsideUser u;
        u.empid = row.text(QStringLiteral("S_USER_ID"));
        u.name = row.text(QStringLiteral("S_USER_NAME"));
        u.regDate = dateOnly(row.text(QStringLiteral("D_REG_DATE")));
        u.taken = int(row.integer(QStringLiteral("N_ISUSE")));
        u.grade = int(row.integer(QStringLiteral("N_GRADE")));
        u.department = row.integer(QStringLiteral("N_DEPART"));
        u.position = row.integer(QStringLiteral("N_POSITION"));
        users.push_back(u);
    }
    return users;
}

int ImportChosenUsers(const std::vector<OutsideUser> &chosen, OutsideUserRule rule, const ImportProgress &progress)
{
    openExt();
    std::map<qint64, QString> departments, positions;
    if (rule == OutsideUserRule::GradeZeroIsAdministrator) {
        for (const auto &row : ext().rows(QStringLiteral("select N_DEPART, S_DES from T_DEPART where N_DEPART>0")))
            departments[row.integer(QStringLiteral("N_DEPART"))] = row.text(QStringLiteral("S_DES"));
        for (const auto &row : ext().rows(QStringLiteral("select N_POSITION, S_DES from T_position where N_POSITION>0")))
            positions[row.integer(QStringLiteral("N_POSITION"))] = row.text(QStringLiteral("S_DES"));
    }
    std::vector<OutsidePerson> people;
    for (const OutsideUser &u : chosen) {
        ImportedPerson p;
        p.empid = u.empid;
        p.name = u.name;
        p.date = u.regDate;
        if (rule == OutsideUserRule::GradeZeroIsAdministrator) {
            p.level = u.grade == 0 ? 1 : 0;
            p.staff = DepartmentCode(u.department);
            p.staffName = departments.count(u.department) ? departments[u.department] : QString();
            p.station = PositionCode(u.position);
            p.statName = positions.count(u.position) ? positions[u.position] : QString();
        } else {
            p.level = u.grade;
        }
        people.push_back({p, u.taken == 0});
    }
    return importOutsidePeople(people, progress);
}

void ImportTerminalsFromTerminalDb()
{
    const ExtSession session;
    const auto terminals = ext().rows(QStringLiteral("select S_ACU_ID, S_ACU_NAME from T_ACU"));
    platform::db::Transaction tx(db());
    for (const auto &row : terminals)
        SaveTerminal(row.text(QStringLiteral("S_ACU_ID")).trimmed(), row.text(QStringLiteral("S_ACU_NAME")), 9);
    tx.commit();
}

void RefreshTerminalsFromTerminalDb()
{
    try {
        ImportTerminalsFromTerminalDb();
    } catch (const platform::odbc::OdbcError &) {
        // No outside database here, or none reachable: the register stays as it is.
    }
}

} // namespace modTransper_Att
