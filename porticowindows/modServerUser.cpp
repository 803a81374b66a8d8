/*
 * Turns a filled-in user form into a Portico server user and into Horadesk's own employee (Temp)
 * and administrator (TMaster) rows. The form is first checked and converted, and the record that
 * results then drives the save, so the password, card, level and authentication mode in the tables
 * come from that record while names and department come from the form. Both save routines ask the
 * refusal rules again inside their own transaction before they write. Refusals are returned as
 * optionals: empty means allowed, otherwise the text to show. All routines share modMain's
 * database connection, and a save may also replace the program's logged-in identity, but not
 * before its commit.
 */
#include "porticowindows/modServerUser.h"

#include "core/modCdLt.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modPwdChg.h"
#include "core/modTransper_Att.h"
#include "platform/db/db.h"
#include "platform/input/date.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace modDevice_50_2 {

namespace {

// Empty text fails too, because the pattern needs at least one digit; only 0 to 9 count, so a
// sign, space or letter is refused.
bool digitsOnly(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// The expiry as every date box reads it ("2026-05-05", "2026.05.05", "2026/05/05", "20260505");
// an invalid date for any other text.
QDate expiryDate(const QString &text)
{
    // The reading's value is a Julian day number; on a failed reading the default QDate is
    // returned, which callers recognise by isValid().
    const platform::input::Reading r = platform::input::readDate(text, QString());
    return r.ok ? QDate::fromJulianDay(r.value) : QDate();
}

// The start date given to new rows as ISO text: on 2026-05-17 this is 2026-05-01.
QString firstOfMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Returns the first rule the form breaks, with the field to focus, or nullopt when it passes. The
// order of the checks decides which message the user sees when several fields are wrong.
std::optional<FormRefusal> ValidateUserInput(const UserForm &form)
{
    const auto refuse = [](const char *text, FormField focus) {
        return std::optional<FormRefusal>(FormRefusal{QString::fromUtf8(text), focus});
    };
    if (!digitsOnly(form.empId.trimmed()))
        return refuse("사원번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::EmpId);
    if (form.name.isEmpty())
        return refuse("사원이름을 등록하지 않았습니다. 다시 확인 하십시오. ", FormField::Name);
    if (form.staff.isEmpty())
        return FormRefusal{QStringLiteral("부서구분을(를) 선택하십시요."), FormField::Department, true};
    if (!expiryDate(form.expiry).isValid())
        return refuse("만기일자가 형식에 맞지 않습니다. 다시 확인 하십시오. ", FormField::Expiry);
    // A level 1 user needs a password even when he authenticates by fingerprint or card alone; the
    // two messages tell these cases apart.
    if (form.byPassword || form.level == 1) {
        if (form.password.isEmpty())
            return form.byPassword ? refuse("암호입력이 올바르지 않습니다. 다시 확인 하십시오. ", FormField::Password)
                                   : refuse("관리자일 경우 암호입력을 하십시오. ", FormField::Password);
        if (form.password != form.confirm)
            return refuse("확인암호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::Confirm);
    }
    // An administrator's password is his Horadesk login too: the one rule of such a password.
    if (form.level == 1)
        if (const QString refused = modPwdChg::AdministratorPasswordRefusal(form.password); !refused.isEmpty())
            return FormRefusal{refused, FormField::Password};
    if (form.byCard && form.card.isEmpty())
        return refuse("RF 카드번호가 올바르지 않습니다. 다시 확인 하십시오. ", FormField::None);
    if (!form.byFinger && !form.byPassword && !form.byCard)
        return refuse("인증방식을 적어도 한개를 선택 하십시오. 다시 확인 하십시오. ", FormField::None);
    // At least one method is ticked by now, so the one combination AuthMode can still turn down is
    // all three joined by "or".
    if (!AuthMode(form.byFinger, form.byPassword, form.byCard, form.orMode))
        return FormRefusal{OrOfThreeText, FormField::None};
    return std::nullopt;
}

// Packs the ticked methods into one number: finger 1, password 2, card 4, plus 128 when exactly
// two are alternatives. Finger and password together give 3, or 131 with orMode; all three
// required give 7. With a single method orMode changes nothing. Returns nullopt for no method and
// for "or" over three.
std::optional<int> AuthMode(bool byFinger, bool byPassword, bool byCard, bool orMode)
{
    const int methods = (byFinger ? 1 : 0) + (byPassword ? 1 : 0) + (byCard ? 1 : 0);
    const int sum = (byFinger ? 1 : 0) | (byPassword ? 2 : 0) | (byCard ? 4 : 0);
    if (methods == 0 || (orMode && methods == 3))
        return std::nullopt;
    return orMode && methods == 2 ? sum + 128 : sum;
}

// Builds the server record without checking the form, so ValidateUserInput has to come first: a
// password that differs from its confirmation is simply left empty, and a combination AuthMode
// refuses becomes mode 0.
portico::User ServerUser(const UserForm &form, const QString &facility, int groupId)
{
    portico::User user;
    user.id = form.empId.trimmed();
    user.name = form.name;
    user.level = form.level;
    user.groupId = groupId;
    user.expiry = expiryDate(form.expiry);
    if ((form.byPassword || form.level == 1) && form.password == form.confirm)
        user.password = form.password;
    // The facility goes above the low 24 bits that hold the card number: facility 12 with card
    // 34567 gives 12 * 16777216 + 34567 = 201361159. From facility 128 on the sum passes the
    // signed 32-bit range, so the cast through quint32 keeps the bit pattern and the stored number
    // turns negative. Without a facility or a card the field keeps its default.
    if (!facility.isEmpty() && !form.card.isEmpty())
        user.card = qint32(quint32(form.card.toLongLong() + facility.toLongLong() * 16777216LL));
    user.authMode = AuthMode(form.byFinger, form.byPassword, form.byCard, form.orMode).value_or(0);
    return user;
}

namespace {

// A leaver: retired, or deleted with his administrator rights withdrawn. A number of neither
// table is a new employee.
bool isLeaver(platform::db::Connection &conn, const QString &empId)
{
    // The employee row decides alone when it has a state; TMaster is asked only otherwise. An
    // employee in use whose administrator row was withdrawn is therefore no leaver.
    const QVariant state = conn.scalar(QStringLiteral("select isview from Temp where empid=?"), {empId});
    if (!state.isNull())
        return state.toInt() == 0;
    return conn.scalar(QStringLiteral("select count(*) from TMaster where empid=?1 and isview < 1 "
                                      "and not exists(select 1 from TMaster where empid=?1 and isview >= 1)"),
                       {empId})
               .toInt()
           > 0;
}

// What TMaster's empcd holds once the save wrote user's password.
QString storedPassword(const portico::User &user)
{
    return modHyDroc::EncodeText(user.password.isEmpty() ? modHyDroc::DefaultPin : user.password,
                                 modHyDroc::PasswordKey);
}

// A record without a valid expiry is stored as 9999-12-31, the value SaveRefusal treats as having
// no end.
QString expiryText(const portico::User &user)
{
    return user.expiry.isValid() ? user.expiry.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("9999-12-31");
}

} // namespace

// Decides whether the save may go ahead, nullopt meaning yes. Leavers are refused at any level.
// Level 1 is judged as a grant of all rights by the acting user, any other level as a withdrawal
// of whatever administrator rights the number has. A missing acting user is passed on as empty
// text.
std::optional<QString> SaveRefusal(const portico::User &user, const std::optional<QString> &actingUserId)
{
    auto &conn = modMain::DbConn();
    const QString empId = user.id.trimmed();
    if (isLeaver(conn, empId))
        return RetiredOrDeletedText;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (user.level == 1) {
        const QString acting = actingUserId.value_or(QString());
        if (!modTransper_Att::HoldsAllRights(conn, acting, today))
            return AllRightsOnlyText;
        // The save writes the row's password and end as the form gives them, all rights, and the
        // row in use again; a new row starts on the first of the month.
        using modTransper_Att::PendingAct;
        const auto before = modTransper_Att::StoredRights(conn, empId);
        // Starts from the stored row so that fields the save doesn't write keep their values in
        // the comparison; these assignments must match what writeUser puts into TMaster.
        modTransper_Att::AdminRights after = before.value_or(modTransper_Att::AdminRights{});
        if (!before)
            after.insdate = firstOfMonth();
        after.level = modTransper_Att::AllRightsLevel;
        after.enddate = expiryText(user);
        after.isview = 1;
        after.empcd = storedPassword(user);
        const bool grant = modTransper_Att::GivesAllRights(before, after, today);
        // Asks about each act this save amounts to. A new number has no earlier password, so
        // SetPassword is skipped; an existing one is asked about it only when the encoded password
        // changes. Lower is asked every time.
        for (const PendingAct act : {PendingAct::GrantAllRights, PendingAct::SetPassword, PendingAct::Lower}) {
            if ((act == PendingAct::GrantAllRights && !grant)
                || (act == PendingAct::SetPassword && (!before || before->empcd == after.empcd)))
                continue;
            if (const QString pending = modTransper_Att::PendingCandidateRefusal(conn, empId, acting, act);
                !pending.isEmpty())
                return pending;
        }
        // An expiry that will come ends the last all-rights administrator's rights on that day.
        const QString &expiry = after.enddate;
        // Dates in yyyy-MM-dd form sort as text. With today 2026-05-05, an expiry of 2026-05-04
        // passes false and false, 2026-12-31 passes true and false, and 9999-12-31 passes true
        // twice.
        if (modTransper_Att::LeavesNoAllRightsLogin(conn, empId, today, expiry >= today,
                                                    expiry == QLatin1String("9999-12-31")))
            return modTransper_Att::LastAllRightsText;
        return std::nullopt;
    }
    const QString refusal = modTransper_Att::WithdrawalRefusal(empId, actingUserId.value_or(QString()));
    return refusal.isEmpty() ? std::nullopt : std::optional<QString>(refusal);
}

// Adds the first set-up's own rules before the general SaveRefusal: level 1, no end date, and no
// number that belongs to somebody else. An invalid expiry passes, since it is stored as
// 9999-12-31.
std::optional<QString> FirstAdministratorRefusal(const portico::User &user, const QString &actingUserId)
{
    if (user.level != 1)
        return AllRightsOnlyText;
    // The server's first administrator is its last one too: an end date would lock it.
    if (user.expiry.isValid() && user.expiry < QDate(9999, 12, 31))
        return FirstAdministratorExpiryText;
    auto &conn = modMain::DbConn();
    const QString empId = user.id.trimmed();
    const bool own = empId == actingUserId.trimmed();
    // Counts rows in any state, so a retired or deleted number is known as well. The acting user's
    // own number is let through here and still has to pass SaveRefusal.
    const bool known =
        conn.scalar(QStringLiteral("select (select count(*) from Temp where empid=?1) + "
                                   "(select count(*) from TMaster where empid=?1)"),
                    {empId})
            .toLongLong()
        > 0;
    if (known && !own)
        return ExistingAccountText(empId);
    return SaveRefusal(user, actingUserId.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(actingUserId));
}

QString ExistingAccountText(const QString &empId)
{
    return QStringLiteral("사원번호 [%1]은(는) 이미 등록된 번호입니다. 초기설정은 다른 사람의 암호를 바꿀 수 없습니다. "
                          "본인의 사원번호나 새 번호를 입력 하십시오. ")
        .arg(empId);
}

namespace {

// Writes the rows without a transaction or permission check of its own; the callers open the
// transaction and ask the refusal first. Both tables receive the same encoded password, so an
// administrator's two rows agree.
void writeUser(const UserForm &form, const portico::User &saved, int fingerCount, const QString &actingUserId)
{
    auto &conn = modMain::DbConn();
    const QString empId = form.empId.trimmed();
    const QString name = form.name.trimmed();
    const QString empcd = storedPassword(saved);
    const QString barcode = modHyDroc::EncodeText(QString::number(saved.card), modHyDroc::PasswordKey);
    const QString level = QString::number(saved.level);
    const QString service = form.service.isEmpty() ? QStringLiteral("E06000") : form.service;

    if (conn.scalar(QStringLiteral("select count(*) from Temp where empid=?"), {empId}).toInt() > 0) {
        // An existing employee keeps his start date, pay type and isview; the default employee
        // settings are added only on the insert path below.
        conn.exec(QStringLiteral("update Temp set name=?,empcd=?,barcode=?,admin=?,staff=?,staffname=?,service=?,"
                                 "plusF1=?,finger=? where empid=?"),
                  {name, empcd, barcode, level, form.staff, form.staffName, service, saved.authMode, fingerCount,
                   empId});
    } else {
        conn.exec(QStringLiteral("insert into Temp(compcode,empid,empcd,barcode,name,admin,staff,staffname,service,"
                                 "insdate,plusF1,finger,paytype,isview,regid) values(?,?,?,?,?,?,?,?,?,?,?,?,?,1,?)"),
                  {modMain::CompCode, empId, empcd, barcode, name, level, form.staff, form.staffName, service,
                   firstOfMonth(), saved.authMode, fingerCount, QStringLiteral("E04001"), modMain::UserId});
        modCdLt::AddDefaultEmpSet(empId, firstOfMonth(), QStringLiteral("E07001"), QStringLiteral("정규근무"),
                                  QStringLiteral("E07001"), QStringLiteral("E04001"));
    }
    if (saved.level != 1) {
        // Only level 1 is an administrator of the program: a user saved at another level loses
        // the rights an earlier save as administrator gave him.
        modTransper_Att::WithdrawAdministrator(empId, actingUserId);
    } else {
        const QString expiry = expiryText(saved);
        if (conn.scalar(QStringLiteral("select count(*) from TMaster where empid=?"), {empId}).toInt() > 0) {
            // Unlike the Temp update, this sets isview back to 1: an employee in use whose
            // administrator row was withdrawn becomes an administrator again through his old row.
            conn.exec(QStringLiteral("update TMaster set name=?,empcd=?,admin=?,enddate=?,plusF1=?,isview=1 "
                                     "where empid=?"),
                      {name, empcd, modTransper_Att::AllRightsLevel, expiry, saved.authMode, empId});
        } else {
            conn.exec(QStringLiteral("insert into TMaster(compcode,empid,empcd,name,admin,insdate,enddate,plusF1,isview,"
                                     "regid) values(?,?,?,?,?,?,?,?,1,?)"),
                      {modMain::CompCode, empId, empcd, name, modTransper_Att::AllRightsLevel, firstOfMonth(), expiry,
                       saved.authMode, actingUserId});
        }
    }
}

// UserPwd takes the password itself, not the encoded form written to the tables. It is called
// after the commit, so a failed save leaves the current login as it was.
void takeIdentityOf(const QString &empId, const portico::User &saved)
{
    modMain::UserId = empId;
    modMain::UserPwd = saved.password;
}

} // namespace

// Throws std::runtime_error with the refusal text before anything is written.
void SaveUser(const UserForm &form, const portico::User &saved, int fingerCount, bool takeIdentity,
              const std::optional<QString> &actingUserId)
{
    platform::db::Transaction tx(modMain::DbConn());
    // Another PC may have changed the rows since the window asked.
    portico::User asSaved = saved;
    // writeUser addresses its rows by the form's trimmed number, so the refusal must be asked
    // about that number and not the one in the saved record.
    asSaved.id = form.empId.trimmed();
    if (const auto refusal = SaveRefusal(asSaved, actingUserId))
        throw std::runtime_error(refusal->toStdString());
    writeUser(form, saved, fingerCount, actingUserId.value_or(QString()));
    tx.commit();
    if (takeIdentity)
        takeIdentityOf(asSaved.id, saved);
}

// Works like SaveUser but under the stricter first set-up rules, and the program always goes on as
// the administrator just saved.
void SaveFirstAdministrator(const UserForm &form, const portico::User &saved, int fingerCount,
                            const QString &actingUserId)
{
    platform::db::Transaction tx(modMain::DbConn());
    portico::User asSaved = saved;
    asSaved.id = form.empId.trimmed();
    if (const auto refusal = FirstAdministratorRefusal(asSaved, actingUserId))
        throw std::runtime_error(refusal->toStdString());
    writeUser(form, saved, fingerCount, actingUserId);
    tx.commit();
    takeIdentityOf(asSaved.id, saved);
}

// The length of the number in the Temp row with the lowest num, as a sample of the numbers in use;
// 0 when there is no employee yet.
int ExistingEmpIdLength()
{
    const QVariant first = modMain::DbConn().scalar(QStringLiteral("select empid from Temp order by num limit 1"));
    return first.isNull() ? 0 : first.toString().size();
}

} // namespace modDevice_50_2
