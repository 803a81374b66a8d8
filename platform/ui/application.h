// The set-up every program of the suite makes on its application object before its first
// window, and every test program makes as the programs do, so a window behaves in a test as it
// does for the person.
#pragma once

#include <QString>

class QApplication;

namespace platform::ui {

// The organisation the programs' per-user data is kept under.
inline const QString OrganisationName = QStringLiteral("Horalux");

// Korean texts in Qt's own dialogs (the file dialogs Qt's own, with the files' sizes and times in Korean),
// the one-line boxes' input filter, and the organisation, application name and version (the
// version only when given).
void setUpApplication(QApplication &app, const QString &applicationName, const QString &version = QString());

} // namespace platform::ui
