#include "desk/terminals/ui/frmLFileDataDown_50.h"

#include "core/modMain.h"
#include "desk/frame/ui/frmMain.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "platform/settings/settings.h"
#include "platform/input/stored.h"

#include <QDateEdit>
#include <QLabel>

frmLFileDataDown_50::frmLFileDataDown_50(QWidget *parent) : frmLFileDataDown(Options::family50(), parent)
{
    setObjectName(QStringLiteral("frmLFileDataDown_50"));
    // From the end of the last download that found records, else from the first of the year.
    const QDate remembered = platform::input::storedDate(
        platform::settings::UserStore(modMain::ProductName).value(modDevice_50_1::HistoryKey));
    QDate today = platform::input::storedDate(modMain::Today);
    if (!today.isValid())
        today = QDate::currentDate();
    dtInsDate->setDate(remembered.isValid() ? remembered : QDate(today.year(), 1, 1));
    dtEndDate->setDate(QDate::currentDate());
}

qint64 frmLFileDataDown_50::download()
{
    // The transport expects a logged-in client; without one the window connects first, and a
    // connect that fails has said why.
    if (!modDevice_50_1::EnsureConnected(modDevice_50_1::ServerWork::Logs)) {
        desk::mainwin::EnableConnectItem();
        reportFailure(QString());
        return 0;
    }
    const auto outcome = modDevice_50_1::DownloadAccessLogs(dtInsDate->date(), dtEndDate->date(), mode(), this);
    if (outcome.failed) {
        reportFailure(outcome.message);
        return 0;
    }
    // The records of terminals of the other kind are not the window's: they are not fetched here.
    reportFetched({outcome.ofKind, outcome.stored, outcome.message});
    return outcome.count;
}
