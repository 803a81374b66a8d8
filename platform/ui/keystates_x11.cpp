// The X server's keyboard indicators, kept apart: the X headers define names (KeyRelease,
// None, Bool) that clash with Qt's.
#include "platform/ui/keystates.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

namespace platform::ui {

KeyStates readKeyStates()
{
    KeyStates states;
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    unsigned int indicators = 0;
    if (!display || XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success)
        return states;
    // The core keyboard's indicators in their usual order: Caps Lock, Num Lock, Scroll Lock.
    states.known = true;
    states.capsLock = indicators & 0x1;
    states.numLock = indicators & 0x2;
    states.scrollLock = indicators & 0x4;
    return states;
}

} // namespace platform::ui
