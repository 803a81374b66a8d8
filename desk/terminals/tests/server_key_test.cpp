// The server's key kept on the PC: every connection goes to the key an all-rights administrator
// accepted after comparing its fingerprint, a server showing another one gets nothing until he
// accepts that one in 서버설정, and settings kept before keys were keep one at his next connect.
#include "porticowindows/tests/network_fixture.h"

#include "core/menu_rights.h"
#include "core/modError.h"
#include "core/modTransper_Att.h"
#include "core/ui/frmSystem.h"
#include "portico/tlslink.h"
#include "ptserver/testing/impostor.h"
#include "porticowindows/ui/frmServerKey.h"
#include "porticowindows/ui/register.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>

namespace {

using namespace modDevice_50_1;

// The words of a rich-text message as its box shows them.
QString plainOf(const QString &told) { return QTextDocumentFragment::fromHtml(told).toPlainText(); }
// The texts of its blocks set in the fingerprints' fixed-width type.
QStringList fixedWidthBlocks(const QString &told)
{
    QStringList blocks;
    static const QRegularExpression pre(
        QStringLiteral("<pre style=\"font-family:'([^']*)', monospace\">(.*?)</pre>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const auto &match : pre.globalMatch(told)) {
        if (match.captured(1) == fingerprintFont().family())
            blocks << plainOf(QStringLiteral("<pre>") + match.captured(2) + QStringLiteral("</pre>"));
    }
    return blocks;
}
using networktest::NetworkFixture;

// Answers every key question shown while it lives, as a person does: reads the fingerprints it
// shows, then clicks 확인 or 취소.
class KeyQuestion {
public:
    explicit KeyQuestion(bool accept)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, accept] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("frmServerKey") || !modal->isVisible())
                return;
            ++asked;
            const auto text = [modal](const char *name) {
                const auto *label = modal->findChild<QLabel *>(QLatin1String(name));
                return label ? label->text() : QString();
            };
            seen = text("lblSeen");
            kept = text("lblKept");
            note = text("lblNote");
            showsWhole = platform::testing::labelsShowWhole(modal);
            platform::testing::clickButton(
                modal->findChild<QPushButton *>(accept ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel")));
        });
        m_timer.start(20);
    }

    int asked = 0;
    QString seen, kept, note;
    bool showsWhole = false;

private:
    QTimer m_timer;
};

class ServerKey : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        installServerKeyQuestion();
        db().exec(QStringLiteral("delete from TMaster"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("전체"),
                                             modTransper_Att::AllRightsLevel, QStringLiteral("1234"),
                                             QStringLiteral("2020-01-01"));
    }
    void TearDown() override
    {
        frmSystem::SetServerKeyQuestion({});
        NetworkFixture::TearDown();
    }

    // A set-up server, its key kept, and 5003, a log-reading administrator of Horadesk (5555),
    // given his server account by 900's connect.
    void startWithLogReader()
    {
        ASSERT_NO_FATAL_FAILURE(startServer(networktest::Nodes));
        addEmployee(QStringLiteral("5003"), QStringLiteral("근태"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("5003"), QStringLiteral("근태"),
                                             QStringLiteral("E05003"), QStringLiteral("5555"),
                                             QStringLiteral("2020-01-01"));
        ASSERT_TRUE(desk::menus::levelDownloadsLogs(QStringLiteral("E05003")));
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        connect();
        ASSERT_TRUE(CarryRightsOf(QStringLiteral("5003")).ok);
        ReleaseServerObjects();
        writeSettings();
    }
    // The settings file names the server's address as confirmed, as Horadesk's start leaves it,
    // with the key kept until now (a server started again comes back on another port).
    void writeSettings()
    {
        const QByteArray key = modError::ConfirmedServerKey();
        const modError::ServerAddress address{QStringLiteral("127.0.0.1"), modMain::ServerPort};
        platform::settings::IniFile().write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), address.name},
                                                                       {QStringLiteral("S_Port"), address.port},
                                                                       {QStringLiteral("S_Time"), QStringLiteral("5")}});
        modError::ConfirmServerAddress(address);
        if (!key.isEmpty())
            modError::KeepServerKey(key);
    }
    static void actAs(const QString &empid, const QString &password)
    {
        ReleaseServerObjects();
        modMain::UserId = empid;
        modMain::UserPwd = password;
    }
    // 서버설정 saved as it stands by a click; true when the dialog closed saved.
    static bool saveServerSettings()
    {
        frmSystem dialog;
        platform::testing::clickButton(dialog.findChild<QPushButton *>(QStringLiteral("cmdSave")));
        return dialog.result() == QDialog::Accepted;
    }
    static QString kept() { return portico::tls::fingerprintText(modError::ConfirmedServerKey()); }
};

// The server's key made anew (another server PC, or a program there with a key of its own): the
// connects of every level are refused with both fingerprints named, and only an all-rights
// administrator's save of 서버설정, after he compared and accepted the new fingerprint, takes it.
TEST_F(ServerKey, ANewKeyIsRefusedUntilAnAllRightsAdministratorAcceptsItInServerSettings)
{
    ASSERT_NO_FATAL_FAILURE(startWithLogReader());
    const QByteArray first = m_server.fingerprint();
    m_server.stop();
    ASSERT_TRUE(QFile::remove(m_serverHome.path() + QStringLiteral("/SERVER/ptserver.key")));
    ASSERT_TRUE(m_server.start(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path()))
        << m_server.errorText().toStdString();
    modMain::ServerPort = QString::number(m_server.port());
    writeSettings();
    const QByteArray second = m_server.fingerprint();
    ASSERT_NE(first, second);

    for (const auto &[empid, password] : {std::pair{"5003", "5555"}, std::pair{"900", "1234"}}) {
        SCOPED_TRACE(empid);
        actAs(QLatin1String(empid), QLatin1String(password));
        KeyQuestion question(true);
        prompts().clear();
        EXPECT_FALSE(ConnectServer(ServerWork::Logs));
        EXPECT_EQ(question.asked, 0) << "a connect takes no other key";
        EXPECT_FALSE(IsLoggedIn());
        const QString told = prompts().lastText();
        EXPECT_TRUE(plainOf(told).startsWith(portico::ServerUnprovenText.trimmed())) << told.toStdString();
        EXPECT_EQ(plainOf(told).count(portico::ServerUnprovenText.trimmed()), 1) << "its first paragraph told twice";
        // The fingerprints in the fixed width of the key question, line under line; the command alone.
        EXPECT_EQ(fixedWidthBlocks(told), (QStringList{portico::tls::fingerprintLines(first, QStringLiteral("\n")),
                                                       portico::tls::fingerprintLines(second, QStringLiteral("\n")),
                                                       QStringLiteral("ptserver --fingerprint")}))
            << told.toStdString();
        EXPECT_EQ(modError::ConfirmedServerKey(), first);
    }

    // A lower administrator's save of 서버설정 confirms nothing and asks nothing.
    actAs(QStringLiteral("5003"), QStringLiteral("5555"));
    {
        KeyQuestion question(true);
        EXPECT_TRUE(saveServerSettings());
        EXPECT_EQ(question.asked, 0);
        EXPECT_EQ(modError::ConfirmedServerKey(), first);
    }
    // The all-rights administrator is shown both; 취소 keeps nothing and leaves 서버설정 open.
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    {
        KeyQuestion question(false);
        EXPECT_FALSE(saveServerSettings());
        EXPECT_EQ(question.asked, 1);
        EXPECT_EQ(question.seen, portico::tls::fingerprintLines(second));
        EXPECT_EQ(question.kept, portico::tls::fingerprintLines(first));
        EXPECT_TRUE(question.note.contains(QStringLiteral("ptserver --fingerprint")));
        EXPECT_TRUE(question.showsWhole);
        EXPECT_EQ(modError::ConfirmedServerKey(), first);
    }
    {
        KeyQuestion question(true);
        EXPECT_TRUE(saveServerSettings());
        EXPECT_EQ(question.asked, 1);
        EXPECT_EQ(modError::ConfirmedServerKey(), second);
    }
    for (const auto &[empid, password] : {std::pair{"900", "1234"}, std::pair{"5003", "5555"}}) {
        SCOPED_TRACE(empid);
        actAs(QLatin1String(empid), QLatin1String(password));
        KeyQuestion question(false);
        EXPECT_TRUE(ConnectServer(ServerWork::Logs)) << prompts().lastText().toStdString();
        EXPECT_EQ(question.asked, 0);
    }
}

// Settings of the build before keys, with a confirmed address and no key: a lower administrator
// sends nothing and is told why; the all-rights administrator is shown the server's fingerprint at
// his next connect, which keeps nothing and connects nowhere when he declines, and keeps the key and
// logs in when he accepts it; the lower administrator connects from then on.
TEST_F(ServerKey, SettingsFromBeforeKeysKeepTheKeyAtTheNextAllRightsConnect)
{
    ASSERT_NO_FATAL_FAILURE(startWithLogReader());
    platform::settings::IniFile().write(QStringLiteral("SERVER"), modError::ConfirmedKeyKey, QString());
    ASSERT_TRUE(modError::ConfirmedServerKey().isEmpty());

    actAs(QStringLiteral("5003"), QStringLiteral("5555"));
    {
        KeyQuestion question(true);
        prompts().clear();
        EXPECT_FALSE(ConnectServer(ServerWork::Logs));
        EXPECT_EQ(question.asked, 0);
        EXPECT_EQ(prompts().texts(), QStringList{KeyNotKeptText});
        EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty());
    }
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    {
        KeyQuestion question(false);
        prompts().clear();
        EXPECT_FALSE(ConnectServer());
        EXPECT_EQ(question.asked, 1);
        EXPECT_EQ(question.seen, portico::tls::fingerprintLines(m_server.fingerprint()));
        EXPECT_TRUE(question.kept.isEmpty());
        EXPECT_FALSE(IsLoggedIn());
        EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty());
    }
    {
        KeyQuestion question(true);
        EXPECT_TRUE(ConnectServer()) << prompts().lastText().toStdString();
        EXPECT_EQ(question.asked, 1);
        EXPECT_TRUE(IsLoggedIn());
        EXPECT_EQ(modError::ConfirmedServerKey(), m_server.fingerprint());
    }
    actAs(QStringLiteral("5003"), QStringLiteral("5555"));
    KeyQuestion question(true);
    EXPECT_TRUE(ConnectServer(ServerWork::Logs)) << prompts().lastText().toStdString();
    EXPECT_EQ(question.asked, 0);
}

// A program of another local user at the confirmed address, with a key of its own, whatever it
// answers (a login that went through, a refusal, a server not set up): nothing reaches it, no
// question about its key is asked, and Horadesk tells it as unproven, naming both keys.
TEST_F(ServerKey, AProgramWithAnotherKeyAtTheConfirmedAddressGetsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startWithLogReader());
    const QByteArray key = m_server.fingerprint();
    m_server.stop();
    const struct {
        const char *name;
        portico::Impostor::Script script;
    } cases[] = {
        {"login accepted", {}},
        {"login refused", {true, 0, QJsonObject{{QStringLiteral("error"), portico::ErrLoginRefused}}}},
        {"not set up", {true, portico::ErrNotSetUp, {}}},
    };
    for (const auto &c : cases)
        for (const auto &[empid, password] : {std::pair{"900", "1234"}, std::pair{"5003", "5555"}}) {
            SCOPED_TRACE(c.name + std::string(" ") + empid);
            portico::Impostor impostor(c.script);
            modMain::ServerPort = QString::number(impostor.port());
            writeSettings();
            ASSERT_EQ(modError::ConfirmedServerKey(), key);
            actAs(QLatin1String(empid), QLatin1String(password));
            KeyQuestion question(true);
            prompts().clear();
            EXPECT_FALSE(ConnectServer(ServerWork::Logs));
            EXPECT_EQ(question.asked, 0);
            EXPECT_FALSE(IsLoggedIn());
            const QString told = prompts().lastText();
            EXPECT_TRUE(plainOf(told).startsWith(portico::ServerUnprovenText.trimmed())) << told.toStdString();
            EXPECT_TRUE(fixedWidthBlocks(told).contains(portico::tls::fingerprintLines(key, QStringLiteral("\n"))))
                << told.toStdString();
            EXPECT_TRUE(impostor.requests().empty());
            EXPECT_FALSE(impostor.received().contains(QByteArray(password)));
            EXPECT_EQ(modError::ConfirmedServerKey(), key);
        }
}

} // namespace
