// The delete, save and close buttons of the codes area's register dialogs (managers, workplaces,
// holidays), in a row at the bottom right.
#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace desk::codes {

struct EditButtons {
    QPushButton *remove;   // "삭제(&D)", named as the caller says
    QPushButton *save;     // "등록(&S)", cmdSave
    QPushButton *close;    // "닫기(&X)", cmdExt
    QHBoxLayout *row;      // a stretch, then the three buttons
};

// Makes the three buttons in dialog, none of them an auto-default button: save and remove run
// under modError::Trap, close closes the dialog.
EditButtons makeEditButtons(QDialog *dialog, const char *removeName, std::function<void()> save,
                            std::function<void()> remove);

} // namespace desk::codes
