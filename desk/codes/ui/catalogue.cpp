/*
 * Builds the widgets both code-catalogue dialogs share and wires their signals to callbacks the
 * dialog hands in, so the mode and the selection stay in the dialog.
 */
#include "desk/codes/ui/catalogue.h"

#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace desk::codes {

QLabel *notePanel(const QString &text, const char *objectName, QWidget *parent)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(QLatin1String(objectName));
    panel->setStyleSheet(QStringLiteral("color: blue"));
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

QLabel *registrationNote(const char *objectName, QWidget *parent)
{
    return notePanel(QStringLiteral("1. 코드등록: 코드등록은 [대분류] 코드를 선택 한 후 추가등록하면 됩니다."), objectName,
                     parent);
}

QLineEdit *parentNameBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtCode1"));
    box->setReadOnly(true);
    // setText cuts a longer name to 20 characters, since QLineEdit applies its maximum length
    // there too.
    box->setMaxLength(20);
    box->setStyleSheet(QStringLiteral("background: #ffffe1"));
    return box;
}

QLineEdit *nameBox(QWidget *parent, std::function<void()> edited)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtCode2"));
    box->setMaxLength(20);
    // textChanged also fires when the program fills or clears the box, so edited runs during a
    // load as well, and a caller sets its mode after touching the text.
    QObject::connect(box, &QLineEdit::textChanged, parent, [edited = std::move(edited)] { edited(); });
    return box;
}

void chooseOnArrowKeys(platform::ui::Grid *grid, QObject *context, std::function<void(int)> choose)
{
    // The zero timer runs choose once control is back in the event loop; as context is its
    // receiver, a pending call is dropped if context is destroyed first.
    QObject::connect(grid, &platform::ui::Grid::keyDown, context,
                     [grid, context, choose = std::move(choose)](int key, Qt::KeyboardModifiers) {
                         if (key == Qt::Key_Up || key == Qt::Key_Down)   // the move happens after this key event
                             QTimer::singleShot(0, context, [grid, choose] { choose(grid->activeRow()); });
                     });
}

} // namespace desk::codes
