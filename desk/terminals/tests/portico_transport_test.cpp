#include "commitProbe.h"
#include "core/tests/desk_fixture.h"
#include "porticowindows/modDevice_50_1.h"
#include "terminals/history.h"
#include "desk/queue/processors.h"
#include "desk/terminals/ui/frmLDataLoad.h"
#include "desk/terminals/ui/frmLFileDataDown_50.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "desk/terminals/ui/porticoUserSync.h"
#include "platform/settings/settings.h"
#include "portico/tcpclient.h"
#include "ptserver/testing/serverprocess.h"

#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace modDevice_50_1;
using porticoUserSync::PorticoUserSync;

// The Portico stand-in with its own state folder, and Horadesk logged in as administrator 900.
class PorticoTransport : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        ASSERT_TRUE(m_serverHome.isValid());
        desktest::pointAtPorticoStandIn();
        desktest::actAsAdministrator();
        SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
        SetServerStarter([this] { return ++m_started > 0; });
    }
    void TearDown() override
    {
        ReleaseServerObjects();
        SetClientFactory({});
        SetServerStarter({});
        m_server.stop();
        DeskFixture::TearDown();
    }

    // nodes: the "nodes" array of the state; faults: its "faults" object; moreUsers: users each
    // followed by a comma, listed after the administrators.
    void startServer(const QString &nodes, const QString &faults = QStringLiteral("{}"), bool setUp = true,
                     const QString &logs = QStringLiteral("[]"), const QString &moreUsers = QString())
    {
        // A server is set up once it holds an administrator.
        const QString administrators = setUp ? QStringLiteral(R"(
            {"id": "900", "name": "관리자", "level": 1, "password": "1234", "registered": "2023-02-03 09:00:00"},
            {"id": "901", "name": "부관리자", "level": 1, "password": "1", "registered": "2023-02-04 09:00:00"},)")
                                             : QString();
        const QString state = QStringLiteral(R"({
            "users": [%1%5
                      {"id": "1001", "name": "O'Neil", "level": 2, "registered": "2024-01-02 08:00:00"}],
            "nodes": %2, "logs": %3, "faults": %4})")
                                  .arg(administrators, nodes, logs, faults, moreUsers);
        ASSERT_TRUE(m_server.startWithState(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path(), state))
            << m_server.errorText().toStdString();
        desktest::useLocalServer(m_server.port(), m_server.fingerprint());
    }
    portico::User serverUser(const QString &id)
    {
        portico::TcpClient look(3000);
        look.setServerKey(m_server.fingerprint());
        look.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        look.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        return look.loadUser(id);
    }

    QTemporaryDir m_serverHome;
    portico::LocalServer m_server;
    int m_started = 0;
};

const QString ThreeNodes = QStringLiteral(R"([
    {"id": 1, "status": 0, "users": {"1001": false}},
    {"id": 12, "status": 0, "statusExt": 1, "users": {"1001": true}},
    {"id": 2, "status": 0, "statusExt": 2, "users": {"1001": false}}])");

struct ConnectCase {
    const char *name;
    const char *faults;
    bool setUp;
    const char *password;
    bool answerYes;
    const char *message;   // the last message shown; empty: none
    int started;           // server program starts asked for
    int wrongFirst = 0;    // wrong passwords sent from this machine before, on other links
};

const char *passwordsDiffer()
{
    static const QByteArray text = ServerPasswordDiffersText.toUtf8();
    return text.constData();
}

class PorticoConnect : public PorticoTransport, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(PorticoConnect, EachFailureTellsItsCauseAndGivesFalse)
{
    const ConnectCase &c = GetParam();
    startServer(ThreeNodes, QString::fromUtf8(c.faults), c.setUp);
    // Five to a link; each is checked, as ten are from one address before the server holds back.
    for (int sent = 0; sent < c.wrongFirst; sent += 5) {
        portico::TcpClient other(3000);
        other.setServerKey(m_server.fingerprint());
        other.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        for (int i = 0; i < 5; ++i)
            other.login(QStringLiteral("900"), QStringLiteral("0"), 2);
    }
    modMain::UserPwd = QString::fromUtf8(c.password);
    prompts().setDefaultAnswer(c.answerYes);
    const bool connected = ConnectServer();
    EXPECT_EQ(QString::fromUtf8(c.message).isEmpty(), connected);
    EXPECT_EQ(QString::fromUtf8(c.message), prompts().lastText());
    EXPECT_EQ(c.started, m_started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PorticoConnect,
    ::testing::Values(
        ConnectCase{"LoggedIn", "{}", true, "1234", true, "", 0},
        // An all-rights administrator logged in to Horadesk: the server holds another password.
        ConnectCase{"WrongPassword", "{}", true, "9", true, passwordsDiffer(), 0},
        // After ten wrong passwords from this machine the server checks none from it for a while:
        // the right one, like a wrong one, is told the answer was held, so it gives nothing away.
        ConnectCase{"RightPasswordAfterWrongOnes", "{}", true, "1234", true,
                    "잘못된 암호가 반복되어 서버가 응답을 잠시 보류하였습니다. 잠시 후 다시 시도 하십시오. ", 0, 10},
        ConnectCase{"HeldAfterWrongOnes", "{}", true, "9", true,
                    "잘못된 암호가 반복되어 서버가 응답을 잠시 보류하였습니다. 잠시 후 다시 시도 하십시오. ", 0, 10},
        ConnectCase{"NotSetUp", "{}", false, "1234", true,
                    "Portico 서버의 초기설정이 되어 있지 않습니다. 서버 초기설정을 먼저 하십시오. ", 0},
        ConnectCase{"OtherNumber", R"({"hello": 5})", true, "1234", true, "Portico 서버 연결에 실패하였습니다.  [5]", 0},
        ConnectCase{"LinkBrokenYes", R"({"hello": 536936708})", true, "1234", true,
                    "서버와의 통신에 문제가 있습니다. 데이터 전송 중 에러가 발생 했습니다. \r\n\r\n재연결 하시겠습니까? ", 1},
        ConnectCase{"LinkBrokenNo", R"({"hello": 536936708})", true, "1234", false,
                    "서버와의 통신에 문제가 있습니다. 데이터 전송 중 에러가 발생 했습니다. \r\n\r\n재연결 하시겠습니까? ", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A port beyond 1 to 65535 would reach the link cut to 16 bits (70000 is 4464): refused, named.
TEST_F(PorticoTransport, APortThatIsNoPortEndsInTheErrorBox)
{
    startServer(ThreeNodes);
    for (const char *port : {"73a1", "70000", "65536", "0", "-1", "+7331"}) {
        SCOPED_TRACE(port);
        modMain::ServerPort = QLatin1String(port);
        EXPECT_FALSE(ConnectServer());
        EXPECT_TRUE(prompts().lastText().contains(modError::ServerPortText(QLatin1String(port))))
            << prompts().lastText().toStdString();
    }
    for (const char *port : {"1", "7331", " 65535 "})
        EXPECT_EQ(modError::ServerPortRefusal(QLatin1String(port)), QString()) << port;
}

TEST_F(PorticoTransport, RetireReachesTheConnectedNodesAndSetsTheExpiry)
{
    startServer(ThreeNodes);
    ASSERT_TRUE(ConnectServer());
    const Outcome outcome = RemoveUserFromNodes(QStringLiteral("1001"), QStringLiteral("2026-03-10"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("일부 단말기에서 사원정보가 삭제되지 않았습니다. ")));
    std::vector<int> left;
    for (const portico::Node &n : Server()->nodesHoldingUser(QStringLiteral("1001")))
        left.push_back(n.id);
    EXPECT_EQ(std::vector<int>{2}, left);   // the node out of synchronisation keeps the user
    EXPECT_EQ(QDate(2026, 3, 10), serverUser(QStringLiteral("1001")).expiry);

    // Nothing left to reach: no message. A user the server never knew: nothing to change.
    EXPECT_TRUE(RemoveUserFromNodes(QStringLiteral("901"), QStringLiteral("2026-03-10")).message.isEmpty());
    EXPECT_TRUE(RemoveUserFromNodes(QStringLiteral("5555"), QStringLiteral("2026-03-10")).ok);
}

TEST_F(PorticoTransport, ARefusedDeletionKeepsTheEmployee)
{
    startServer(ThreeNodes, QStringLiteral(R"({"deleteUser": 4660})"));
    db().exec(QStringLiteral("insert into Temp(compcode,empid,name,isview) values('00001','1001','O''Neil',0)"));
    PorticoUserSync sync(nullptr);
    EXPECT_FALSE(sync.deleteServerUser(QStringLiteral("1001")));   // connects first
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("Portico 상태를 확인 하십시오. [")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001'")));
}

TEST_F(PorticoTransport, RetiringOrDeletingTheServersLastAdministratorIsRefusedWithTheServersReason)
{
    startServer(ThreeNodes);
    PorticoUserSync sync(nullptr);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(sync.removeUserFromNodes(QStringLiteral("901"), today));   // 900 is left
    const std::function<bool()> refusals[] = {[&] { return sync.removeUserFromNodes(QStringLiteral("900"), today); },
                                              [&] { return sync.deleteServerUser(QStringLiteral("900")); }};
    for (const auto &refused : refusals) {
        prompts().clear();
        EXPECT_FALSE(refused());
        EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("Portico 상태를 확인 하십시오. [서버의 마지막 관리자는 ")))
            << prompts().lastText().toStdString();
    }
    EXPECT_EQ(1, serverUser(QStringLiteral("900")).level);
}

TEST_F(PorticoTransport, AnAdministratorWhoseServerDateHasComeIsToldHisTimeIsUp)
{
    startServer(ThreeNodes);
    ASSERT_TRUE(ConnectServer());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    portico::User ending = serverUser(QStringLiteral("901"));
    ending.expiry = QDate::currentDate();
    server().modifyUser(ending);
    ASSERT_EQ(0, server().lastError());
    ReleaseServerObjects();
    modMain::UserId = QStringLiteral("901");
    modMain::UserPwd = QStringLiteral("1");
    desktest::actAsAdministrator();   // still an all-rights administrator in Horadesk
    EXPECT_FALSE(ConnectServer());
    EXPECT_EQ(QStringLiteral("사용 기간이 끝난 관리자입니다. 만기일자: ") + today, prompts().lastText());
}

// A retire takes the leaver's server rights with his Horadesk ones; a re-entry lifts the end date
// the retire set and gives no rights back (Horadesk gives none back either).
TEST_F(PorticoTransport, AReEntryLiftsTheRetireDateAndGivesNoRightsBack)
{
    startServer(ThreeNodes);
    ASSERT_TRUE(ConnectServer());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(RemoveUserFromNodes(QStringLiteral("901"), today).ok);
    EXPECT_EQ(2, serverUser(QStringLiteral("901")).level);
    EXPECT_TRUE(SetUserRetireDate(QStringLiteral("901"), today).ok);
    EXPECT_FALSE(serverUser(QStringLiteral("901")).expiry.isValid());
    EXPECT_EQ(2, serverUser(QStringLiteral("901")).level);
}

TEST_F(PorticoTransport, AReEntryTheServerRefusesStopsWithItsReason)
{
    startServer(ThreeNodes, QStringLiteral(R"({"modifyUser": 4660})"));
    PorticoUserSync sync(nullptr);
    EXPECT_FALSE(sync.setUserRetireDate(QStringLiteral("1001"), QStringLiteral("2026-03-10")));
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("Portico 상태를 확인 하십시오. [")))
        << prompts().lastText().toStdString();
}

TEST_F(PorticoTransport, ServerUsersBecomeEmployeesAndAdministratorsAlsoAdministrators)
{
    startServer(ThreeNodes);
    ASSERT_TRUE(ConnectServer());
    int admins = 0, users = 0;
    UserProgress progress;
    progress.adminDone = [&] { ++admins; };
    progress.userDone = [&] { ++users; };
    EXPECT_TRUE(LoadServerUsers(progress, 1).isEmpty());
    EXPECT_EQ(2, admins);
    EXPECT_EQ(3, users);
    EXPECT_EQ(3, count(QStringLiteral("select count(*) from Temp where isview=2")));
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from TMaster where admin='E05001'")));
    EXPECT_EQ(QStringLiteral("2024-01-02"), db().scalar(QStringLiteral("select insdate from Temp where empid='1001'")).toString());
}

// The names and registration days come with the list: a server that fails to answer for one
// user alone never leaves people saved nameless and registered today under a success.
TEST_F(PorticoTransport, ServerUsersKeepTheirListedRecordsWhateverLoadingOneWouldAnswer)
{
    startServer(ThreeNodes, QStringLiteral(R"({"loadUser": 4660})"));
    ASSERT_TRUE(ConnectServer());
    EXPECT_TRUE(LoadServerUsers({}, 1).isEmpty());
    EXPECT_EQ(QStringLiteral("O'Neil|2024-01-02"),
              db().scalar(QStringLiteral("select name || '|' || insdate from Temp where empid='1001'")).toString());
    EXPECT_EQ(QStringLiteral("부관리자|2023-02-04"),
              db().scalar(QStringLiteral("select name || '|' || insdate from TMaster where empid='901'")).toString());
}

// A thousand and more server users are saved in batches, not one commit each, an administrator's
// two rows together or neither; after a failure under one user those of the batches before him stay.
TEST_F(PorticoTransport, ManyServerUsersAreSavedInBatchesAndAFailureKeepsEarlierBatches)
{
    constexpr int kUsers = 1100, kFailing = 1050;   // the failing one is an administrator
    QString more;
    for (int i = 0; i < kUsers; ++i)
        more += QStringLiteral(R"({"id": "%1", "name": "사원", "level": %2, "registered": "2024-01-02 08:00:00"},)")
                    .arg(20000 + i)
                    .arg(i == kFailing ? 1 : 2);
    startServer(ThreeNodes, QStringLiteral("{}"), true, QStringLiteral("[]"), more);
    ASSERT_TRUE(ConnectServer());
    const QString mine = QStringLiteral(" where empid between '20000' and '29999'");
    termtest::CommitProbe probe(modMain::DbConn().handle());
    int admins = 0, users = 0;
    UserProgress progress;
    progress.adminDone = [&] { ++admins; };
    progress.userDone = [&] { ++users; };
    EXPECT_TRUE(LoadServerUsers(progress, 1).isEmpty());
    EXPECT_LE(probe.takeCommits(), 10) << "one commit per user";
    EXPECT_EQ((std::pair {admins, users}), (std::pair {3, kUsers + 3}));
    EXPECT_EQ(kUsers, count(QStringLiteral("select count(*) from Temp") + mine));

    // The failure under the administrator's employee row, after his administrator row went in: a
    // general one ends the load after his savepoint went back; a lost disk makes the engine take
    // the whole open batch back.
    const std::pair<int, bool> cases[] = {{SQLITE_ERROR, true}, {SQLITE_IOERR, false}};
    for (const auto &[code, keepsOpenBatch] : cases) {
        SCOPED_TRACE(code);
        db().exec(QStringLiteral("delete from Temp") + mine);
        db().exec(QStringLiteral("delete from TMaster") + mine);
        modMain::DbConn().exec(QStringLiteral("drop trigger if exists failing"));
        modMain::DbConn().exec(QStringLiteral("create temp trigger failing before insert on Temp when new.empid='%1' "
                                 "begin select fail_with(%2); end")
                      .arg(20000 + kFailing)
                      .arg(code));
        EXPECT_THROW(LoadServerUsers({}, 1), platform::db::DbError);
        const qint64 stayed = count(QStringLiteral("select count(*) from Temp") + mine);
        EXPECT_EQ(stayed, count(QStringLiteral("select count(*) from Temp where cast(empid as integer) between 20000 and ?1"),
                                {20000 + stayed - 1}))
            << "the users kept are those before the failure";
        if (keepsOpenBatch)
            EXPECT_EQ(stayed, kFailing);
        else
            EXPECT_TRUE(stayed > 0 && stayed < kFailing) << stayed;
        EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster") + mine));
    }
}

TEST_F(PorticoTransport, DownloadStoresRecordsOfTheRegisteredNodesOnly)
{
    const QString logs = QStringLiteral(R"([
        {"node": 1, "time": "2026-03-01 00:00:00", "user": "1001", "key": 1},
        {"node": 2, "time": "2026-03-01 08:00:00", "user": "1001", "key": 0},
        {"node": 12, "time": "2026-03-02 23:59:59", "user": "901", "key": 4},
        {"node": 12, "time": "2026-03-03 00:00:00", "user": "901", "key": 4}])");
    startServer(QStringLiteral(R"([{"id": 1, "status": 0}, {"id": 2, "status": 9}, {"id": 12, "status": 8}])"),
                QStringLiteral("{}"), true, logs);
    for (const char *code : {"1", "12"}) {
        modTransper_Att::SaveTerminal(QString::fromLatin1(code), QString(), 0);
        modTransper_Att::SaveTerminal(QString::fromLatin1(code), QString(), 0);
    }
    ASSERT_TRUE(ConnectServer());
    platform::settings::UserStore store(modMain::ProductName);

    // No record in the period: the remembered date stays.
    store.setValue(HistoryKey, QStringLiteral("2026-01-01"));
    EXPECT_EQ(0, DownloadAccessLogs(QDate(2026, 2, 1), QDate(2026, 2, 28), 0).count);
    EXPECT_EQ(QStringLiteral("2026-01-01"), store.value(HistoryKey));

    const DownloadOutcome outcome = DownloadAccessLogs(QDate(2026, 3, 1), QDate(2026, 3, 2), 0);
    EXPECT_EQ(3, outcome.count);
    EXPECT_EQ(2, outcome.stored);
    EXPECT_EQ(QStringLiteral("2026-03-02"), store.value(HistoryKey));
    const auto rows = db().rows(QStringLiteral("select hardno, funckey, hisdate, histime from TEHistory order by num"));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(QStringLiteral("1"), rows[0].text(QStringLiteral("hardno")));
    EXPECT_EQ(16, rows[0].integer(QStringLiteral("funckey")));
    EXPECT_EQ(QStringLiteral("23:59:59"), rows[1].text(QStringLiteral("histime")));
    EXPECT_EQ(19, rows[1].integer(QStringLiteral("funckey")));

    // The next download starts where this one ended: the records of its first day come again
    // and are kept once.
    const DownloadOutcome again = DownloadAccessLogs(QDate(2026, 3, 2), QDate(2026, 3, 3), 0);
    EXPECT_EQ((std::tuple{again.count, again.ofKind, again.stored}), (std::tuple{2, 2, 1}));
    EXPECT_EQ(3, count(QStringLiteral("select count(*) from TEHistory")));
}

TEST_F(PorticoTransport, NodeReadinessFollowsStatusAndExtension)
{
    startServer(QStringLiteral(R"([{"id": 1, "status": 0, "statusExt": 1}, {"id": 2, "status": 0, "statusExt": 2},
                                   {"id": 3, "status": 8}, {"id": 4, "status": 3}])"));
    ASSERT_TRUE(ConnectServer());
    EXPECT_TRUE(IsNodeReady(1));
    EXPECT_FALSE(IsNodeReady(2));
    EXPECT_TRUE(IsNodeReady(3));
    EXPECT_FALSE(IsNodeReady(4));
    EXPECT_FALSE(IsNodeReady(99));
    EXPECT_EQ(QStringLiteral("단말기가 정상적으로 연결 되어 있지 않습니다."), modDevice_50_2::CheckNodes());
}

TEST_F(PorticoTransport, MealDownloadWindowConnectsStoresAndRunsTheMealProcessor)
{
    startServer(QStringLiteral(R"([{"id": 3, "status": 0}])"), QStringLiteral("{}"), true,
                QStringLiteral(R"([{"node": 3, "time": "2006-02-01 12:00:00", "user": "1001", "key": 2}])"));
    modTransper_Att::SaveTerminal(QStringLiteral("3"), QStringLiteral("식당"), 1);
    modTransper_Att::SaveTerminal(QStringLiteral("3"), QStringLiteral("식당"), 1);
    modMain::Today = QStringLiteral("2006-03-15");
    int processed = -1;
    desk::SetMealProcessor([&](desk::ProgressSink &, int type) { processed = type; });

    modMain::PopupArg = QStringLiteral("1");
    frmLFileDataDown_50 window;
    EXPECT_EQ(QStringLiteral("식수 인증기록 내려받기"), window.windowTitle());
    EXPECT_EQ(QDate(2006, 1, 1), child<QDateEdit>(&window, QStringLiteral("dtInsDate"))->date());
    platform::testing::grabToPng(&window, QStringLiteral("frmLFileDataDown_50"));
    prompts().answer(true);
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();   // not connected yet: connects first
    desk::SetMealProcessor(nullptr);
    EXPECT_EQ(1, window.recordCount());
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEHistory where btype=1 and funckey=17 and hardno='3'")));
    EXPECT_EQ(1, processed);
    EXPECT_EQ(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
              platform::settings::UserStore(modMain::ProductName).value(HistoryKey));

    // The same period again: the punch comes once more, is kept once, and the window says so.
    child<QDateEdit>(&window, QStringLiteral("dtInsDate"))->setDate(QDate(2006, 1, 1));
    prompts().clear();
    prompts().answer(true);
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("단말기에서 로그기록[1]을 가져왔고 그 중 새 기록은 0건입니다. ")))
        << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEHistory")));
}

TEST_F(PorticoTransport, LoadWindowWithoutAServerOnlyOffersToStartIt)
{
    startServer(ThreeNodes);
    m_server.stop();   // nothing listens on the port any more
    prompts().setDefaultAnswer(false);
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(QStringList{ReconnectQuestion}, prompts().texts());
    EXPECT_EQ(0, m_started);
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));
}

} // namespace
