// The server-settings dialog: what it shows, refuses, saves and leaves alone.
#include "core/modError.h"
#include "core/modTransper_Att.h"
#include "core/tests/core_fixture.h"
#include "core/ui/frmSystem.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <stdexcept>

namespace {

class ServerDialog : public ::testing::Test {
protected:
    void SetUp() override { coretest::resetProgramValues(); }
    void TearDown() override { coretest::resetProgramValues(); }

    QLineEdit *box(frmSystem &d, const char *name) { return d.findChild<QLineEdit *>(QLatin1String(name)); }
    QString ini(const char *key) { return platform::settings::IniFile().read(QStringLiteral("SERVER"), QLatin1String(key)); }
    // Types name into the address box of d and saves by a click, as a person does.
    void saveName(frmSystem &d, const QString &name)
    {
        platform::testing::typeKeys(box(d, "txtMainIP"), name);
        platform::testing::clickButton(d.findChild<QPushButton *>(QStringLiteral("cmdSave")));
    }

    platform::testing::TempHome home;
    platform::ui::ScriptedPrompterGuard prompts;
};

TEST_F(ServerDialog, ShowsTheSettingsWithFiveForAZeroTimeOutAndSavesThem)
{
    platform::settings::IniFile().write(QStringLiteral("SERVER"), QStringLiteral("S_Time"), QStringLiteral("0"));
    frmSystem d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("서버설정"));
    EXPECT_EQ(box(d, "txtMainIP")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(box(d, "txtMainPort")->text(), QStringLiteral("7331"));
    EXPECT_EQ(box(d, "txtMainTime")->text(), QStringLiteral("5"));
    for (auto *label : d.findChildren<QLabel *>())
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    d.show();
    platform::testing::grabToPng(&d, QStringLiteral("frmSystem"));

    box(d, "txtMainIP")->setText(QStringLiteral(" fileserver "));
    box(d, "txtMainPort")->clear();
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Name"), QStringLiteral("fileserver"));
    EXPECT_EQ(ini("S_Port"), QString());
    EXPECT_EQ(ini("S_Time"), QStringLiteral("5"));
    EXPECT_EQ(modMain::DbPath, modMain::LocalDatabasePath()) << "the database waits until the name is confirmed";
    modError::LoadServerSettings();
    EXPECT_EQ(ini("S_Port"), QStringLiteral("7331")) << "an empty port is repaired at the next read";
}

TEST_F(ServerDialog, LettersInThePortOrTheTimeOutAreRefused)
{
    frmSystem d;
    d.show();
    const QString before = ini("S_Port");
    box(d, "txtMainPort")->setText(QStringLiteral("73a1"));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("통신 포트을(를) 숫자로 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Port"), before);

    box(d, "txtMainPort")->setText(QStringLiteral("7331"));
    box(d, "txtMainTime")->setText(QStringLiteral("ten"));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("대기 시간을(를) 숫자로 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.focusWidget(), box(d, "txtMainTime"));
}

TEST_F(ServerDialog, BlankAddressIsRefusedAndCancelWritesNothing)
{
    frmSystem d;
    const QString before = ini("S_Name");
    box(d, "txtMainIP")->setText(QStringLiteral("   "));
    d.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts->lastText(), QStringLiteral("서버 주소을(를) 입력하십시오."));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(ini("S_Name"), before);

    box(d, "txtMainIP")->setText(QStringLiteral("other"));
    d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(ini("S_Name"), before);
    EXPECT_EQ(modMain::ServerName, before);
}

// The address box names a PC: a name holding a path would put the database anywhere on the
// machine (/mnt/<name>/Hora-050101/Horalux.db).
TEST_F(ServerDialog, ANameHoldingAPathIsRefusedAndNothingIsWritten)
{
    for (const char *name : {"../home/other", "fileserver/../..", "share/Hora", "..", ".", " /tmp "}) {
        SCOPED_TRACE(name);
        frmSystem d;
        platform::testing::showActive(&d);
        const QString before = ini("S_Name");
        prompts->clear();
        saveName(d, QString::fromLatin1(name));
        EXPECT_EQ(prompts->lastText(), modError::ServerNamePathText);
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(ini("S_Name"), before);
        EXPECT_EQ(d.focusWidget(), box(d, "txtMainIP"));
    }
    frmSystem d;
    saveName(d, QStringLiteral("file.server-2"));
    EXPECT_EQ(d.result(), QDialog::Accepted) << "dots and dashes of a host name pass";
}

// Only an all-rights administrator confirms an address: neither reading the settings (the next
// start, the dialog opened again) nor saving them, once or twice, confirms the name typed at the
// login window, and the database stays the confirmed server's.
TEST_F(ServerDialog, NeitherALoadNorASaveConfirmsAnotherAddress)
{
    const modError::ServerAddress confirmed{QStringLiteral("127.0.0.1"), QStringLiteral("7331")};
    modError::LoadServerSettings();
    ASSERT_EQ(modError::ConfirmedServerAddress(), confirmed);
    for (const char *name : {"stranger-1", "stranger-2"}) {
        SCOPED_TRACE(name);
        frmSystem d;
        EXPECT_EQ(modError::ConfirmedServerAddress(), confirmed) << "opened";
        saveName(d, QString::fromLatin1(name));
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(ini("S_Name"), QLatin1String(name));
        EXPECT_EQ(prompts->lastText(),
                  modError::AddressWaitsText({QLatin1String(name), QStringLiteral("7331")}, confirmed))
            << "the person who typed it is told that it waits";
        EXPECT_EQ(modError::ConfirmedServerAddress(), confirmed) << "saved";
        EXPECT_EQ(modMain::DbPath, modMain::LocalDatabasePath());
    }
    modError::LoadServerSettings();
    EXPECT_EQ(modError::ConfirmedServerAddress(), confirmed) << "read at the next start";
}

// The message names the whole address saved and the whole address in use: a change of the port
// alone shows in it, and a port left empty is the server's own, which waits for nothing.
TEST_F(ServerDialog, TheWaitingMessageNamesBothWholeAddresses)
{
    modError::LoadServerSettings();
    const struct {
        const char *name, *port;
        QString told;
    } cases[] = {
        {"127.0.0.1", "7332",
         QStringLiteral("서버 주소 127.0.0.1:7332은(는) 저장되었습니다. 전체관리자가 로그인하여 확인하기 전까지는 "
                        "데이터 파일과 서버 연결에 확인된 서버 주소 127.0.0.1:7331을(를) 그대로 사용합니다. ")},
        {"fileserver", "", modError::AddressWaitsText({QStringLiteral("fileserver"), QStringLiteral("7331")},
                                                      {QStringLiteral("127.0.0.1"), QStringLiteral("7331")})},
        {"127.0.0.1", "", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::string(":") + c.port);
        prompts->clear();
        frmSystem d;
        platform::testing::typeKeys(box(d, "txtMainPort"), QLatin1String(c.port));
        saveName(d, QLatin1String(c.name));
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(prompts->texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
}

class ServerDialogAfterLogin : public coretest::CoreFixture {};

// A logged-in all-rights administrator confirms the address he saves, and the database path
// follows it at once; a lower administrator's save, or one before any login, waits.
TEST_F(ServerDialogAfterLogin, OnlyAnAllRightsAdministratorsSaveConfirms)
{
    for (const auto &[id, level] : {std::pair{"1000", "E05001"}, std::pair{"2000", "E05002"}})
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QLatin1String(id), QStringLiteral("관리"),
                                             QLatin1String(level), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    const modError::ServerAddress before{QStringLiteral("127.0.0.1"), QStringLiteral("7331")};
    const struct {
        const char *user;
        bool confirms;
    } cases[] = {{"", false}, {"2000", false}, {"1000", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        platform::settings::IniFile().write(QStringLiteral("SERVER"),
                                            {{QStringLiteral("S_Name"), before.name},
                                             {QStringLiteral("S_Port"), before.port},
                                             {modError::ConfirmedNameKey, before.name},
                                             {modError::ConfirmedPortKey, before.port}});
        modMain::UserId = QLatin1String(c.user);
        frmSystem d;
        platform::testing::typeKeys(d.findChild<QLineEdit *>(QStringLiteral("txtMainIP")), QStringLiteral("fileserver"));
        platform::testing::typeKeys(d.findChild<QLineEdit *>(QStringLiteral("txtMainPort")), QString());
        platform::testing::clickButton(d.findChild<QPushButton *>(QStringLiteral("cmdSave")));
        ASSERT_EQ(d.result(), QDialog::Accepted);
        const modError::ServerAddress saved{QStringLiteral("fileserver"), QStringLiteral("7331")};
        EXPECT_EQ(modError::ConfirmedServerAddress(), c.confirms ? saved : before);
        EXPECT_EQ(modMain::DbPath, c.confirms ? QStringLiteral("/mnt/fileserver/Hora-050101/Horalux.db")
                                              : modMain::LocalDatabasePath());
    }
}

// The server's key goes with the address an all-rights administrator confirms: his save keeps the
// key he accepted (the question asked once, with the address he typed), keeps nothing at all when he
// declines, and leaves a new address without a key when none could be read there; a save that
// confirms nothing asks nothing and leaves the key as it was.
TEST_F(ServerDialogAfterLogin, TheKeyIsKeptOnlyWithTheAddressAnAllRightsAdministratorConfirms)
{
    for (const auto &[id, level] : {std::pair{"1000", "E05001"}, std::pair{"2000", "E05002"}})
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), QLatin1String(id), QStringLiteral("관리"),
                                             QLatin1String(level), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    const QByteArray kept(32, '\x11'), shown(32, '\x22');
    const modError::ServerAddress before{QStringLiteral("127.0.0.1"), QStringLiteral("7331")};
    const modError::ServerAddress typed{QStringLiteral("fileserver"), QStringLiteral("7331")};
    const struct {
        const char *user;
        const char *name;                    // typed into the address box
        std::optional<QByteArray> answer;    // the question's
        bool asked, saved;
        modError::ServerAddress confirmed;
        QByteArray key;
    } cases[] = {
        {"1000", "fileserver", shown, true, true, typed, shown},
        {"1000", "fileserver", std::nullopt, true, false, before, kept},
        {"1000", "fileserver", QByteArray(), true, true, typed, QByteArray()},
        {"1000", "127.0.0.1", QByteArray(), true, true, before, kept},
        {"2000", "fileserver", shown, false, true, before, kept},
        {"", "fileserver", shown, false, true, before, kept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.name + (c.answer ? " answered" : " declined"));
        platform::settings::IniFile().write(QStringLiteral("SERVER"),
                                            {{QStringLiteral("S_Name"), before.name},
                                             {QStringLiteral("S_Port"), before.port},
                                             {modError::ConfirmedNameKey, before.name},
                                             {modError::ConfirmedPortKey, before.port}});
        modError::KeepServerKey(kept);
        modMain::UserId = QLatin1String(c.user);
        QList<modError::ServerAddress> asked;
        frmSystem::SetServerKeyQuestion([&](const modError::ServerAddress &address) {
            asked << address;
            return c.answer;
        });
        frmSystem d;
        platform::testing::typeKeys(d.findChild<QLineEdit *>(QStringLiteral("txtMainIP")), QLatin1String(c.name));
        platform::testing::clickButton(d.findChild<QPushButton *>(QStringLiteral("cmdSave")));
        frmSystem::SetServerKeyQuestion({});
        const QList<modError::ServerAddress> expected =
            c.asked ? QList{modError::ServerAddress{QLatin1String(c.name), before.port}} : QList<modError::ServerAddress>();
        EXPECT_TRUE(asked == expected);
        EXPECT_EQ(d.result(), c.saved ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(platform::settings::IniFile().read(QStringLiteral("SERVER"), QStringLiteral("S_Name")),
                  c.saved ? QLatin1String(c.name) : before.name);
        EXPECT_EQ(modError::ConfirmedServerAddress(), c.confirmed);
        EXPECT_EQ(modError::ConfirmedServerKey(), c.key);
    }
}

// The key kept belongs to the confirmed address: confirming it again keeps the key, another address
// (also at the next connect's question, or the start's correction of the name) starts without one;
// a fingerprint that is no whole one in the file is no key.
TEST_F(ServerDialogAfterLogin, AnotherConfirmedAddressStartsWithoutAKey)
{
    const QByteArray key(32, '\x5a');
    const modError::ServerAddress address{QStringLiteral("127.0.0.1"), QStringLiteral("7331")};
    modError::ConfirmServerAddress(address);
    modError::KeepServerKey(key);
    EXPECT_EQ(platform::settings::IniFile().read(QStringLiteral("SERVER"), modError::ConfirmedKeyKey),
              QString::fromLatin1(key.toHex()));
    modError::ConfirmServerAddress(address);
    EXPECT_EQ(modError::ConfirmedServerKey(), key);
    modError::ConfirmServerAddress({address.name, QStringLiteral("7332")});
    EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty());

    EXPECT_THROW(modError::KeepServerKey(key.left(31)), std::invalid_argument);
    for (const QString &stored : {QString::fromLatin1(key.toHex().left(62)), QStringLiteral("zz") + QString::fromLatin1(key.toHex().mid(2)),
                                  QString::fromLatin1(key.toHex() + "00")}) {
        platform::settings::IniFile().write(QStringLiteral("SERVER"), modError::ConfirmedKeyKey, stored);
        EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty()) << stored.toStdString();
    }
}

} // namespace
