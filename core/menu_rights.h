// What the main window decides without a window: its menu bar and toolbar as data, which of them
// each administrator level and terminal family gets, the status-bar texts, the saved placement
// and the start of the registration program.
#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace desk::menus {

// ---- Menu bar -------------------------------------------------------------------------------

// What choosing an item does: open the screen registered under its object name (or under the
// family's screen, see screenKeyFor), run one of the main window's own commands, or nothing.
enum class ItemKind { Screen, Command, None, Separator };

struct MenuItemDef {
    QString name;       // object name, also the registry key of its screen
    QString caption;    // "" for separators
    QString shortcut;   // portable text form ("Ctrl+O"), "" for none
    ItemKind kind;
    bool hidden = false;   // created invisible; nothing in the program shows it
    bool checkable = false;
};

struct MenuGroupDef {
    QString name;
    QString caption;
    bool hidden = false;
    std::vector<MenuItemDef> items;
};

// The menu bar in order. The window menu lists the open child windows after its items.
const std::vector<MenuGroupDef> &menuBarDefs();

// ---- Toolbar --------------------------------------------------------------------------------

// The toolbar's list operations and commands; Screen buttons open the screen of their menu item.
enum class ButtonKind { Screen, Command, ListOp, Separator };

struct ToolButtonDef {
    QString key;       // object name of the button
    QString tooltip;
    ButtonKind kind;
    QString menuItem;  // Screen buttons: the menu item whose screen they open
};

const std::vector<ToolButtonDef> &toolBarDefs();

// ---- Rights ---------------------------------------------------------------------------------

// The menus and buttons an administrator level decides: the groups mnuE, mnuA, mnuS, mnuM, mnuC,
// mnuL, the item mnuLManager and the buttons TimeSet, SaleSet, PayList, Manager.
const QStringList &levelControlled();

// The terminal family: the first two characters of the model code as a number, 0 when the code
// is empty or does not start with two digits.
int terminalFamily(const QString &deviceCode);

// Both meals codes ("E05005" and "S21340") are the meals level.
bool isMealsLevel(const QString &level);

struct MenuRights {
    QSet<QString> enabled;   // the level-controlled names that are on
    bool toolbar = false;    // false: the whole toolbar is off for this login
    QSet<QString> hidden;    // items the terminal family hides
};

// Rights of a level (compared exactly) on a terminal model code. A level outside the table
// gets none of the level-controlled menus and no toolbar; the next login decides afresh.
MenuRights menuRights(const QString &level, const QString &deviceCode);

// Whether an administrator of level actor holds every right an account of level account gives:
// each level-controlled menu and button the account's level opens is open to the actor's too.
// Only an all-rights administrator covers an all-rights account; equal levels cover each other.
bool levelCovers(const QString &actor, const QString &account);

// The kinds of terminal whose logs the menus of level download, as the download windows number
// them: 0 attendance (근태) and 1 meals (식수). Empty for a level without either menu.
QList<int> levelLogKinds(const QString &level);

// Whether the menus of level open a log download: 근태 (authentication records) or 식수 (meal
// records), each of which downloads the terminals' logs.
bool levelDownloadsLogs(const QString &level);

// Whether the menus of level open the personnel work (인사: 사원정보관리 and 사원별 지문등록관리),
// which registers, changes, retires and deletes the users of the terminals.
bool levelManagesUsers(const QString &level);

// Registry keys of the windows that are not opened by a menu item of their own.
inline const QString DownloadScreen30 = QStringLiteral("frmLFileDataDown_30");
inline const QString DownloadScreen50 = QStringLiteral("frmLFileDataDown_50");
inline const QString DownloadScreen70 = QStringLiteral("frmLFileDataDown_70");
inline const QString TerminalScreen50 = QStringLiteral("frmDeviceSync_51");

// The registry key of the screen a menu item opens on this terminal model: "인증장비관리"
// opens the node window on family 50 and the terminal list (its own name) on the others.
QString screenKeyFor(const QString &menuItem, const QString &deviceCode);

// The log-download window of the family, empty when the family has none.
QString downloadScreenFor(const QString &deviceCode);

// Items that open a new window on every use instead of bringing the open one to the front.
bool opensNewEachTime(const QString &menuItem);

// ---- Status bar -----------------------------------------------------------------------------

enum class ConnState { Closed, Open, Connecting, Executing, Fetching };

// Text of the connection panel for a state.
QString connectionText(ConnState state);

// "hh:mm:ss 사용중": time since login, the hours wrapping at 24; a clock set back shows 00:00:00.
QString elapsedText(const QDateTime &since, const QDateTime &now);

// "최근로그: 2006년 4월 20일 9시 5분" from a stamp "yyyy-mm-dd hh:mm:ss"; "최근로그: 없음"
// when there is no earlier login.
QString lastLoginText(const QString &lastLogin);

// ---- Placement ------------------------------------------------------------------------------

// The frame's position and size in pixels; the store keeps twips (15 per pixel).
struct Placement {
    bool maximised = true;
    QRect rect;
};

constexpr int TwipsPerPixel = 15;

// Reads MainLeft/MainTop/MainWidth/MainHeight of application "Horadesk". No saved left, or one
// not above 0, opens maximised; a missing top is 0 and a missing size is the screen's.
Placement loadPlacement(const QSize &screen);

// A saved placement moved and, when larger, shrunk onto one of the screens' available areas (the
// one holding its centre, else the one it overlaps most, else the nearest): a placement saved on a
// screen since removed, or edited in the store, never opens the frame where nobody sees it.
QRect clampToScreens(const QRect &rect, const QList<QRect> &screens);

// A maximised or minimised frame writes only MainLeft, below 0, so that the next start opens
// maximised; otherwise all four values from rect. False when the store could not be written.
bool savePlacement(bool maximisedOrMinimised, const QRect &rect);

// ---- Programs started from the menus --------------------------------------------------------

// NotSaved: the hand-over could not be written to the per-user store; nothing was started.
enum class LaunchResult { Started, Missing, Failed, NotSaved };

// Starts a program without arguments and without waiting; false when it could not be started.
using Launcher = std::function<bool(const QString &program)>;
bool startDetached(const QString &program);

// The registration program in binDir. The workplace code is handed over (application
// "Horalux", key "Horalux") only when the program is there, with the logged-in administrator's
// name (key "LogName") and the moment it was written (HandOverStampKey, milliseconds since the
// epoch), and taken back when it fails to start, so no stale hand-over lets a later start skip
// its login.
inline const QString HandOverStampKey = QStringLiteral("HandOverAt");
// How long a hand-over serves the start it was written for; an older one is not believed.
inline constexpr qint64 HandOverLifetimeMs = 10000;
LaunchResult startHoraenrol(const QString &binDir, const QString &compCode,
                            const Launcher &launch = startDetached);

// The outside program behind the hidden "지문인증관리(&A)": stores the administrator number
// (application "Horadesk", key "tmpLogID") and starts it from the program folder, or else from
// the search path, when present.
LaunchResult startActMode(const QString &userId, const Launcher &launch = startDetached);

// The maker's web addresses.
inline const QString MakerWebServer = QStringLiteral("https://www.horalux.example");
QString remoteSupportAddress();

} // namespace desk::menus
