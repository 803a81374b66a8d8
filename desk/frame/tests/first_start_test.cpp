// A first start as a person makes it: the real first-run window, the real login window, and
// the main window with the menus of the administrator's level.
#include "core/startup.h"
#include "core/tests/core_fixture.h"
#include "core/ui/startupWindows.h"
#include "desk/frame/ui/frmMain.h"
#include "platform/testing/typing.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace {

using platform::testing::whenShown;

// The text is decoded as UTF-8 so that Korean input such as 본사 arrives intact, while the box is
// found by its object name.
void type(QWidget *w, const char *box, const char *text)
{
    w->findChild<QLineEdit *>(QLatin1String(box))->setText(QString::fromUtf8(text));
}

void press(QWidget *w, const char *button) { w->findChild<QPushButton *>(QLatin1String(button))->click(); }

// The program values are shared by the whole process, so they are reset both before and after the
// test.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override { coretest::resetProgramValues(); }
    void TearDown() override
    {
        // The window is destroyed first, so it does not outlive the database connection closed
        // below.
        main.reset();
        startup::releaseInstanceLock();
        modMain::CloseDatabase();
        coretest::resetProgramValues();
        platform::ui::setMessageTitle(modMain::AppTitle);
    }

    platform::testing::TempHome home;
    platform::ui::ScriptedPrompterGuard prompts;
    // Stays null until startup calls the hook that builds the main window.
    std::unique_ptr<frmMain> main;
};

TEST_F(FirstStart, SetUpLoginAndMainWindowWithTheLevelsMenus)
{
    auto hooks = startup::windowHooks([this] {
        main = std::make_unique<frmMain>();
        main->applyRights();
        main->show();
    });
    // Copied before hooks.login is replaced; a wrapper calling hooks.login itself would call
    // itself without end.
    auto login = hooks.login;
    hooks.firstRun = [first = hooks.firstRun] {
        // The filler is registered before first() opens the window, so that it is waiting when the
        // window appears.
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
            // The password is the one typed in the first-run window. The number 1000 is not typed
            // there, so setup itself has to provide that account.
            type(w, "txtUserName", "1000");
            type(w, "txtPassword", "1234");
            press(w, "cmdAdmin");
        });
        login();
    };
    // On failure the prompts shown so far are printed, joined by '|', to tell where startup
    // stopped.
    ASSERT_EQ(startup::run(hooks), startup::Result::Running) << prompts->texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(main);
    EXPECT_EQ(modMain::UserId, QStringLiteral("1000"));
    EXPECT_EQ(modMain::UserLevel, QStringLiteral("E05001"));
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00001"));
    EXPECT_EQ(modMain::DeviceCode, QStringLiteral("30"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("본사 "));
    // A missing menu ends the test because group is dereferenced next; a disabled one is reported
    // and the loop goes on.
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

} // namespace
