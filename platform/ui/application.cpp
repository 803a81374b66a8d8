#include "platform/ui/application.h"

#include "platform/ui/inputs.h"
#include "platform/ui/locale.h"

#include <QApplication>

namespace platform::ui {

void setUpApplication(QApplication &app, const QString &applicationName, const QString &version)
{
    installKoreanTexts(app);
    installOneLineBoxes(app);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(OrganisationName);
    if (!version.isEmpty())
        QApplication::setApplicationVersion(version);
}

} // namespace platform::ui
