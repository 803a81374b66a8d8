// The screen host of the main window: child windows, modal dialogs, the model dispatcher and the
// toolbar's list operations on the active child window.
#include "desk/frame/ui/frmMain.h"

#include "core/menu_rights.h"
#include "core/ui/modError.h"
#include "core/modMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

using namespace desk::menus;

namespace {

// Runs a screen operation so that a failure it did not trap itself still ends in the error box.
template <typename F>
bool guarded(F &&f)
{
    try {
        return f();
    } catch (const std::exception &e) {
        modError::ShowError(e);
    }
    return false;
}

// The close item of a child frame's own menu: its last item, as Qt builds that menu.
QAction *childCloseAction(QMdiSubWindow *sub)
{
    const QList<QAction *> items = sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction *>();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (!(*it)->isSeparator())
            return *it;
    return nullptr;
}

} // namespace

bool frmMain::openScreen(const QString &menuItem)
{
    const desk::ScreenEntry *entry =
        desk::ScreenRegistry::instance().find(screenKeyFor(menuItem, modMain::DeviceCode));
    if (!entry)
        return false;
    const bool single = entry->kind == desk::ScreenKind::Child && !opensNewEachTime(menuItem);
    if (single && bringToFront(menuItem))
        return true;

    QWidget *screen = nullptr;
    guarded([&] { screen = entry->create(this); return screen != nullptr; });
    if (!screen)
        return false;
    if (entry->kind == desk::ScreenKind::Modal) {
        const QString before = modMain::UserId;
        runModal(screen);
        if (menuItem == QLatin1String("mnuLLogin")) {
            // The open screens show what the previous administrator loaded, some of it beyond
            // the new one's level: they go before his menus apply.
            if (modMain::UserId != before)
                closeScreens();
            applyRights();
        }
    } else if (qobject_cast<QDialog *>(screen)) {
        // A dialog registered as a child stays a window of its own, owned by the frame.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        if (single)
            m_ownedWindows.insert(menuItem, screen);
        screen->show();
        screen->raise();
    } else {
        addChild(screen, single ? menuItem : QString());
    }
    return true;
}

int frmMain::closeScreens()
{
    int open = int(m_mdi->subWindowList().size());
    m_mdi->closeAllSubWindows();
    for (const QPointer<QWidget> &owned : std::as_const(m_ownedWindows))
        if (owned && owned->isVisible()) {
            ++open;
            owned->close();
        }
    m_ownedWindows.clear();
    return open;
}

bool frmMain::bringToFront(const QString &menuItem)
{
    // A window just closed waits for its deletion outside the area's list: open a new one.
    QMdiSubWindow *open = m_children.value(menuItem);
    if (open && m_mdi->subWindowList().contains(open)) {
        if (open->isMinimized())
            open->showNormal();
        m_mdi->setActiveSubWindow(open);
        return true;
    }
    if (QWidget *owned = m_ownedWindows.value(menuItem); owned && owned->isVisible()) {
        owned->raise();
        owned->activateWindow();
        return true;
    }
    return false;
}

void frmMain::addChild(QWidget *screen, const QString &menuItem)
{
    // A screen that chose its size keeps it; the area would otherwise shrink it to its hint.
    const QSize chosen = screen->testAttribute(Qt::WA_Resized) ? screen->size() : QSize();
    const bool maximised = screen->windowState().testFlag(Qt::WindowMaximized);
    QMdiSubWindow *sub = m_mdi->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    fitChildFrameKeys(sub);
    if (screen->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey())
        sub->setWindowIcon(windowIcon());
    if (!menuItem.isEmpty()) {
        sub->setObjectName(menuItem + QStringLiteral("Window"));
        m_children.insert(menuItem, sub);
    }
    screen->show();
    if (maximised) {
        sub->showMaximized();
    } else {
        sub->show();
        if (chosen.isValid())
            sub->resize(chosen + sub->size() - screen->size());
    }
    m_mdi->setActiveSubWindow(sub);
}

void frmMain::fitChildFrameKeys(QMdiSubWindow *sub) const
{
    // The child frame's own menu takes the platform's keys, which the frame's items may hold
    // ("웹 브라우저" has Ctrl+W): the child frame gives those up. Its close item is Ctrl+F4 on
    // every desktop, as the platform's close keys may be Ctrl+W alone (X11).
    const auto heldByTheFrame = [this](const QKeySequence &key) {
        for (const QAction *item : std::as_const(m_items))
            if (item->shortcut() == key)
                return true;
        return false;
    };
    QMenu *menu = sub->systemMenu();
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeIf(heldByTheFrame) > 0)
            action->setShortcuts(keys);
    }
    if (QAction *close = childCloseAction(sub))
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
}

void frmMain::runModal(QWidget *dialog)
{
    QPointer<QWidget> guard(dialog);
    if (auto *box = qobject_cast<QDialog *>(dialog)) {
        box->exec();
    } else {
        dialog->setParent(this, Qt::Dialog);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        dialog->show();
        loop.exec();
    }
    if (guard)
        guard->deleteLater();
}

void frmMain::RunModelCommand(const QString &command, int option)
{
    Q_UNUSED(option);
    const QString cmd = command.trimmed().toLower();
    // The family never changes during a run, so every call may set the family's items again.
    const MenuRights rights = menuRights(modMain::UserLevel, modMain::DeviceCode);
    for (const MenuGroupDef &group : menuBarDefs())
        for (const MenuItemDef &item : group.items)
            if (!item.hidden)
                m_items.value(item.name)->setVisible(!rights.hidden.contains(item.name));

    if (cmd != QLatin1String("hist"))
        return;
    const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(downloadScreenFor(modMain::DeviceCode));
    if (!entry)
        return;
    modMain::CallerForm = activeChild();
    QWidget *window = nullptr;
    guarded([&] { window = entry->create(this); return window != nullptr; });
    if (window)
        runModal(window);
    // The download window reloads the caller while it closes; afterwards the pointer would dangle.
    modMain::CallerForm = nullptr;
}

QWidget *frmMain::activeChild() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

bool frmMain::runListOp(desk::ListOp op)
{
    auto *screen = dynamic_cast<desk::ListScreen *>(activeChild());
    if (!screen)
        return false;
    return guarded([&] { return screen->run(op); });
}

void frmMain::fillWindowMenu()
{
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions.append(m_windowMenu->addSeparator());
    int number = 0;
    for (QMdiSubWindow *sub : windows) {
        ++number;
        QAction *entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdi->currentSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions.append(entry);
    }
}

void desk::mainwin::RunModelCommand(const QString &command, int option)
{
    if (auto *frame = qobject_cast<frmMain *>(modMain::MainForm))
        frame->RunModelCommand(command, option);
}
