// Toolbar pictures of the main window, drawn at run time.
#pragma once

#include <QIcon>
#include <QString>

namespace desk::mainwin {

// The picture of a toolbar button by its key; an empty icon for an unknown key.
QIcon toolIcon(const QString &key);

} // namespace desk::mainwin
