/*
 * Checks an administrator's number and password against the database and turns a good match into
 * the program's logged-in state. Login calls Check, which only reads, and then acts on the
 * outcome: it returns early, records a refusal, or fills the globals in modMain that later code
 * such as modFingers reads. The last number used is kept in a per-user settings store, from which
 * LastLoginId reads it back. The password rules for the change dialog are built here too, as one
 * shared constant object.
 */
#include "enrol/frame/modEnrolLogin.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/input/loginpassword.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDateTime>
#include <QVersionNumber>

namespace modEnrolLogin {

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// Must open the same application name that Login hands to SaveLoginValues; with a different one
// LastLoginId would look in another store and not find the saved number.
platform::settings::UserStore ownStore() { return platform::settings::UserStore(QStringLiteral("Veltoris")); }

} // namespace

std::vector<modCdLt::ComboEntry> Workplaces()
{
    std::vector<modCdLt::ComboEntry> out;
    for (const auto &row : db().rows(QStringLiteral("select code, name from TLOffice where isview=1 order by name")))
        out.push_back({row.text(QStringLiteral("name")), row.integer(QStringLiteral("code"))});
    return out;
}

Match Check(const QString &typedId, const QString &typedPassword)
{
    // Today's date is bound twice as text, so both ends count: an account whose enddate is today
    // still logs in.
    const QString day = modError::DateText(QDate::currentDate());
    const auto rows = db().rows(QStringLiteral("select empid, empcd, choosecd, admin, name from TMaster "
                                               "where empid = ? and isview >= 1 and insdate <= ? and enddate >= ?"),
                                {typedId.trimmed(), day, day});
    // No row gives a default Match, whose outcome is NoAccount and whose empId is empty.
    if (rows.empty())
        return {};
    const auto &row = rows.front();
    const QString empcd = row.text(QStringLiteral("empcd"));
    const modLogin::Outcome outcome = modLogin::OutcomeOf(modTransper_Att::WhatPasswordOpens(
        modTransper_Att::ReadStoredLogin(db(), row.text(QStringLiteral("empid")), empcd,
                                         row.text(QStringLiteral("choosecd")), row.text(QStringLiteral("admin"))),
        typedPassword));
    return {outcome, row.text(QStringLiteral("empid")), row.text(QStringLiteral("name"))};
}

modLogin::Outcome Login(const QString &compCode, const QString &typedId, const QString &typedPassword,
                        const modLogin::Announce &announce)
{
    // Set before the check, so the chosen workplace stays in modMain even when the login is
    // refused.
    modMain::CompCode = compCode;
    const Match match = Check(typedId, typedPassword);
    if (match.outcome == modLogin::Outcome::MustChoosePassword)
        return match.outcome;
    if (match.outcome != modLogin::Outcome::LoggedIn) {
        if (announce)
            announce(match.outcome);
        // Without an account match.empId is empty, so the log row takes the number as typed,
        // trimmed; after a wrong password it takes the number stored in the row.
        const bool noAccount = match.outcome == modLogin::Outcome::NoAccount;
        modLogin::WriteLog(compCode, noAccount ? modLogin::NoAccountCode : modLogin::WrongPasswordCode,
                           noAccount ? typedId.trimmed() : match.empId);
        return match.outcome;
    }
    modMain::UserId = match.empId;
    modMain::UserPwd = platform::input::loginPassword(typedPassword);
    modMain::UserName = match.name;
    // The globals and the saved number are in place before the database is touched, so they remain
    // if the update below throws.
    modLogin::SaveLoginValues(QStringLiteral("Veltoris"), {{QStringLiteral("LogID"), modMain::UserId}});
    db().exec(QStringLiteral("update TMaster set lastlog = ? where empid = ?"),
              {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), modMain::UserId});
    modLogin::WriteLog(compCode, modLogin::LoggedInCode, modMain::UserId);
    return modLogin::Outcome::LoggedIn;
}

QString LastLoginId() { return ownStore().value(QStringLiteral("LogID")); }

QString VersionLine()
{
    // Keeps the first two parts only: a version 5.2.17 shows as "Ver. 5.2.x".
    const QVersionNumber v = QVersionNumber::fromString(modError::ProgramVersion());
    return QStringLiteral("지문등록 관리모드 ( Ver. %1.%2.x)").arg(v.majorVersion()).arg(v.minorVersion());
}

} // namespace modEnrolLogin

namespace modEnrolLogin {

const modPwdChg::Policy &PasswordPolicy()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The values are positional and must follow the member order of modPwdChg::Policy.
    static const modPwdChg::Policy policy {3,
                                           QStringLiteral("이전암호를 3~12자 내로 설정하십시오. "),
                                           QStringLiteral("새  암호를 3~12자 내로 설정하십시오. "),
                                           QStringLiteral("확인암호를 3~12자 내로 설정하십시오. "),
                                           QStringLiteral("Temp"),
                                           false,
                                           QStringLiteral("이전 암호가 틀렸습니다. 다시 입력하십시오."),
                                           false,
                                           QStringLiteral("데이터가 정상적으로 처리되었습니다."),
                                           false};
    return policy;
}

} // namespace modEnrolLogin
