// A number field of the terminal setting windows: a grey, locked box changed only through the
// small vertical step bar beside it (the lower arrow raises the value).
#pragma once

#include <QString>

class QLineEdit;
class QScrollBar;
class QWidget;

namespace stepField {

// Makes the pair, named box and bar, with the bar's range 0 to 1000; every change of the bar
// writes its value into the box.
void Make(QWidget *parent, const QString &boxName, const QString &barName, QLineEdit *&box, QScrollBar *&bar);

} // namespace stepField
