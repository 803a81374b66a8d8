/*
 * Retires, re-enters and deletes employees, and words the questions and refusals that go with
 * these actions. The functions ending in Employee run the whole action: for a device family that
 * keeps users on a server they first go through the installed TerminalUserSync, and they change
 * the database only if that succeeds. The plain routines retire, reenter and deleteEverywhere do
 * the database part, each in its own transaction. Dates are compared as "yyyy-mm-dd" text
 * throughout.
 */
#include "desk/employees/modEmpRetire.h"

#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "desk/employees/modEmpRules.h"
#include "platform/db/schema.h"

#include <QByteArray>
#include <QDate>

namespace modEmpRetire {

using platform::db::Transaction;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Stands in while no real synchronisation is installed. It answers true because false would make
// the callers stop before their database work.
class NoSync : public TerminalUserSync {
public:
    bool removeUserFromNodes(const QString &, const QString &) override { return true; }
    bool setUserRetireDate(const QString &, const QString &) override { return true; }
    bool deleteServerUser(const QString &) override { return true; }
};

std::unique_ptr<TerminalUserSync> &installed()
{
    // Created on first use and holding an object from the start, so terminalUserSync can
    // dereference it without a check.
    static std::unique_ptr<TerminalUserSync> sync = std::make_unique<NoSync>();
    return sync;
}

// For a retirement the two dates are entry and retirement. For a re-entry they are the previous
// entry date and the day of the new entry, so the enddate column then holds a date on which
// employment begins.
void addCareerRow(const QString &empid, const QString &event, const QString &entryDate, const QString &date,
                  const QString &userId)
{
    db().exec(QStringLiteral("insert into TEmpCareer(empid,name,insdate,enddate,etc,regid) "
                             "values(?1,?2,?3,?4,'',?5)"),
              {empid, event, entryDate, date, userId.trimmed()});
}

void setTemplatesInUse(const QString &empid, const QString &family, bool inUse)
{
    // An empty family means the templates are to be left as they are, which is how a retirement
    // from the list calls it.
    if (family.isEmpty())
        return;
    db().exec(QStringLiteral("update TFingers set isview=?1 where empid=?2 and devices=?3 and nmaster=0"),
              {inUse ? 1 : 0, empid, family});
}

// The employee key column of a table, or nullptr when the table holds no employee rows.
// Administrator accounts share the number space but are no employee records; nor is a change the
// Portico server is still to hear of (TServerCarry), which waits whatever Horadesk still holds.
const char *employeeColumn(const platform::db::Table &table)
{
    const QString name = QString::fromLatin1(table.name);
    if (name.compare(QStringLiteral("TMaster"), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("TServerCarry"), Qt::CaseInsensitive) == 0)
        return nullptr;
    for (const auto &column : table.columns) {
        // A column that does not belong to the current schema version is passed over, because a
        // delete naming it would fail on the database.
        if (!platform::db::columnInVersion(table, column, platform::db::kSchemaVersion))
            continue;
        // The first match in column order decides, so a table with both empid and attid is
        // searched by whichever is declared first.
        if (qstricmp(column.name, "empid") == 0 || qstricmp(column.name, "attid") == 0)
            return column.name;
    }
    return nullptr;
}

} // namespace

TerminalUserSync &terminalUserSync() { return *installed(); }

std::unique_ptr<TerminalUserSync> setTerminalUserSync(std::unique_ptr<TerminalUserSync> sync)
{
    // The previous object goes back to the caller, who can reinstall it later and owns it until
    // then. A null argument installs NoSync, which keeps the holder filled. References obtained
    // earlier from terminalUserSync point to the previous object and end with it.
    std::unique_ptr<TerminalUserSync> previous = std::move(installed());
    installed() = sync ? std::move(sync) : std::make_unique<NoSync>();
    return previous;
}

bool familySyncsUsers(int family) { return family == 50; }

std::optional<Standing> standingOf(const QString &empid)
{
    const auto rows = db().rows(QStringLiteral("select insdate,isview from Temp where empid=?1"), {empid});
    if (rows.empty())
        return std::nullopt;
    // The entry date is cut to ten characters so that a time part cannot upset the text
    // comparisons in the refusal checks.
    return Standing{rows.front().text(QStringLiteral("insdate")).left(10),
                    int(rows.front().integer(QStringLiteral("isview")))};
}

void retire(const QString &empid, const QString &entryDate, const QString &date, const QString &userId,
            const QString &fingersFamily)
{
    Transaction tx(db());
    // The row stays in Temp with isview 0, so the employee can be re-entered later.
    db().exec(QStringLiteral("update Temp set enddate=?1,isview=0 where empid=?2"), {date, empid});
    setTemplatesInUse(empid, fingersFamily, false);
    addCareerRow(empid, QStringLiteral("퇴직처리"), entryDate, date, userId);
    tx.commit();
}

void reenter(const QString &empid, const QString &previousEntryDate, const QString &date, const QString &userId,
             const QString &fingersFamily)
{
    Transaction tx(db());
    // The new entry date overwrites the old one and the retirement date is cleared. The old entry
    // date survives in the career row written below, which is why the caller has to pass it in.
    db().exec(QStringLiteral("update Temp set insdate=?1,enddate='',isview=1 where empid=?2"), {date, empid});
    setTemplatesInUse(empid, fingersFamily, true);
    addCareerRow(empid, QStringLiteral("입사처리"), previousEntryDate, date, userId);
    tx.commit();
}

void deleteEverywhere(const QString &empid)
{
    Transaction tx(db());
    modCdLt::DeleteEmployeeData(empid);
    // Tables added since the shared routine's list was fixed hold the number too.
    for (const auto &table : platform::db::schemaTables()) {
        // Table and column names come from the program's own schema and are put into the text,
        // since SQL cannot bind names; the employee number is bound. Tables without an employee
        // column are skipped.
        if (const char *column = employeeColumn(table))
            db().exec(QStringLiteral("delete from %1 where %2=?1")
                          .arg(QLatin1String(table.name), QLatin1String(column)),
                      {empid});
    }
    tx.commit();
}

namespace {
bool syncs(const QString &deviceCode)
{
    return familySyncsUsers(modEmpRules::familyOf(deviceCode));
}
} // namespace

QString retireRefusal(Origin origin, const QString &entryDate, const QString &day)
{
    // A retire date before the entry date would leave the employee employed on no day at all.
    const bool refused = origin == Origin::List ? day < entryDate : day <= entryDate;
    return refused ? RetireBeforeEntryText : QString();
}

QString reenterRefusal(const QString &retireDate, const QString &day)
{
    // Re-entry must fall at least one day after retirement: retired on "2024-03-04", the earliest
    // day is "2024-03-05". An empty retirement date refuses nothing, as every day sorts after
    // empty text.
    return day <= retireDate.left(10) ? ReenterBeforeRetireText : QString();
}

bool retireEmployee(Origin origin, const QString &empid, const QString &entryDate, const QString &day,
                    const QString &userId, const QString &deviceCode)
{
    // Asked before the server is told anything, so a refused withdrawal leaves both server and
    // database unchanged.
    if (!modTransper_Att::WithdrawalRefusal(empid, userId).isEmpty())
        return false;
    // The list tells the server the calendar day it acts on.
    const QString serverDay =
        origin == Origin::List ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : day;
    // The server comes before the transaction because a rollback could not take back what it was
    // told. If it reports failure, the database has not been touched.
    if (syncs(deviceCode) && !terminalUserSync().removeUserFromNodes(empid, serverDay))
        return false;
    Transaction tx(db());
    // The template family is the first two characters of the device code, for example "50" from
    // "5001". The list passes an empty family, so the templates keep their state.
    retire(empid, entryDate, day, userId, origin == Origin::List ? QString() : deviceCode.left(2));
    // Terminals of every family make some of their users administrators of the programs
    // (imported, or saved at the administrator level): one who leaves keeps no login.
    modTransper_Att::WithdrawAdministrator(empid, userId);
    tx.commit();
    return true;
}

bool reenterEmployee(const QString &empid, const QString &entryDate, const QString &day, const QString &userId,
                     const QString &deviceCode)
{
    if (syncs(deviceCode) && !terminalUserSync().setUserRetireDate(empid, day))
        return false;
    // The entryDate handed on is the one from before the re-entry, which goes into the career row.
    // Administrator rights withdrawn at retirement are not given back here.
    reenter(empid, entryDate, day, userId, deviceCode.left(2));
    return true;
}

bool deleteEmployee(const QString &empid, const QString &userId, const QString &deviceCode)
{
    if (!modTransper_Att::WithdrawalRefusal(empid, userId).isEmpty())
        return false;
    if (syncs(deviceCode) && !terminalUserSync().deleteServerUser(empid))
        return false;
    // Deleting the records and withdrawing the login share this outer transaction, with the
    // transaction of deleteEverywhere nested inside it. The commit comes after both.
    Transaction tx(db());
    deleteEverywhere(empid);
    modTransper_Att::WithdrawAdministrator(empid, userId);
    tx.commit();
    return true;
}

QString retireQuestionFromList(const QString &name, const QString &date)
{
    return name + QStringLiteral("님을 [") + date + QStringLiteral("]일자로 퇴직처리 하시겠습니까? ");
}

QString deleteQuestion(const QString &name, const QString &empid, const QString &date)
{
    // The text warns that personnel, fingerprint, work and meal records go too, and shows the
    // number beside the name so that employees of the same name can be told apart.
    return QStringLiteral("선택하신 사원을 삭제 하실 경우,\n")
        + QStringLiteral("사원과 관련된 인사, 지문, 근무, 식수정보등등 모든 기록이 삭제 됩니다. \n\n") + name
        + QStringLiteral("(사원번호: ") + empid + QStringLiteral(")님을 [") + modError::FormatDateParts(date, 3, QStringLiteral("/"))
        + QStringLiteral("]일자로 삭제처리 하시겠습니까? ");
}

QString retireQuestion(const QString &name, const QString &date)
{
    // Says 퇴사처리 where the question from the list says 퇴직처리; the rest of the wording is the same.
    return name + QStringLiteral("님을 [") + date + QStringLiteral("]일자로 퇴사처리 하시겠습니까? ");
}

QString reenterQuestion(const QString &name, const QString &date)
{
    return name + QStringLiteral("님을 [") + date + QStringLiteral("]일 입사처리 하시겠습니까? ");
}

} // namespace modEmpRetire
