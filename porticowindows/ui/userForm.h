// The user form that the first-run wizard and the model-50 enrolment window share: the same
// controls, read into one form and checked with the same messages.
#pragma once

#include "porticowindows/modServerUser.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace userForm {

struct Controls {
    std::array<QLineEdit *, 3> txtInsert1{};
    QComboBox *cmbInsert1 = nullptr;
    QComboBox *cmbInsert2 = nullptr;
    QComboBox *cmbInsert3 = nullptr;
    std::array<QCheckBox *, 3> chkAuthType{};
    std::array<QLineEdit *, 3> txtAuthType{};
    QComboBox *cmbAuthType = nullptr;
};

modDevice_50_2::UserForm Read(const Controls &c);

// Checks the form; a refusal is shown (title: the window's caption) and its box gets the focus.
bool Validate(const Controls &c, const modDevice_50_2::UserForm &form, const QString &title);

} // namespace userForm
