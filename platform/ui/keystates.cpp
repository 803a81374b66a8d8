/*
 * Builds four status-bar labels and keeps their enabled state in step with the keyboard. The
 * constructor filters the events of the whole application; a key release flips the insert flag if
 * the key is Insert, then refresh() reads the lock states anew and passes all four states to
 * show(). The index 0 to 3 ties the text tables, m_panels and refresh() together, so their orders
 * must agree.
 */
#include "platform/ui/keystates.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>


namespace platform::ui {

KeyStatePanels::KeyStatePanels(QStatusBar *bar) : QObject(bar)
{
    const char *texts[] = {"NUM", "CAPS", "SCRL", "INS"};
    const char *names[] = {"sbNumLock", "sbCapsLock", "sbScrollLock", "sbInsert"};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(texts[i]), bar);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 12);
        bar->addPermanentWidget(label);
        m_panels[i] = label;
    }
    qApp->installEventFilter(this);
    refresh();
}

void KeyStatePanels::show(int index, bool on)
{
    // A disabled label is the desktop's grey for "off".
    m_panels[index]->setEnabled(on);
}

void KeyStatePanels::refresh()
{
    const KeyStates states = readKeyStates();
    show(0, states.numLock);
    show(1, states.capsLock);
    show(2, states.scrollLock);
    show(3, m_insert);
}

bool KeyStatePanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An unaccepted key travels up to the parents as the same event: count it once.
        const bool seen = key == m_lastKey && key->timestamp() == m_lastStamp;
        // Only compared, never dereferenced: the event may be gone by then. The timestamp tells a
        // later event at the same address apart.
        m_lastKey = key;
        m_lastStamp = key->timestamp();
        if (!seen && !key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Insert)
                m_insert = !m_insert;
            refresh();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
