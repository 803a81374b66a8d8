// A model-50 user typed into a form: the checks before anything goes to the Portico server,
// the authentication mode of the ticked methods, and the copy of a user the server accepted
// into the employee and administrator tables.
#pragma once

#include "portico/client.h"

#include <QString>

#include <optional>

namespace modDevice_50_2 {

// What the user form holds, as typed.
struct UserForm {
    QString empId;
    QString name;
    QString expiry;              // "yyyy-mm-dd"
    int level = 1;               // 1 관리자, 2 사용자, 3 방문자
    QString staff;               // department code key ("E01" + three digits); empty when none chosen
    QString staffName;
    QString service;             // employee type code key ("E06000" when none chosen)
    bool byFinger = false;
    bool byPassword = true;
    bool byCard = false;
    QString password;
    QString confirm;
    QString card;
    bool orMode = true;          // any ticked method suffices, else all are required
};

// The box a refusal sends the focus to.
enum class FormField { None, EmpId, Name, Department, Expiry, Password, Confirm };

struct FormRefusal {
    QString message;
    FormField focus = FormField::None;
    bool requiredChoice = false;  // shown with the error icon and the program's title
};

// The first failing check, or nothing when the form may go to the server.
std::optional<FormRefusal> ValidateUserInput(const UserForm &form);

// The authentication mode of the ticked methods: 1 fingerprint, 2 password, 4 card, their sums
// when all are required and the sum + 128 when any suffices. Nothing for no method, and for
// "OR" over all three, which the terminals do not know.
std::optional<int> AuthMode(bool byFinger, bool byPassword, bool byCard, bool orMode);
inline const QString OrOfThreeText =
    QStringLiteral("인증타입 OR 는 두 가지 인증방식까지 선택할 수 있습니다. 다시 확인 하십시오. ");

// The server user the form describes (card 0 when either card box is empty).
portico::User ServerUser(const UserForm &form, const QString &facility, int groupId);

// Why the user the server is to keep (his id, level and expiry) may not be saved by actingUserId,
// the user logged in (nullopt: nobody):
// - the number's employee is retired, or deleted (no Temp row, his administrator row withdrawn):
//   RetiredOrDeletedText; a save must not give a leaver his login back;
// - level 1 gives or keeps an all-rights row (E05001): the acting user must be an all-rights
//   administrator in Horadesk today, or the file must hold no administrator at all
//   (modTransper_Att::HoldsAllRights; else AllRightsOnlyText), so a demotion made there holds;
//   and the change must leave an all-rights administrator who can log in without an end
//   (modTransper_Att::LeavesNoAllRightsLogin; else LastAllRightsText); while the first-run decision
//   waits, no candidate of it (nor a row one of them made) gives a row all rights it could not log
//   in with before (modTransper_Att::GivesAllRights: a new row, a raise, an end put back, a
//   withdrawal undone), writes another row's password or rewrites another candidate's row
//   (modTransper_Att::PendingCandidateRefusal);
// - any other level withdraws the number's administrator rows:
//   modTransper_Att::WithdrawalRefusal for the acting user.
// Nothing when the save may go on. Throws platform::db::DbError.
std::optional<QString> SaveRefusal(const portico::User &user, const std::optional<QString> &actingUserId);
inline const QString RetiredOrDeletedText =
    QStringLiteral("퇴직 또는 삭제된 사원번호는 저장할 수 없습니다. 다시 확인 하십시오. ");
inline const QString AllRightsOnlyText =
    QStringLiteral("관리자 권한은 전체관리자만 부여할 수 있습니다. 다시 확인 하십시오. ");

// Why the first-run wizard may not make user the server's first administrator for actingUserId
// (the user logged in, empty for none), asked before anything goes to the server and again in
// the save's transaction: an expiry that will come (FirstAdministratorExpiryText), a number that
// already holds an employee or administrator row and is not the acting user's own
// (ExistingAccountText: the wizard rewrites no one else's password), then SaveRefusal.
// Throws platform::db::DbError.
std::optional<QString> FirstAdministratorRefusal(const portico::User &user, const QString &actingUserId);
inline const QString FirstAdministratorExpiryText =
    QStringLiteral("서버의 첫 관리자는 만기일자 없이(9999-12-31) 등록하여야 합니다. 다시 확인 하십시오. ");
QString ExistingAccountText(const QString &empId);

// Copies the user the server accepted into Temp (a new employee also gets the standard work
// setting) and, for level 1, into TMaster as administrator "E05001"; a user of any other level
// has his administrator row withdrawn. All in one transaction, which first asks SaveRefusal
// again under the write lock and throws std::runtime_error with its text, nothing written.
// takeIdentity: the program runs for this user from now on (modMain::UserId, UserPwd).
// Throws platform::db::DbError (nothing written).
void SaveUser(const UserForm &form, const portico::User &saved, int fingerCount, bool takeIdentity,
              const std::optional<QString> &actingUserId);

// The wizard's save of the server's first administrator: as SaveUser with takeIdentity, under
// FirstAdministratorRefusal asked again inside the transaction. Throws std::runtime_error with
// its text (nothing written) or platform::db::DbError.
void SaveFirstAdministrator(const UserForm &form, const portico::User &saved, int fingerCount,
                            const QString &actingUserId);

// The length of the employee numbers already stored (of the first row), or 0 for none.
int ExistingEmpIdLength();

} // namespace modDevice_50_2
