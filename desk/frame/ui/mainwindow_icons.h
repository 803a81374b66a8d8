// Toolbar pictures of the main window, drawn at run time.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace desk::mainwin {

// The picture of a toolbar button by its key; an empty icon for an unknown key.
QIcon toolIcon(const QString &key);

// The frame's background picture behind the child windows: a calm blue gradient with the
// product's name in the lower right corner, drawn for the given size.
QPixmap frameBackground(const QSize &size);

} // namespace desk::mainwin
