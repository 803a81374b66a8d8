// The parts the two code-catalogue dialogs (frmBodCode for code groups, frmCodeList for codes)
// build alike: the how-to panel, the chosen parent's name and the name box, and the grid whose
// arrow keys load the row they move to.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace platform::ui {
class Grid;
}

namespace desk::codes {

// A framed panel of notes in blue, named objectName.
QLabel *notePanel(const QString &text, const char *objectName, QWidget *parent);

// The panel that says how to register a code: choose its category first.
QLabel *registrationNote(const char *objectName, QWidget *parent);

// txtCode1: the chosen category's or group's name, read-only on a light-yellow background.
QLineEdit *parentNameBox(QWidget *parent);

// txtCode2: the name being added or changed, 20 characters at most; each edit calls edited.
QLineEdit *nameBox(QWidget *parent, std::function<void()> edited);

// After Up or Down has moved grid's active row, calls choose with the new row (context owns the
// connection).
void chooseOnArrowKeys(platform::ui::Grid *grid, QObject *context, std::function<void(int)> choose);

} // namespace desk::codes
