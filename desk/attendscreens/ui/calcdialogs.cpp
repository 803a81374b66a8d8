/*
 * Both entry points share one template that builds its dialog on the stack, blocks in exec, then
 * hands back modMain::Proceed as it stands.
 */
#include "desk/attendscreens/ui/calcdialogs.h"

#include "desk/attendcalc/ui/frmEDutyAdd.h"
#include "desk/attendcalc/ui/frmEDutyCell.h"
#include "core/modMain.h"

namespace calcdialogs {

namespace {

template <typename Dialog>
bool run(QWidget *fallbackOwner)
{
    // fallbackOwner is used only while MainForm is null.
    Dialog dialog(modMain::MainForm ? modMain::MainForm : fallbackOwner);
    dialog.exec();
    return modMain::Proceed;
}

} // namespace

bool runDutyCell(QWidget *fallbackOwner) { return run<frmEDutyCell>(fallbackOwner); }

bool runDutyAdd(QWidget *fallbackOwner) { return run<frmEDutyAdd>(fallbackOwner); }

} // namespace calcdialogs
