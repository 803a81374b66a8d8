// The work-time calculation and batch registration dialogs the attendance screens start: modal,
// owned by the main window. Each run returns whether the dialog reported changed data
// (modMain::Proceed), which the screens then reload for.
#pragma once

class QWidget;

namespace calcdialogs {

bool runDutyCell(QWidget *fallbackOwner);
bool runDutyAdd(QWidget *fallbackOwner);

} // namespace calcdialogs
