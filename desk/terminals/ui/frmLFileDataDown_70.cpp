#include "desk/terminals/ui/frmLFileDataDown_70.h"

#include "terminals/modTransper_Ext.h"
#include "platform/ui/prompter.h"

#include <QLabel>

frmLFileDataDown_70::frmLFileDataDown_70(QWidget *parent) : frmLFileDataDown(Options::family70(), parent)
{
    setObjectName(QStringLiteral("frmLFileDataDown_70"));
}

qint64 frmLFileDataDown_70::download()
{
    if (!modTransper_Att::RefreshTerminalDb())
        platform::ui::error(modTransper_Att::RefreshFailedText);
    return modTransper_Att::ImportLogsFromTerminalDb(
        [this](int handled) { lblCount->setText(QString::number(handled)); }, mode(), this);
}
