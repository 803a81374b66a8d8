/*
 * Builds the main window around a QMdiArea and routes its menu and toolbar actions to screens,
 * commands and list operations. The bars are generated from definition tables, and the resulting
 * actions are kept in hashes by name, through which applyRights later enables or disables them for
 * the current user level and terminal family. Menu and toolbar clicks are dropped while a modal
 * window is open. Closing the window saves its placement, runs the exit step and closes the
 * database, in that order and once only.
 */
#include "desk/frame/ui/frmMain.h"

#include "core/menu_rights.h"
#include "core/modMain.h"
#include "desk/frame/ui/mainwindow_icons.h"
#include "platform/settings/settings.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMdiArea>
#include <QResizeEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace desk::menus;

namespace {
// Draws the frame's background picture again whenever the host of the child windows is resized.
class FrameBackgroundFitter : public QObject {
public:
    using QObject::QObject;
    // The cast relies on the filter being installed on a QMdiArea, as the constructor does. The
    // picture is drawn for one exact size; used as a brush, a picture of an older size would be
    // repeated or cut off. Returning false lets the area handle the resize itself as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *host = static_cast<QMdiArea *>(watched);
            host->setBackground(desk::mainwin::frameBackground(static_cast<QResizeEvent *>(event)->size()));
        }
        return false;
    }
};

// While a modal window is up the frame's commands wait for it: a shortcut or a request from the
// accessibility bus still triggers an action, and closing or replacing the screen that owns the
// dialog would pull it away under the dialog's own event loop.
bool modalWindowOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}
} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Horalux"));
    setWindowIcon(desk::mainwin::toolIcon(QStringLiteral("TimeSet")));
    modMain::MainForm = this;
    modMain::MainLoaded = true;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    // A provisional size; the filter installed next replaces the picture at the first resize.
    m_mdi->setBackground(desk::mainwin::frameBackground(QSize(800, 600)));
    m_mdi->installEventFilter(new FrameBackgroundFitter(m_mdi));
    setCentralWidget(m_mdi);
    // The menu titles' letters recur on the screens' buttons (급여(&S) and 저장(&S)): in a screen
    // its own buttons take their keys.
    platform::ui::keepButtonMnemonics(m_mdi);

    // The frame's own toolbar menu would hide the toolbar behind the back of "도구 모음(&T)".
    setContextMenuPolicy(Qt::NoContextMenu);
    // The three builders must run before applyRights, which looks up menus, items and buttons in
    // the hashes they fill and uses the pointers without a null check.
    buildMenus();
    buildToolBar();
    buildStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmMain::onTimer);

    restorePlacement();
    applyRights();

    m_timer->stop();
    SetStatusBar(1, QStringLiteral("자료 전송완료"));
    // Ticks start last, when the panels, menus and rights are already set up.
    m_timer->start();
}

frmMain::~frmMain()
{
    // Clears the global pointer only if it still refers to this window, so a frame created later
    // keeps its own registration.
    if (modMain::MainForm == this) {
        modMain::MainForm = nullptr;
        modMain::MainLoaded = false;
    }
}

// Hidden groups and items are created too and merely made invisible, so that lookups by name find
// them. The object name from the table is also the key in m_groups and m_items and the name that
// openScreen and runCommand receive.
void frmMain::buildMenus()
{
    for (const MenuGroupDef &group : menuBarDefs()) {
        QMenu *menu = menuBar()->addMenu(group.caption);
        menu->setObjectName(group.name);
        menu->menuAction()->setObjectName(group.name + QStringLiteral("Action"));
        menu->menuAction()->setVisible(!group.hidden);
        m_groups.insert(group.name, menu);
        for (const MenuItemDef &item : group.items) {
            QAction *action = item.kind == ItemKind::Separator ? menu->addSeparator() : menu->addAction(item.caption);
            action->setObjectName(item.name);
            action->setVisible(!item.hidden);
            // PortableText reads the shortcut in its fixed English spelling, whatever the language
            // of the user interface.
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
            if (item.checkable) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            m_items.insert(item.name, action);
            // The handlers capture their own copy of the name, since they run long after this loop
            // has ended.
            const QString name = item.name;
            if (item.kind == ItemKind::Screen)
                connect(action, &QAction::triggered, this, [this, name] {
                    if (!modalWindowOpen())
                        openScreen(name);
                });
            else if (item.kind == ItemKind::Command)
                connect(action, &QAction::triggered, this, [this, name] {
                    if (!modalWindowOpen())
                        runCommand(name);
                });
        }
    }
    m_windowMenu = m_groups.value(QStringLiteral("mnuW"));
    // The window list is filled each time the menu is about to open, so it can follow the child
    // windows open at that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);
}

void frmMain::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("tbToolBar"));
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    // One key serves as icon name, object name, hash key and argument of onToolButton, so a
    // changed key must be changed in all these places.
    for (const ToolButtonDef &def : toolBarDefs()) {
        if (def.kind == ButtonKind::Separator) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *button = m_toolBar->addAction(desk::mainwin::toolIcon(def.key), def.tooltip);
        button->setObjectName(def.key);
        button->setToolTip(def.tooltip);
        m_buttons.insert(def.key, button);
        const QString key = def.key;
        connect(button, &QAction::triggered, this, [this, key] {
            if (!modalWindowOpen())
                onToolButton(key);
        });
    }
}

void frmMain::applyRights()
{
    const QString title = platform::ui::messageTitle().isEmpty() ? modMain::AppTitle : platform::ui::messageTitle();
    setWindowTitle(title + QLatin1Char(' '));
    // The rights loop below skips this item, so it stays disabled here whatever the user's level
    // allows.
    m_items.value(QStringLiteral("mnuFileDBConn"))->setEnabled(false);
    // Runs before the rights are applied, so that the loop below has the last word on which of the
    // other items are enabled.
    RunModelCommand(QStringLiteral("menu"));

    const MenuRights rights = menuRights(modMain::UserLevel, modMain::DeviceCode);
    const QStringList &controlled = levelControlled();
    // Names outside the controlled list are open to everybody. A controlled name is allowed only
    // if the rights for this level and terminal family list it.
    const auto allowed = [&](const QString &name) { return !controlled.contains(name) || rights.enabled.contains(name); };

    for (const MenuGroupDef &group : menuBarDefs()) {
        const bool groupOn = allowed(group.name);
        QMenu *menu = m_groups.value(group.name);
        menu->setEnabled(groupOn);
        menu->menuAction()->setEnabled(groupOn);
        for (const MenuItemDef &item : group.items) {
            if (item.kind == ItemKind::Separator || item.name == QLatin1String("mnuFileDBConn"))
                continue;
            // Items follow their menu so that their shortcuts die with it.
            bool on = groupOn && allowed(item.name);
            // A screen item also needs a registered screen for the current terminal family;
            // without one it is greyed out even if the level permits it.
            if (item.kind == ItemKind::Screen)
                on = on && screenAvailable(item.name);
            m_items.value(item.name)->setEnabled(on);
        }
    }

    m_toolBar->setEnabled(rights.toolbar);
    for (const ToolButtonDef &def : toolBarDefs()) {
        if (def.kind == ButtonKind::Separator)
            continue;
        // A button is judged by its own key, not by the right of the menu item it opens, so button
        // keys need their own entries in the rights. The menu item counts only for whether a
        // screen exists.
        bool on = allowed(def.key);
        if (def.kind == ButtonKind::Screen)
            on = on && screenAvailable(def.menuItem);
        m_buttons.value(def.key)->setEnabled(on);
    }
    // After a login under another name the status bar has to show the new user.
    showStatusUser();
}

// The registry key is worked out from the menu item and modMain::DeviceCode together, so the
// answer can change when the terminal family does.
bool frmMain::screenAvailable(const QString &menuItem) const
{
    return desk::ScreenRegistry::instance().contains(screenKeyFor(menuItem, modMain::DeviceCode));
}

// Dispatches on the object name of the menu item; a name that matches no branch does nothing. The
// toolbar's "Floor" button also comes through here.
void frmMain::runCommand(const QString &name)
{
    if (name == QLatin1String("mnuFileDBConn")) {
        connectCommand();
    } else if (name == QLatin1String("mnuFileClose")) {
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->close();
    } else if (name == QLatin1String("mnuFileExit")) {
        // Goes through closeEvent, so leaving by the menu takes the same saving and backup steps
        // as closing the window by its frame.
        close();
    } else if (name == QLatin1String("mnuViewToolbar")) {
        // The action has already flipped its tick when triggered arrives, so isChecked() is the
        // new state wanted.
        m_toolBar->setVisible(m_items.value(name)->isChecked());
    } else if (name == QLatin1String("mnuViewStatusBar")) {
        statusBar()->setVisible(m_items.value(name)->isChecked());
    } else if (name == QLatin1String("mnuViewMain")) {
        m_mdi->closeAllSubWindows();
    } else if (name == QLatin1String("mnuEFinger")) {
        // A result that matches none of the three branches below stays silent. NotSaved is
        // reported with the settings store's own text on the failed write.
        const LaunchResult result = startHoraenrol(QCoreApplication::applicationDirPath(), modMain::CompCode);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Horaenrol");
        if (result == LaunchResult::Missing)
            platform::ui::info(QStringLiteral("지문등록 프로그램을 찾을 수 없습니다.\n%1").arg(program));
        else if (result == LaunchResult::Failed)
            platform::ui::error(QStringLiteral("지문등록 프로그램을 시작할 수 없습니다.\n%1").arg(program));
        else if (result == LaunchResult::NotSaved)
            platform::ui::error(platform::settings::UserStore(modMain::ProductName).writeFailedText());
    } else if (name == QLatin1String("mnuLAbsence")) {
        const LaunchResult result = startActMode(modMain::UserId);
        if (result == LaunchResult::Missing)
            platform::ui::info(QStringLiteral("지문인증관리 프로그램(Act_Mode)이 설치되어 있지 않습니다."));
        else if (result == LaunchResult::Failed)
            platform::ui::error(QStringLiteral("지문인증관리 프로그램(Act_Mode)을 시작할 수 없습니다."));
    } else if (name == QLatin1String("mnuWindowCascade")) {
        m_mdi->cascadeSubWindows();
    } else if (name == QLatin1String("mnuWindowTileHorizontal") || name == QLatin1String("mnuWindowTileVertical")) {
        tileChildren(name == QLatin1String("mnuWindowTileHorizontal"));
    } else if (name == QLatin1String("mnuHHelp")) {
        // If no browser opens, the message shows the address so that the user can type it in by
        // hand.
        if (!QDesktopServices::openUrl(QUrl(remoteSupportAddress())))
            platform::ui::info(QStringLiteral("원격지원 주소를 열 수 있는 브라우저가 없습니다. 다음 주소로 접속하십시오.\r\n\r\n") +
                               remoteSupportAddress());
    }
}

// Minimized windows are left out of the division. Multiplying before dividing spreads the offsets
// evenly: three stacked windows in an area 100 high start at 0, 33 and 66 and are each 33 high,
// which leaves one pixel at the bottom. With no windows the loop does not run, so nothing is
// divided by zero.
void frmMain::tileChildren(bool stacked)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->isMinimized())
            windows.append(sub);
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximized window has to be back in its normal state before it is given a tile of its
        // own.
        windows[i]->showNormal();
        windows[i]->setGeometry(stacked ? QRect(0, area.height() * i / n, area.width(), area.height() / n)
                                        : QRect(area.width() * i / n, 0, area.width() / n, area.height()));
    }
}

// Looks the key up in the toolbar table and acts on the kind of the first match; an unknown key
// does nothing.
void frmMain::onToolButton(const QString &key)
{
    for (const ToolButtonDef &def : toolBarDefs()) {
        if (def.key != key)
            continue;
        switch (def.kind) {
        case ButtonKind::Screen:
            openScreen(def.menuItem);
            return;
        // These buttons do the same work as the menu items mnuFileDBConn, mnuViewMain and
        // mnuFileClose, so a change to one of those commands has to be considered for its button
        // too.
        case ButtonKind::Command:
            if (key == QLatin1String("DBConn"))
                connectCommand();
            else if (key == QLatin1String("Main"))
                m_mdi->closeAllSubWindows();
            else if (key == QLatin1String("Floor"))
                runCommand(QStringLiteral("mnuFileClose"));
            return;
        case ButtonKind::ListOp:
            if (key == QLatin1String("Register"))
                runListOp(desk::ListOp::Ins_Data);
            else if (key == QLatin1String("Delete"))
                runListOp(desk::ListOp::DelRow);
            else if (key == QLatin1String("Printer"))
                runListOp(desk::ListOp::Print_View);
            else if (key == QLatin1String("Excel"))
                runListOp(desk::ListOp::Excel_View);
            return;
        case ButtonKind::Separator:
            return;
        }
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The flag is set before the work starts, because the exit step may process events and a
    // second close event could arrive meanwhile. That one is simply accepted.
    if (!m_closing) {
        m_closing = true;
        // Stopped first, so that no tick runs during the exit step or after the database is
        // closed.
        m_timer->stop();
        // Minimized is saved under the same flag as maximized. pos() includes the window frame and
        // size() does not, so the pair suits move() and resize(), not setGeometry(). A failed save
        // is reported but does not stop the exit.
        if (!savePlacement(isMaximized() || isMinimized(), QRect(pos(), size())))
            platform::ui::error(platform::settings::UserStore(QStringLiteral("Horadesk")).writeFailedText());
        // Calling an empty std::function throws, hence the test. The step runs while the database
        // has not yet been closed by the line after it.
        if (desk::mainwin::ExitStep)
            desk::mainwin::ExitStep();
        modMain::CloseDatabase();
    }
    event->accept();
}

void frmMain::changeEvent(QEvent *event)
{
    // This event comes both when the window gains and when it loses activation; only gaining it
    // refreshes the user display.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showStatusUser();
    QMainWindow::changeEvent(event);
}
