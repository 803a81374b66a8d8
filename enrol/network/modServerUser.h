// A model-50 user typed into a form: the checks before anything goes to the Portico server,
// the authentication mode of the ticked methods, and the copy of a user the server accepted
// into the employee and administrator tables.
#pragma once

#include "portico/client/client.h"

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

// Copies the user the server accepted into Temp (a new employee also gets the standard work
// setting) and, for level 1, into TMaster as administrator "E05001"; a user of any other level
// has his administrator row withdrawn. All in one transaction.
// takeIdentity: the program runs for this user from now on (modMain::UserId, UserPwd).
// Throws platform::db::DbError (nothing written).
void SaveUser(const UserForm &form, const portico::User &saved, int fingerCount, bool takeIdentity);

// The length of the employee numbers already stored (of the first row), or 0 for none.
int ExistingEmpIdLength();

} // namespace modDevice_50_2
