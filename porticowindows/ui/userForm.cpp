/*
 * Copies the state of the user controls into a plain form, and shows why a form was refused. Read
 * checks nothing. Validate judges only the form handed to it and uses the controls just to place
 * the focus, so both need the same controls for the focus to land on the refused entry.
 */
#include "porticowindows/ui/userForm.h"

#include "core/ui/modError.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace userForm {

modDevice_50_2::UserForm Read(const Controls &c)
{
    modDevice_50_2::UserForm f;
    f.empId = c.txtInsert1[0]->text();
    f.name = c.txtInsert1[1]->text();
    f.expiry = c.txtInsert1[2]->text();
    f.level = c.cmbInsert1->currentData().toInt();
    // The first entry and an empty selection (index -1) both leave staff and staffName as the form
    // starts them, so the first entry's text is not taken for a department.
    if (c.cmbInsert2->currentIndex() > 0) {
        f.staff = modError::GetComboCode(c.cmbInsert2);
        f.staffName = c.cmbInsert2->currentText();
    }
    f.service = modError::GetComboCode(c.cmbInsert3);
    f.byFinger = c.chkAuthType[0]->isChecked();
    f.byPassword = c.chkAuthType[1]->isChecked();
    f.byCard = c.chkAuthType[2]->isChecked();
    f.password = c.txtAuthType[0]->text();
    f.confirm = c.txtAuthType[1]->text();
    f.card = c.txtAuthType[2]->text();
    f.orMode = c.cmbAuthType->currentIndex() == 0;
    return f;
}

bool Validate(const Controls &c, const modDevice_50_2::UserForm &form, const QString &title)
{
    using modDevice_50_2::FormField;
    const auto refusal = modDevice_50_2::ValidateUserInput(form);
    if (!refusal)
        return true;
    if (refusal->requiredChoice)
        platform::ui::error(refusal->message);
    else
        platform::ui::prompter().message(refusal->message, platform::ui::MessageIcon::Information, title);
    // Stays null for FormField::None, and the focus then stays where it was.
    QWidget *target = nullptr;
    switch (refusal->focus) {
    case FormField::EmpId: target = c.txtInsert1[0]; break;
    case FormField::Name: target = c.txtInsert1[1]; break;
    case FormField::Department: target = c.cmbInsert2; break;
    case FormField::Expiry: target = c.txtInsert1[2]; break;
    case FormField::Password: target = c.txtAuthType[0]; break;
    case FormField::Confirm: target = c.txtAuthType[1]; break;
    case FormField::None: break;
    }
    if (target)
        target->setFocus();
    return false;
}

} // namespace userForm
