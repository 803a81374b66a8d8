/*
 * Checks an administrator's number and password against TMaster, fills the modMain session fields
 * and records the outcome in TLog. Login turns what the password opens into an Outcome; for
 * MustChoosePassword, CheckChosenPassword tests the new password as typed and ChooseFirstPassword
 * stores it, repeating the login's test in its own transaction. RefusalText and FirstRunWaitText
 * supply the words for a refusal. Apart from the two functions given a connection, database work
 * goes through modMain::DbConn(), so WriteLog joins a transaction its caller has open there.
 */
#include "core/modLogin.h"

#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modPwdChg.h"
#include "core/modTransper_Att.h"
#include "platform/db/schema.h"
#include "platform/input/loginpassword.h"
#include "platform/net/hostinfo.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

namespace modLogin {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

QString today() { return modError::DateText(QDate::currentDate()); }

platform::settings::UserStore productStore() { return platform::settings::UserStore(modMain::ProductName); }

QString &storeFailure()
{
    static QString text;
    return text;
}

} // namespace

// Each save replaces the previous result, and a success clears it, so StoreFailure() speaks of the
// latest save alone.
void SaveLoginValues(const QString &application, const std::vector<std::pair<QString, QString>> &values)
{
    const platform::settings::UserStore store(application);
    storeFailure() = store.setValues(values) ? QString() : store.writeFailedText();
}

QString StoreFailure() { return storeFailure(); }

std::vector<Workplace> Workplaces()
{
    std::vector<Workplace> out;
    for (const auto &row : db().rows(QStringLiteral("select comcode, dummy1 from TInitLoad order by dummy1")))
        out.push_back({row.text(QStringLiteral("dummy1")), row.integer(QStringLiteral("comcode"))});
    return out;
}

QString WorkplaceCode(qint64 number)
{
    // Five zeros go in front and the last five characters stay: 7 becomes "000007", then "00007".
    // A longer number loses its leading digits, 123456 giving "23456".
    return (QStringLiteral("00000") + QString::number(number)).right(5);
}

bool MasterCheck()
{
    // Counts every row, including hidden ones and those without administrator rights.
    return db().scalar(QStringLiteral("select count(*) from TMaster")).toLongLong() > 0;
}

void CreateFirstAdministrator(const QString &compCode)
{
    // Opened before the test, so that the count and the insert belong to one transaction; the
    // throw leaves it uncommitted.
    platform::db::Transaction tx(db());
    // Its number and password are known to all: it is given only while the file holds nobody.
    if (MasterCheck())
        throw std::runtime_error(modTransper_Att::AdministratorExistsText.toStdString());
    modTransper_Att::InsertFirstAdministrator(compCode, compCode, compCode, today());
    tx.commit();
}

Outcome Login(const QString &compCode, const QString &typedId, const QString &typedPassword, const Announce &announce)
{
    // Set before anything is checked, so it keeps this workplace after a refusal too; the other
    // session fields change only on success.
    modMain::CompCode = compCode;
    const QString id = typedId.trimmed();
    const QString password = platform::input::loginPassword(typedPassword);
    const QString day = today();
    // The inner join drops a row whose admin matches no mcode and scode joined together, so such
    // an account counts as unknown. Null dates arrive as empty text for LogsInOn to judge.
    const auto rows = db().rows(
        QStringLiteral("select m.compcode, m.empid, m.empcd, m.choosecd, m.name, m.admin, c.name as adname, m.lastlog, "
                       "coalesce(m.insdate, '') as insdate, coalesce(m.enddate, '') as enddate "
                       "from TMaster m inner join TCode c on c.mcode || c.scode = m.admin "
                       "where m.empid = ? and coalesce(m.admin, '') <> '' and m.isview >= 1"),
        {id});
    // The row's dates read as every rule about its rights reads them.
    if (rows.empty()
        || !modTransper_Att::LogsInOn(rows.front().text(QStringLiteral("insdate")),
                                      rows.front().text(QStringLiteral("enddate")), day)) {
        // Announced before the log is written, so the user has been told even if the insert fails.
        if (announce)
            announce(Outcome::NoAccount);
        WriteLog(compCode, NoAccountCode, id);
        return Outcome::NoAccount;
    }
    const auto &row = rows.front();
    const QString empId = row.text(QStringLiteral("empid"));
    const Outcome outcome = OutcomeOf(modTransper_Att::WhatPasswordOpens(
        modTransper_Att::ReadStoredLogin(db(), empId, row.text(QStringLiteral("empcd")), row.text(QStringLiteral("choosecd")),
                                         row.text(QStringLiteral("admin"))),
        password));
    // Returned without announcement or log row: the password was right but opens only the choice
    // of a new one, and nobody is logged in yet.
    if (outcome == Outcome::MustChoosePassword)
        return outcome;
    if (outcome != Outcome::LoggedIn) {
        if (announce)
            announce(outcome);
        // FirstRunUndecided comes through here as well and is logged under the wrong-password
        // code; only the announced outcome tells the two apart.
        WriteLog(compCode, WrongPasswordCode, empId);
        return outcome;
    }
    // Taken from the row read before lastlog is updated below, so it holds the previous login's
    // time, not this one's.
    modMain::LastLogin = row.text(QStringLiteral("lastlog"));
    modMain::UserId = empId;
    modMain::UserPwd = password;
    modMain::UserName = row.text(QStringLiteral("name"));
    modMain::UserLevelName = row.text(QStringLiteral("adname"));
    modMain::UserLevel = row.text(QStringLiteral("admin"));
    modMain::DialogOk = true;
    // The saved login only spares the registration program its own login: when the store
    // cannot be written, that program asks instead, and this login goes on.
    SaveLoginValues(modMain::ProductName, {{QStringLiteral("LogID"), modMain::UserId}, {QStringLiteral("LogPW"), modMain::UserPwd}});
    // The new lastlog and the log row are committed together or not at all.
    platform::db::Transaction tx(db());
    db().exec(QStringLiteral("update TMaster set lastlog = ? where empid = ?"),
              {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), modMain::UserId});
    WriteLog(compCode, LoggedInCode, modMain::UserId);
    tx.commit();
    return Outcome::LoggedIn;
}

QString RefusalText(Outcome refusal)
{
    switch (refusal) {
    case Outcome::NoAccount:
        return QStringLiteral("등록되지 않은 사용자 계정입니다. 다시 입력하십시오. ");
    case Outcome::FirstRunUndecided:
        return FirstRunWaitText(false);
    default:
        return QStringLiteral("암호가 정확하지 않습니다. 다시 입력하십시오.");
    }
}

// Nothing, and any value without a case, ends as WrongPassword, so an unrecognised result never
// logs anyone in.
Outcome OutcomeOf(modTransper_Att::PasswordOpens opens)
{
    switch (opens) {
    case modTransper_Att::PasswordOpens::Login:
        return Outcome::LoggedIn;
    case modTransper_Att::PasswordOpens::OnlyChoice:
        return Outcome::MustChoosePassword;
    case modTransper_Att::PasswordOpens::FirstRunUndecided:
        return Outcome::FirstRunUndecided;
    case modTransper_Att::PasswordOpens::Nothing:
        break;
    }
    return Outcome::WrongPassword;
}

// The number in a refusal tells which entry it concerns: 0 the new password, 1 the confirmation.
// The first failed test wins, and the new password is judged before the confirmation: with the old
// password typed again and the confirmation left empty, the answer is OldPasswordAgainText with 0.
std::optional<ChoiceRefusal> CheckChosenPassword(const QString &oldPassword, const QString &newPassword,
                                                 const QString &confirm)
{
    const QString n = newPassword.trimmed(), c = confirm.trimmed();
    const modPwdChg::Policy &policy = modPwdChg::DeskPolicy();
    if (n.isEmpty())
        return ChoiceRefusal{0, QStringLiteral("새 암호을(를) 입력하십시오.")};
    if (!modPwdChg::FitsLength(policy, n))
        return ChoiceRefusal{0, policy.newLengthText};
    if (const QString refused = modPwdChg::AdministratorPasswordRefusal(n); !refused.isEmpty())
        return ChoiceRefusal{0, refused};
    if (n == oldPassword.trimmed())
        return ChoiceRefusal{0, OldPasswordAgainText};
    if (n == modHyDroc::DefaultPin)
        return ChoiceRefusal{0, modHyDroc::DefaultPinText};
    if (c.isEmpty())
        return ChoiceRefusal{1, QStringLiteral("암호 확인을(를) 입력하십시오.")};
    if (n != c)
        return ChoiceRefusal{1, modPwdChg::MismatchText};
    return std::nullopt;
}

// Every return of false leaves the transaction uncommitted, so the row stays as it was; true comes
// only after the commit.
bool ChooseFirstPassword(platform::db::Connection &conn, const QString &empId, const QString &oldPassword,
                         const QString &newPassword)
{
    platform::db::Transaction tx(conn);
    const QString old = oldPassword.trimmed();
    // The login's own rule, asked again under the write lock: the row must still be as the login
    // read it, and the old password must still open only the choice.
    const QString day = today();
    // The dates are compared as text, which orders yyyy-mm-dd correctly; both end days count as
    // valid. A row with a null date matches nothing and is refused.
    const auto rows = conn.rows(QStringLiteral("select empcd, choosecd, admin from TMaster where empid = ?1 "
                                               "and isview >= 1 and insdate <= ?2 and enddate >= ?2"),
                                {empId, day});
    if (rows.empty())
        return false;
    const modTransper_Att::StoredLogin stored = modTransper_Att::ReadStoredLogin(
        conn, empId, rows.front().text(QStringLiteral("empcd")), rows.front().text(QStringLiteral("choosecd")),
        rows.front().text(QStringLiteral("admin")));
    if (modTransper_Att::WhatPasswordOpens(stored, old) != modTransper_Att::PasswordOpens::OnlyChoice)
        return false;
    // The old password an upgrade kept goes back into its place only inside this transaction, so
    // that the password change checks and replaces it as it does any other. Else an all-rights row
    // whose password is the default PIN, or a row of those the first-run decision waits for where
    // nobody else could log in.
    const bool waited = modTransper_Att::PasswordOpensOnlyChoice(stored.empcd, stored.choosecd, old);
    // Taken from the row as first read, like waited above, because the updates below change the
    // columns both depend on.
    const bool pending = stored.firstRunWait != platform::db::FirstRunWait::None;
    // Both assignments read the row's old values, so empcd receives choosecd before that becomes
    // null. If StorePassword then refuses, the missing commit undoes this move too.
    if (waited)
        conn.exec(QStringLiteral("update TMaster set empcd = choosecd, choosecd = null where empid = ?1"), {empId});
    if (!modPwdChg::StorePassword(conn, empId, oldPassword, newPassword, modPwdChg::DeskPolicy()))
        return false;
    // Its holder chose it: the row waits no more, as one saved in 관리자 관리 would not, whatever the
    // decision finds; the first all-rights login after the decision is told.
    if (pending) {
        conn.exec(QStringLiteral("update TMaster set regid = null where empid = ?1"), {empId});
        // The account number is part of kind, so each administrator has a notice of his own; the
        // count is set to 1, not raised.
        conn.exec(QStringLiteral("insert or replace into TAdminNotice (kind, count) values (?1, 1)"),
                  {modTransper_Att::kPendingChoiceNotice + empId});
    }
    // One account fewer waits for its new password; the test on count keeps the number from
    // falling below 0.
    if (waited)
        conn.exec(QStringLiteral("update TAdminNotice set count = count - 1 where kind = ?1 and count > 0"),
                  {platform::db::kAwaitingPasswordNotice});
    tx.commit();
    return true;
}

// This PC decides only if it names a first-run administrator and that account is still a candidate
// in TMaster; an empty name skips the query. The busy text then goes before either other text,
// whatever choosing says.
QString FirstRunWaitText(bool choosing)
{
    bool thisPcDecides = false;
    try {
        const QString named = modMain::FirstRunAdministrator();
        thisPcDecides = !named.isEmpty()
                        && db().scalar(QStringLiteral("select count(*) from TMaster where empid = ?1 and ")
                                           + platform::db::firstRunCandidateSql(),
                                       {named})
                                   .toInt()
                               > 0;
    } catch (const platform::db::DbError &) {
        // Unread, the words of a PC that cannot tell are the safe ones.
    }
    if (thisPcDecides)
        return FirstRunBusyText;
    return choosing ? FirstRunChoiceText : modTransper_Att::FirstRunUndecidedText;
}

// Only the Alone wait gives a reason; every other state, no wait included, returns empty text.
QString ChoiceReasonText(platform::db::Connection &conn, const QString &empId)
{
    return platform::db::firstRunWaitFor(conn, empId, today()) == platform::db::FirstRunWait::Alone
               ? FirstRunWaitText(true)
               : QString();
}

// The version text goes into logpath, the result code into login and the account into logacc. For
// an unknown account, Login passes the number as typed, trimmed.
void WriteLog(const QString &compCode, const QString &result, const QString &account)
{
    db().exec(QStringLiteral("insert into TLog(compcode, logpc, logip, logpath, login, logacc) values(?,?,?,?,?,?)"),
              {compCode, platform::net::localHostName(), platform::net::localIPv4Address(), VersionText(), result,
               account});
}

QString VersionText() { return QStringLiteral("R/I VO=") + modError::ProgramVersion(); }

// Reads what Login last saved under the same product name.
QString LastLoginId() { return productStore().value(QStringLiteral("LogID")); }

} // namespace modLogin
