/*
 * Checks which menus, toolbar and windows a level and a device code lead to, then the main
 * window's status texts, its saved placement and the start of two other programs. The rights tests
 * pass plain strings in and compare sets or names. The placement and start tests work in a
 * temporary home, because the code under test keeps its results in per-user settings, which the
 * tests read back through a UserStore of their own. Starts go through a Launcher callback, so no
 * process runs and the path handed over can be compared.
 */
#include "core/menu_rights.h"
#include "core/modMain.h"

#include "platform/settings/settings.h"
#include "platform/testing/testing.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace desk::menus;

namespace {

QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> out;
    for (const char *n : list)
        out.insert(QString::fromLatin1(n));
    return out;
}

// A QSet has no fixed iteration order, so two equal sets could print differently. Sorting first
// turns equal sets into equal strings, and a failed comparison then shows both lists of names in
// full.
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char(' '));
}

// The fields after device are what menuRights must return for that pair. Level and device stay C
// strings because the same text also builds the test's name.
struct RightsCase {
    const char *level;
    const char *device;
    QSet<QString> enabled;
    bool toolbar;
    QSet<QString> hidden;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RightsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RightsCase &c, std::ostream *os) { *os << c.level << '/' << c.device; }

class MenuRightsTable : public ::testing::TestWithParam<RightsCase> {};

TEST_P(MenuRightsTable, LevelAndFamilyGiveTheirMenus)
{
    const RightsCase &c = GetParam();
    const MenuRights rights = menuRights(QString::fromUtf8(c.level), QString::fromUtf8(c.device));
    EXPECT_EQ(sorted(rights.enabled).toStdString(), sorted(c.enabled).toStdString());
    EXPECT_EQ(rights.toolbar, c.toolbar);
    EXPECT_EQ(sorted(rights.hidden).toStdString(), sorted(c.hidden).toStdString());
}

const QSet<QString> all = names({"mnuE", "mnuA", "mnuS", "mnuM", "mnuC", "mnuL", "mnuLManager", "TimeSet",
                                 "SaleSet", "PayList", "Manager"});
const QSet<QString> fingerHidden = names({"mnuEFinger", "mnuEBar0"});

// In these rows the hidden items follow the first two characters of the device: 3001 hides the
// same two as 30, while the single digit 3 hides nothing although E05001 still enables all. The
// lower-case e05001 counts as an unknown level, so case matters.
INSTANTIATE_TEST_SUITE_P(
    Levels, MenuRightsTable,
    ::testing::Values(
        RightsCase{"E05001", "30", all, true, fingerHidden},
        RightsCase{"E05002", "10", names({"mnuE", "mnuC", "mnuL"}), true, {}},
        RightsCase{"E05003", "11", names({"mnuA", "mnuC", "mnuL", "TimeSet"}), true, {}},
        RightsCase{"E05004", "50", names({"mnuS", "mnuM", "mnuC", "mnuL", "SaleSet", "PayList"}), true, {}},
        RightsCase{"S21340", "71", names({"mnuM", "mnuC", "mnuL"}), true,
                   names({"mnuEFinger", "mnuEBar0", "mnuViewWebBrowser"})},
        RightsCase{"E05005", "3001", names({"mnuM", "mnuC", "mnuL"}), true, fingerHidden},
        // Levels outside the table get nothing that a level decides, attendance included.
        RightsCase{"E05006", "72", {}, false, {}},
        RightsCase{"e05001", "40", {}, false, {}},
        RightsCase{"", "", {}, false, {}},
        RightsCase{"E05001", "3", all, true, {}}),
    [](const ::testing::TestParamInfo<RightsCase> &info) {
        // GoogleTest wants unique names made of letters, digits and underscores. An empty text
        // would leave a gap in the name, so it becomes none: the rows give E05001_30 and, for two
        // empty strings, none_none.
        const auto part = [](const char *text) { return *text ? std::string(text) : std::string("none"); };
        return part(info.param.level) + "_" + part(info.param.device);
    });

TEST(MenuRights, FamilyChoosesDownloadAndTerminalWindows)
{
    struct Case {
        const char *device;
        QString download;
        QString terminal;
    };
    const QString terminalList = QStringLiteral("mnuMFoodM");
    // The family is the first two characters: 3002 gets the download window of 30, and 11 shares
    // one with 71. The codes 10, 40, 72, x5 and the empty one have no download window and get an
    // empty name, while the terminal list keeps its own key except for 50.
    const Case cases[] = {
        {"30", DownloadScreen30, terminalList}, {"3002", DownloadScreen30, terminalList},
        {"50", DownloadScreen50, TerminalScreen50}, {"11", DownloadScreen70, terminalList},
        {"71", DownloadScreen70, terminalList}, {"10", QString(), terminalList},
        {"40", QString(), terminalList}, {"72", QString(), terminalList},
        {"x5", QString(), terminalList}, {"", QString(), terminalList},
    };
    for (const Case &c : cases) {
        const QString device = QString::fromLatin1(c.device);
        EXPECT_EQ(downloadScreenFor(device).toStdString(), c.download.toStdString()) << c.device;
        EXPECT_EQ(screenKeyFor(QStringLiteral("mnuMFoodM"), device).toStdString(), c.terminal.toStdString()) << c.device;
    }
    // The device changes the key of the terminal list; another key, here mnuEList, comes back as
    // given even for 50.
    EXPECT_EQ(screenKeyFor(QStringLiteral("mnuEList"), QStringLiteral("50")), QStringLiteral("mnuEList"));
}

TEST(MenuRights, MenuAndToolbarDefinitionsAgree)
{
    // Groups, items and buttons share this one set, so a button may not take a menu's name either.
    // The menus must be walked first, because the toolbar loop needs screenItems complete.
    QSet<QString> seen;
    QSet<QString> screenItems;
    for (const MenuGroupDef &group : menuBarDefs()) {
        EXPECT_FALSE(seen.contains(group.name)) << group.name.toStdString();
        seen.insert(group.name);
        for (const MenuItemDef &item : group.items) {
            EXPECT_FALSE(seen.contains(item.name)) << item.name.toStdString();
            seen.insert(item.name);
            if (item.kind == ItemKind::Screen)
                screenItems.insert(item.name);
        }
    }
    for (const ToolButtonDef &button : toolBarDefs()) {
        if (button.kind == ButtonKind::Screen) {
            EXPECT_TRUE(screenItems.contains(button.menuItem)) << button.key.toStdString();
        }
        // Separators may share a key, so they are left out of the uniqueness check, though their
        // keys still enter seen below.
        if (button.kind != ButtonKind::Separator) {
            EXPECT_FALSE(seen.contains(button.key)) << button.key.toStdString();
        }
        seen.insert(button.key);
    }
    // Runs last because a name may belong to a group, an item or a button, and seen holds all
    // three only now. A name found in none of them would leave a level deciding about nothing.
    for (const QString &name : levelControlled())
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

TEST(MainStatusTexts, ElapsedTimeAndLastLogin)
{
    const QDateTime login(QDate(2026, 3, 1), QTime(8, 0, 0));
    struct Case {
        qint64 seconds;
        const char *text;
    };
    // 3661 seconds are 1 hour, 1 minute and 1 second. Whole days drop out, so 25 hours read
    // 01:00:00, and a clock standing before the login (-30) reads as zero rather than as a
    // negative time.
    const Case cases[] = {{0, "00:00:00"}, {3661, "01:01:01"}, {25 * 3600, "01:00:00"},
                          {24 * 3600 - 1, "23:59:59"}, {-30, "00:00:00"}};
    for (const Case &c : cases)
        EXPECT_EQ(elapsedText(login, login.addSecs(c.seconds)), QString::fromLatin1(c.text) + QStringLiteral(" 사용중"))
            << c.seconds;

    // Month, day, hour and minute lose their leading zeros (09:05 becomes 9시 5분) and the seconds
    // are dropped. Text that is no date is treated below like an empty one.
    EXPECT_EQ(lastLoginText(QStringLiteral("2006-04-20 09:05:00")), QStringLiteral("최근로그: 2006년 4월 20일 9시 5분"));
    EXPECT_EQ(lastLoginText(QStringLiteral("2026-12-31 23:59:59")), QStringLiteral("최근로그: 2026년 12월 31일 23시 59분"));
    EXPECT_EQ(lastLoginText(QString()), QStringLiteral("최근로그: 없음"));
    EXPECT_EQ(lastLoginText(QStringLiteral("어제")), QStringLiteral("최근로그: 없음"));

    EXPECT_EQ(connectionText(ConnState::Closed), QStringLiteral("연결끊김"));
    EXPECT_EQ(connectionText(ConnState::Open), QStringLiteral("연결완료"));
}

TEST(MainPlacement, SavedInTwipsAndRestored)
{
    platform::testing::TempHome home;
    const platform::settings::UserStore store(QStringLiteral("Horadesk"));
    const QSize screen(1600, 900);

    EXPECT_TRUE(loadPlacement(screen).maximised) << "first start";

    // Stored at 15 twips to the pixel: the left of 100 becomes 1500 and the height of 600 becomes
    // 9000.
    savePlacement(false, QRect(100, 50, 800, 600));
    EXPECT_EQ(store.value(QStringLiteral("MainLeft")), QStringLiteral("1500"));
    EXPECT_EQ(store.value(QStringLiteral("MainHeight")), QStringLiteral("9000"));
    Placement p = loadPlacement(screen);
    EXPECT_FALSE(p.maximised);
    EXPECT_EQ(p.rect, QRect(100, 50, 800, 600));

    // Maximised: only the left is written, and it leads to a maximised start whatever the
    // window system reported as position.
    savePlacement(true, QRect(0, 0, 1600, 900));
    EXPECT_LE(store.value(QStringLiteral("MainLeft")).toInt(), 0);
    // Still the 800 pixels of the save before, times 15; the 1600 of the maximised window did not
    // replace them.
    EXPECT_EQ(store.value(QStringLiteral("MainWidth")), QStringLiteral("12000"));
    EXPECT_TRUE(loadPlacement(screen).maximised);

    // A left without the other values takes top 0 and the screen's size.
    store.clearSection();
    // 300 twips are 20 pixels, hence the left of 20 expected below. Being above zero, it also
    // means a start that is not maximised.
    store.setValue(QStringLiteral("MainLeft"), QStringLiteral("300"));
    p = loadPlacement(screen);
    EXPECT_FALSE(p.maximised);
    EXPECT_EQ(p.rect, QRect(20, 0, 1600, 900));
}

// A placement saved on a screen since removed, or edited by hand, opens on a screen that is there.
TEST(MainPlacement, ClampedToTheAvailableScreens)
{
    // The second screen begins where the first ends and covers x 1600 to 2879. A window at 9000 is
    // moved to its right edge, 1600 + 1280 - 800 = 2080, and keeps its y of 100. One 600 high at y
    // 700 moves up to 900 - 600 = 300. A window cut to the full 1600 x 900 can stand nowhere but
    // at 0, 0.
    const QList<QRect> two = {QRect(0, 0, 1600, 900), QRect(1600, 0, 1280, 1024)};
    const struct {
        const char *name;
        QRect saved;
        QRect shown;
    } cases[] = {
        {"inside the first stays", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600)},
        {"inside the second stays", QRect(1700, 100, 800, 600), QRect(1700, 100, 800, 600)},
        {"far right of every screen", QRect(9000, 100, 800, 600), QRect(2080, 100, 800, 600)},
        {"above and left of every screen", QRect(-5000, -3000, 800, 600), QRect(0, 0, 800, 600)},
        {"larger than its screen shrinks", QRect(100, 100, 4000, 3000), QRect(0, 0, 1600, 900)},
        {"hanging over the bottom moves up", QRect(100, 700, 800, 600), QRect(100, 300, 800, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clampToScreens(c.saved, two), c.shown) << c.name;
}

TEST(StartHoraenrol, HandsOverTheWorkplaceOnlyWhenTheProgramRuns)
{
    platform::testing::TempHome home;
    const platform::settings::UserStore store(QStringLiteral("Horalux"));
    const QString binDir = home.path();
    QStringList started;
    // Both launchers note the path they are given and differ in the answer, so a start that was
    // tried and failed can be told from one that was not tried.
    const Launcher ok = [&](const QString &program) { started << program; return true; };
    const Launcher fails = [&](const QString &program) { started << program; return false; };

    // The folder is still empty, so the answer comes without calling the launcher, and no
    // workplace is written for a program that cannot read it.
    EXPECT_EQ(startHoraenrol(binDir, QStringLiteral("00003"), ok), LaunchResult::Missing);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(store.value(QStringLiteral("Horalux")), QString());

    QFile program(binDir + QStringLiteral("/Horaenrol"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);

    // The file exists now and the launcher is called, but it reports failure. The store must end
    // up empty, or a later start of the other program could pick up the workplace of this one.
    EXPECT_EQ(startHoraenrol(binDir, QStringLiteral("00003"), fails), LaunchResult::Failed);
    EXPECT_EQ(store.value(QStringLiteral("Horalux")), QString()) << "no stale hand-over";

    // Set for this one start, whose hand-over carries it as LogName, and cleared before the
    // checks, since it is a global that other tests share.
    modMain::UserName = QStringLiteral("김관리");
    EXPECT_EQ(startHoraenrol(binDir, QStringLiteral("00003"), ok), LaunchResult::Started);
    modMain::UserName.clear();
    EXPECT_EQ(started.last(), binDir + QStringLiteral("/Horaenrol"));
    EXPECT_EQ(store.value(QStringLiteral("Horalux")), QStringLiteral("00003"));
    EXPECT_EQ(store.value(QStringLiteral("LogName")), QStringLiteral("김관리"));
}

} // namespace

namespace {

// A fatal assertion needs a function returning void, and it leaves this function only: on failure
// the caller runs on and meets a program that is not there.
void writeScript(const QString &path)
{
    QFile program(path);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(StartActMode, LooksInTheProgramFolderThenOnThePath)
{
    platform::testing::TempHome home;
    QTemporaryDir onPath;
    const QByteArray previousPath = qgetenv("PATH");
    // PATH now names one empty folder, so an Act_Mode installed on the machine cannot be found.
    // The old value is put back at the end, because the environment belongs to the whole test
    // process.
    qputenv("PATH", QFile::encodeName(onPath.path()));
    QStringList started;
    const Launcher ok = [&](const QString &program) { started << program; return true; };

    EXPECT_EQ(startActMode(QStringLiteral("7"), ok), LaunchResult::Missing);
    EXPECT_TRUE(started.isEmpty());

    writeScript(onPath.path() + QStringLiteral("/Act_Mode"));
    EXPECT_EQ(startActMode(QStringLiteral("7"), ok), LaunchResult::Started);
    EXPECT_EQ(started.last(), onPath.path() + QStringLiteral("/Act_Mode"));

    // Now both folders hold the program, and the expected path shows that the copy under the home
    // wins over the one on PATH.
    writeScript(home.file(QStringLiteral("Act_Mode")));
    EXPECT_EQ(startActMode(QStringLiteral("7"), ok), LaunchResult::Started);
    EXPECT_EQ(started.last(), home.file(QStringLiteral("Act_Mode")));
    // The id travels through the settings: the launcher is given the program's path and nothing
    // else.
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horadesk")).value(QStringLiteral("tmpLogID")),
              QStringLiteral("7"));
    qputenv("PATH", previousPath);
}

