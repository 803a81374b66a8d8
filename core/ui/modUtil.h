// modUtil, the window half: the helpers that act on controls. Windows call
// platform::ui::installInputBehaviour once when their controls exist (Enter as Tab, select-all
// on focus), and the required-field checks first in every save handler, in the window's field
// order, stopping at the first false. The text helpers are core/modUtil.h, included here.
#pragma once

#include <functional>

#include "core/modUtil.h"

#include <QString>

class QComboBox;
class QDialog;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace modUtil {

// Selects the whole text of an input; any other control is left alone.
void SelectAllText(QWidget *control);

// "<label>을(를) 입력하십시오." for a box that is blank after trimming (the trimmed text is
// written back); the box gets the focus; false.
bool CheckRequiredText(QLineEdit *box, const QString &label);
// "<label>을(를) 선택하십시요." when the first (blank or all) entry or nothing is chosen.
bool CheckRequiredCombo(QComboBox *combo, const QString &label);

// The box's number (trimmed text written back; 0 for a non-numeric text).
double TextBoxToNumber(QLineEdit *box);
// Regroups the amount in the box as the user types and puts the caret at the end.
void FormatAmountTextBox(QLineEdit *box);

// Masked date boxes: the mask "####-##-##" while the box holds a date, eight plain digits
// while the user types.
void SetDateMask(QLineEdit *box);
void ClearDateMask(QLineEdit *box);

// The buttons of a small form dialog: "확인" (cmdOK, the default button) and "취소" (cmdCancel,
// which rejects the dialog).
struct OkCancelButtons {
    QPushButton *ok;
    QPushButton *cancel;
};
// Lays dialog out as form, a rule, and the two buttons at the right under it, and fixes its size
// at width and the height its rows take at that width (a wrapped note shows every line).
OkCancelButtons LayOutFormDialog(QDialog *dialog, QFormLayout *form, int width);

// A hidden text box named name: list screens keep the sort keys that pick their print
// header variant in two of these.
QLineEdit *HiddenTextBox(QWidget *parent, const QString &name);
// A text box named name that shows its text masked, as the password dialogs have them.
QLineEdit *PasswordBox(QWidget *parent, const QString &name);

// Opens a file or folder with the desktop's default program; false when that fails (for
// instance when the desktop has no program for the file).
bool RunProgram(const QString &path);
// Replaces what RunProgram does (tests); an empty function restores the desktop's.
void SetProgramRunner(std::function<bool(const QString &path)> runner);
// RunProgram, and when nothing could open the file, an information box that says where it is.
void OpenOrSayWhere(const QString &path);

} // namespace modUtil
