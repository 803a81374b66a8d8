// The server-settings dialog: what it shows, refuses, saves and leaves alone.
#include "desk/core/modError.h"
#include "desk/core/tests/core_fixture.h"
#include "desk/core/ui/frmSystem.h"
#include "platform/settings/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These tests open no database: only the modMain values are reset around each one, and the
// settings are read and written through IniFile.
class ServerDialog : public ::testing::Test {
protected:
    void SetUp() override { coretest::resetProgramValues(); }
    void TearDown() override { coretest::resetProgramValues(); }

    QLineEdit *box(frmSystem &d, const char *name) { return d.findChild<QLineEdit *>(QLatin1String(name)); }
    // Builds a new IniFile for each read, so a value is asked for again after each step and not
    // kept from before it.
    QString ini(const char *key) { return platform::settings::IniFile().read(QStringLiteral("SERVER"), QLatin1String(key)); }

    platform::testing::TempHome home;
    // Stands in for the message boxes during a test; lastText then gives the text of the latest
    // refusal.
    platform::ui::ScriptedPrompterGuard prompts;
};

TEST_F(ServerDialog, ShowsTheSettingsWithFiveForAZeroTimeOutAndSavesThem)
{
    // Written before the dialog is built, because the boxes already hold their values when the
    // constructor returns: the stored 0 is shown as 5.
    platform::settings::IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Time"), QStringLiteral("0"));
    frmSystem d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("서버설정"));
    EXPECT_EQ(box(d, "txtMainIP")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(box(d, "txtMainPort")->text(), QStringLiteral("7331"));
    EXPECT_EQ(box(d, "txtMainTime")->text(), QStringLiteral("5"));
    // A label without a buddy has no box to give the focus to when its shortcut key is pressed.
    for (auto *label : d.findChildren<QLabel *>())
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    d.show();
    platform::testing::grabToPng(&d, QStringLiteral("frmSystem"));

    // The spaces around the name must go on saving: " fileserver " is stored as "fileserver", and
    // the same name becomes the folder under /mnt in DbPath.
    box(d, "txtMainIP")->setText(QStringLiteral(" fileserver "));
    // An empty port is accepted and stored empty, unlike one with letters; it stays so until
    // LoadServerSettings writes 7331.
    box(d, "txtMainPort")->clear();
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Name"), QStringLiteral("fileserver"));
    EXPECT_EQ(ini("S_Port"), QString());
    EXPECT_EQ(ini("S_Time"), QStringLiteral("5"));
    EXPECT_EQ(modMain::DbPath, QStringLiteral("/mnt/fileserver/Hora-050101/Horalux.db"));
    modError::LoadServerSettings();
    EXPECT_EQ(ini("S_Port"), QStringLiteral("7331")) << "an empty port is repaired at the next read";
}

TEST_F(ServerDialog, LettersInThePortOrTheTimeOutAreRefused)
{
    frmSystem d;
    d.show();
    // Read after the dialog is built, so the comparison below covers only what the refused save
    // does.
    const QString before = ini("S_Port");
    box(d, "txtMainPort")->setText(QStringLiteral("73a1"));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("통신 포트을(를) 숫자로 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Port"), before);

    // The port is made valid first, so that the next refusal can only come from the time-out.
    box(d, "txtMainPort")->setText(QStringLiteral("7331"));
    box(d, "txtMainTime")->setText(QStringLiteral("ten"));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("대기 시간을(를) 숫자로 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // focusWidget tells which child was last given the focus, even when the window is not the
    // active one.
    EXPECT_EQ(d.focusWidget(), box(d, "txtMainTime"));
}

TEST_F(ServerDialog, BlankAddressIsRefusedAndCancelWritesNothing)
{
    frmSystem d;
    const QString before = ini("S_Name");
    // Three spaces count as no address, so the check cannot be a plain test for empty text.
    box(d, "txtMainIP")->setText(QStringLiteral("   "));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("서버 주소을(를) 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Name"), before);

    box(d, "txtMainIP")->setText(QStringLiteral("other"));
    d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(ini("S_Name"), before);
    // Cancel must leave the value in memory in step with the file, so both are compared with the
    // name read before.
    EXPECT_EQ(modMain::ServerName, before);
}

} // namespace
