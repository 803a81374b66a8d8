// The checks an employee passes before it is saved, in their fixed order, and the rules of
// numbers and PINs per terminal family. The windows show the first fault and focus its field.
#pragma once

#include "desk/employees/modEmpData.h"

#include <QString>

#include <optional>

namespace modEmpRules {

enum class SaveMode { Insert, Update };

// The input a fault points at; the window puts the focus there.
enum class Field { Name, EmpId, Password, Staff, Email, Insdate, WorkType };

enum class FaultKind {
    RequiredText,   // the required-text box of the core: text is the field's label
    RequiredCombo,  // the required-choice box of the core: text is the field's label
    Notice,         // an information box: text is the message
    Plain,          // a box without icon: text is the message
};

struct Fault {
    int check = 0;              // 1..13, the place of the check in the order
    Field field = Field::Name;
    FaultKind kind = FaultKind::Notice;
    QString text;
    bool windowTitle = false;   // titled with the window's caption rather than the program's
    bool focus = true;          // the plain box leaves the focus where it is
};

// The terminal family: the first two characters of a terminal model code as a number (0 when
// they are not a number).
int familyOf(const QString &deviceCode);

// The first fault of form, or nullopt when it may be saved. waiting: the update of a waiting
// employee, which also needs a work type.
std::optional<Fault> validate(const modEmpData::EmpForm &form, SaveMode mode, int family, bool waiting = false);

// The confirmation asked before a save.
QString confirmText(const QString &name, SaveMode mode);

inline const QString DuplicateText = QStringLiteral("사용 아이디가 중복적입니다. 다른 아이디를 이용하십시오.");

} // namespace modEmpRules
