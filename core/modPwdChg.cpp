/*
 * Checks the typed texts of a password change and writes the new password, scrambled, into the
 * table a Policy names. CheckInput only judges and ChangePassword does not call it, so the caller
 * runs it first; StorePassword itself repeats just the administrator rule. Both trim the texts
 * alike, so what was checked is what is stored. ChangePassword goes in a fixed order: the row, the
 * login's own values, the Portico server.
 */
#include "core/modPwdChg.h"

#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modServerCarry.h"
#include "platform/input/loginpassword.h"
#include "platform/settings/settings.h"

#include <stdexcept>

namespace modPwdChg {

const Policy &DeskPolicy()
{
    // The values are positional and must keep the order of Policy's fields. The login box's length
    // goes into the three messages and, last, into maxLength, so the limit shown is the limit
    // applied.
    static const Policy policy {4,
                                QStringLiteral("이전암호를 4~%1자 이내로 설정하십시오. ").arg(platform::input::LoginPasswordLength),
                                QStringLiteral("새암호를 4~%1자 이내로 설정하십시오. ").arg(platform::input::LoginPasswordLength),
                                QStringLiteral("확인암호를 4~%1자 이내로 설정하십시오. ").arg(platform::input::LoginPasswordLength),
                                QStringLiteral("TMaster"),
                                true,
                                QStringLiteral("이전 암호가 틀렸습니다. 다시 입력하십시오. "),
                                true,
                                QStringLiteral("이전암호를 새암호로 수정 하였습니다. "),
                                true,
                                platform::input::LoginPasswordLength};
    return policy;
}

bool FitsLength(const Policy &policy, const QString &text)
{
    // Counts UTF-16 units and does not trim: with a minimum of 4, "abc" plus a blank passes, so
    // callers trim first.
    return text.size() >= policy.minLength && text.size() <= policy.maxLength;
}

QString AdministratorPasswordRefusal(const QString &password)
{
    return platform::input::loginPasswordFaultText(platform::input::loginPasswordFault(password));
}

std::optional<Refusal> CheckInput(const QString &oldPwd, const QString &newPwd, const QString &confirm,
                                  const Policy &policy)
{
    const QString o = oldPwd.trimmed(), n = newPwd.trimmed(), c = confirm.trimmed();
    // Empty boxes are looked for before any length: old "1234", new "567" and an empty
    // confirmation send the focus to the confirmation without a message, not to the short new
    // password.
    if (o.isEmpty())
        return Refusal{Field::Old, QString()};
    if (n.isEmpty())
        return Refusal{Field::New, QString()};
    if (c.isEmpty())
        return Refusal{Field::Confirm, QString()};
    if (!FitsLength(policy, o))
        return Refusal{Field::Old, policy.oldLengthText};
    if (!FitsLength(policy, n))
        return Refusal{Field::New, policy.newLengthText};
    if (!FitsLength(policy, c))
        return Refusal{Field::Confirm, policy.confirmLengthText};
    if (n != c)
        return Refusal{Field::Confirm, MismatchText, true};
    if (policy.table == QLatin1String("TMaster"))
        if (const QString refused = AdministratorPasswordRefusal(n); !refused.isEmpty())
            return Refusal{Field::New, refused, true};
    if (n == modHyDroc::DefaultPin && policy.table == QLatin1String("TMaster") && modServerCarry::ServerKeepsRights())
        return Refusal{Field::New, modHyDroc::DefaultPinText, true};
    return std::nullopt;
}

bool StorePassword(platform::db::Connection &conn, const QString &userId, const QString &oldPwd,
                   const QString &newPwd, const Policy &policy)
{
    // Checked again where it is stored: a password the file or the server cannot take is never written.
    if (policy.table == QLatin1String("TMaster"))
        if (const QString refused = AdministratorPasswordRefusal(newPwd.trimmed()); !refused.isEmpty())
            throw std::runtime_error(refused.toStdString());
    platform::db::Transaction tx(conn);
    // The typed password is encoded with the key and compared in that form; the stored one is not
    // decoded. The table name goes in through arg because SQL cannot bind one, so policy.table
    // must come from code, never from typed text.
    const bool matches = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE empid = ? AND empcd = ?").arg(policy.table),
                                     {userId, modHyDroc::EncodeText(oldPwd.trimmed(), modHyDroc::PasswordKey)})
                             .toInt() > 0;
    if (!matches)
        return false;
    conn.exec(QStringLiteral("UPDATE %1 SET empcd = ? WHERE empid = ?").arg(policy.table),
              {modHyDroc::EncodeText(newPwd.trimmed(), modHyDroc::PasswordKey), userId});
    // The administrator's password is his login on the Portico server too: the file keeps the change
    // for the server in the same statement (TServerCarry), until the server has heard of it.
    tx.commit();
    return true;
}

bool FollowLogin(const QString &password)
{
    // Set before the store is tried, so this session has the new password even when the write
    // fails.
    modMain::UserPwd = password;
    return platform::settings::UserStore().setValue(QStringLiteral("LogPW"), password);
}

Change ChangePassword(platform::db::Connection &conn, const QString &userId, const QString &oldPwd,
                      const QString &newPwd, const Policy &policy)
{
    if (!StorePassword(conn, userId, oldPwd, newPwd, policy))
        return Change::WrongOld;
    Change change = Change::Changed;
    // A change for another number must leave the login's own values alone, and the carrier then
    // gets an empty old password. A failed save of LogPW alters only the result; the carry still
    // runs.
    const bool own = userId == modMain::UserId;
    if (policy.followsLogin && own && !FollowLogin(newPwd.trimmed()))
        change = Change::ChangedStoreFailed;
    if (policy.table == QLatin1String("TMaster"))
        modServerCarry::CarryNow(userId, own ? oldPwd.trimmed() : QString());
    return change;
}

} // namespace modPwdChg
