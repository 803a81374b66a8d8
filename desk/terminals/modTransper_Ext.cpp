/*
 * Copies users, logs and terminals from the outside database into the program's own. Users pass as
 * ImportedPerson through SaveImportedEmployee, which inserts or updates by level; logs pass
 * through InsertHistoryRecord into TEHistory. The two databases share no transaction, so the local
 * write comes first and the outside row's N_ISUSE is set after it. The outside connection is
 * shared: an ExtSession closes it when its import ends, while MarkUserImported,
 * ListTerminalDbUsers and ImportChosenUsers open it when needed and leave it open.
 */
#include "desk/terminals/modTransper_Ext.h"

#include "desk/core/modExtConn.h"
#include "desk/core/modHyDroc.h"
#include "desk/core/modMain.h"
#include "desk/core/modTransper_Att.h"
#include "desk/terminals/history.h"

#include <QDateTime>
#include <QRegularExpression>

#include <map>

namespace modTransper_Att {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }
platform::odbc::Connection &ext() { return modMain::ExtConn(); }

// Does nothing on an open connection, so MarkUserImported can call it for each user inside a
// running import without opening it again.
void openExt()
{
    if (!ext().isOpen())
        modMain::OpenExtDatabase();
}

// The outside connection for one import: opened when closed, closed at the end on every way out.
struct ExtSession {
    ExtSession() { openExt(); }
    // Closes the shared connection even if it was already open before the session, so a caller
    // that had it open must open it again afterwards.
    ~ExtSession() { modMain::CloseExtDatabase(); }
    ExtSession(const ExtSession &) = delete;
    ExtSession &operator=(const ExtSession &) = delete;
};

// Pads but never cuts: 7 gives "007" and 1234 stays "1234".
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

// Only levels 1 and 2 have a code; any other level gives empty text.
QString levelCode(int level)
{
    if (level == 1)
        return QStringLiteral("E05001");
    if (level == 2)
        return QStringLiteral("E05002");
    return QString();
}

// Reads number and name pairs and also stores each in TCode under group, so a call changes the
// local code table as well. The map is keyed by the plain number, the TCode row by its padded
// text; if a number comes twice, the later name wins in both.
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

} // namespace

void SaveCodeName(const QString &group, const QString &item, const QString &name)
{
    // The check and the insert or update that depends on it belong to one transaction.
    platform::db::Transaction tx(db());
    if (db().scalar(QStringLiteral("select count(*) from TCode where mcode=?1 and scode=?2"), {group, item}).toLongLong() > 0)
        db().exec(QStringLiteral("update TCode set name=?1 where mcode=?2 and scode=?3"), {name, group, item});
    else
        db().exec(QStringLiteral("insert into TCode(mcode,scode,name) values(?1,?2,?3)"), {group, item, name});
    tx.commit();
}

// Number 7 gives "E01007": the group under which namesOf stores departments, then the same padded
// item.
QString DepartmentCode(qint64 number)
{
    return QStringLiteral("E01") + threeDigits(number);
}

QString PositionCode(qint64 number)
{
    return QStringLiteral("E02") + threeDigits(number);
}

// Empty text is not a number password. InsertEmployee then falls back to the default PIN, and
// SaveImportedEmployee leaves a known person's password as it is.
bool IsNumberPassword(const QString &password)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(password).hasMatch();
}

// Adds a Temp row without looking for an existing one; SaveImportedEmployee does that check first.
// The employee number fills both empid and regid through ?2. Returns the password before encoding,
// which is the default PIN when p.password was not all digits.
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

void SaveImportedEmployee(const ImportedPerson &p)
{
    // The level picks the table: 0 goes to Temp, anything else to TMaster. A person counts as
    // known only in that table, so an employee already in Temp who arrives with level 1 is looked
    // up, and if absent inserted, in TMaster.
    const bool administrator = p.level != 0;
    const QString table = administrator ? QStringLiteral("TMaster") : QStringLiteral("Temp");
    platform::db::Transaction tx(db());
    const bool known =
        db().scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where empid=?1"), {p.empid}).toLongLong() > 0;
    if (!known) {
        if (administrator)
            InsertAdministrator(modMain::CompCode, p.empid, p.name, levelCode(p.level), p.password, dateOnly(p.date));
        else
            InsertEmployee(modMain::CompCode, p);
    } else {
        QStringList sets;
        std::vector<QVariant> values;
        // The value is added before its placeholder is numbered, so the vector's size is its
        // 1-based position: a password and a name give "empcd=?1" and "name=?2". Keep this order,
        // or text and values drift apart.
        const auto set = [&](const QString &column, const QString &value) {
            values.push_back(value);
            sets << column + QStringLiteral("=?") + QString::number(values.size());
        };
        if (IsNumberPassword(p.password))
            set(QStringLiteral("empcd"), modHyDroc::EncodeText(p.password, modHyDroc::PasswordKey));
        if (!p.name.isEmpty())
            set(QStringLiteral("name"), p.name);
        // Code and name change only as a pair. The importers always build a code, even "E01000"
        // for department 0, so an empty name is what shows that the department is unknown; the
        // stored pair is then kept.
        if (!administrator && !p.staff.isEmpty() && !p.staffName.isEmpty()) {
            set(QStringLiteral("staff"), p.staff);
            set(QStringLiteral("staffname"), p.staffName);
        }
        if (!administrator && !p.station.isEmpty() && !p.statName.isEmpty()) {
            set(QStringLiteral("station"), p.station);
            set(QStringLiteral("statname"), p.statName);
        }
        // With no usable field the update would have an empty set list, so it is skipped. The
        // employee number goes in last and takes the next placeholder: a name alone gives "set
        // name=?1 where empid=?2".
        if (!sets.isEmpty()) {
            values.push_back(p.empid);
            db().exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where empid=?") + QString::number(values.size()),
                      values);
        }
    }
    tx.commit();
}

void SaveTerminalPerson(const QString &number, const QString &password, int level, const QString &registered)
{
    ImportedPerson person;
    person.empid = number;
    person.password = password;
    person.level = level;
    // The date matters only for a new person, since the update of a known one does not touch it.
    // The name stays empty here, so a known person keeps the stored one.
    person.date = registered.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : registered;
    SaveImportedEmployee(person);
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
    // Without a refresher the answer is true and nothing is called; the test must come first,
    // because calling an empty std::function throws.
    return !refresher() || refresher()(modMain::ExtDataSource);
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
    // Mode 0 takes the users not yet imported except number '0'. Mode 1 takes those of grade 0 and
    // saves them with level 1, so they go to TMaster.
    const QString filter = mode == 0 ? QStringLiteral(" and S_USER_ID<>'0'") : QStringLiteral(" and N_GRADE=0");
    const auto users = ext().rows(QStringLiteral("select * from T_User where N_ISUSE=0") + filter);
    if (progress.setTotal)
        progress.setTotal(int(users.size()));
    int saved = 0, done = 0;
    for (const auto &row : users) {
        ImportedPerson p;
        p.empid = row.text(QStringLiteral("S_USER_ID"));
        p.name = row.text(QStringLiteral("S_USER_NAME"));
        p.date = row.text(QStringLiteral("D_REG_DATE"));
        p.level = mode == 1 ? 1 : 0;
        if (mode == 0) {
            const qint64 department = row.integer(QStringLiteral("N_DEPART"));
            const qint64 position = row.integer(QStringLiteral("N_POSITION"));
            p.staff = DepartmentCode(department);
            // A number without a name leaves the name empty, which keeps a known employee's stored
            // department.
            p.staffName = departments.count(department) ? departments[department] : QString();
            p.station = PositionCode(position);
            p.statName = positions.count(position) ? positions[position] : QString();
        }
        bool ok = true;
        try {
            SaveImportedEmployee(p);
        } catch (const platform::db::DbError &e) {
            // A failed save is reported and the loop goes on. The user is not marked, so the next
            // import tries again.
            ok = false;
            if (progress.saveFailed)
                progress.saveFailed(e);
        }
        if (ok) {
            ++saved;
            // Marked only after the save has returned. If marking fails, the exception ends the
            // import, and the next run finds the person known and updates instead of inserting
            // twice.
            MarkUserImported(p.empid);
        }
        if (progress.setDone)
            progress.setDone(++done);
    }
    return saved;
}

int ImportLogsFromTerminalDb(const std::function<void(int handled)> &handled, int recordType, desk::TransferProgress *bar)
{
    const QList<qint64> terminals = TerminalIdFilter(recordType);
    // Leaves before the outside database is opened; an empty list would also produce "in()", which
    // is not valid SQL.
    if (terminals.empty())
        return 0;
    const ExtSession session;

    QStringList marks;
    std::vector<QVariant> params;
    for (qint64 terminal : terminals) {
        params.push_back(terminal);
        // One placeholder per terminal: two terminals give "N_ACU_ID in(?,?)".
        marks << QStringLiteral("?");
    }
    const auto logs = ext().rows(QStringLiteral("select D_DATE, S_USER_ID, N_EVENT, N_ACU_ID from T_Log where N_ISUSE=0 and "
                                                "N_ACU_ID in(") + marks.join(QLatin1Char(',')) + QStringLiteral(") order by D_DATE"),
                                 params);
    // A log is found again by user, moment and terminal. If two waiting logs share all three, the
    // first update marks both; the second is still inserted from the list already read, but its
    // update matches nothing.
    auto mark = ext().prepare(QStringLiteral("update T_Log set N_ISUSE=? where N_ISUSE=0 and S_USER_ID=? and D_DATE=? and N_ACU_ID=?"));
    if (bar)
        bar->startBar(int(logs.size()));
    int count = 0;
    for (const auto &row : logs) {
        const QVariant moment = row.value(QStringLiteral("D_DATE"));
        const QString user = row.text(QStringLiteral("S_USER_ID"));
        const qint64 terminal = row.integer(QStringLiteral("N_ACU_ID"));
        const int result = InsertHistoryRecord(user, moment.toString(), int(row.integer(QStringLiteral("N_EVENT"))),
                                               int(terminal), recordType);
        // The insert's result becomes the mark: 1 stored, 2 refused. Both differ from 0, so a
        // refused log is not read again, and it counts as handled too.
        mark.bindAll({result, user, moment, terminal});
        mark.execute();
        ++count;
        if (handled)
            handled(count);
        if (bar)
            bar->advanceBar();
    }
    return count;
}

std::vector<OutsideUser> ListTerminalDbUsers(int choice)
{
    openExt();
    std::vector<QVariant> params;
    QString sql = QStringLiteral("select * from T_User where N_GRADE<>0");
    // Choice 0 lists both taken and untaken users, 1 those with N_ISUSE 0, and 2 those with
    // N_ISUSE 1.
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

int ImportChosenUsers(const std::vector<OutsideUser> &chosen, const std::function<void(const std::exception &)> &saveFailed)
{
    openExt();
    std::map<qint64, QString> departments, positions;
    // Reads the names for this call only; unlike namesOf it leaves TCode unchanged.
    for (const auto &row : ext().rows(QStringLiteral("select N_DEPART, S_DES from T_DEPART where N_DEPART>0")))
        departments[row.integer(QStringLiteral("N_DEPART"))] = row.text(QStringLiteral("S_DES"));
    for (const auto &row : ext().rows(QStringLiteral("select N_POSITION, S_DES from T_position where N_POSITION>0")))
        positions[row.integer(QStringLiteral("N_POSITION"))] = row.text(QStringLiteral("S_DES"));
    int saved = 0;
    for (const OutsideUser &u : chosen) {
        ImportedPerson p;
        p.empid = u.empid;
        p.name = u.name;
        p.date = u.regDate;
        // Users from ListTerminalDbUsers have a nonzero grade, so they get level 0 and go to Temp;
        // a grade of 0 would go to TMaster.
        p.level = u.grade == 0 ? 1 : 0;
        p.staff = DepartmentCode(u.department);
        p.staffName = departments.count(u.department) ? departments[u.department] : QString();
        p.station = PositionCode(u.position);
        p.statName = positions.count(u.position) ? positions[u.position] : QString();
        try {
            SaveImportedEmployee(p);
        } catch (const platform::db::DbError &e) {
            if (saveFailed)
                saveFailed(e);
            continue;
        }
        ++saved;
        // A user already marked when the list was read is saved again but needs no second mark.
        if (u.taken == 0)
            MarkUserImported(u.empid);
    }
    return saved;
}

void ImportTerminalsFromTerminalDb()
{
    const ExtSession session;
    // Kind 9 lets a known terminal keep its kind while its name is refreshed; a new one is stored
    // as 2.
    for (const auto &row : ext().rows(QStringLiteral("select S_ACU_ID, S_ACU_NAME from T_ACU")))
        SaveTerminal(row.text(QStringLiteral("S_ACU_ID")).trimmed(), row.text(QStringLiteral("S_ACU_NAME")), 9);
}

} // namespace modTransper_Att
