#include "desk/codes/modAdminData.h"

#include "core/menu_rights.h"
#include "core/modHyDroc.h"
#include "core/modPwdChg.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "platform/input/loginpassword.h"

#include <algorithm>

namespace modAdminData {

using platform::db::Connection;
using platform::db::Transaction;

std::vector<Level> Levels(Connection &conn)
{
    std::vector<Level> levels;
    for (const auto &row : conn.rows(QStringLiteral("SELECT scode, name FROM TCode WHERE mcode = ? AND isview = 1 "
                                                    "ORDER BY scode"),
                                     {LevelGroup}))
        levels.push_back({row.text(QStringLiteral("scode")).toInt(), row.text(QStringLiteral("name"))});
    return levels;
}

QString LevelCode(int item)
{
    return LevelGroup + QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0')).right(3);
}

std::vector<ListRow> List(Connection &conn, bool validOnes, const QString &today)
{
    const QString valid = QStringLiteral("(m.insdate <= ?1 AND m.enddate >= ?1)");
    const QString sql = QStringLiteral("SELECT m.empid, m.name, n.name AS adname FROM TMaster m "
                                       "LEFT OUTER JOIN TCode n ON m.admin = n.mcode || n.scode "
                                       "WHERE m.isview >= 1 AND %1 "
                                       "ORDER BY length(m.empid), m.empid")
                            .arg(validOnes ? valid : QStringLiteral("NOT COALESCE(%1, 0)").arg(valid));
    std::vector<ListRow> list;
    for (const auto &row : conn.rows(sql, {today}))
        list.push_back({row.text(QStringLiteral("empid")), row.text(QStringLiteral("name")),
                        row.text(QStringLiteral("adname"))});
    return list;
}

std::optional<Admin> Load(Connection &conn, const QString &empid)
{
    const auto rows = conn.rows(QStringLiteral("SELECT * FROM TMaster WHERE isview = 1 AND empid = ?"), {empid});
    if (rows.empty())
        return std::nullopt;
    const auto &r = rows.front();
    Admin a;
    a.empid = r.text(QStringLiteral("empid"));
    const QString empcd = r.text(QStringLiteral("empcd"));
    a.awaitingPassword = modTransper_Att::AwaitsPassword(empcd);
    if (!a.awaitingPassword)
        a.password = modHyDroc::DecodeText(empcd, modHyDroc::PasswordKey);
    a.name = r.text(QStringLiteral("name"));
    a.tel = r.text(QStringLiteral("tel"));
    a.email = r.text(QStringLiteral("email"));
    a.insdate = r.text(QStringLiteral("insdate"));
    a.enddate = r.text(QStringLiteral("enddate"));
    a.level = r.text(QStringLiteral("admin"));
    return a;
}

std::optional<Refusal> CheckInput(const Admin &admin, const QString &family)
{
    const QString number = admin.empid.trimmed();
    const QString password = admin.password.trimmed();
    const auto startsWithZero = [](const QString &s) { return s.startsWith(QLatin1Char('0')); };
    const QString zeroNumber = QStringLiteral("관리번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ");

    if (family == QLatin1String("30")) {
        // The model-30 terminal keeps numbers as 1 to 9 digits without a leading zero and PINs of four digits.
        if (startsWithZero(number))
            return Refusal{zeroNumber, Field::Number};
        if (number.size() > 9)
            return Refusal{QStringLiteral("관리번호를 1-9자리 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "), Field::Number};
        if (!password.isEmpty() && startsWithZero(password))
            return Refusal{QStringLiteral("관리암호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "),
                           Field::Password};
        if (!password.isEmpty() && password.size() != 4)
            return Refusal{QStringLiteral("관리암호를 4자리로 입력 하십시오. "), Field::Password};
        return std::nullopt;
    }
    if (family == QLatin1String("70") && startsWithZero(number))
        return Refusal{zeroNumber, Field::Number};
    // The one rule of an administrator's password: what the login sends, the file keeps and the
    // server takes, refused with its reason before anything is saved.
    if (const QString refused = modPwdChg::AdministratorPasswordRefusal(password); !refused.isEmpty())
        return Refusal{refused, Field::Password};
    if (!password.isEmpty() && password.size() < platform::input::LoginPasswordShortest)
        return Refusal{QStringLiteral("관리암호를 입력하시려면 3자리 이상으로 입력하십시오."), std::nullopt, false};
    // The Portico server takes the password of such a level for his login there: the default PIN
    // an empty box stores is known to everybody. A row awaiting its password may stay awaiting.
    if (family == QLatin1String("50") && HoldsServerLogin(admin.level)) {
        if (password == modHyDroc::DefaultPin)
            return Refusal{modHyDroc::DefaultPinText, Field::Password};
        if (password.isEmpty() && !admin.awaitingPassword)
            return Refusal{ServerPasswordText, Field::Password};
    }
    return std::nullopt;
}

bool HoldsServerLogin(const QString &level)
{
    return level == modTransper_Att::AllRightsLevel || desk::menus::levelDownloadsLogs(level)
           || desk::menus::levelManagesUsers(level);
}

bool Exists(Connection &conn, const QString &empid)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE empid = ?"), {empid}).toInt() > 0;
}

bool OtherValidExists(Connection &conn, const QString &empid, const QString &today)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE isview = 1 AND empid <> ?1 "
                                      "AND insdate <= ?2 AND enddate >= ?2"),
                       {empid, today})
               .toInt()
           > 0;
}

QString LastAdminMessage()
{
    return QStringLiteral("관리자 정보는 한 명 이상 존재하여야 합니다. 다시 확인 하십시오. ");
}

std::optional<Refusal> CheckActing(Connection &conn, const QString &actingUserId, const QString &today)
{
    if (modTransper_Att::HoldsAllRights(conn, actingUserId, today))
        return std::nullopt;
    return Refusal{ActingRightsText, std::nullopt};
}

namespace {

std::optional<Refusal> CheckKeepsAllRightsAdmin(Connection &conn, const Admin &admin, bool staysValid,
                                                const QString &today)
{
    // An end date that will come locks everybody out on the day after it, with no set-up offered.
    const bool levelKept = admin.level == modTransper_Att::AllRightsLevel;
    if (!modTransper_Att::LeavesNoAllRightsLogin(conn, admin.empid.trimmed(), today, levelKept && staysValid,
                                                 levelKept && staysValid && admin.enddate == NoEnd))
        return std::nullopt;
    return Refusal{modTransper_Att::LastAllRightsText, staysValid && !levelKept ? Field::Level : Field::Dates};
}

} // namespace

std::optional<Refusal> CheckKeepsValidAdmin(Connection &conn, const Admin &admin, const QString &today)
{
    const bool staysValid = admin.insdate <= today && admin.enddate >= today;
    if (staysValid || OtherValidExists(conn, admin.empid.trimmed(), today))
        return CheckKeepsAllRightsAdmin(conn, admin, staysValid, today);
    // Only a change of the one valid administrator can lock everybody out; a new row or a
    // row that was not valid anyway leaves the login as it was.
    const bool wasValid = conn.scalar(QStringLiteral("SELECT count(*) FROM TMaster WHERE isview = 1 AND empid = ?1 "
                                                     "AND insdate <= ?2 AND enddate >= ?2"),
                                      {admin.empid.trimmed(), today})
                              .toInt()
                          > 0;
    if (!wasValid)
        return std::nullopt;
    return Refusal{LastAdminMessage(), Field::Dates};
}

namespace {

// PendingCandidateRefusal for the save of admin: giving the row all rights it could not log in
// with before (modTransper_Att::GivesAllRights), another password (the login its holder knows is
// gone, and the new one is the acting administrator's to know), a level that does not cover the
// one it had, or dates that start later or end earlier. The box that does it is the one to correct.
std::optional<Refusal> CheckPendingCandidate(Connection &conn, const Admin &admin, const QString &stored,
                                             const QString &userId, const QString &today)
{
    using modTransper_Att::PendingAct;
    const QString number = admin.empid.trimmed();
    const auto refusal = [&](PendingAct act, Field field) -> std::optional<Refusal> {
        const QString text = modTransper_Att::PendingCandidateRefusal(conn, number, userId, act);
        return text.isEmpty() ? std::nullopt : std::optional<Refusal>(Refusal{text, field});
    };
    const auto before = modTransper_Att::StoredRights(conn, number);
    // The save leaves the row's state and any old password kept for a choice as they are.
    modTransper_Att::AdminRights after = before.value_or(modTransper_Att::AdminRights{});
    after.level = admin.level;
    after.insdate = admin.insdate;
    after.enddate = admin.enddate;
    after.empcd = stored;
    if (modTransper_Att::GivesAllRights(before, after, today)) {
        const Field by = !before || before->level != admin.level ? Field::Level
                         : before->empcd != stored                ? Field::Password
                                                                  : Field::Dates;
        if (auto refused = refusal(PendingAct::GrantAllRights, by))
            return refused;
    }
    if (!before)
        return std::nullopt;
    if (before->empcd != stored) {
        if (auto refused = refusal(PendingAct::SetPassword, Field::Password))
            return refused;
    }
    if (!desk::menus::levelCovers(admin.level, before->level)) {
        if (auto refused = refusal(PendingAct::Lower, Field::Level))
            return refused;
    }
    if (admin.insdate > std::max(before->insdate, today) || admin.enddate < before->enddate) {
        if (auto refused = refusal(PendingAct::Lower, Field::Dates))
            return refused;
    }
    return std::nullopt;
}

} // namespace

SaveResult Save(Connection &conn, const Admin &admin, const QString &compCode, const QString &userId,
                const QString &today)
{
    const QString number = admin.empid.trimmed();
    const QString password = admin.password.trimmed();
    QString stored = modHyDroc::EncodeText(password.isEmpty() ? modHyDroc::DefaultPin : password,
                                           modHyDroc::PasswordKey);
    Transaction tx(conn);
    SaveResult result;
    result.refusal = CheckActing(conn, userId, today);
    if (!result.refusal)
        result.refusal = CheckKeepsValidAdmin(conn, admin, today);
    if (result.refusal)
        return result;
    const bool add = !Exists(conn, number);
    const QString before =
        add ? QString() : conn.scalar(QStringLiteral("SELECT empcd FROM TMaster WHERE empid = ?"), {number}).toString();
    // Only a password given here lets an imported row log in; an empty box gives it none.
    if (password.isEmpty() && modTransper_Att::AwaitsPassword(before))
        stored = modTransper_Att::AwaitingPasswordCode();
    // The default PIN, which everybody knows, opens no server login; the row may have stopped
    // awaiting its password since the window loaded it.
    if (stored == modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey)
        && modServerCarry::ServerKeepsRights() && HoldsServerLogin(admin.level)) {
        result.refusal = Refusal{password.isEmpty() ? ServerPasswordText : modHyDroc::DefaultPinText, Field::Password};
        return result;
    }
    if (const auto refusal = CheckPendingCandidate(conn, admin, stored, userId, today)) {
        result.refusal = refusal;
        return result;
    }
    result.added = add;
    if (number == userId && !before.isEmpty() && before != stored && !modTransper_Att::AwaitsPassword(before)) {
        result.ownPasswordBefore = modHyDroc::DecodeText(before, modHyDroc::PasswordKey);
        result.ownPassword = modHyDroc::DecodeText(stored, modHyDroc::PasswordKey);
    }
    if (add) {
        conn.exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, empcd, name, admin, tel, email, insdate, enddate, "
                                 "regid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {compCode, number, stored, admin.name.trimmed(), admin.level, admin.tel.trimmed(),
                   admin.email.trimmed(), admin.insdate, admin.enddate, userId});
    } else {
        conn.exec(QStringLiteral("UPDATE TMaster SET empcd = ?, name = ?, admin = ?, tel = ?, email = ?, insdate = ?, "
                                 "enddate = ? WHERE empid = ?"),
                  {stored, admin.name.trimmed(), admin.level, admin.tel.trimmed(), admin.email.trimmed(), admin.insdate,
                   admin.enddate, number});
    }
    tx.commit();
    return result;
}

std::optional<Refusal> CheckDelete(Connection &conn, const QString &empid, const QString &today)
{
    // A number Horadesk does not hold is nobody's to delete: its carry would lower whoever the
    // server holds under it.
    if (!Exists(conn, empid))
        return Refusal{NoSuchAdministratorText.arg(empid), Field::Number};
    if (!OtherValidExists(conn, empid, today))
        return Refusal{LastAdminMessage(), std::nullopt};
    if (modTransper_Att::IsLastAllRightsAdministrator(conn, empid.trimmed(), today))
        return Refusal{modTransper_Att::LastAllRightsText, std::nullopt};
    return std::nullopt;
}

std::optional<Refusal> Delete(Connection &conn, const QString &empid, const QString &actingUserId, const QString &today)
{
    Transaction tx(conn);
    if (auto refusal = CheckActing(conn, actingUserId, today))
        return refusal;
    if (auto refusal = CheckDelete(conn, empid, today))
        return refusal;
    if (const QString pending = modTransper_Att::PendingCandidateRefusal(conn, empid, actingUserId); !pending.isEmpty())
        return Refusal{pending, std::nullopt};
    conn.exec(QStringLiteral("DELETE FROM TMaster WHERE empid = ?"), {empid});
    tx.commit();
    return std::nullopt;
}

} // namespace modAdminData
