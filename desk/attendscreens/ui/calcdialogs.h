// The work-time calculation and batch registration dialogs the attendance screens start: modal,
// owned by the main window. Each run returns whether the dialog reported changed data
// (modMain::Proceed), which the screens then reload for.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace calcdialogs {

// Makers of the two dialogs, set once by the attendance calculation when it is linked in.
inline std::function<QDialog *(QWidget *owner)> MakeDutyCell;
inline std::function<QDialog *(QWidget *owner)> MakeDutyAdd;

bool runDutyCell(QWidget *fallbackOwner);
bool runDutyAdd(QWidget *fallbackOwner);

} // namespace calcdialogs
