/*
 * Builds the main window's menu bar and toolbar as tables, decides which entries a login may use,
 * and looks after what surrounds them: status texts, the window placement and the start of two
 * helper programs. The tables are built on first use and shared from then on. Level decisions come
 * from menuRights: the checks on covering accounts, log downloads and user management all ask it,
 * so a change to a level there carries through to them. A terminal model code is first reduced to
 * its two-digit family, which then selects hidden items, screen keys and the download window.
 * Placement and the values handed to the helper programs go through the per-user settings store.
 */
#include "core/menu_rights.h"

#include "core/modMain.h"
#include "core/modTransper_Att.h"

#include "platform/input/stored.h"
#include "platform/settings/settings.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>

namespace desk::menus {

namespace {

MenuItemDef screen(const char16_t *name, const char16_t *caption, const char16_t *shortcut = u"")
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(shortcut), ItemKind::Screen};
}

MenuItemDef command(const char16_t *name, const char16_t *caption, const char16_t *shortcut = u"")
{
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(shortcut), ItemKind::Command};
}

// Stays of kind Command, so a checkable entry differs from a plain one only in the flag.
MenuItemDef check(const char16_t *name, const char16_t *caption)
{
    MenuItemDef item = command(name, caption);
    item.checkable = true;
    return item;
}

// The kind defaults to None, so an entry that should do something when chosen must pass its own,
// as mnuLAbsence does with Command.
MenuItemDef hiddenItem(const char16_t *name, const char16_t *caption, ItemKind kind = ItemKind::None)
{
    MenuItemDef item{QString::fromUtf16(name), QString::fromUtf16(caption), QString(), kind};
    item.hidden = true;
    return item;
}

// Separators have names too, so that they can be hidden along with their neighbours: menuRights
// hides mnuEBar0 together with mnuEFinger, since otherwise the personnel menu would begin with a
// line.
MenuItemDef bar(const char16_t *name, bool hidden = false)
{
    MenuItemDef item{QString::fromUtf16(name), QString(), QString(), ItemKind::Separator};
    item.hidden = hidden;
    return item;
}

// The order here is the order in the menu bar. The names are matched as plain strings by
// levelControlled, menuRights, screenKeyFor, opensNewEachTime and the toolbar's menuItem fields,
// so an item renamed here must be renamed there as well; the compiler will not notice a mismatch.
std::vector<MenuGroupDef> buildMenuBar()
{
    std::vector<MenuGroupDef> groups;
    groups.push_back({QStringLiteral("mnuF"), QStringLiteral("파일(&F)"), false, {
        screen(u"mnuFileSystem", u"서버 설정 ..."),
        command(u"mnuFileDBConn", u"서버 연결(&D)", u"Ctrl+O"),
        bar(u"mnuFileBar0"),
        command(u"mnuFileClose", u"실행 창 닫기(&C)"),
        bar(u"mnuFileBar1"),
        command(u"mnuFileExit", u"종료(&X)"),
    }});
    groups.push_back({QStringLiteral("mnuV"), QStringLiteral("보기(&V)"), false, {
        check(u"mnuViewToolbar", u"도구 모음(&T)"),
        check(u"mnuViewStatusBar", u"상태 표시줄(&B)"),
        bar(u"mnuViewBar1"),
        command(u"mnuViewMain", u"메인 화면(&M)"),
        screen(u"mnuViewWebBrowser", u"웹 브라우저", u"Ctrl+W"),
    }});
    groups.push_back({QStringLiteral("mnuE"), QStringLiteral("인사(&E)"), false, {
        command(u"mnuEFinger", u"사원별 지문등록관리(&F)"),
        bar(u"mnuEBar0"),
        screen(u"mnuEList", u"사원정보관리", u"Ctrl+E"),
    }});
    groups.push_back({QStringLiteral("mnuA"), QStringLiteral("근태(&A)"), false, {
        screen(u"mnuETimeN", u"근무설정관리"),
        screen(u"mnuETimeP", u"사원별 근무설정"),
        bar(u"mnuABar0"),
        screen(u"mnuEAHistory", u"인증기록관리"),
        screen(u"mnuEAbsence", u"휴무기록관리"),
        screen(u"mnuESalDuty", u"외근/복귀 기록관리"),
        hiddenItem(u"mnuERetire", u"당직기록관리"),
        bar(u"mnuABar1"),
        screen(u"mnuEAttend", u"일일별 근무관리"),
        screen(u"mnuEPerSon", u"사원별 근무관리"),
        screen(u"mnuEWeekDuty", u"기간별 근무관리"),
    }});
    groups.push_back({QStringLiteral("mnuS"), QStringLiteral("급여(&S)"), false, {
        screen(u"mnuEPayU", u"수당설정관리"),
        screen(u"mnuEPayN", u"급여설정관리"),
        screen(u"mnuEPayP", u"사원별 급여설정"),
        bar(u"mnuSSbar0"),
        screen(u"mnuEPay", u"사원별 급여관리 .."),
    }});
    groups.push_back({QStringLiteral("mnuM"), QStringLiteral("식수(&M)"), false, {
        screen(u"mnuMFoodN", u"식사시간설정"),
        screen(u"mnuMMenuN", u"식사메뉴설정"),
        bar(u"mnuMBar1"),
        screen(u"mnuMHisFood", u"식수인증 기록관리"),
        bar(u"mnuMBar2"),
        screen(u"mnuMDayFood", u"일일별 식수기록관리"),
        screen(u"mnuMManFood", u"사원별 식수기록관리"),
        screen(u"mnuMWeekFood", u"기간별 식수기록관리"),
    }});
    groups.push_back({QStringLiteral("mnuN"), QStringLiteral("집계(&N)"), false, {
        screen(u"mnuNWolAttend", u"사원별 근무집계표"),
        screen(u"mnuNPartAttend", u"부서별 근무집계표"),
        screen(u"mnuNGabAttend", u"기간별 근무집계표"),
        screen(u"mnuNMonAttend", u"월간별 근무집계표"),
        bar(u"mnuNBar0"),
        screen(u"mnuNWolPay", u"사원별 급여집계표"),
        screen(u"mnuNPartPay", u"부서별 급여집계표"),
        screen(u"mnuNGabPay", u"기간별 급여집계표"),
        bar(u"mnuNBar1"),
        screen(u"mnuNWolFoods", u"사원별 식수집계표"),
        screen(u"mnuNPartFoods", u"부서별 식수집계표"),
        screen(u"mnuNGabFoods", u"기간별 식수집계표"),
    }});
    groups.push_back({QStringLiteral("mnuC"), QStringLiteral("운영(&C)"), false, {
        hiddenItem(u"mnuCodeB", u"구성코드(&B)", ItemKind::Screen),
        screen(u"mnuCodeD", u"기본코드(&D)"),
        screen(u"mnuCodeS", u"표준설정(&S)"),
        bar(u"nmuCBar2"),
        screen(u"mnuCHoliday", u"휴일관리", u"F1"),
        screen(u"mnuCLog", u"접속관리", u"F2"),
        bar(u"mnuCBar4", true),
        hiddenItem(u"mnuCCal", u"계산기(&C)"),
    }});
    groups.push_back({QStringLiteral("mnuL"), QStringLiteral("관리(&L)"), false, {
        screen(u"mnuLManager", u"관리자 관리"),
        screen(u"mnuLCompany", u"사업장 관리", u"Ctrl+F1"),
        bar(u"mnuLBar0"),
        screen(u"mnuMFoodM", u"인증장비관리"),
        screen(u"mnuLDataLoad", u"사원정보 읽기"),
        screen(u"mnuLDataSync", u"사원정보 동기화"),
        hiddenItem(u"mnuLAbsence", u"지문인증관리(&A)", ItemKind::Command),
        bar(u"mnuLBar1"),
        screen(u"mnuLPwdChg", u"암호 변경(&S)"),
        screen(u"mnuLLogin", u"다른 이름으로 로그인(&L)"),
        bar(u"mnuLBar2"),
        screen(u"mnuViewFtp", u"일자별 파일저장", u"Ctrl+F"),
        screen(u"mnuLMdb", u"백업및복구 관리"),
    }});
    // The group and its items are each marked hidden, so clearing the group's flag alone would
    // give a menu with nothing in it.
    groups.push_back({QStringLiteral("mnuD"), QStringLiteral("마감(&D)"), true, {
        hiddenItem(u"mnuDAttend", u"근무관리 마감"),
        hiddenItem(u"mnuDSales", u"급여관리 마감"),
        hiddenItem(u"mnuDFoods", u"식수관리 마감"),
    }});
    groups.push_back({QStringLiteral("mnuW"), QStringLiteral("창(&W)"), false, {
        command(u"mnuWindowCascade", u"계단식 배열(&C)"),
        command(u"mnuWindowTileHorizontal", u"수평 바둑판식 배열(&H)"),
        command(u"mnuWindowTileVertical", u"수직 바둑판식 배열(&V)"),
    }});
    groups.push_back({QStringLiteral("mnuH"), QStringLiteral("도움말(&H)"), false, {
        hiddenItem(u"mnuHQna", u"문의사항/고객불편사항(&Q)"),
        command(u"mnuHHelp", u"원격지원 서비스(&R)"),
        hiddenItem(u"mnuHManual", u"온라인 메뉴얼", ItemKind::Screen),
        bar(u"mnuHbar0", true),
        hiddenItem(u"mnuHSelfInfo", u"회사정보(&C)"),
        screen(u"mnuHAbout", u"드라비콘 정보"),
    }});
    return groups;
}

ToolButtonDef button(const char16_t *key, const char16_t *tooltip, ButtonKind kind, const char16_t *menuItem = u"")
{
    return {QString::fromUtf16(key), QString::fromUtf16(tooltip), kind, QString::fromUtf16(menuItem)};
}

// Screen buttons name a menu item instead of a screen, so button and menu lead to the same window.
// The keys TimeSet, SaleSet, PayList and Manager are also listed in levelControlled and must match
// it. A key need not resemble its screen: Close opens the one of mnuViewFtp.
std::vector<ToolButtonDef> buildToolBar()
{
    const ToolButtonDef separator{QString(), QString(), ButtonKind::Separator, QString()};
    return {
        button(u"DBConn", u"서버 연결 (Ctrl+Q)", ButtonKind::Command),
        button(u"Close", u"파일저장 (Ctrl+F)", ButtonKind::Screen, u"mnuViewFtp"),
        button(u"Main", u"메인 화면 (F5)", ButtonKind::Command),
        button(u"Browser", u"웹 브라우저 (Ctrl+W)", ButtonKind::Screen, u"mnuViewWebBrowser"),
        separator,
        button(u"TimeSet", u"근무설정", ButtonKind::Screen, u"mnuETimeN"),
        button(u"SaleSet", u"급여설정", ButtonKind::Screen, u"mnuEPayN"),
        separator,
        button(u"EmpList", u"사원관리 (Ctrl+F1)", ButtonKind::Screen, u"mnuEList"),
        button(u"PayList", u"급여관리 (Ctrl+F2)", ButtonKind::Screen, u"mnuEPay"),
        button(u"History", u"인증기록관리", ButtonKind::Screen, u"mnuEAHistory"),
        button(u"DayDuty", u"일일별 근무기록관리 (Ctrl+P)", ButtonKind::Screen, u"mnuEAttend"),
        button(u"ManDuty", u"사원별 근무기록관리 (Ctrl+J)", ButtonKind::Screen, u"mnuEPerSon"),
        button(u"Standard", u"표준설정 (Ctrl+E)", ButtonKind::Screen, u"mnuCodeS"),
        button(u"Manager", u"관리자 관리", ButtonKind::Screen, u"mnuLManager"),
        button(u"PwdChg", u"암호 변경", ButtonKind::Screen, u"mnuLPwdChg"),
        separator,
        button(u"Register", u"등록", ButtonKind::ListOp),
        button(u"Delete", u"삭제", ButtonKind::ListOp),
        button(u"Printer", u"인쇄", ButtonKind::ListOp),
        button(u"Excel", u"엑셀", ButtonKind::ListOp),
        button(u"Floor", u"창닫기", ButtonKind::Command),
    };
}

QSet<QString> setOf(std::initializer_list<const char16_t *> names)
{
    QSet<QString> out;
    for (const char16_t *n : names)
        out.insert(QString::fromUtf16(n));
    return out;
}

// Widened to 64 bits before multiplying, so a large pixel count cannot overflow int. 100 pixels
// become "1500".
QString toTwips(int pixels) { return QString::number(qint64(pixels) * TwipsPerPixel); }

// A saved value in twips as pixels; -1 when it is missing or not a number.
int storedPixels(const platform::settings::UserStore &store, const QString &key)
{
    bool ok = false;
    // Read as a double, so a fractional value is accepted as well; "1507" is 100.47 pixels and
    // rounds to 100. A stored "-15" also comes out as -1, so a caller cannot tell it from a
    // missing value and has to treat negative results alike.
    const double twips = store.value(key).trimmed().toDouble(&ok);
    if (!ok)
        return -1;
    return qRound(twips / TwipsPerPixel);
}

} // namespace

const std::vector<MenuGroupDef> &menuBarDefs()
{
    // A local static is initialised once, on the first call, even with several threads, and the
    // returned reference stays valid until the program ends.
    static const std::vector<MenuGroupDef> groups = buildMenuBar();
    return groups;
}

const std::vector<ToolButtonDef> &toolBarDefs()
{
    static const std::vector<ToolButtonDef> buttons = buildToolBar();
    return buttons;
}

const QStringList &levelControlled()
{
    static const QStringList names{
        QStringLiteral("mnuE"), QStringLiteral("mnuA"), QStringLiteral("mnuS"), QStringLiteral("mnuM"),
        QStringLiteral("mnuC"), QStringLiteral("mnuL"), QStringLiteral("mnuLManager"),
        QStringLiteral("TimeSet"), QStringLiteral("SaleSet"), QStringLiteral("PayList"), QStringLiteral("Manager")};
    return names;
}

int terminalFamily(const QString &deviceCode)
{
    // The size test comes first because at(1) needs two characters. "3012" gives 30, while "7" and
    // "A30" give 0, a family that none of the switches here has a case for.
    if (deviceCode.size() < 2 || !deviceCode.at(0).isDigit() || !deviceCode.at(1).isDigit())
        return 0;
    return deviceCode.left(2).toInt();
}

bool isMealsLevel(const QString &level)
{
    return level == QLatin1String("E05005") || level == QLatin1String("S21340");
}

// The two arguments work independently: the level fills enabled and toolbar, the device code fills
// hidden. An item can therefore be enabled by level and still be hidden by the terminal family.
MenuRights menuRights(const QString &level, const QString &deviceCode)
{
    MenuRights rights;
    // Starts on and is taken back in the last else, so a level that no branch knows ends with no
    // toolbar and an empty enabled set.
    rights.toolbar = true;
    // Takes the whole list, so a name added to levelControlled reaches this level at once, while
    // the other levels get it only when it is added to their sets. mnuLManager and Manager are in
    // none of those sets and so belong to this level alone.
    if (level == modTransper_Att::AllRightsLevel)
        rights.enabled = QSet<QString>(levelControlled().begin(), levelControlled().end());
    else if (level == QLatin1String("E05002"))
        rights.enabled = setOf({u"mnuE", u"mnuC", u"mnuL"});
    else if (level == QLatin1String("E05003"))
        rights.enabled = setOf({u"mnuA", u"mnuC", u"mnuL", u"TimeSet"});
    else if (level == QLatin1String("E05004"))
        rights.enabled = setOf({u"mnuS", u"mnuM", u"mnuC", u"mnuL", u"SaleSet", u"PayList"});
    else if (isMealsLevel(level))
        rights.enabled = setOf({u"mnuM", u"mnuC", u"mnuL"});
    else
        rights.toolbar = false;

    switch (terminalFamily(deviceCode)) {
    case 30:
        rights.hidden = setOf({u"mnuEFinger", u"mnuEBar0"});
        break;
    case 71:
        rights.hidden = setOf({u"mnuEFinger", u"mnuEBar0", u"mnuViewWebBrowser"});
        break;
    default:
        break;
    }
    return rights;
}

bool levelCovers(const QString &actor, const QString &account)
{
    // The device code is left empty because hidden items play no part in the comparison.
    const MenuRights held = menuRights(actor, QString());
    const MenuRights given = menuRights(account, QString());
    // contains with a set is a subset test. E05004 covers E05005, since mnuM, mnuC and mnuL are
    // all in its set, but not the other way round; E05002 and E05003 do not cover each other. An
    // account whose level is unknown gives nothing, so every actor covers it.
    return (held.toolbar || !given.toolbar) && held.enabled.contains(given.enabled);
}

// Follows the enabled menus, not the level codes: the all-rights level yields 0 and 1, E05003
// yields 0, E05004 and the meals levels yield 1, and E05002 yields nothing.
QList<int> levelLogKinds(const QString &level)
{
    const MenuRights rights = menuRights(level, QString());
    QList<int> kinds;
    if (rights.enabled.contains(QStringLiteral("mnuA")))
        kinds.append(0);
    if (rights.enabled.contains(QStringLiteral("mnuM")))
        kinds.append(1);
    return kinds;
}

bool levelDownloadsLogs(const QString &level)
{
    return !levelLogKinds(level).isEmpty();
}

bool levelManagesUsers(const QString &level)
{
    // Of the levels in menuRights, only the all-rights one and E05002 have this menu.
    return menuRights(level, QString()).enabled.contains(QStringLiteral("mnuE"));
}

QString screenKeyFor(const QString &menuItem, const QString &deviceCode)
{
    // The one item whose screen depends on the terminal family; any other name is its own registry
    // key and comes back unchanged.
    if (menuItem == QLatin1String("mnuMFoodM") && terminalFamily(deviceCode) == 50)
        return TerminalScreen50;
    return menuItem;
}

// Families 11 and 71 share one window. Callers must allow for the empty result, which an empty or
// malformed device code also gives through family 0.
QString downloadScreenFor(const QString &deviceCode)
{
    switch (terminalFamily(deviceCode)) {
    case 30:
        return DownloadScreen30;
    case 50:
        return DownloadScreen50;
    case 11:
    case 71:
        return DownloadScreen70;
    default:
        return QString();
    }
}

bool opensNewEachTime(const QString &menuItem)
{
    return menuItem == QLatin1String("mnuViewWebBrowser") || menuItem == QLatin1String("mnuHManual");
}

QString connectionText(ConnState state)
{
    switch (state) {
    case ConnState::Closed:
        return QStringLiteral("연결끊김");
    case ConnState::Open:
        return QStringLiteral("연결완료");
    case ConnState::Connecting:
        return QStringLiteral("연결 중…");
    case ConnState::Executing:
        return QStringLiteral("실행 중…");
    case ConnState::Fetching:
        return QStringLiteral("가져오는 중…");
    }
    // Reached only for a value outside the enum. With no default case above, compilers can warn
    // when a new state is added without a text.
    return QString();
}

QString elapsedText(const QDateTime &since, const QDateTime &now)
{
    // If either time is invalid the elapsed time counts as 0.
    qint64 secs = since.isValid() && now.isValid() ? since.secsTo(now) : 0;
    if (secs < 0)
        secs = 0;
    // Drops whole days so the hours keep two digits: 90061 seconds, or 25:01:01, leaves 3661 and
    // shows 01:01:01.
    secs %= 24 * 3600;
    return QStringLiteral("%1:%2:%3 사용중")
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

QString lastLoginText(const QString &lastLogin)
{
    const auto at = platform::input::storedStamp(lastLogin);
    // Without a parsed stamp there is no date to show, so this must come before at is read.
    if (!at)
        return QStringLiteral("최근로그: 없음");
    // The stamp holds a Julian day number and the seconds since midnight. 32700 seconds give 32700
    // / 3600 = 9 hours and 545 % 60 = 5 minutes, shown without leading zeros.
    const QDate day = QDate::fromJulianDay(at->day);
    return QStringLiteral("최근로그: %1년 %2월 %3일 %4시 %5분")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(at->secs / 3600)
        .arg(at->secs / 60 % 60);
}

Placement loadPlacement(const QSize &screen)
{
    const platform::settings::UserStore store(QStringLiteral("Horadesk"));
    Placement p;
    const int left = storedPixels(store, QStringLiteral("MainLeft"));
    // MainLeft alone decides between maximised and normal, so the other three values are not even
    // read here. The default Placement goes back with an empty rect, which is not to be used as a
    // size.
    if (left <= 0)
        return p;
    const int top = storedPixels(store, QStringLiteral("MainTop"));
    const int width = storedPixels(store, QStringLiteral("MainWidth"));
    const int height = storedPixels(store, QStringLiteral("MainHeight"));
    p.maximised = false;
    // Each value is repaired on its own, so one bad entry does not discard the rest. The result is
    // not compared with the screens' positions; clampToScreens does that.
    p.rect = QRect(left, top < 0 ? 0 : top, width <= 0 ? screen.width() : width,
                   height <= 0 ? screen.height() : height);
    return p;
}

QRect clampToScreens(const QRect &rect, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return rect;
    QRect screen = screens.first();
    // Below any real area, so the first screen examined always replaces the starting values.
    qint64 bestOverlap = -1, bestDistance = 0;
    for (const QRect &s : screens) {
        // The centre settles it at once, even if another screen overlaps a larger part.
        if (s.contains(rect.center())) {
            screen = s;
            break;
        }
        const QRect overlap = s.intersected(rect);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // Distance only breaks ties in overlap, chiefly when the frame touches no screen and all
        // areas are 0. Squared distances order the same way as real ones, so no root is needed,
        // and 64 bits keep the squares from overflowing.
        const QPoint apart = s.center() - rect.center();
        const qint64 distance = qint64(apart.x()) * apart.x() + qint64(apart.y()) * apart.y();
        if (area > bestOverlap || (area == bestOverlap && distance < bestDistance)) {
            bestOverlap = area;
            bestDistance = distance;
            screen = s;
        }
    }
    // The size is cut down before the position is bounded; with a frame larger than the screen,
    // the upper limit passed to qBound below would fall under the lower one.
    QRect out(rect.topLeft(), rect.size().boundedTo(screen.size()));
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919 a frame 800
    // wide may start at 1120 at most, so a saved left of 2500 becomes 1120.
    out.moveLeft(qBound(screen.left(), out.left(), screen.right() - out.width() + 1));
    out.moveTop(qBound(screen.top(), out.top(), screen.bottom() - out.height() + 1));
    return out;
}

// For a maximised or minimised frame, qMin forces the left below 0: an x of -8 is stored as "-120"
// and an x of 0 as "-15". The top and size from an earlier normal save stay in the store, but
// loadPlacement ignores them while the left is negative.
bool savePlacement(bool maximisedOrMinimised, const QRect &rect)
{
    const platform::settings::UserStore store(QStringLiteral("Horadesk"));
    // Any left not above 0 opens maximised; a window manager may report 0 or more here.
    if (maximisedOrMinimised)
        return store.setValue(QStringLiteral("MainLeft"), toTwips(qMin(rect.x(), -1)));
    return store.setValues({{QStringLiteral("MainLeft"), toTwips(rect.x())},
                            {QStringLiteral("MainTop"), toTwips(rect.y())},
                            {QStringLiteral("MainWidth"), toTwips(rect.width())},
                            {QStringLiteral("MainHeight"), toTwips(rect.height())}});
}

// The default Launcher of the two start functions below; a caller can pass another function to
// replace the real process start.
bool startDetached(const QString &program)
{
    return QProcess::startDetached(program, QStringList());
}

LaunchResult startHoraenrol(const QString &binDir, const QString &compCode, const Launcher &launch)
{
    const QString program = binDir + QStringLiteral("/Horaenrol");
    // Checked before anything is written, so a missing program leaves the store untouched.
    if (!QFileInfo(program).isExecutable())
        return LaunchResult::Missing;
    // The order matters from here: the values are written before the launch so that they are in
    // place when the new process looks for them, and a failed write ends the attempt before
    // anything is started.
    const platform::settings::UserStore store(QStringLiteral("Horalux"));
    const QString key = QStringLiteral("Horalux");
    // The login saved LogID and LogPW; the name goes with them so the registration program's
    // password window can name the administrator.
    if (!store.setValues({{key, compCode},
                          {QStringLiteral("LogName"), modMain::UserName},
                          {HandOverStampKey, QString::number(QDateTime::currentMSecsSinceEpoch())}}))
        return LaunchResult::NotSaved;
    if (!launch(program)) {
        // The workplace code goes away again, since no program was started to use it.
        store.remove(key);
        return LaunchResult::Failed;
    }
    return LaunchResult::Started;
}

LaunchResult startActMode(const QString &userId, const Launcher &launch)
{
    platform::settings::UserStore(QStringLiteral("Horadesk")).setValue(QStringLiteral("tmpLogID"), userId);
    QString program = platform::settings::programPath(QStringLiteral("Act_Mode"));
    // The program folder comes first and the search path second. findExecutable returns an empty
    // string when it finds nothing, so the emptiness test below is enough to detect a missing
    // program.
    if (!QFileInfo(program).isExecutable())
        program = QStandardPaths::findExecutable(QStringLiteral("Act_Mode"));
    if (program.isEmpty())
        return LaunchResult::Missing;
    return launch(program) ? LaunchResult::Started : LaunchResult::Failed;
}

QString remoteSupportAddress() { return MakerWebServer + QStringLiteral("/customer/customet_online.asp"); }

} // namespace desk::menus
