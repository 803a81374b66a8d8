// A first start as a person makes it: the real first-run window, the real login window, and
// the main window with the menus of the administrator's level.
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "core/ui/frmMain.h"
#include "core/ui/startupWindows.h"
#include "platform/testing/typing.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using platform::testing::whenShown;

void type(QWidget *w, const char *box, const char *text)
{
    w->findChild<QLineEdit *>(QLatin1String(box))->setText(QString::fromUtf8(text));
}

void press(QWidget *w, const char *button) { w->findChild<QPushButton *>(QLatin1String(button))->click(); }

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override { coretest::resetProgramValues(); }
    void TearDown() override
    {
        main.reset();
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
        platform::ui::setMessageTitle(modMain::AppTitle);
    }

    platform::testing::TempHome home;
    platform::ui::ScriptedPrompterGuard prompts;
    std::unique_ptr<frmMain> main;
};

TEST_F(FirstStart, SetUpLoginAndMainWindowWithTheLevelsMenus)
{
    auto hooks = startup::windowHooks([this] {
        main = std::make_unique<frmMain>();
        main->applyRights();
        main->show();
    });
    auto login = hooks.login;
    hooks.firstRun = [first = hooks.firstRun] {
        whenShown("frmAddComp", [](QWidget *w) {
            type(w, "txtSearch1", "00001");
            type(w, "txtSearch2", "본사");
            type(w, "txtempPw", "1234");
            press(w, "cmdSave");
        });
        return first();
    };
    hooks.login = [login] {
        whenShown("DravikInfo", [](QWidget *w) {
            type(w, "txtUserName", "1000");
            type(w, "txtPassword", "1234");
            press(w, "cmdAdmin");
        });
        login();
    };
    ASSERT_EQ(startup::run(hooks), startup::Result::Running) << prompts->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(main);
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05001"));
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00001"));
    EXPECT_EQ(modMain::DeviceCode, QStringLiteral("30"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("본사 "));
    for (const char *menu : {"mnuE", "mnuA", "mnuS", "mnuM", "mnuC", "mnuL"}) {
        auto *group = main->findChild<QMenu *>(QLatin1String(menu));
        ASSERT_NE(group, nullptr) << menu;
        EXPECT_TRUE(group->menuAction()->isEnabled()) << menu;
    }
    // Offscreen there is no screen to maximise to: show it at a common desktop size.
    main->showNormal();
    main->resize(1024, 700);
    platform::testing::grabToPng(main.get(), QStringLiteral("first_start_main_window"));
}

// The whole check of a suspect file runs away from the window thread while a box says why the file
// is checked and how far the check is, as the check tells it (parts checked of all, and the bar);
// the finding comes back as the check made it, and the box goes.
TEST(WholeCheckBox, TheBoxTellsWhyAndHowFarWhileTheCheckRunsAndTheFindingComesBack)
{
    const auto box = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<QProgressDialog *>(w); shown && shown->isVisible())
                return shown;
        return static_cast<QProgressDialog *>(nullptr);
    };
    const QString why = modDamage::JournalCheckText;
    // What the box shows as the check goes on, each once; the check moves on when it was seen.
    QStringList seen;
    std::vector<std::pair<int, int>> bars;
    std::atomic<int> shown = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog *open = box(); open && (seen.isEmpty() || seen.back() != open->labelText())) {
            seen << open->labelText();
            bars.emplace_back(open->value(), open->maximum());
            ++shown;
        }
    });
    look.start(5);
    // Let go in any case, so that a box that never shows fails the test instead of holding it.
    std::atomic<bool> late = false;
    QTimer::singleShot(10000, &look, [&] { late = true; });
    const auto waitShown = [&](int count) {
        while (shown < count && !late)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const platform::db::FileCheck found = startup::CheckWithProgress(
        why,
        [&](const platform::db::CheckProgress &progress) {
            waitShown(1);
            progress(1, 3);
            waitShown(2);
            progress(2, 3);
            waitShown(3);
            return platform::db::FileCheck{platform::db::FileCheck::State::Damaged, QStringLiteral("Page 9 is never used")};
        },
        std::chrono::milliseconds(0));
    EXPECT_EQ(seen, (QStringList{why, why + startup::WholeCheckPartsText.arg(1).arg(3),
                                 why + startup::WholeCheckPartsText.arg(2).arg(3)}));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(found.damaged());
    EXPECT_EQ(found.finding, QStringLiteral("Page 9 is never used"));
    EXPECT_EQ(box(), nullptr);
}

} // namespace
