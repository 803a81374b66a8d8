// The keyboard's lock states and the insert mode, as status bars show them.
#pragma once

#include <QObject>
#include <QStatusBar>

class QLabel;

namespace platform::ui {

struct KeyStates {
    bool known = false;   // false where the window system does not tell (no X display)
    bool numLock = false;
    bool capsLock = false;
    bool scrollLock = false;
};

// The lock states from the X server's keyboard indicators; known is false elsewhere.
KeyStates readKeyStates();

// Four sunken panels "NUM", "CAPS", "SCRL" and "INS" for a status bar, each shown in the normal
// text colour while its state is on and greyed while it is off. The lock states are read again
// after every key the application sees and whenever refresh() is called; the insert mode starts
// on and changes with each press of the Insert key.
class KeyStatePanels : public QObject {
    Q_OBJECT
public:
    explicit KeyStatePanels(QStatusBar *bar);
    void refresh();
    bool insertMode() const { return m_insert; }
    QLabel *panel(int index) const { return m_panels[index]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(int index, bool on);
    QLabel *m_panels[4] = {};
    bool m_insert = true;
    const QEvent *m_lastKey = nullptr;
    quint64 m_lastStamp = 0;
};

} // namespace platform::ui
