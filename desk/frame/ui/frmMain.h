// The main window of Horadesk: menus, toolbar and status bar around the host of child screens.
#pragma once

#include "platform/ui/keystates.h"

#include "core/screens.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace desk::mainwin {

// The exit step after the placement is saved (the backup window); empty until it is built.
inline std::function<void()> ExitStep;
// Connects to the server of terminal family 50 and logs in; reports its own failures and
// returns false on any. Empty until that family's transport is built.
inline std::function<bool()> ConnectPortico;

// Makes "서버 연결(&D)" usable again (a connection that failed outside the connect command).
void EnableConnectItem();
// Closes every child window and every modeless window of the frame (they show what they read
// from a file a restore replaced); how many were open. 0 while no main window exists.
int CloseScreens();

// The model dispatcher for the screens: "menu" adapts the menus to the terminal family,
// "hist" opens the family's log-download window for the active child window. Compared
// without regard to case; option is not used. Does nothing while no main window exists.
void RunModelCommand(const QString &command, int option = 0);

// The two file dialogs the screens borrow; empty text when the user cancels.
QString chooseOpenFile(QWidget *parent);
// The file filters of the employee photo chooser, pictures first: "그림파일(*.BMP,*.JPG,*.GIF)".
QStringList photoFileFilters();
QString choosePhotoFile(QWidget *parent);
QString chooseSaveFile(QWidget *parent, const QString &suggestedName = QString());

} // namespace desk::mainwin

// The frame every screen opens in. The start-up code creates it once an administrator is logged in.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Sets menus and toolbar afresh for modMain::UserLevel and modMain::DeviceCode.
    // Runs after every login, also after a login under another name.
    void applyRights();

    // Opens the screen of a menu item: a child window is created on first use and brought to
    // the front when chosen again; a modal dialog runs until it closes. False when no screen
    // is registered for it.
    bool openScreen(const QString &menuItem);
    void RunModelCommand(const QString &command, int option = 0);

    // The toolbar's list operations on the active child window; a window without the
    // operation, or no window at all, is left alone. False when nothing ran.
    bool runListOp(desk::ListOp op);

    // Text of status-bar panel 1 to 5.
    void SetStatusBar(int panel, const QString &text);
    QString statusText(int panel) const;

    QMdiArea *mdiArea() const { return m_mdi; }
    // The keys of a child window's own frame menu: Ctrl+F4 closes it, whatever keys the platform
    // gave the close item, and no item takes a key of the main window's.
    void fitChildFrameKeys(QMdiSubWindow *sub) const;
    // The active child window's screen, or nullptr.
    QWidget *activeChild() const;

    // The one-second tick: elapsed time since login, connection state, date and time.
    void onTimer();
    // The connect command ("서버 연결(&D)" and the button "DBConn").
    void connectCommand();
    void setConnectItemEnabled(bool enabled);
    // Closes every child window and every modeless window of the frame; how many were open.
    int closeScreens();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void runCommand(const QString &name);
    void onToolButton(const QString &key);
    // Child windows one above the other (stacked) or side by side.
    void tileChildren(bool stacked);
    void showStatusUser();
    void restorePlacement();
    void fillWindowMenu();
    void runModal(QWidget *dialog);
    bool bringToFront(const QString &menuItem);
    // Shows a screen inside the frame; menuItem is empty for windows opened anew on every use.
    void addChild(QWidget *screen, const QString &menuItem);
    bool screenAvailable(const QString &menuItem) const;

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTimer *m_timer = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QHash<QString, QAction *> m_items;     // menu items by object name
    QHash<QString, QMenu *> m_groups;      // menu groups by object name
    QHash<QString, QAction *> m_buttons;   // toolbar buttons by key
    QList<QLabel *> m_panels;              // panels 1 to 5, then date and time
    platform::ui::KeyStatePanels *m_keys = nullptr;   // panels 6 to 9: Num, Caps, Scroll Lock, Insert
    QHash<QString, QPointer<QMdiSubWindow>> m_children;   // open child windows by menu item
    QHash<QString, QPointer<QWidget>> m_ownedWindows;     // open modeless windows by menu item
    bool m_closing = false;
};
