/*
 * Tests the about window, the browser window and the admin menu registration without starting a
 * program or a real browser. Two fixtures put a recording function in a static hook of the window
 * class, so a click or a typed address ends up in a list that the test then reads. The hooks
 * outlive a single test, so each TearDown empties its hook before the base class cleans up. The
 * last test uses no fixture and checks what registration leaves in the shared screen registry.
 */
#include "core/tests/admin_fixture.h"

#include "core/modError.h"
#include "core/screens.h"
#include "desk/frame/ui/frmAbout.h"
#include "desk/frame/ui/frmBrowser.h"
#include "desk/frame/ui/frmMain.h"
#include "desk/frame/ui/register_admin.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class AboutTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        m_path = qgetenv("PATH");
        // PATH names an empty folder, so what happens to be installed on the test machine cannot
        // change the result.
        qputenv("PATH", m_emptyPath.path().toUtf8());
        frmAbout::Launch = [this](const QString &program) {
            launched << program;
            return true;
        };
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        // The function captured this fixture, so it must not stay in the static hook once the
        // fixture is gone.
        frmAbout::Launch = nullptr;
        AdminTest::TearDown();
    }
    QStringList launched;

private:
    QByteArray m_path;
    QTemporaryDir m_emptyPath;
};

TEST_F(AboutTest, ShowsTitleVersionAndTerminalModel)
{
    // Title and device code are set before the window is constructed, and the labels are read
    // without showing it, so construction alone has to fill them.
    platform::ui::setMessageTitle(QStringLiteral("제2공장"));
    modMain::DeviceCode = QStringLiteral("30");
    frmAbout w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("프로그램 정보"));
    EXPECT_EQ(child<QLabel>(&w, QStringLiteral("lblTitle"))->text(), QStringLiteral("제2공장"));
    EXPECT_EQ(child<QLabel>(&w, QStringLiteral("lblVersion"))->text(), QStringLiteral("버전 ") + modError::ProgramVersion());
    EXPECT_EQ(child<QLabel>(&w, QStringLiteral("lblDescription"))->text(),
              QStringLiteral("지문인식 근태관리(Veltoris)\r\n\r\n프로그램 : 근무기록 관리 실행파일\r\n단말기명 : Stampora\r\n"));
    platform::testing::grabToPng(&w, QStringLiteral("frmAbout"));

    // Code 30 gave a terminal name; 99 gives none, and the label must then end with nothing after
    // its colon.
    modMain::DeviceCode = QStringLiteral("99");
    frmAbout unnamed;
    EXPECT_TRUE(child<QLabel>(&unnamed, QStringLiteral("lblDescription"))->text().endsWith(QStringLiteral("단말기명 : \r\n")));
    modMain::DeviceCode.clear();
}

TEST_F(AboutTest, SystemInformationStartsOnlyWhenInstalled)
{
    frmAbout w;
    click(&w, QStringLiteral("cmdSysInfo"));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다.")));

    // Found in the program folder.
    const QString program = homePath() + QLatin1Char('/') + frmAbout::SysInfoPrograms().last();
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // A newly written file has no execute right. The script itself never runs, as the hook only
    // records its path.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    click(&w, QStringLiteral("cmdSysInfo"));
    EXPECT_EQ(launched, QStringList{program});
}

class BrowserTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        frmBrowser::OpenUrl = [this](const QUrl &url) {
            opened << url.toString();
            return true;
        };
    }
    void TearDown() override
    {
        frmBrowser::OpenUrl = nullptr;
        AdminTest::TearDown();
    }
    // The key is the action's object name and must match exactly: findChild returns null for an
    // unknown name, and the result is used unchecked.
    static void press(frmBrowser &w, const QString &key) { w.findChild<QAction *>(key)->trigger(); }
    QStringList opened;
};

TEST_F(BrowserTest, OpensAddressesInTheDesktopBrowser)
{
    frmBrowser w;
    w.resize(700, 300);
    w.show();
    // One entry proves that opening the window asked for the home page once. Both sides pass
    // through QUrl, while the title keeps the address as written.
    EXPECT_EQ(opened, QStringList{QUrl::fromUserInput(frmBrowser::HomeAddress()).toString()});
    EXPECT_EQ(w.windowTitle(), frmBrowser::HomeAddress());
    platform::testing::grabToPng(&w, QStringLiteral("frmBrowser"));

    auto *address = child<QComboBox>(&w, QStringLiteral("cboAddress"));
    address->setEditText(QStringLiteral("https://example.org/a"));
    // Setting the text does not emit returnPressed, so the signal stands in for the Enter key.
    emit address->lineEdit()->returnPressed();
    EXPECT_EQ(opened.last(), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(address->count(), 1);   // typed addresses are not added to the list
    EXPECT_EQ(w.windowTitle(), QStringLiteral("https://example.org/a"));

    // The history is now home, then the typed address: back shows the first, forward the second
    // again.
    press(w, QStringLiteral("뒤로"));
    EXPECT_EQ(w.windowTitle(), frmBrowser::HomeAddress());
    press(w, QStringLiteral("앞으로"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("https://example.org/a"));
    press(w, QStringLiteral("검색"));
    EXPECT_EQ(opened.last(), QUrl::fromUserInput(frmBrowser::SearchAddress()).toString());
    press(w, QStringLiteral("중지"));
    EXPECT_EQ(w.windowTitle(), frmBrowser::SearchAddress());

    // A second window is independent.
    frmBrowser second;
    second.show();
    EXPECT_EQ(second.windowTitle(), frmBrowser::HomeAddress());
    EXPECT_EQ(w.windowTitle(), frmBrowser::SearchAddress());
}

TEST(AdminRegistration, MenuItemsOpenTheirWindowsAndTheExitStepIsSet)
{
    registerAdminScreens();
    const auto &registry = desk::ScreenRegistry::instance();
    for (const char *item : {"mnuLMdb", "mnuLLogin", "mnuLPwdChg", "mnuHAbout"}) {
        ASSERT_TRUE(registry.contains(QString::fromLatin1(item))) << item;
        EXPECT_EQ(registry.find(QString::fromLatin1(item))->kind, desk::ScreenKind::Modal) << item;
    }
    EXPECT_EQ(registry.find(QStringLiteral("mnuViewWebBrowser"))->kind, desk::ScreenKind::Child);
    EXPECT_TRUE(bool(desk::mainwin::ExitStep));
    // The exit step is global and would otherwise stay set for tests that run later in the same
    // process.
    desk::mainwin::ExitStep = nullptr;
}

} // namespace
