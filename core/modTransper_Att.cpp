#include "core/modTransper_Att.h"

#include "core/menu_rights.h"
#include "core/modHyDroc.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "platform/db/schema.h"
#include "platform/input/loginpassword.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace modTransper_Att {

namespace {

bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    return number.match(text).hasMatch();
}

void insertMasterRow(const QString &compCode, const QString &empId, const QString &name, const QString &empcd,
                     const QString &level, const QString &validFrom, bool firstRun = false)
{
    modMain::DbConn().exec(
        QStringLiteral("insert into TMaster(compcode,empid,name,empcd,admin,insdate,enddate,regid,firstrun) "
                       "values(?,?,?,?,?,?,'9999-12-31',?,?)"),
        {compCode, empId, name, empcd, level, validFrom.left(10), empId, firstRun ? 1 : 0});
}

QString storedPassword(const QString &password) { return isNumber(password) ? password : modHyDroc::DefaultPin; }

// The numbers a row acts for, as a WITH clause over ?1, the row's number: the row itself, the row
// that made it (its regid), the row that made that one, and so on. An import's row and the first
// run's name themselves as their maker, and a row that chose its password through 암호 지정 none:
// there the line ends.
QString lineageSql()
{
    return QStringLiteral("with recursive lineage(empid) as (select trim(?1) union "
                          "select trim(m.regid) from TMaster m join lineage l on m.empid = l.empid "
                          "where trim(coalesce(m.regid, '')) not in ('', m.empid)) ");
}

// The numbers empId's row acts for (lineageSql).
QStringList lineage(platform::db::Connection &conn, const QString &empId)
{
    QStringList numbers;
    for (const auto &row : conn.rows(lineageSql() + QStringLiteral("select empid from lineage"), {empId.trimmed()}))
        numbers << row.text(QStringLiteral("empid"));
    return numbers;
}

} // namespace

QString InsertAdministrator(const QString &compCode, const QString &empId, const QString &name,
                            const QString &level, const QString &password, const QString &validFrom)
{
    const QString stored = storedPassword(password);
    insertMasterRow(compCode, empId, name, modHyDroc::EncodeText(stored, modHyDroc::PasswordKey), level, validFrom);
    return stored;
}

QString InsertFirstAdministrator(const QString &compCode, const QString &empId, const QString &password,
                                 const QString &validFrom)
{
    const QString stored = storedPassword(password);
    insertMasterRow(compCode, empId, QStringLiteral("Master"), modHyDroc::EncodeText(stored, modHyDroc::PasswordKey),
                    AllRightsLevel, validFrom, true);
    return stored;
}

QString AwaitingPasswordCode()
{
    return modHyDroc::EncodeText(QLatin1Char(' ') + modHyDroc::DefaultPin, modHyDroc::PasswordKey);
}

bool AwaitsPassword(const QString &storedEmpcd) { return storedEmpcd == AwaitingPasswordCode(); }

bool PasswordOpensLogin(const QString &storedEmpcd, const QString &typed)
{
    // A row awaiting its password holds the default PIN as the terminals do: only the mark keeps
    // that known PIN from opening the login.
    return !AwaitsPassword(storedEmpcd) && TerminalPassword(storedEmpcd) == typed.trimmed();
}

bool PasswordOpensOnlyChoice(const QString &storedEmpcd, const QString &storedChoosecd, const QString &typed)
{
    return AwaitsPassword(storedEmpcd) && !storedChoosecd.isEmpty()
           && modHyDroc::DecodeText(storedChoosecd, modHyDroc::PasswordKey) == typed.trimmed();
}

PasswordOpens WhatPasswordOpens(const StoredLogin &row, const QString &typed)
{
    const QString password = platform::input::loginPassword(typed);
    const bool opensLogin = PasswordOpensLogin(row.empcd, password);
    // Known to all (every import gave it): it gives no all-rights login, whoever stored it.
    const bool defaultPin = password == modHyDroc::DefaultPin;
    if (row.firstRunWait == platform::db::FirstRunWait::Alone) {
        if (!opensLogin)
            return PasswordOpens::Nothing;
        // Where another of the rows holds a password somebody chose, he is the one to give
        // passwords: the default PIN waits for the decision as the rows do elsewhere.
        return defaultPin && row.anotherCandidateHoldsOwn ? PasswordOpens::FirstRunUndecided : PasswordOpens::OnlyChoice;
    }
    if (row.firstRunWait == platform::db::FirstRunWait::Waits)
        return opensLogin ? PasswordOpens::FirstRunUndecided : PasswordOpens::Nothing;
    if (PasswordOpensOnlyChoice(row.empcd, row.choosecd, password))
        return PasswordOpens::OnlyChoice;
    if (!opensLogin)
        return PasswordOpens::Nothing;
    if (row.level == AllRightsLevel && defaultPin)
        return PasswordOpens::OnlyChoice;
    return PasswordOpens::Login;
}

StoredLogin ReadStoredLogin(platform::db::Connection &conn, const QString &empId, const QString &empcd,
                            const QString &choosecd, const QString &level)
{
    StoredLogin row{empcd, choosecd, level,
                    platform::db::firstRunWaitFor(conn, empId, modError::DateText(QDate::currentDate()))};
    if (row.firstRunWait == platform::db::FirstRunWait::None)
        return row;
    // Only an all-rights row of today can give passwords in his place: beside a lower one alone,
    // refusing the default PIN would leave the office without an all-rights login.
    const QString today = modError::DateText(QDate::currentDate());
    for (const auto &other : conn.rows(QStringLiteral("select empcd from TMaster where empid <> ?1 and admin = ?2 "
                                                      "and isview >= 1 and insdate <= ?3 and enddate >= ?3 and ")
                                           + platform::db::firstRunCandidateSql(),
                                       {empId.trimmed(), AllRightsLevel, today})) {
        // The default PIN with blanks around it is the default PIN still.
        const QString password = modHyDroc::DecodeText(other.text(QStringLiteral("empcd")), modHyDroc::PasswordKey).trimmed();
        if (!password.isEmpty() && password != modHyDroc::DefaultPin)
            row.anotherCandidateHoldsOwn = true;
    }
    return row;
}

QString TerminalPassword(const QString &storedEmpcd)
{
    return AwaitsPassword(storedEmpcd) ? modHyDroc::DefaultPin : modHyDroc::DecodeText(storedEmpcd, modHyDroc::PasswordKey);
}

void InsertImportedAdministrator(const QString &compCode, const QString &empId, const QString &name,
                                 const QString &level, const QString &validFrom)
{
    insertMasterRow(compCode, empId, name, AwaitingPasswordCode(), level, validFrom);
}

bool ImportMayReplacePassword(const QString &table, const QString &password)
{
    return table != QLatin1String("TMaster") && isNumber(password);
}

QString AddedAdministratorsText(int count)
{
    if (count <= 0)
        return QString();
    return QStringLiteral("관리자 %1명이 추가되었습니다. 관리자 관리에서 암호를 지정해야 로그인할 수 있습니다.").arg(count);
}

QString AwaitingPasswordsNoticeText(int count)
{
    return QStringLiteral("이전 버전에서 단말기나 서버에서 가져온 관리자 %1명은 가져올 때의 암호로 로그인할 수 없게 "
                          "되었습니다. 관리자 관리에서 암호를 지정해야 로그인할 수 있습니다. ")
        .arg(count);
}

QString TakeAwaitingPasswordsNotice(platform::db::Connection &conn, const QString &userId, const QString &today)
{
    if (!HoldsAllRights(conn, userId, today))
        return QString();
    platform::db::Transaction tx(conn);
    const QVariant count = conn.scalar(QStringLiteral("select count from TAdminNotice where kind = ?1"),
                                       {platform::db::kAwaitingPasswordNotice});
    // Another PC's login may have taken it since: only the one that removes it tells it.
    if (count.isNull()
        || conn.exec(QStringLiteral("delete from TAdminNotice where kind = ?1"), {platform::db::kAwaitingPasswordNotice})
               == 0)
        return QString();
    tx.commit();
    // Rows that chose their password at their own login since wait no more.
    return count.toInt() > 0 ? AwaitingPasswordsNoticeText(count.toInt()) : QString();
}

QString PendingChoicesNoticeText(const QStringList &empIds)
{
    QStringList numbers;
    for (const QString &empId : empIds)
        numbers << QLatin1Char('[') + empId + QLatin1Char(']');
    return QStringLiteral("처음 설치한 관리자가 정해지기 전에 관리자 %1이(가) 로그인 창의 암호 지정에서 스스로 암호를 "
                          "정하고 전체관리자로 로그인할 수 있게 되었습니다. 관리자 관리에서 이 관리자의 권한이 맞는지 "
                          "확인하십시오. ")
        .arg(numbers.join(QStringLiteral(", ")));
}

QString TakePendingChoicesNotice(platform::db::Connection &conn, const QString &userId, const QString &today)
{
    const QString user = userId.trimmed();
    const QString prefix = QStringLiteral("substr(kind, 1, length(?1)) = ?1");
    // Told once the decision is made (until then the rows may still change hands), and never to a
    // row it names nor to a row one of them made: they are the ones whose rights are to be checked
    // by somebody else.
    const auto noted = [&] {
        QStringList empIds;
        if (!conn.scalar(QStringLiteral("select count from TAdminNotice where kind = ?1"),
                         {platform::db::kFirstRunUndecidedNotice})
                 .isNull())
            return empIds;
        const auto notes = conn.rows(QStringLiteral("select kind from TAdminNotice where ") + prefix
                                         + QStringLiteral(" order by kind"),
                                     {kPendingChoiceNotice});
        if (notes.empty())
            return empIds;
        const QStringList actsFor = lineage(conn, user);
        for (const auto &note : notes) {
            const QString empId = note.text(QStringLiteral("kind")).mid(kPendingChoiceNotice.size());
            if (!actsFor.contains(empId.trimmed()))
                empIds << empId;
        }
        return empIds;
    };
    // Nearly every login finds none: the write lock is taken only to take some.
    if (noted().isEmpty() || !HoldsAllRights(conn, userId, today))
        return QString();
    platform::db::Transaction tx(conn);
    // Read again under the write lock: another PC's login may have told them meanwhile.
    const QStringList empIds = noted();
    if (empIds.isEmpty())
        return QString();
    for (const QString &empId : empIds)
        conn.exec(QStringLiteral("delete from TAdminNotice where kind = ?1"), {kPendingChoiceNotice + empId});
    tx.commit();
    return PendingChoicesNoticeText(empIds);
}

QString TakeAdministratorNotices(platform::db::Connection &conn, const QString &userId, const QString &today)
{
    QStringList notices;
    for (const QString &notice :
         {TakeAwaitingPasswordsNotice(conn, userId, today), TakePendingChoicesNotice(conn, userId, today)})
        if (!notice.isEmpty())
            notices << notice;
    return notices.join(QStringLiteral("\n\n"));
}

void WithdrawAdministrator(const QString &empId, const QString &actingUserId)
{
    if (const QString refusal = WithdrawalRefusal(empId, actingUserId); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    const QString dayBefore = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    modMain::DbConn().exec(
        QStringLiteral("update TMaster set isview=0, "
                       "enddate=case when enddate is not null and enddate < ?1 then enddate else ?1 end "
                       "where empid=?2"),
        {dayBefore, empId});
}

QString HigherAccountText(const QString &empId, const QString &levelName)
{
    return QStringLiteral("사원번호 [%1]은(는) 상위 권한의 관리자(%2) 번호입니다. "
                          "본인의 권한을 넘는 관리자 권한은 회수할 수 없습니다. 다시 확인 하십시오. ")
        .arg(empId, levelName);
}

QString AdminCodeForLevel(int level)
{
    if (level == 1)
        return AllRightsLevel;
    if (level == 2)
        return QStringLiteral("E05002");
    return QString();
}

bool LeavesNoAllRightsLogin(platform::db::Connection &conn, const QString &empId, const QString &today,
                            bool staysValid, bool staysLasting)
{
    const auto rows = conn.rows(
        QStringLiteral("select coalesce(sum(case when empid = ?1 then 1 else 0 end), 0) as him, "
                       "coalesce(sum(case when empid = ?1 and enddate = '9999-12-31' then 1 else 0 end), 0) as himlasting, "
                       "coalesce(sum(case when empid <> ?1 then 1 else 0 end), 0) as others, "
                       "coalesce(sum(case when empid <> ?1 and enddate = '9999-12-31' then 1 else 0 end), 0) as otherslasting "
                       "from TMaster where admin = ?2 and isview >= 1 and insdate <= ?3 and enddate >= ?3 "
                       "and coalesce(empcd, '') <> ?4"),
        {empId, AllRightsLevel, today, AwaitingPasswordCode()});
    const auto &r = rows.front();
    if (r.integer(QStringLiteral("otherslasting")) > 0)
        return false;
    if (r.integer(QStringLiteral("himlasting")) > 0)
        return !staysLasting;
    return r.integer(QStringLiteral("him")) > 0 && r.integer(QStringLiteral("others")) == 0 && !staysValid;
}

bool IsLastAllRightsAdministrator(platform::db::Connection &conn, const QString &empId, const QString &today)
{
    return LeavesNoAllRightsLogin(conn, empId, today, false, false);
}

QString AllRightsRuleNotice(platform::db::Connection &conn, const QString &today)
{
    const auto rows = conn.rows(QStringLiteral("select count(*) as valid, "
                                               "coalesce(sum(case when enddate = '9999-12-31' then 1 else 0 end), 0) "
                                               "as lasting from TMaster where admin = ?1 and isview >= 1 "
                                               "and insdate <= ?2 and enddate >= ?2 and coalesce(empcd, '') <> ?3"),
                                {AllRightsLevel, today, AwaitingPasswordCode()});
    const bool weak = rows.front().integer(QStringLiteral("valid")) > 0 && rows.front().integer(QStringLiteral("lasting")) == 0;
    return weak ? NoLastingAllRightsText : QString();
}

bool HoldsAllRights(platform::db::Connection &conn, const QString &userId, const QString &today)
{
    if (conn.scalar(QStringLiteral("select count(*) from TMaster")).toLongLong() == 0)
        return true;
    return !userId.trimmed().isEmpty() && CurrentLevel(conn, userId.trimmed(), today) == AllRightsLevel;
}

QString CurrentLevel(platform::db::Connection &conn, const QString &empId, const QString &today)
{
    return conn.scalar(QStringLiteral("select coalesce(admin, '') from TMaster where empid = ?1 and isview >= 1 "
                                      "and insdate <= ?2 and enddate >= ?2"),
                       {empId, today})
        .toString();
}

namespace {

// The name of the first account of empId (its level's code when the level has no name) that an
// administrator of level acting does not cover; empty when he covers them all. An ended account
// counts too: it comes back when its dates are changed in 관리자 관리.
QString uncoveredAccount(platform::db::Connection &conn, const QString &empId, const QString &acting)
{
    const auto accounts =
        conn.rows(QStringLiteral("select coalesce(m.admin, '') as admin, n.name as levelname from TMaster m "
                                 "left outer join TCode n on m.admin = n.mcode || n.scode "
                                 "where m.empid = ?1 and m.isview >= 1"),
                  {empId});
    for (const auto &account : accounts) {
        const QString level = account.text(QStringLiteral("admin"));
        if (!desk::menus::levelCovers(acting, level)) {
            const QString name = account.text(QStringLiteral("levelname"));
            return name.isEmpty() ? level : name;
        }
    }
    return QString();
}

} // namespace

bool IsPendingCandidate(platform::db::Connection &conn, const QString &empId)
{
    // ?1 the number, ?2 the choice's note kind, ?3 the note that the decision waits.
    return conn.scalar(lineageSql()
                           + QStringLiteral("select exists (select 1 from TAdminNotice where kind = ?3) "
                                            "and exists (select 1 from TMaster where empid = ?1) "
                                            "and (exists (select 1 from TMaster where empid = ?1 and ")
                           + platform::db::firstRunCandidateSql()
                           + QStringLiteral(") or exists (select 1 from lineage l join TAdminNotice n "
                                            "on n.kind = ?2 || l.empid))"),
                       {empId.trimmed(), kPendingChoiceNotice, platform::db::kFirstRunUndecidedNotice})
               .toInt()
           > 0;
}

QString PendingCandidateText(const QString &empId)
{
    return QStringLiteral("처음 설치 때 만든 관리자가 정해지기 전에는 그 관리자일 수 있는 관리자 [%1]을(를) 다른 후보 "
                          "관리자나 후보 관리자가 만든 관리자가 지우거나 권한을 낮출 수 없습니다. 처음 설치한 PC에서 "
                          "프로그램을 한 번 실행한 후 다시 하십시오. ")
        .arg(empId.trimmed());
}

QString PendingPasswordText(const QString &empId)
{
    return QStringLiteral("처음 설치 때 만든 관리자가 정해지기 전에는 그 관리자일 수 있는 후보 관리자나 후보 관리자가 "
                          "만든 관리자가 다른 관리자 [%1]의 암호를 지정할 수 없습니다. 처음 설치한 PC에서 프로그램을 한 "
                          "번 실행한 후 다시 하십시오. ")
        .arg(empId.trimmed());
}

QString PendingCandidateRefusal(platform::db::Connection &conn, const QString &empId, const QString &actingUserId,
                                PendingAct act)
{
    const bool himself = empId.trimmed() == actingUserId.trimmed();
    if ((himself && act != PendingAct::GrantAllRights) || !IsPendingCandidate(conn, actingUserId))
        return QString();
    switch (act) {
    case PendingAct::Lower:
        return IsPendingCandidate(conn, empId) ? PendingCandidateText(empId) : QString();
    case PendingAct::SetPassword:
        return IsPendingCandidate(conn, empId) ? PendingCandidateText(empId) : PendingPasswordText(empId);
    case PendingAct::GrantAllRights:
        return PendingGrantText;
    }
    return QString();
}

std::optional<AdminRights> StoredRights(platform::db::Connection &conn, const QString &empId)
{
    const auto rows = conn.rows(QStringLiteral("select coalesce(admin, '') as admin, coalesce(insdate, '') as insdate, "
                                               "coalesce(enddate, '') as enddate, coalesce(isview, 0) as isview, "
                                               "coalesce(empcd, '') as empcd, coalesce(choosecd, '') as choosecd "
                                               "from TMaster where empid = ?1"),
                                {empId.trimmed()});
    if (rows.empty())
        return std::nullopt;
    const auto &r = rows.front();
    return AdminRights{r.text(QStringLiteral("admin")),  r.text(QStringLiteral("insdate")),
                       r.text(QStringLiteral("enddate")), int(r.integer(QStringLiteral("isview"))),
                       r.text(QStringLiteral("empcd")),  r.text(QStringLiteral("choosecd"))};
}

namespace {

// The days from today on when row logs in at its level, as its first and last; nothing for none.
std::optional<std::pair<QString, QString>> loginSpan(const AdminRights &row, const QString &today)
{
    const bool logsIn = !AwaitsPassword(row.empcd) || !row.choosecd.isEmpty();
    if (row.level.isEmpty() || row.isview < 1 || !logsIn)
        return std::nullopt;
    return LoginDays(row.insdate, row.enddate, today);
}

// The days from today on when row logs in with all rights, as its first and last; nothing for none.
std::optional<std::pair<QString, QString>> allRightsDays(const AdminRights &row, const QString &today)
{
    return row.level == AllRightsLevel ? loginSpan(row, today) : std::nullopt;
}

} // namespace

std::optional<std::pair<QString, QString>> LoginDays(const QString &insdate, const QString &enddate,
                                                     const QString &today)
{
    if (insdate.isEmpty() || enddate.isEmpty())
        return std::nullopt;
    const QString first = std::max(insdate, today);
    if (first > enddate)
        return std::nullopt;
    return std::pair{first, enddate};
}

bool LogsInOn(const QString &insdate, const QString &enddate, const QString &today)
{
    const auto days = LoginDays(insdate, enddate, today);
    return days && days->first == today;
}

bool GivesAllRights(const std::optional<AdminRights> &before, const AdminRights &after, const QString &today)
{
    const auto gets = allRightsDays(after, today);
    if (!gets)
        return false;
    const auto had = before ? allRightsDays(*before, today) : std::nullopt;
    // Both spans are unbroken: the later one lies within the earlier unless it reaches beyond it.
    return !had || gets->first < had->first || gets->second > had->second;
}

QString WithdrawalRefusal(const QString &empId, const QString &actingUserId)
{
    auto &conn = modMain::DbConn();
    const QString today = modError::DateText(QDate::currentDate());
    if (const QString higher = uncoveredAccount(conn, empId, CurrentLevel(conn, actingUserId, today)); !higher.isEmpty())
        return HigherAccountText(empId, higher);
    if (const QString pending = PendingCandidateRefusal(conn, empId, actingUserId); !pending.isEmpty())
        return pending;
    return IsLastAllRightsAdministrator(conn, empId, today) ? LastAllRightsText : QString();
}

bool ImportMayWriteAdministrator(const QString &empId, const QString &level, const QString &actingUserId)
{
    auto &conn = modMain::DbConn();
    const QString acting = CurrentLevel(conn, actingUserId, modError::DateText(QDate::currentDate()));
    if (!desk::menus::levelCovers(acting, level) || !uncoveredAccount(conn, empId, acting).isEmpty())
        return false;
    return level != AllRightsLevel || StoredRights(conn, empId) || !IsPendingCandidate(conn, actingUserId);
}

namespace {

// An administrator row of a file with its maker (regid).
struct AdminRow {
    QString empid, regid;
    AdminRights rights;
};

// Every TMaster row of conn, a column the file lacks (an earlier build's) read as empty.
std::vector<AdminRow> adminRows(platform::db::Connection &conn)
{
    std::vector<AdminRow> out;
    for (const auto &row : conn.rows(QStringLiteral("select * from TMaster"))) {
        const auto field = [&row](const char *name) {
            for (std::size_t i = 0; i < row.names.size(); ++i)
                if (row.names[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return row.m_values[i];
            return QVariant();
        };
        const auto text = [&field](const char *name) { return field(name).toString(); };
        out.push_back({text("empid").trimmed(), text("regid").trimmed(),
                       AdminRights{text("admin"), text("insdate"), text("enddate"),
                                   field("isview").isNull() ? 0 : field("isview").toInt(), text("empcd"),
                                   text("choosecd")}});
    }
    return out;
}

// Whether copy lets its row log in where now does not: on a day from today on that now gives no
// login, or at a level now's does not cover.
bool givesMoreRights(const std::optional<AdminRights> &now, const AdminRights &copy, const QString &today)
{
    const auto gets = loginSpan(copy, today);
    if (!gets)
        return false;
    const auto had = now ? loginSpan(*now, today) : std::nullopt;
    return !had || !desk::menus::levelCovers(now->level, copy.level) || gets->first < had->first
           || gets->second > had->second;
}

// empId, the rows that made it upward and the rows it made downward, by the makers either file
// names.
QSet<QString> restoreLine(const QString &empId, const std::vector<AdminRow> &rows)
{
    QSet<QString> line{empId};
    QStringList up{empId}, down{empId};
    while (!up.isEmpty()) {
        const QString at = up.takeLast();
        for (const AdminRow &r : rows)
            if (r.empid == at && !r.regid.isEmpty() && !line.contains(r.regid)) {
                line.insert(r.regid);
                up << r.regid;
            }
    }
    QSet<QString> made{empId};
    while (!down.isEmpty()) {
        const QString at = down.takeLast();
        for (const AdminRow &r : rows)
            if (r.regid == at && r.empid != at && !made.contains(r.empid)) {
                made.insert(r.empid);
                down << r.empid;
            }
    }
    return line.unite(made);
}

} // namespace

QString RestoreRaisesText(const QString &empId)
{
    return QStringLiteral("이 백업 파일로 복원하면 관리자 [%1]이(가) 지금 데이터보다 높은 권한으로 로그인할 수 있게 "
                          "됩니다. 지금 권한으로 줄 수 없는 권한은 복원으로도 줄 수 없습니다. 전체관리자가 복원하십시오. ")
        .arg(empId);
}

QString RestoreRefusal(platform::db::Connection &conn, const QString &copy, const QString &actingUserId,
                       const QString &loginLevel, const QString &today)
{
    const QString acting = actingUserId.trimmed();
    bool pending = false;
    std::vector<AdminRow> working;
    try {
        pending = IsPendingCandidate(conn, acting);
        if (!pending && HoldsAllRights(conn, acting, today))
            return QString();
        working = adminRows(conn);
    } catch (const platform::db::DbError &) {
        // A working file that cannot be read (damaged, closed for it) is what a restore mends: the
        // level this login was given decides.
        return loginLevel == AllRightsLevel ? QString() : RestoreUnreadWorkingText;
    }
    std::vector<AdminRow> copied;
    try {
        platform::db::Connection reader;
        reader.openCopy(copy, true);
        copied = adminRows(reader);
    } catch (const platform::db::DbError &) {
        return RestoreUnreadText;
    }
    const auto now = [&working](const QString &empId) -> std::optional<AdminRights> {
        for (const AdminRow &r : working)
            if (r.empid == empId)
                return r.rights;
        return std::nullopt;
    };
    std::vector<AdminRow> both = working;
    both.insert(both.end(), copied.begin(), copied.end());
    const QSet<QString> line = restoreLine(acting, both);
    for (const AdminRow &r : copied) {
        if (pending && GivesAllRights(now(r.empid), r.rights, today))
            return PendingRestoreText;
        if (line.contains(r.empid) && givesMoreRights(now(r.empid), r.rights, today))
            return RestoreRaisesText(r.empid);
    }
    return QString();
}

} // namespace modTransper_Att
