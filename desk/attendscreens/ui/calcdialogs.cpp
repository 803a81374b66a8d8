#include "desk/attendscreens/ui/calcdialogs.h"

#include "desk/core/modMain.h"

#include <QDialog>

#include <memory>

namespace calcdialogs {

namespace {

bool run(const std::function<QDialog *(QWidget *)> &make, QWidget *fallbackOwner)
{
    if (!make)
        return false;
    std::unique_ptr<QDialog> dialog(make(modMain::MainForm ? modMain::MainForm : fallbackOwner));
    if (!dialog)
        return false;
    dialog->exec();
    return modMain::Proceed;
}

} // namespace

bool runDutyCell(QWidget *fallbackOwner) { return run(MakeDutyCell, fallbackOwner); }

bool runDutyAdd(QWidget *fallbackOwner) { return run(MakeDutyAdd, fallbackOwner); }

} // namespace calcdialogs
