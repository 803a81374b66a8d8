/*
 * Imports the logs of the outside terminal database, refreshing that database first and showing
 * the running count in lblCount.
 */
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
    // A failed refresh is shown, but the import still runs on what the database holds.
    if (!modTransper_Att::RefreshTerminalDb())
        platform::ui::error(modTransper_Att::RefreshFailedText);
    modTransper_Att::LogImportCounts counts;
    const int handled = modTransper_Att::ImportLogsFromTerminalDb(
        [this](int handled) { lblCount->setText(QString::number(handled)); }, mode(), this, &counts);
    // The handled count includes failed records: 50 handled with 3 failed reports 47 fetched,
    // while 50 is returned.
    reportFetched({handled - counts.failed, counts.fresh,
                   counts.failed > 0
                       ? QStringLiteral("일시나 사원번호가 올바르지 않은 기록 %1건은 저장하지 않았습니다.").arg(counts.failed)
                       : QString()});
    return handled;
}
