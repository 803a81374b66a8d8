// What a login to the Portico server gives, against what Horadesk gives the same number: rights
// lowered in Horadesk reach the server in the same step, each level does there what its menus
// give it, and a password goes only to an address an all-rights administrator confirmed.
#include "porticowindows/tests/network_fixture.h"

#include "desk/codes/modAdminData.h"
#include "desk/codes/ui/frmEManager.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "core/ui/frmLPwdChg.h"
#include "core/ui/frmSystem.h"
#include "desk/employees/modEmpData.h"
#include "desk/employees/modEmpRetire.h"
#include "desk/terminals/ui/porticoUserSync.h"
#include "porticowindows/modServerUser.h"
#include "porticowindows/ui/register.h"
#include "enrol/network/ui/frmDeviceFinger_50.h"
#include "porticowindows/ui/frmDeviceSync_51.h"
#include "ptserver/testing/impostor.h"
#include "terminals/history.h"
#include "platform/settings/settings.h"
#include "platform/testing/typing.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace modDevice_50_1;
using porticoUserSync::PorticoUserSync;
using networktest::NetworkFixture;

const QString AllRights = modTransper_Att::AllRightsLevel;

// What a login of one number gets from the server, asked over a link of its own.
enum class ServerLogin { Nobody, LogReader, UserManager, Administrator };

std::ostream &operator<<(std::ostream &os, ServerLogin login)
{
    const char *names[] = {"Nobody", "LogReader", "UserManager", "Administrator"};
    return os << names[int(login)];
}

class ServerRights : public NetworkFixture {
protected:
    // 5003, a lower administrator, changes his password 4321 to 8765 while the server is away: the
    // change waits in the file, and his run keeps 4321 for the server.
    void changeOwnPasswordWithTheServerAway();

    void SetUp() override
    {
        NetworkFixture::SetUp();
        installServerCarry();
        m_previousSync = modEmpRetire::setTerminalUserSync(std::make_unique<PorticoUserSync>(nullptr));
        SetServerStarter([] { return true; });
        db().exec(QStringLiteral("delete from TMaster"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("전체"), AllRights,
                                             QStringLiteral("1234"), QStringLiteral("2020-01-01"));
        db().exec(QStringLiteral("delete from TServerCarry"));   // the server's own administrator already
    }
    void TearDown() override
    {
        modServerCarry::SetCarrier({});
        modEmpRetire::setTerminalUserSync(std::move(m_previousSync));
        SetServerStarter({});
        NetworkFixture::TearDown();
    }

    // A server whose administrator 900 (1234) and one node, registered in Horadesk as an
    // attendance terminal, with one punch of 1001 in March 2024.
    void startWithLogs()
    {
        const QString state = QStringLiteral(R"({"settings": {"fingersPerUser": 2, "userIdLength": 4},
            "users": [{"id": "900", "name": "관리자", "level": 1, "password": "1234"}],
            "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {}}],
            "logs": [{"node": 1, "time": "2024-03-01 08:00:00", "user": "1001", "key": 1}]})");
        ASSERT_TRUE(m_server.startWithState(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path(), state))
            << m_server.errorText().toStdString();
        desktest::useLocalServer(m_server.port(), m_server.fingerprint());
        registerTerminal(1, modTransper_Att::KindAttendance);
    }
    static void registerTerminal(int node, int kind)
    {
        modMain::DbConn().exec(QStringLiteral("delete from TMechine where code=?1"), {QString::number(node)});
        modMain::DbConn().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values(?1,?1,?2,'50')"),
                               {QString::number(node), kind});
    }
    // Starts the server again on the state it kept.
    void restartServer()
    {
        ASSERT_TRUE(m_server.start(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path()))
            << m_server.errorText().toStdString();
        desktest::useLocalServer(m_server.port(), m_server.fingerprint());
    }
    // Stops the server and starts it again on the state it kept, answering each operation of
    // faults (a JSON object: operation -> error number; {} for none) with its error.
    void restartServerWithFaults(const QString &faults)
    {
        m_server.stop();
        QFile file(m_serverHome.path() + QStringLiteral("/SERVER/ptserver.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        state.insert(QStringLiteral("faults"), QJsonDocument::fromJson(faults.toUtf8()).object());
        QString error;
        ASSERT_TRUE(portico::writeServerState(m_serverHome.path(), QString::fromUtf8(QJsonDocument(state).toJson()),
                                              &error))
            << error.toStdString();
        restartServer();
    }
    // A person who is an administrator of level in Horadesk (and an employee, unless Horadesk is
    // to know him by his administrator row alone) and a user of serverLevel on the server, both
    // with password: below level 1 with the marks his level gives, at level 1 as made outside
    // Horadesk's roads.
    void addPerson(const QString &empid, const QString &level, int serverLevel, const QString &password,
                   bool employee = true)
    {
        if (employee)
            addEmployee(empid, QStringLiteral("관리자") + empid);
        modTransper_Att::InsertAdministrator(modMain::CompCode, empid, QStringLiteral("관리자") + empid, level, password,
                                             QStringLiteral("2020-01-01"));
        // The server gets him below as the test plants him there, not by the carry of his new row.
        db().exec(QStringLiteral("delete from TServerCarry where empid=?1"), {empid});
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        connect();
        addServerUser(empid, serverLevel, password);
        if (serverLevel != 1) {
            ASSERT_TRUE(CarryRightsOf(empid).ok);
        }
        ReleaseServerObjects();
    }
    // Adds empid to the server over the client logged in, as a client that is not Horadesk would:
    // of level, with password, and the marks given.
    void addServerUser(const QString &empid, int level, const QString &password, bool logReader = false,
                       bool userManager = false)
    {
        portico::User user;
        user.id = empid;
        user.name = QStringLiteral("관리자") + empid;
        user.level = level;
        user.password = password;
        user.logReader = logReader;
        user.logNodes = logReader ? std::vector<int>{1} : std::vector<int>{};
        user.userManager = userManager;
        server().addUser(user);
        ASSERT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
    }
    static void actAs(const QString &empid, const QString &password)
    {
        ReleaseServerObjects();
        modMain::UserId = empid;
        modMain::UserPwd = password;
    }
    ServerLogin serverLogin(const QString &empid, const QString &password)
    {
        portico::TcpClient raw(3000);
        raw.setServerKey(m_server.fingerprint());
        raw.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        raw.login(empid, password, 2);
        if (raw.loginState() != 1)
            return ServerLogin::Nobody;
        raw.readNodeSettings(1, portico::NodePart::Options);
        if (raw.lastError() == 0)
            return ServerLogin::Administrator;
        raw.users();
        if (raw.lastError() == 0)
            return ServerLogin::UserManager;
        raw.logs(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
        return raw.lastError() == 0 ? ServerLogin::LogReader : ServerLogin::Nobody;
    }
    // The nodes whose punches of March 2024 the login of empid gets from the server, asked over a
    // link of its own; nothing when he does not log in or is refused the logs.
    std::optional<std::vector<int>> nodesRead(const QString &empid, const QString &password)
    {
        portico::TcpClient raw(3000);
        raw.setServerKey(m_server.fingerprint());
        raw.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        raw.login(empid, password, 2);
        if (raw.loginState() != 1)
            return std::nullopt;
        const auto logs = raw.logs(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        if (raw.lastError() != 0)
            return std::nullopt;
        std::vector<int> nodes;
        for (const portico::LogRecord &record : logs)
            nodes.push_back(record.nodeId);
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        return nodes;
    }
    QString horadeskLevel(const QString &empid)
    {
        return modTransper_Att::CurrentLevel(db(), empid, today());
    }

    std::unique_ptr<modEmpRetire::TerminalUserSync> m_previousSync;
};

// The next connect's question for the password the server still holds, answered as a person does:
// the password typed and 확인 clicked, or 취소 for an empty answer. asked, when given, is set once
// the question was shown.
void answerServerPassword(const QString &answer, bool *asked = nullptr)
{
    platform::testing::whenShown("frmServerPwd", [answer, asked](QWidget *question) {
        if (asked)
            *asked = true;
        EXPECT_TRUE(platform::testing::labelsShowWhole(question));
        if (answer.isEmpty()) {
            platform::testing::clickButton(question->findChild<QPushButton *>(QStringLiteral("cmdCancel")));
            return;
        }
        platform::testing::typeKeys(question->findChild<QLineEdit *>(QStringLiteral("txtOldPwd")), answer);
        platform::testing::clickButton(question->findChild<QPushButton *>(QStringLiteral("cmdOK")));
    });
}

// The program ends and starts again: nothing of the run is left but the data file.
void restartProgram()
{
    ReleaseServerObjects();
    ForgetServerPasswords();
}

// 관리자 관리 shown, with empid picked from its list.
void pickAdministrator(frmEManager &w, const QString &empid)
{
    w.show();
    auto *grid = w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"));
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(2, row) == empid)
            emit grid->clickedAt(3, row);
    ASSERT_EQ(w.findChild<QLineEdit *>(QStringLiteral("txtEmpID"))->text(), empid);
}

// 관리자 관리 driven as a person does: the administrator picked from the list, his level chosen
// (or the delete button), the question answered Yes.
void manage(const QString &empid, const QString &levelName)
{
    frmEManager w;
    pickAdministrator(w, empid);
    if (::testing::Test::HasFatalFailure())
        return;
    if (levelName.isEmpty()) {
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton);
        return;
    }
    auto *level = w.findChild<QComboBox *>(QStringLiteral("cmbAdmin"));
    level->setCurrentIndex(level->findText(levelName));
    ASSERT_EQ(level->currentText(), levelName);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
}

// Horaenrol's model-50 window, opened by the acting administrator (it connects at load), with
// empid's row loaded; then serverGoes, as the server may go while the window is open.
void openEnrolWindow(frmDeviceFinger_50 &w, const QString &empid, const std::function<void()> &serverGoes)
{
    w.show();
    int row = 0;
    for (int r = 1; r <= w.fpSpread1->maxRows(); ++r)
        if (w.fpSpread1->text(2, r) == empid)
            row = r;
    ASSERT_NE(row, 0);
    serverGoes();
    w.GetData(row);
}

// The model-50 window's save of empid at level (1 관리자, 2 사용자) with password authentication,
// as a person does it.
void enrolSaveWithPassword(const QString &empid, int level, const QString &password,
                           const std::function<void()> &serverGoes)
{
    frmDeviceFinger_50 w;
    openEnrolWindow(w, empid, serverGoes);
    w.cmbInsert1->setCurrentIndex(w.cmbInsert1->findData(level));
    w.cmbInsert2->setCurrentIndex(1);
    for (int box : {0, 1, 2})
        w.chkAuthType[box]->setChecked(box == 1);
    for (QLineEdit *box : {w.txtAuthType[0], w.txtAuthType[1]}) {
        box->clear();
        platform::testing::typeKeys(box, password);
    }
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
}

void enrolSaveAsUser(const QString &empid, const QString &password, const std::function<void()> &serverGoes)
{
    enrolSaveWithPassword(empid, 2, password, serverGoes);
}

void enrolSaveAsAdministrator(const QString &empid, const QString &password)
{
    enrolSaveWithPassword(empid, 1, password, [] {});
}

// The model-50 window's retire of empid on day.
void enrolRetire(const QString &empid, const QDate &day, const std::function<void()> &serverGoes)
{
    frmDeviceFinger_50 w;
    openEnrolWindow(w, empid, serverGoes);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    emit w.MonthView1->clicked(day);
}

struct LoweringRoad {
    const char *name;
    const char *was;             // his Horadesk level before: all rights (the server's administrator)
                                 // or 근태관리자 (a log reader there)
    bool employee;               // an employee too; else Horadesk knows him by his administrator row alone
    // The road, taken by the all-rights administrator 900; serverGoes once its window is open.
    std::function<void(const std::function<void()> &serverGoes)> take;
    QString levelAfter;          // his Horadesk level once the road went through
    ServerLogin loginAfter;      // what his server login then gives
    bool waitsForTheServer;      // the road does nothing while the server cannot be reached
};

// Every window that lowers or withdraws, with the server up and down: right after it his own
// server login gives him no more than Horadesk now does. A road that went through while the
// server was down said so, the server kept the old rights until the next all-rights connect, and
// that connect lowered them, whatever Horadesk still holds of the number.
TEST_F(ServerRights, ALoweringReachesTheServerInTheSameStep)
{
    const QString who = QStringLiteral("9001");
    const QString password = QStringLiteral("4321");
    const QDate later = QDate::currentDate().addDays(30);
    const auto retireOn = [&](const QDate &day) {
        return [&, day](const std::function<void()> &serverGoes) {
            serverGoes();
            modEmpRetire::retireEmployee(day == QDate::currentDate() ? modEmpRetire::Origin::List
                                                                      : modEmpRetire::Origin::Detail,
                                         who, QStringLiteral("2020-01-01"), modError::DateText(day),
                                         QStringLiteral("900"), modMain::DeviceCode);
        };
    };
    const std::vector<LoweringRoad> roads{
        {"관리자 관리 to 근태관리자", "E05001", false,
         [&](auto goes) { goes(); manage(who, QStringLiteral("근태관리자")); }, QStringLiteral("E05003"),
         ServerLogin::LogReader, false},
        {"관리자 관리 to 인사관리자", "E05001", false,
         [&](auto goes) { goes(); manage(who, QStringLiteral("인사관리자")); }, QStringLiteral("E05002"),
         ServerLogin::UserManager, false},
        {"관리자 관리 to 급여관리자", "E05001", false,
         [&](auto goes) { goes(); manage(who, QStringLiteral("급여관리자")); }, QStringLiteral("E05004"),
         ServerLogin::LogReader, false},
        {"관리자 관리 delete", "E05001", false, [&](auto goes) { goes(); manage(who, QString()); }, QString(),
         ServerLogin::Nobody, false},
        {"관리자 관리 delete of a 근태관리자", "E05003", false, [&](auto goes) { goes(); manage(who, QString()); },
         QString(), ServerLogin::Nobody, false},
        {"사원정보관리 retire", "E05001", true, retireOn(QDate::currentDate()), QString(), ServerLogin::Nobody, true},
        {"사원정보관리 retire of a 근태관리자 on a later day", "E05003", true, retireOn(later), QString(),
         ServerLogin::Nobody, true},
        {"사원정보관리 delete", "E05001", true,
         [&](auto goes) {
             goes();
             modEmpRetire::deleteEmployee(who, QStringLiteral("900"), modMain::DeviceCode);
         },
         QString(), ServerLogin::Nobody, true},
        {"model-50 window save of a 근태관리자 as 사용자", "E05003", true,
         [&](auto goes) { enrolSaveAsUser(who, password, goes); }, QString(), ServerLogin::Nobody, true},
        {"model-50 window retire of a 근태관리자 on a later day", "E05003", true,
         [&](auto goes) { enrolRetire(who, later, goes); }, QString(), ServerLogin::Nobody, true},
    };
    for (const LoweringRoad &road : roads)
        for (const bool reachable : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (reachable ? ", server up" : ", server down"));
            db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
            db().exec(QStringLiteral("delete from Temp"));
            db().exec(QStringLiteral("delete from TServerCarry"));
            startWithLogs();
            const QString was = QString::fromLatin1(road.was);
            addPerson(who, was, was == AllRights ? 1 : 2, password, road.employee);
            const ServerLogin before = was == AllRights ? ServerLogin::Administrator : ServerLogin::LogReader;
            ASSERT_EQ(serverLogin(who, password), before);
            actAs(QStringLiteral("900"), QStringLiteral("1234"));
            prompts().clear();
            prompts().setDefaultAnswer(true);

            road.take([&] {
                if (!reachable)
                    m_server.stop();
            });

            if (reachable) {
                EXPECT_EQ(horadeskLevel(who), road.levelAfter);
                EXPECT_EQ(serverLogin(who, password), road.loginAfter);
            } else if (road.waitsForTheServer) {
                EXPECT_EQ(horadeskLevel(who), was) << "nothing changed anywhere";
                restartServer();
                EXPECT_EQ(serverLogin(who, password), before);
            } else {
                EXPECT_EQ(horadeskLevel(who), road.levelAfter);
                EXPECT_TRUE(prompts().texts().contains(RightsNotCarriedText(who))) << prompts().texts().join(u'|').toStdString();
                restartServer();
                EXPECT_EQ(serverLogin(who, password), before) << "until the next connect";
                actAs(QStringLiteral("900"), QStringLiteral("1234"));
                prompts().clear();
                connect();
                EXPECT_EQ(serverLogin(who, password), road.loginAfter);
                EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
                EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0) << "carried, and kept still";
            }
            ReleaseServerObjects();
            m_server.stop();
        }
}

// 관리자 관리's new entry made as a person makes it: number, password and name typed, the level
// chosen, saved by a click (the question answered Yes).
void addInWindow(const QString &empid, const QString &password, const QString &levelName)
{
    frmEManager w;
    w.show();
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtEmpID")), empid);
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtEmpCd")), password);
    platform::testing::pasteKeys(w.findChild<QLineEdit *>(QStringLiteral("txtName")), QStringLiteral("관리자") + empid);
    auto *level = w.findChild<QComboBox *>(QStringLiteral("cmbAdmin"));
    level->setCurrentIndex(level->findText(levelName));
    ASSERT_EQ(level->currentText(), levelName);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
}

// A 근태관리자 or 식수관리자 made in 관리자 관리 gets the server account his level needs, with his
// Horadesk password: at the save, or, when the server is away, at the next all-rights connect;
// till then his refused download names what an all-rights administrator is to do. A download
// refused because the address in the settings waits for confirmation names that address.
TEST_F(ServerRights, AnAdministratorMadeInTheAdministratorWindowGetsTheServerAccountHisLevelNeeds)
{
    startWithLogs();
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    addInWindow(QStringLiteral("5005"), QStringLiteral("5555"), QStringLiteral("식수관리자"));
    EXPECT_EQ(serverLogin(QStringLiteral("5005"), QStringLiteral("5555")), ServerLogin::LogReader);

    ReleaseServerObjects();
    m_server.stop();
    prompts().clear();
    addInWindow(QStringLiteral("5003"), QStringLiteral("6666"), QStringLiteral("근태관리자"));
    EXPECT_TRUE(prompts().texts().contains(RightsNotCarriedText(QStringLiteral("5003"))));
    restartServer();
    actAs(QStringLiteral("5003"), QStringLiteral("6666"));
    // A change of his number waits: he is asked for a password the server may still hold, and
    // having none he cancels, which is told as the refusal it answered.
    answerServerPassword(QString());
    EXPECT_FALSE(ConnectServer(ServerWork::Logs));
    EXPECT_EQ(prompts().lastText(), LogReaderRefusedText);

    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    // The server's one terminal is an attendance terminal: the 식수관리자 reads none of its punches.
    const struct {
        const char *empid, *password;
        int punches;
    } made[] = {{"5003", "6666", 1}, {"5005", "5555", 0}};
    for (const auto &m : made) {
        SCOPED_TRACE(m.empid);
        actAs(QLatin1String(m.empid), QLatin1String(m.password));
        ASSERT_TRUE(EnsureConnected(ServerWork::Logs)) << prompts().lastText().toStdString();
        EXPECT_EQ(m.punches, DownloadAccessLogs(QDate(2024, 3, 1), QDate(2024, 3, 1), 0).count);
    }

    // 서버설정 names the server's port, the confirmed address another where nothing answers.
    const QString live = QString::number(m_server.port());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    const QString dead = QString::number(ntohs(address.sin_port));
    modError::ConfirmServerAddress({QStringLiteral("127.0.0.1"), dead});
    actAs(QStringLiteral("5003"), QStringLiteral("6666"));
    prompts().clear();
    EXPECT_FALSE(ConnectServer(ServerWork::Logs));
    EXPECT_EQ(prompts().texts(), QStringList{AddressAwaitsConfirmationText(QStringLiteral("127.0.0.1"), live,
                                                                          QStringLiteral("127.0.0.1"), dead)});
}

struct LevelLogin {
    const char *empid, *level, *levelName;
    ServerLogin login;   // what the level's server login gives
};

// No server login takes the default PIN, which everybody knows. On model 50 관리자 관리 asks every
// level that logs in to the server for a password of its own, all rights too (whom the server may
// hold as its administrator): an empty box and 7395 are refused and nothing is saved. A row that
// holds the default PIN all the same (saved so by an earlier build, whose carry gave it a mark)
// loses its mark at the next all-rights connect.
TEST_F(ServerRights, NoServerLoginTakesTheDefaultPin)
{
    startWithLogs();
    const LevelLogin levels[] = {{"5002", "E05002", "인사관리자", ServerLogin::UserManager},
                                 {"5003", "E05003", "근태관리자", ServerLogin::LogReader},
                                 {"5004", "E05004", "급여관리자", ServerLogin::LogReader},
                                 {"5005", "E05005", "식수관리자", ServerLogin::LogReader}};
    const LevelLogin allRights{"5001", "E05001", "전체관리자", ServerLogin::Administrator};
    std::vector<LevelLogin> saved(std::begin(levels), std::end(levels));
    saved.push_back(allRights);
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    for (const LevelLogin &l : saved)
        for (const QString &typed : {QString(), modHyDroc::DefaultPin}) {
            const QString empid = QLatin1String(l.empid);
            SCOPED_TRACE(std::string(l.level) + " typed '" + typed.toStdString() + "'");
            prompts().clear();
            addInWindow(empid, typed, QString::fromUtf8(l.levelName));
            EXPECT_EQ(prompts().texts(), QStringList{typed.isEmpty() ? modAdminData::ServerPasswordText
                                                                     : modHyDroc::DefaultPinText});
            EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid=?1"), {empid}), 0);
            EXPECT_EQ(serverLogin(empid, modHyDroc::DefaultPin), ServerLogin::Nobody);
        }

    // Rows an earlier build stored with the default PIN, whom the server holds as plain terminal
    // users with it: the all-rights connect gives none of them a login, and the server takes no
    // login with that PIN from any client.
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    for (const LevelLogin &l : levels) {
        const QString empid = QLatin1String(l.empid);
        modTransper_Att::InsertAdministrator(modMain::CompCode, empid, QStringLiteral("관리자") + empid,
                                             QLatin1String(l.level), QString(), QStringLiteral("2020-01-01"));
        addServerUser(empid, 2, modHyDroc::DefaultPin);
        portico::User marked = server().loadUser(empid);
        const bool manager = l.login == ServerLogin::UserManager;
        marked.password = modHyDroc::DefaultPin;
        marked.logReader = !manager;
        marked.logNodes = manager ? std::vector<int>{} : std::vector<int>{1};
        marked.userManager = manager;
        server().modifyUser(marked);
        EXPECT_NE(0, server().lastError()) << l.level;
    }
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    for (const LevelLogin &l : levels)
        EXPECT_EQ(serverLogin(QLatin1String(l.empid), modHyDroc::DefaultPin), ServerLogin::Nobody) << l.level;
}

// 암호 변경 typed as a person does it, answered Yes.
void changeOwnPassword(const QString &oldPassword, const QString &newPassword)
{
    frmLPwdChg w;
    w.show();
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtOldPwd")), oldPassword);
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtNewPwd")), newPassword);
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtPwdCon")), newPassword);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
}

void ServerRights::changeOwnPasswordWithTheServerAway()
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("4321"));
    actAs(QStringLiteral("5003"), QStringLiteral("4321"));
    prompts().setDefaultAnswer(true);
    m_server.stop();
    changeOwnPassword(QStringLiteral("4321"), QStringLiteral("8765"));
}

enum class Carried { AtOnce, ByTheNextAllRightsConnect, ByHisConnectAfterARestart };

std::ostream &operator<<(std::ostream &os, Carried carried)
{
    const char *names[] = {"at once", "by the next all-rights connect", "by his connect after a restart"};
    return os << names[int(carried)];
}

struct OwnChange {
    const char *empid, *level;
    ServerLogin login;   // what his server login gives, before the change and after it
    ServerWork work;     // what his own connect is for
    Carried carried;
};

// 암호 변경 reaches the server: from then on the old password is refused there and the new one logs
// in with his rights. While the server can be reached the change goes at once, for a lower
// administrator too, who logs in with the password the server still holds and sets his new one
// himself. While it is away the change waits in the file and he is told so; the next all-rights
// connect carries it, and so does his own connect after the program started again, which asks him
// once for the password the server still holds. From then on his connects ask nothing.
TEST_F(ServerRights, APasswordChangeReachesTheServer)
{
    const OwnChange cases[] = {
        {"9001", "E05001", ServerLogin::Administrator, ServerWork::Setup, Carried::AtOnce},
        {"9001", "E05001", ServerLogin::Administrator, ServerWork::Setup, Carried::ByTheNextAllRightsConnect},
        {"9001", "E05001", ServerLogin::Administrator, ServerWork::Setup, Carried::ByHisConnectAfterARestart},
        {"5003", "E05003", ServerLogin::LogReader, ServerWork::Logs, Carried::AtOnce},
        {"5003", "E05003", ServerLogin::LogReader, ServerWork::Logs, Carried::ByTheNextAllRightsConnect},
        {"5003", "E05003", ServerLogin::LogReader, ServerWork::Logs, Carried::ByHisConnectAfterARestart},
        {"5002", "E05002", ServerLogin::UserManager, ServerWork::Users, Carried::AtOnce},
        {"5002", "E05002", ServerLogin::UserManager, ServerWork::Users, Carried::ByHisConnectAfterARestart},
    };
    const QString before = QStringLiteral("4321"), after = QStringLiteral("8765");
    for (const OwnChange &c : cases) {
        const QString empid = QLatin1String(c.empid);
        const bool allRights = QLatin1String(c.level) == AllRights;
        const bool atOnce = c.carried == Carried::AtOnce;
        std::ostringstream trace;
        trace << c.level << ", " << c.carried;
        SCOPED_TRACE(trace.str());
        db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
        db().exec(QStringLiteral("delete from Temp"));
        db().exec(QStringLiteral("delete from TServerCarry"));
        startWithLogs();
        addPerson(empid, QLatin1String(c.level), allRights ? 1 : 2, before);
        actAs(empid, before);
        prompts().clear();
        prompts().setDefaultAnswer(true);
        if (!atOnce)
            m_server.stop();

        changeOwnPassword(before, after);

        EXPECT_EQ(modAdminData::Load(db(), empid)->password, after);
        EXPECT_EQ(modMain::UserPwd, after) << "his login follows";
        EXPECT_EQ(prompts().texts().contains(RightsNotCarriedText(empid)), !atOnce)
            << prompts().texts().join(u'|').toStdString();
        if (!atOnce) {
            restartServer();
            EXPECT_EQ(serverLogin(empid, before), c.login) << "till it is carried";
            if (c.carried == Carried::ByTheNextAllRightsConnect) {
                actAs(QStringLiteral("900"), QStringLiteral("1234"));
                connect();
            } else {
                restartProgram();
                actAs(empid, after);
                bool asked = false;
                answerServerPassword(before, &asked);
                ASSERT_TRUE(EnsureConnected(c.work)) << prompts().texts().join(u'|').toStdString();
                EXPECT_TRUE(asked);
            }
        }
        EXPECT_EQ(serverLogin(empid, before), ServerLogin::Nobody);
        EXPECT_EQ(serverLogin(empid, after), c.login);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
        restartProgram();
        actAs(empid, after);
        prompts().clear();
        EXPECT_TRUE(EnsureConnected(c.work)) << prompts().texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
        restartProgram();
        m_server.stop();
    }
}

// The question of a refused connect turned down: a wrong answer is told as a refused password, a
// cancel as the refusal it answered. Neither changes anything: the server keeps the old password
// and the change waits in the file.
TEST_F(ServerRights, AConnectsQuestionTurnedDownChangesNothing)
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("4321"));
    actAs(QStringLiteral("5003"), QStringLiteral("4321"));
    modServerCarry::SetCarrier({});   // the program ends before its carry
    changeOwnPassword(QStringLiteral("4321"), QStringLiteral("8765"));
    const struct {
        const char *answer;
        QString told;
    } answers[] = {{"1111", PasswordRefusedText}, {"", LogReaderRefusedText}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.answer);
        restartProgram();
        actAs(QStringLiteral("5003"), QStringLiteral("8765"));
        prompts().clear();
        bool asked = false;
        answerServerPassword(QLatin1String(a.answer), &asked);
        EXPECT_FALSE(ConnectServer(ServerWork::Logs));
        EXPECT_TRUE(asked);
        EXPECT_EQ(prompts().texts(), QStringList{a.told});
        EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='5003'")), 1);
        EXPECT_EQ(serverLogin(QStringLiteral("5003"), QStringLiteral("4321")), ServerLogin::LogReader);
    }
}

// Another PC carried his change while this run still held the password the server had before: his
// next connect finds the old one refused and logs in with the new one, and from then on his
// connects of the run send the server no password it no longer takes (each would count there as a
// wrong one).
TEST_F(ServerRights, APreviousPasswordAnotherPcCarriedIsTriedNoMore)
{
    changeOwnPasswordWithTheServerAway();
    restartServer();
    {
        // The other PC's all-rights connect: the server takes the new password, the keep ends.
        portico::TcpClient other(3000);
        other.setServerKey(m_server.fingerprint());
        other.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
        other.login(QStringLiteral("900"), QStringLiteral("1234"), 2);
        portico::User user = other.loadUser(QStringLiteral("5003"));
        user.password = QStringLiteral("8765");
        other.modifyUser(user);
        ASSERT_EQ(0, other.lastError()) << other.lastErrorText().toStdString();
        db().exec(QStringLiteral("delete from TServerCarry where empid='5003'"));
    }
    struct CountingClient : portico::TcpClient {
        explicit CountingClient(QStringList *tried) : TcpClient(3000), m_tried(tried) {}
        void login(const QString &userId, const QString &password, int mode) override
        {
            *m_tried << password;
            TcpClient::login(userId, password, mode);
        }
        QStringList *m_tried;
    };
    QStringList tried;
    SetClientFactory([&tried] { return std::make_unique<CountingClient>(&tried); });
    for (int connect = 1; connect <= 2; ++connect) {
        actAs(QStringLiteral("5003"), QStringLiteral("8765"));
        prompts().clear();
        ASSERT_TRUE(EnsureConnected(ServerWork::Logs)) << prompts().texts().join(u'|').toStdString();
        EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
    }
    EXPECT_EQ(tried, (QStringList{QStringLiteral("4321"), QStringLiteral("8765"), QStringLiteral("8765")}));
}

// 관리자 관리 saving the logged-in administrator's own row with a new password: his login follows it
// as after 암호 변경 (the program-wide password and the saved LogPW), and the server takes it with
// the password it still holds for him: at once, or, while it is away, at his next connect of the
// run, which logs in with that password and asks nothing.
TEST_F(ServerRights, TheAdministratorWindowOnOnesOwnRowChangesTheLoginThereToo)
{
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "server up" : "server down");
        db().exec(QStringLiteral("delete from TServerCarry"));
        db().exec(QStringLiteral("update TMaster set empcd=?1 where empid='900'"),
                  {modHyDroc::EncodeText(QStringLiteral("1234"), modHyDroc::PasswordKey)});
        startWithLogs();
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        prompts().clear();
        prompts().setDefaultAnswer(true);
        if (!reachable)
            m_server.stop();
        {
            frmEManager w;
            pickAdministrator(w, QStringLiteral("900"));
            platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtEmpCd")), QStringLiteral("2468"));
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        }
        EXPECT_EQ(modAdminData::Load(db(), QStringLiteral("900"))->password, QStringLiteral("2468"));
        EXPECT_EQ(modMain::UserPwd, QStringLiteral("2468"));
        EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("LogPW")), QStringLiteral("2468"));
        EXPECT_EQ(prompts().texts().contains(RightsNotCarriedText(QStringLiteral("900"))), !reachable)
            << prompts().texts().join(u'|').toStdString();
        if (!reachable) {
            restartServer();
            EXPECT_EQ(serverLogin(QStringLiteral("900"), QStringLiteral("1234")), ServerLogin::Administrator);
            ReleaseServerObjects();
            prompts().clear();
            ASSERT_TRUE(EnsureConnected(ServerWork::Setup)) << prompts().texts().join(u'|').toStdString();
            EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
        }
        EXPECT_EQ(serverLogin(QStringLiteral("900"), QStringLiteral("1234")), ServerLogin::Nobody);
        EXPECT_EQ(serverLogin(QStringLiteral("900"), QStringLiteral("2468")), ServerLogin::Administrator);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
        restartProgram();
        m_server.stop();
    }
}

// Horadesk gives a mark only with the password it holds for the number: a 근태관리자 whom a user
// manager registered on the server with a password of his own reads the logs with his Horadesk
// password after the next all-rights connect, and the planted one logs in nobody; a row awaiting
// its password gets no mark at all.
TEST_F(ServerRights, AMarkGoesToTheServerOnlyWithTheHoradeskPassword)
{
    startWithLogs();
    addPerson(QStringLiteral("5002"), QStringLiteral("E05002"), 2, QStringLiteral("5555"));
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("5003"), QStringLiteral("근태"),
                                         QStringLiteral("E05003"), QStringLiteral("6666"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertImportedAdministrator(modMain::CompCode, QStringLiteral("5004"), QStringLiteral("가져옴"),
                                                 QStringLiteral("E05003"), QStringLiteral("2020-01-01"));
    actAs(QStringLiteral("5002"), QStringLiteral("5555"));
    ASSERT_TRUE(EnsureConnected(ServerWork::Users));
    for (const char *empid : {"5003", "5004"}) {
        portico::User planted;
        planted.id = QLatin1String(empid);
        planted.name = QStringLiteral("심은");
        planted.password = QStringLiteral("9999");
        server().addUser(planted);
        ASSERT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
    }

    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    EXPECT_EQ(serverLogin(QStringLiteral("5003"), QStringLiteral("9999")), ServerLogin::Nobody);
    EXPECT_EQ(serverLogin(QStringLiteral("5003"), QStringLiteral("6666")), ServerLogin::LogReader);
    // Neither the planted password nor what the awaiting row stores (the marker, the default PIN
    // it stands for) opens a login.
    const QString marker = modHyDroc::DecodeText(modTransper_Att::AwaitingPasswordCode(), modHyDroc::PasswordKey);
    for (const QString &password : {QStringLiteral("9999"), modHyDroc::DefaultPin, marker})
        EXPECT_EQ(serverLogin(QStringLiteral("5004"), password), ServerLogin::Nobody) << password.toStdString();
}

// A withdrawal whose carry loses the link after the connect (the read of the user fails) is told
// as not carried and kept in the file, though Horadesk no longer knows the number; the next
// all-rights connect carries it.
TEST_F(ServerRights, AWithdrawalWhoseCarryLostTheLinkIsKeptUntilTheNextConnect)
{
    const QString who = QStringLiteral("9001");
    startWithLogs();
    addPerson(who, AllRights, 1, QStringLiteral("4321"), false);
    restartServerWithFaults(QStringLiteral(R"({"loadUser": %1})").arg(portico::ErrLinkBroken));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    prompts().clear();
    manage(who, QString());
    EXPECT_TRUE(prompts().texts().contains(RightsNotCarriedText(who))) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid=?1"), {who}), 1);

    restartServerWithFaults(QStringLiteral("{}"));
    EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Administrator);
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Nobody);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
}

// A save whose carry has to connect first: the connect carries what waits, this change among
// them, and the carry asks the server nothing more. When the server refuses it, the refusal is told
// once, with the note that the change waits in the file.
TEST_F(ServerRights, ACarryThatConnectsFirstCarriesTheChangeOnce)
{
    const QString who = QStringLiteral("9001");
    startWithLogs();
    addPerson(who, AllRights, 1, QStringLiteral("4321"), false);
    restartServerWithFaults(QStringLiteral(R"({"modifyUser": %1})").arg(portico::ErrBadRequest));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().clear();
    prompts().setDefaultAnswer(true);
    manage(who, QStringLiteral("근태관리자"));
    const QStringList told = prompts().texts().mid(1);   // after the save's question
    EXPECT_EQ(told, (QStringList{QStringLiteral("Horadesk의 관리자 권한을 Portico 서버에 반영하지 못하였습니다: 9001 "
                                                "(서버가 요청을 거부하였습니다.)"),
                                 RightsNotCarriedText(who)}))
        << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid=?1"), {who}), 1);
    EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Administrator) << "till it is carried";
}

// A client through which, at every write of a user, another PC keeps a change of that user (as a
// save there would), after the carry read what waits and before it ends the wait.
class KeptMeanwhile : public portico::TcpClient {
public:
    using TcpClient::TcpClient;
    void modifyUser(const portico::User &user) override
    {
        modServerCarry::Keep(modMain::DbConn(), user.id);
        TcpClient::modifyUser(user);
    }
};

struct CarriedRoad {
    const char *name;
    std::function<void()> take;      // by 900, or by 9001 himself for his password
    std::function<void()> carried;   // what the server holds once the change reached it
};

// A change and the keep that carries it to the server are written in one transaction. A keep that
// cannot be written leaves nothing of the change, and the failure is told; a program that ends
// right after the change (no carry follows) leaves the keep, which the next all-rights connect
// carries, though Horadesk may no longer know the number. A carry ends only the wait it read:
// a change kept by another PC meanwhile waits for the next connect.
TEST_F(ServerRights, AChangeIsKeptForTheServerInItsOwnTransaction)
{
    const QString who = QStringLiteral("9001");
    const CarriedRoad roads[] = {
        {"관리자 관리 to 근태관리자", [&] { manage(who, QStringLiteral("근태관리자")); },
         [&] { EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::LogReader); }},
        {"관리자 관리 delete", [&] { manage(who, QString()); },
         [&] { EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Nobody); }},
        {"암호 변경",
         [&] {
             actAs(who, QStringLiteral("4321"));
             changeOwnPassword(QStringLiteral("4321"), QStringLiteral("8765"));
         },
         [&] {
             EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Nobody);
             EXPECT_EQ(serverLogin(who, QStringLiteral("8765")), ServerLogin::Administrator);
         }},
    };
    for (const CarriedRoad &road : roads)
        for (const bool keepFails : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (keepFails ? ", the keep fails" : ", the program ends"));
            db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
            db().exec(QStringLiteral("delete from TServerCarry"));
            startWithLogs();
            addPerson(who, AllRights, 1, QStringLiteral("4321"), false);
            actAs(QStringLiteral("900"), QStringLiteral("1234"));
            prompts().clear();
            prompts().setDefaultAnswer(true);
            if (keepFails) {
                for (const char *when : {"insert", "update"})
                    modMain::DbConn().exec(QStringLiteral("create temp trigger keep_%1 before %1 on TServerCarry "
                                             "begin select raise(abort, 'disk full'); end")
                                  .arg(QLatin1String(when)));
            } else {
                modServerCarry::SetCarrier({});
            }

            road.take();

            if (keepFails) {
                for (const char *when : {"insert", "update"})
                    modMain::DbConn().exec(QStringLiteral("drop trigger keep_%1").arg(QLatin1String(when)));
                EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("다음과 같은 사항으로 인하여 오류가 발생")))
                    << prompts().texts().join(u'|').toStdString();
                const auto row = modAdminData::Load(db(), who);
                ASSERT_TRUE(row);
                EXPECT_EQ(row->level, AllRights);
                EXPECT_EQ(row->password, QStringLiteral("4321"));
                EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
                EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Administrator);
            } else {
                installServerCarry();
                EXPECT_EQ(count(QStringLiteral("select kept from TServerCarry where empid=?1"), {who}), 1);
                actAs(QStringLiteral("900"), QStringLiteral("1234"));
                connect();
                road.carried();
                EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
            }
            ReleaseServerObjects();
            m_server.stop();
        }

    // Another PC keeps a change of 5003 while the connect carries the one it read.
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("5555"));
    modServerCarry::Keep(db(), QStringLiteral("5003"));
    SetClientFactory([] { return std::make_unique<KeptMeanwhile>(3000); });
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='5003'")), 1)
        << "the change kept meanwhile still waits";
    SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
}

// A client that tells, at every login it sends, the number and the password, and through which,
// at the server's answer to a user's setting of his own password, another PC changes what the
// file holds for that user (meanwhile, when given).
class WatchedClient : public portico::TcpClient {
public:
    WatchedClient(QStringList *logins, std::function<void()> meanwhile = {})
        : TcpClient(3000), m_logins(logins), m_meanwhile(std::move(meanwhile))
    {
    }
    void login(const QString &userId, const QString &password, int mode) override
    {
        if (m_logins)
            *m_logins << userId + QLatin1Char(':') + password;
        TcpClient::login(userId, password, mode);
    }
    void setOwnPassword(const QString &password) override
    {
        TcpClient::setOwnPassword(password);
        if (m_meanwhile)
            m_meanwhile();
    }

private:
    QStringList *m_logins;
    std::function<void()> m_meanwhile;
};

QString scrambled(const QString &password) { return modHyDroc::EncodeText(password, modHyDroc::PasswordKey); }

struct MeanwhileCase {
    const char *name;
    const char *otherPc;                  // what another PC writes into 5003's row meanwhile
    QString password;                     // his password once the next all-rights connect carried it
    ServerLogin login;                    // what his server login then gives
};

// His own connect carries the password he changed while the server was away; another PC changes
// his row while the server answers that carry (a new password given in 관리자 관리, a lowering):
// his carry ends only the wait it read, and the other PC's change waits for the next all-rights
// connect, which carries it.
TEST_F(ServerRights, AnOwnPasswordCarryEndsOnlyTheWaitItRead)
{
    const MeanwhileCase cases[] = {
        {"a new password", "update TMaster set empcd=?1 where empid='5003'", QStringLiteral("5678"),
         ServerLogin::LogReader},
        {"a lowering", "update TMaster set admin='E05002' where empid='5003' and ?1 is not null",
         QStringLiteral("8765"), ServerLogin::UserManager},
    };
    for (const MeanwhileCase &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
        db().exec(QStringLiteral("delete from Temp"));
        db().exec(QStringLiteral("delete from TServerCarry"));
        changeOwnPasswordWithTheServerAway();
        restartServer();
        restartProgram();

        SetClientFactory([&c] {
            return std::make_unique<WatchedClient>(nullptr, [&c] {
                modMain::DbConn().exec(QString::fromLatin1(c.otherPc), {scrambled(QStringLiteral("5678"))});
            });
        });
        actAs(QStringLiteral("5003"), QStringLiteral("8765"));
        answerServerPassword(QStringLiteral("4321"));
        ConnectServer(ServerWork::Logs);
        EXPECT_EQ(serverLogin(QStringLiteral("5003"), QStringLiteral("8765")), ServerLogin::LogReader)
            << "his own change carried";
        EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='5003'")), 1)
            << "the other PC's change was dropped";

        SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        connect();
        EXPECT_EQ(serverLogin(QStringLiteral("5003"), c.password), c.login);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
        restartProgram();
        m_server.stop();
    }
}

// Once this PC carried his change of password (by the all-rights connect of another administrator
// of the run, or by his own connect with the password the server still held), his later connects
// of the run log in with his new password alone: the old one would count as a wrong one there.
TEST_F(ServerRights, APreviousPasswordThisPcCarriedIsTriedNoMore)
{
    for (const bool byAllRights : {true, false}) {
        SCOPED_TRACE(byAllRights ? "carried by an all-rights connect" : "carried by his own connect");
        db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
        db().exec(QStringLiteral("delete from Temp"));
        db().exec(QStringLiteral("delete from TServerCarry"));
        changeOwnPasswordWithTheServerAway();   // his run keeps 4321 for the server
        restartServer();
        if (byAllRights) {
            actAs(QStringLiteral("900"), QStringLiteral("1234"));
            connect();
            ASSERT_EQ(serverLogin(QStringLiteral("5003"), QStringLiteral("8765")), ServerLogin::LogReader);
        }
        QStringList logins;
        SetClientFactory([&logins] { return std::make_unique<WatchedClient>(&logins); });
        for (int connect = 1; connect <= 2; ++connect) {
            actAs(QStringLiteral("5003"), QStringLiteral("8765"));
            prompts().clear();
            ASSERT_TRUE(EnsureConnected(ServerWork::Logs)) << prompts().texts().join(u'|').toStdString();
        }
        const QStringList expected = byAllRights
                                         ? QStringList{QStringLiteral("5003:8765"), QStringLiteral("5003:8765")}
                                         : QStringList{QStringLiteral("5003:4321"), QStringLiteral("5003:8765")};
        EXPECT_EQ(logins, expected);
        SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
        restartProgram();
        m_server.stop();
    }
}

// Cancels the previous-password question whenever it shows while the watch lives.
class QuestionWatch {
public:
    QuestionWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("frmServerPwd"))
                return;
            asked = true;
            platform::testing::clickButton(modal->findChild<QPushButton *>(QStringLiteral("cmdCancel")));
        });
        m_timer.start(10);
    }
    bool asked = false;

private:
    QTimer m_timer;
};

// The password the server still holds, given at the question of his connect, serves the rest of
// the run: when the carry of his new one fails there, his next connect logs in with it again and
// asks nothing.
TEST_F(ServerRights, AnAnswerToThePreviousPasswordQuestionServesTheRun)
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("4321"));
    actAs(QStringLiteral("5003"), QStringLiteral("4321"));
    modServerCarry::SetCarrier({});   // the program ends before its carry
    changeOwnPassword(QStringLiteral("4321"), QStringLiteral("8765"));
    installServerCarry();
    restartServerWithFaults(QStringLiteral(R"({"setOwnPassword": %1})").arg(portico::ErrBadRequest));
    restartProgram();
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first connect" : "the next connect");
        ReleaseServerObjects();
        actAs(QStringLiteral("5003"), QStringLiteral("8765"));
        prompts().clear();
        bool asked = false;
        std::optional<QuestionWatch> watch;
        if (first)
            answerServerPassword(QStringLiteral("4321"), &asked);
        else
            watch.emplace();
        EXPECT_TRUE(ConnectServer(ServerWork::Logs)) << prompts().texts().join(u'|').toStdString();
        EXPECT_EQ(asked || (watch && watch->asked), first);
        EXPECT_TRUE(prompts().texts().contains(RightsNotCarriedText(QStringLiteral("5003"))))
            << prompts().texts().join(u'|').toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='5003'")), 1);
}

// A row an earlier build stored with the default PIN, which the server held as its administrator
// with another password, lowered in the file: the next all-rights connect lowers him there too,
// with no password (the default PIN opens no server login), tells nothing and keeps nothing.
TEST_F(ServerRights, ALoweringOfARowHoldingTheDefaultPinReachesTheServer)
{
    startWithLogs();
    addPerson(QStringLiteral("9001"), AllRights, 1, QStringLiteral("4321"), false);
    db().exec(QStringLiteral("update TMaster set empcd=?1, admin='E05003' where empid='9001'"),
              {scrambled(modHyDroc::DefaultPin)});
    ASSERT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid='9001'")), 1);
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().clear();
    connect();
    EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
    for (const QString &password : {QStringLiteral("4321"), modHyDroc::DefaultPin})
        EXPECT_EQ(serverLogin(QStringLiteral("9001"), password), ServerLogin::Nobody) << password.toStdString();
}

struct WritingRoad {
    const char *name;
    std::function<void(const QString &who)> prepare;   // before the wait is cleared
    std::function<void(const QString &who)> take;
};

// Every road that writes an administrator row's password, level, dates or state, and a statement
// no road knows, leaves the number waiting for the server in the file: no carry is needed for it
// (none is installed), and none of them names the wait.
TEST_F(ServerRights, EveryWriteOfAnAdministratorRowWaitsForTheServer)
{
    const QString who = QStringLiteral("5003");
    const auto asActing = [](const QString &) { actAs(QStringLiteral("900"), QStringLiteral("1234")); };
    const std::vector<WritingRoad> roads{
        {"관리자 관리 save", asActing, [](const QString &w) { manage(w, QStringLiteral("인사관리자")); }},
        {"관리자 관리 delete", asActing, [](const QString &w) { manage(w, QString()); }},
        {"암호 변경", [](const QString &w) { actAs(w, QStringLiteral("4321")); },
         [](const QString &) { changeOwnPassword(QStringLiteral("4321"), QStringLiteral("8765")); }},
        {"암호 지정",
         [](const QString &w) {
             modMain::DbConn().exec(QStringLiteral("update TMaster set choosecd=empcd, empcd=?1 where empid=?2"),
                                    {modTransper_Att::AwaitingPasswordCode(), w});
         },
         [](const QString &w) {
             ASSERT_TRUE(modLogin::ChooseFirstPassword(modMain::DbConn(), w, QStringLiteral("4321"),
                                                       QStringLiteral("8765")));
         }},
        {"사원정보관리 retire", asActing,
         [](const QString &w) {
             ASSERT_TRUE(modEmpRetire::retireEmployee(modEmpRetire::Origin::List, w, QStringLiteral("2020-01-01"),
                                                      modError::DateText(QDate::currentDate()), QStringLiteral("900"),
                                                      modMain::DeviceCode));
         }},
        {"사원정보관리 delete", asActing,
         [](const QString &w) {
             ASSERT_TRUE(modEmpRetire::deleteEmployee(w, QStringLiteral("900"), modMain::DeviceCode));
         }},
        {"사원별 지문등록관리 save as 사용자", asActing,
         [](const QString &w) {
             modDevice_50_2::UserForm form;
             form.empId = w;
             form.name = QStringLiteral("관리자") + w;
             form.level = 2;
             portico::User saved;
             saved.id = w;
             saved.name = form.name;
             saved.level = 2;
             saved.password = QStringLiteral("4321");
             modDevice_50_2::SaveUser(form, saved, 0, false, QStringLiteral("900"));
         }},
        {"a statement of no road", [](const QString &) {},
         [](const QString &w) {
             modMain::DbConn().exec(QStringLiteral("update TMaster set enddate='2020-12-31' where empid=?1"), {w});
         }},
        // Last: the upgrade, on the PC whose [LOGID] names the first run's row (900), takes the
        // login of every other row an import made (its own number as regid, as InsertAdministrator
        // leaves it).
        {"the upgrade from version 6", [](const QString &) {},
         [this](const QString &) {
             modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("900"));
             reopenAsVersion(6);
         }},
    };
    startWithLogs();
    modServerCarry::SetCarrier({});
    prompts().setDefaultAnswer(true);
    for (const WritingRoad &road : roads) {
        SCOPED_TRACE(road.name);
        db().exec(QStringLiteral("delete from TMaster where empid<>'900'"));
        db().exec(QStringLiteral("delete from Temp"));
        addEmployee(who, QStringLiteral("관리자") + who);
        modTransper_Att::InsertAdministrator(modMain::CompCode, who, QStringLiteral("관리자") + who,
                                             QStringLiteral("E05003"), QStringLiteral("4321"), QStringLiteral("2020-01-01"));
        road.prepare(who);
        db().exec(QStringLiteral("delete from TServerCarry"));
        prompts().clear();
        road.take(who);
        EXPECT_GE(count(QStringLiteral("select count(*) from TServerCarry where empid=?1"), {who}), 1)
            << prompts().texts().join(u'|').toStdString();
        ReleaseServerObjects();
    }
}

// Where the program that is killed between a change and its carry finds the data file.
const char *const kKilledProgramFile = "HORALUX_KILLED_PROGRAM_FILE";
const QByteArray kChangedSignal = "HORALUX-CHANGE-MADE";

// The program that is killed (run by the test after this one, as a process of its own): 관리자
// 관리 on the data file it is given lowers 9001 to 근태관리자 and, at the carry, says so and waits
// to be killed. Skipped when run by itself.
TEST_F(ServerRights, KilledProgramLowersAnAdministrator)
{
    const QByteArray file = qgetenv(kKilledProgramFile);
    if (file.isEmpty())
        GTEST_SKIP() << "the program that AChangeWhoseProgramWasKilledBeforeItsCarry kills";
    modMain::CloseDatabase();
    modMain::DbPath = QString::fromLocal8Bit(file);
    ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().setDefaultAnswer(true);
    modServerCarry::SetCarrier([](const QString &, const QString &) {
        std::cout << kChangedSignal.constData() << std::endl;
        for (;;)
            ::pause();
    });
    manage(QStringLiteral("9001"), QStringLiteral("근태관리자"));
    FAIL() << "the change went through without its carry: " << prompts().texts().join(u'|').toStdString();
}

// A program killed (SIGKILL) right after 관리자 관리 lowered an administrator, before the carry of
// the change could start: the change is in the file with its wait, the server still holds the old
// rights, and the next all-rights connect lowers him there.
TEST_F(ServerRights, AChangeWhoseProgramWasKilledBeforeItsCarryIsCarriedAtTheNextConnect)
{
    const QString who = QStringLiteral("9001");
    startWithLogs();
    addPerson(who, AllRights, 1, QStringLiteral("4321"), false);
    ReleaseServerObjects();

    QTemporaryDir childTemp;   // the killed program's own files, removed with this test's
    ASSERT_TRUE(childTemp.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kKilledProgramFile), modMain::DbPath);
    environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=ServerRights.KilledProgramLowersAnAdministrator")});
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains(kChangedSignal) && program.state() == QProcess::Running && waited.elapsed() < 60000)
        if (program.waitForReadyRead(1000))
            said += program.readAllStandardOutput();
    said += program.readAllStandardOutput();
    program.kill();   // SIGKILL
    program.waitForFinished();
    ASSERT_TRUE(said.contains(kChangedSignal)) << said.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(horadeskLevel(who), QStringLiteral("E05003"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry where empid=?1"), {who}), 1);
    EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::Administrator) << "carried by the killed program";
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().clear();
    connect();
    EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(serverLogin(who, QStringLiteral("4321")), ServerLogin::LogReader);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
}

// A lower administrator whose own server record cannot be read is not connected with a login
// whose rights nobody saw.
TEST_F(ServerRights, ALoginWhoseOwnRightsCannotBeReadIsNotUsed)
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("5555"));
    restartServerWithFaults(QStringLiteral(R"({"loadUser": 4660})"));
    actAs(QStringLiteral("5003"), QStringLiteral("5555"));
    prompts().clear();
    EXPECT_FALSE(ConnectServer(ServerWork::Logs));
    EXPECT_TRUE(prompts().lastText().startsWith(RightsUnreadText)) << prompts().lastText().toStdString();
    EXPECT_FALSE(IsLoggedIn());
}

struct LevelCase {
    const char *level;
    bool downloads;   // the level's menus open a log download (근태, 식수)
    bool manages;     // the level's menus open the personnel work (인사)
};

// Each level on model 50: the log download runs for the levels whose menus hold one, the user
// work for those whose menus hold the personnel work, and the nodes for all rights alone; the
// rest is refused with the rule named. A user manager's work stops at the administrators. A
// server that still holds a lowered administrator at its level 1 is not used for him.
TEST_F(ServerRights, EachLevelDoesOnTheServerWhatItsMenusGive)
{
    startWithLogs();
    const std::vector<LevelCase> levels{{"E05001", true, true}, {"E05002", false, true}, {"E05003", true, false},
                                        {"E05004", true, false}, {"E05005", true, false}};
    int number = 5000;
    for (const LevelCase &c : levels) {
        const QString level = QString::fromLatin1(c.level);
        const QString empid = QString::number(++number);
        SCOPED_TRACE(c.level);
        addPerson(empid, level, level == AllRights ? 1 : 2, QStringLiteral("5555"));
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        connect();   // an all-rights connect carries each level's rights to the server

        actAs(empid, QStringLiteral("5555"));
        prompts().clear();
        const bool downloaded = EnsureConnected(ServerWork::Logs);
        EXPECT_EQ(downloaded, c.downloads) << prompts().texts().join(u'|').toStdString();
        if (downloaded)
            EXPECT_EQ(QString(), DownloadAccessLogs(QDate(2024, 3, 1), QDate(2024, 3, 1), 0).message);
        else
            EXPECT_EQ(prompts().lastText(), ServerRightsText);

        actAs(empid, QStringLiteral("5555"));
        prompts().clear();
        const bool managed = EnsureConnected(ServerWork::Users);
        EXPECT_EQ(managed, c.manages) << prompts().texts().join(u'|').toStdString();
        if (managed) {
            // An employee registered, given a fingerprint and removed: the work of 사원별 지문등록관리.
            portico::User hired;
            hired.id = QStringLiteral("7") + empid.right(3);
            hired.name = QStringLiteral("신입");
            server().addUser(hired);
            EXPECT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
            server().storeFingerprintData(hired.id, QString());
            EXPECT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
            server().deleteUser(hired.id);
            EXPECT_EQ(0, server().lastError()) << server().lastErrorText().toStdString();
            // Administrators stay out of reach of a level below all rights (written back as read).
            server().modifyUser(server().loadUser(QStringLiteral("900")));
            EXPECT_EQ(server().lastError() == 0, level == AllRights);
        } else {
            EXPECT_EQ(prompts().lastText(), ServerRightsText);
        }

        actAs(empid, QStringLiteral("5555"));
        EXPECT_TRUE(ConnectForOwnWork()) << "서버 연결 connects every level for the work it has";

        actAs(empid, QStringLiteral("5555"));
        prompts().clear();
        EXPECT_EQ(EnsureConnected(ServerWork::Setup), level == AllRights);
        if (level != AllRights) {
            EXPECT_EQ(prompts().lastText(), ServerRightsText);
        }
    }
    // Lowered in Horadesk while the server kept him at level 1 (made outside Horadesk's roads): his
    // connect lowers him there first and then downloads as the log reader he is.
    addPerson(QStringLiteral("5100"), QStringLiteral("E05003"), 1, QStringLiteral("5555"));
    actAs(QStringLiteral("5100"), QStringLiteral("5555"));
    prompts().clear();
    EXPECT_TRUE(ConnectServer(ServerWork::Logs)) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(serverLogin(QStringLiteral("5100"), QStringLiteral("5555")), ServerLogin::LogReader);
    EXPECT_EQ(1, DownloadAccessLogs(QDate(2024, 3, 1), QDate(2024, 3, 1), 0).count);
}

struct Lowered {
    const char *empid, *was, *now;
    ServerWork work;           // the work the lowered level still connects for
    ServerLogin serverKeeps;   // what the server goes on giving him
};

// Lowered in Horadesk while the server was away, a user manager (to 근태관리자) or a log reader
// (to 인사관리자, or to 식수관리자 with the attendance terminal still read) still holds his mark
// there, which he cannot take away himself; and an
// administrator the server keeps as its last one stays its administrator: none of them is
// connected with more than his Horadesk level.
TEST_F(ServerRights, ALoginTheServerWouldGiveMoreThanHoradeskIsNotUsed)
{
    startWithLogs();
    const Lowered cases[] = {
        {"5002", "E05002", "E05003", ServerWork::Logs, ServerLogin::UserManager},
        {"5003", "E05003", "E05002", ServerWork::Users, ServerLogin::LogReader},
        // 근태 to 식수: the server still lets him read the attendance terminal.
        {"5004", "E05003", "E05005", ServerWork::Logs, ServerLogin::LogReader},
        {"900", "E05001", "E05003", ServerWork::Logs, ServerLogin::Administrator},
    };
    for (const Lowered &c : cases) {
        const QString empid = QString::fromLatin1(c.empid);
        const QString password = empid == QLatin1String("900") ? QStringLiteral("1234") : QStringLiteral("5555");
        SCOPED_TRACE(c.empid);
        if (empid != QLatin1String("900")) {
            addPerson(empid, QString::fromLatin1(c.was), 2, password);
            actAs(QStringLiteral("900"), QStringLiteral("1234"));
            connect();   // carries his mark
        }
        db().exec(QStringLiteral("update TMaster set admin=?1 where empid=?2"), {QString::fromLatin1(c.now), empid});
        actAs(empid, password);
        prompts().clear();
        EXPECT_FALSE(ConnectServer(c.work));
        EXPECT_EQ(prompts().lastText(), ServerHoldsMoreText);
        EXPECT_FALSE(IsLoggedIn());
        EXPECT_EQ(serverLogin(empid, password), c.serverKeeps);
    }
}

// A number Horadesk knows only as an employee never lowers a server administrator: a 인사관리자
// registers in 사원정보관리 an employee under the number of one the server holds (another client
// added him), and the next all-rights connect leaves him the server's administrator.
TEST_F(ServerRights, AnEmployeesNumberNeverLowersAServerAdministrator)
{
    startWithLogs();
    addPerson(QStringLiteral("5002"), QStringLiteral("E05002"), 2, QStringLiteral("5555"));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    addServerUser(QStringLiteral("8000"), 1, QStringLiteral("8888"));

    modEmpData::EmpForm form;
    form.empid = QStringLiteral("8000");
    form.name = QStringLiteral("신입");
    form.insdate = QStringLiteral("2024-01-02");
    form.compcode = modMain::CompCode;
    form.staff = QStringLiteral("E01001");
    form.staffName = QStringLiteral("총무부");
    form.service = QStringLiteral("E06001");
    form.payType = QStringLiteral("E04001");
    ASSERT_EQ(modEmpData::insertEmployee(form, std::nullopt, QStringLiteral("5002")), modEmpData::SaveResult::Saved);

    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    EXPECT_EQ(serverLogin(QStringLiteral("8000"), QStringLiteral("8888")), ServerLogin::Administrator);
}

// 관리자 관리 deletes only a number Horadesk holds: another number typed over the loaded one, one the
// server holds as its administrator (another client added him), is refused, nothing is kept for the
// server, and the server leaves him its administrator.
TEST_F(ServerRights, ADeleteOfANumberHoradeskDoesNotHoldLowersNobody)
{
    startWithLogs();
    addPerson(QStringLiteral("5002"), QStringLiteral("E05002"), 2, QStringLiteral("5555"));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    addServerUser(QStringLiteral("8000"), 1, QStringLiteral("8888"));
    prompts().clear();
    prompts().setDefaultAnswer(true);

    frmEManager w;
    pickAdministrator(w, QStringLiteral("5002"));
    platform::testing::typeKeys(w.findChild<QLineEdit *>(QStringLiteral("txtEmpID")), QStringLiteral("8000"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton);

    EXPECT_EQ(prompts().lastText(), modAdminData::NoSuchAdministratorText.arg(QStringLiteral("8000")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0);
    EXPECT_EQ(serverLogin(QStringLiteral("8000"), QStringLiteral("8888")), ServerLogin::Administrator);
    EXPECT_TRUE(modAdminData::Exists(db(), QStringLiteral("5002")));
}

struct ReaderCase {
    const char *level;
    std::vector<int> reads;   // the nodes whose punches his login gets
};

// A log reader reads the punches of the terminals his level's menus serve: 근태 the attendance
// terminal's (node 1), 식수 the meal terminal's (node 2), all rights every node's. So does his own
// login, and so does Horadesk's download of each kind for him, which stores the punches of that
// kind's terminal he reads and is not refused where the server keeps the other kind from him. The
// whole mark an earlier build gave reads nothing until an all-rights connect writes it anew.
TEST_F(ServerRights, ALogReaderReadsTheTerminalsHisLevelServes)
{
    const QString state = QStringLiteral(R"({"settings": {"fingersPerUser": 2, "userIdLength": 4},
        "users": [{"id": "900", "name": "관리자", "level": 1, "password": "1234"}],
        "nodes": [{"id": 1, "name": "정문", "status": 0, "users": {}}, {"id": 2, "name": "식당", "status": 0, "users": {}},
                  {"id": 3, "name": "창고", "status": 0, "users": {}}],
        "logs": [{"node": 1, "time": "2024-03-01 08:00:00", "user": "1001", "key": 1},
                 {"node": 2, "time": "2024-03-01 12:00:00", "user": "1001", "key": 1},
                 {"node": 3, "time": "2024-03-01 13:00:00", "user": "1001", "key": 1}]})");
    ASSERT_TRUE(m_server.startWithState(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_serverHome.path(), state))
        << m_server.errorText().toStdString();
    desktest::useLocalServer(m_server.port(), m_server.fingerprint());
    registerTerminal(1, modTransper_Att::KindAttendance);
    registerTerminal(2, modTransper_Att::KindMeals);
    registerTerminal(3, modTransper_Att::KindAccess);
    const ReaderCase cases[] = {
        {"E05001", {1, 2, 3}}, {"E05003", {1}}, {"E05004", {2}}, {"E05005", {2}}};
    int number = 6000;
    for (const ReaderCase &c : cases) {
        const QString level = QString::fromLatin1(c.level);
        const QString empid = QString::number(++number);
        SCOPED_TRACE(c.level);
        addPerson(empid, level, level == AllRights ? 1 : 2, QStringLiteral("5555"));
        if (level != AllRights) {
            // The mark as an earlier build carried it: log reading, no nodes named.
            actAs(QStringLiteral("900"), QStringLiteral("1234"));
            CreateServerObjects();
            ASSERT_EQ(ConnectResult::Connected, Connect().result);
            ASSERT_TRUE(Login());
            portico::User whole = server().loadUser(empid);
            whole.logReader = true;
            whole.logNodes.clear();
            server().modifyUser(whole);
            ASSERT_EQ(0, server().lastError());
            ReleaseServerObjects();
            EXPECT_EQ(nodesRead(empid, QStringLiteral("5555")), std::vector<int>{});
        }
        actAs(QStringLiteral("900"), QStringLiteral("1234"));
        connect();   // carries each level's reading
        EXPECT_EQ(nodesRead(empid, QStringLiteral("5555")), c.reads);

        db().exec(QStringLiteral("delete from TEHistory"));
        actAs(empid, QStringLiteral("5555"));
        ASSERT_TRUE(EnsureConnected(ServerWork::Logs)) << prompts().texts().join(u'|').toStdString();
        for (const int kind : {modTransper_Att::KindAttendance, modTransper_Att::KindMeals}) {
            const DownloadOutcome outcome = DownloadAccessLogs(QDate(2024, 3, 1), QDate(2024, 3, 1), kind);
            EXPECT_EQ(outcome.message, QString()) << kind;
            const int node = kind == modTransper_Att::KindAttendance ? 1 : 2;
            const bool reads = std::count(c.reads.begin(), c.reads.end(), node) > 0;
            EXPECT_EQ(outcome.ofKind, reads ? 1 : 0) << kind;
            EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=?1"), {kind}), reads ? 1 : 0) << kind;
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where hardno='3'")), 0);
    }
}

// A terminal registered, given another kind or deleted in 인증장비관리 changes at once which log
// readers read it on the server.
TEST_F(ServerRights, ATerminalsKindChangedInNodeManagementChangesItsReadersAtOnce)
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("5555"));
    addPerson(QStringLiteral("5005"), QStringLiteral("E05005"), 2, QStringLiteral("5555"));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    ASSERT_EQ(nodesRead(QStringLiteral("5003"), QStringLiteral("5555")), std::vector<int>{1});
    ASSERT_EQ(nodesRead(QStringLiteral("5005"), QStringLiteral("5555")), std::vector<int>{});

    frmDeviceSync_51 w;
    w.GetData(1);
    ASSERT_EQ(w.txtNode[0]->text(), QStringLiteral("1"));
    w.cmbType->setCurrentIndex(w.cmbType->findData(int(modTransper_Att::KindMeals)));
    prompts().setDefaultAnswer(true);
    QTest::mouseClick(w.btnNodeModify, Qt::LeftButton);
    ASSERT_EQ(count(QStringLiteral("select ntype from TMechine where code='1'")), modTransper_Att::KindMeals);
    EXPECT_EQ(nodesRead(QStringLiteral("5003"), QStringLiteral("5555")), std::vector<int>{});
    EXPECT_EQ(nodesRead(QStringLiteral("5005"), QStringLiteral("5555")), std::vector<int>{1});
}

// An all-rights administrator whose server password is another than his Horadesk one is told so
// and what to do, not that he typed a wrong password.
TEST_F(ServerRights, AnAllRightsAdministratorRefusedByTheServerIsToldThePasswordsDiffer)
{
    startWithLogs();
    addPerson(QStringLiteral("9001"), AllRights, 1, QStringLiteral("4321"));
    actAs(QStringLiteral("9001"), QStringLiteral("1111"));
    EXPECT_FALSE(ConnectServer());
    EXPECT_EQ(prompts().lastText(), ServerPasswordDiffersText);
}

// The server's address changed in 서버설정 by anyone at the PC: nothing reaches the new address
// until an all-rights administrator, asked with both addresses named, says Yes; till then every
// connection goes to the confirmed one.
TEST_F(ServerRights, APasswordGoesOnlyToAnAddressAnAllRightsAdministratorConfirmed)
{
    startWithLogs();
    addPerson(QStringLiteral("5003"), QStringLiteral("E05003"), 2, QStringLiteral("5555"));
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();   // carries 5003's log reading
    // A stranger's listener on a loopback port: it takes every link, keeps what arrives and
    // answers as the server would, but with no key of its own.
    portico::Impostor stranger;
    // A settings file of an earlier build, read at the start: the address it names is confirmed.
    const modError::ServerAddress confirmed{QStringLiteral("127.0.0.1"), QString::number(m_server.port())};
    platform::settings::IniFile().write(QStringLiteral("SERVER"), {{QStringLiteral("S_Name"), confirmed.name},
                                                                   {QStringLiteral("S_Port"), confirmed.port}});
    modError::LoadServerSettings();
    ASSERT_EQ(modError::ConfirmedServerAddress(), confirmed);

    // The login window's 서버설정, before anybody logged in.
    modMain::UserId.clear();
    {
        frmSystem dialog;
        auto *port = dialog.findChild<QLineEdit *>(QStringLiteral("txtMainPort"));
        port->selectAll();
        QTest::keyClicks(port, QString::number(stranger.port()));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    const modError::ServerAddress changed{QStringLiteral("127.0.0.1"), QString::number(stranger.port())};
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")), changed.port);
    EXPECT_EQ(modError::ConfirmedServerAddress(), confirmed);

    actAs(QStringLiteral("5003"), QStringLiteral("5555"));
    prompts().clear();
    EXPECT_TRUE(ConnectServer(ServerWork::Logs)) << "a lower level goes on with the confirmed address, unasked";
    EXPECT_TRUE(prompts().texts().isEmpty());

    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().clear();
    prompts().answer(false);
    EXPECT_TRUE(ConnectServer());
    EXPECT_EQ(prompts().texts().value(0), ServerChangeQuestion(confirmed, changed));
    EXPECT_EQ(modError::ConfirmedServerAddress(), confirmed);
    EXPECT_EQ(stranger.links(), 0);
    EXPECT_TRUE(stranger.received().isEmpty());

    // Confirmed, the new address is the one used, and its key is asked anew: the administrator,
    // shown a fingerprint that is not his server's, declines it.
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    prompts().answer(true);
    bool asked = false;
    platform::testing::whenShown("frmServerKey", [&](QWidget *question) {
        asked = true;
        platform::testing::clickButton(question->findChild<QPushButton *>(QStringLiteral("cmdCancel")));
    });
    EXPECT_FALSE(ConnectServer());
    EXPECT_EQ(modError::ConfirmedServerAddress(), changed);
    EXPECT_TRUE(asked);
    EXPECT_GT(stranger.links(), 0);
    EXPECT_TRUE(modError::ConfirmedServerKey().isEmpty());
    // What answers there proves nothing of the server: it gets no password and no login.
    EXPECT_FALSE(stranger.received().contains("1234"));
    EXPECT_TRUE(stranger.requests().empty());
}

// 관리자 관리 with empid picked, another password typed over his, saved (the question answered Yes).
void manageTypingPassword(const QString &empid, const QString &password)
{
    frmEManager w;
    pickAdministrator(w, empid);
    if (::testing::Test::HasFatalFailure())
        return;
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtEmpCd"));
    box->clear();
    platform::testing::typeKeys(box, password);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
}

// 관리자 관리 with the administrators who cannot log in today listed, empid picked there and given
// the dates from to, saved (the question answered Yes).
void manageDates(const QString &empid, const QDate &from, const QDate &to)
{
    frmEManager w;
    w.show();
    w.findChild<QComboBox *>(QStringLiteral("cmbSearch1"))->setCurrentIndex(1);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSearch")), Qt::LeftButton);
    pickAdministrator(w, empid);
    if (::testing::Test::HasFatalFailure())
        return;
    w.findChild<QDateEdit *>(QStringLiteral("dtInsdate"))->setDate(from);
    w.findChild<QDateEdit *>(QStringLiteral("dtEndDate"))->setDate(to);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
}

// While the first-run decision waits (a file of the build before, opened on a PC whose settings
// name nobody): 1000, the first run's row, and 7778, an earlier import's, are its candidates; 7779
// chose his password through 암호 지정 and holds all rights; 7790 is an all-rights row 7779 saved in
// 관리자 관리 meanwhile, as the build before let him. Through 7790 nothing reaches 1000 or 7778 by
// any road (관리자 관리's delete, password and lowering, the employee list's retire and delete,
// Horaenrol's model-50 window, the server user window), and 7779 makes no other such row on any
// of them, nor brings back 7770, an all-rights row that ended yesterday, or 7771, one that starts
// in a month. After the decision 1000 logs in with his own password, and the note naming 7779 is
// kept from 7790 for 1000.
TEST_F(ServerRights, NoCandidateActsThroughARowHeMadeWhileTheFirstRunDecisionWaits)
{
    startWithLogs();
    const auto addRow = [&](const char *empid, const char *password, const char *regid) {
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, regid) "
                                 "values('00001', ?1, ?1, ?2, ?3, '2020-01-01', '9999-12-31', ?4)"),
                  {QLatin1String(empid), modHyDroc::EncodeText(QLatin1String(password), modHyDroc::PasswordKey), AllRights,
                   regid ? QVariant(QLatin1String(regid)) : QVariant()});
    };
    // 900, the server's administrator, was saved by 1000 before the update.
    db().exec(QStringLiteral("update TMaster set regid = '1000' where empid = '900'"));
    addRow("1000", "1234", "1000");
    addRow("7778", "1111", "7778");
    addRow("7779", "5555", nullptr);
    addRow("7790", "8642", "7779");
    addRow("7770", "5151", "900");
    addRow("7771", "5252", "900");
    db().exec(QStringLiteral("update TMaster set enddate = ?1 where empid = '7770'"),
              {modError::DateText(QDate::currentDate().addDays(-1))});
    db().exec(QStringLiteral("update TMaster set insdate = ?1 where empid = '7771'"),
              {modError::DateText(QDate::currentDate().addDays(30))});
    for (const char *empid : {"1000", "7778", "7792", "7770"})
        addEmployee(QLatin1String(empid), QStringLiteral("사원") + QLatin1String(empid));
    db().exec(QStringLiteral("insert into TAdminNotice (kind, count) values (?1, 0), (?2, 1)"),
              {platform::db::kFirstRunUndecidedNotice, modTransper_Att::kPendingChoiceNotice + QStringLiteral("7779")});
    db().exec(QStringLiteral("delete from TServerCarry"));
    // The server holds 7779 and 7790 as the build before carried them there.
    actAs(QStringLiteral("900"), QStringLiteral("1234"));
    connect();
    addServerUser(QStringLiteral("7779"), 1, QStringLiteral("5555"));
    addServerUser(QStringLiteral("7790"), 1, QStringLiteral("8642"));
    ReleaseServerObjects();
    prompts().setDefaultAnswer(true);
    const auto rowOf = [&](const char *empid) {
        return db().scalar(QStringLiteral("select group_concat(empcd || admin || insdate || enddate || isview) from TMaster "
                                            "where empid = ?1"),
                           {QLatin1String(empid)})
            .toString();
    };
    const QString first = rowOf("1000"), imported = rowOf("7778");
    const auto toldLast = [&] { return prompts().lastText(); };
    const QString on1000 = modTransper_Att::PendingCandidateText(QStringLiteral("1000"));
    const QString on7778 = modTransper_Att::PendingCandidateText(QStringLiteral("7778"));

    actAs(QStringLiteral("7790"), QStringLiteral("8642"));
    prompts().clear();
    manage(QStringLiteral("1000"), QString());
    EXPECT_EQ(toldLast(), on1000) << "관리자 관리's delete";
    manageTypingPassword(QStringLiteral("1000"), QStringLiteral("8642"));
    EXPECT_EQ(toldLast(), on1000) << "관리자 관리's password";
    manage(QStringLiteral("7778"), QStringLiteral("인사관리자"));
    EXPECT_EQ(toldLast(), on7778) << "관리자 관리's lowering";
    EXPECT_FALSE(modEmpRetire::retireEmployee(modEmpRetire::Origin::List, QStringLiteral("1000"),
                                              QStringLiteral("2020-01-01"), modError::DateText(QDate::currentDate()),
                                              modMain::UserId, modMain::DeviceCode))
        << "the employee list's retire";
    EXPECT_FALSE(modEmpRetire::deleteEmployee(QStringLiteral("7778"), modMain::UserId, modMain::DeviceCode))
        << "the employee list's delete";
    prompts().clear();
    enrolRetire(QStringLiteral("1000"), QDate::currentDate().addDays(30), [] {});
    EXPECT_EQ(toldLast(), on1000) << "the model-50 window's retire";
    enrolSaveAsUser(QStringLiteral("7778"), QStringLiteral("4321"), [] {});
    EXPECT_EQ(toldLast(), on7778) << "the model-50 window's save as 사용자";
    modDevice_50_2::UserForm form;
    form.empId = QStringLiteral("1000");
    form.name = QStringLiteral("사원1000");
    form.level = 1;
    portico::User user;
    user.id = form.empId;
    user.level = 1;
    user.password = QStringLiteral("8642");
    EXPECT_THROW(modDevice_50_2::SaveUser(form, user, 0, false, modMain::UserId), std::runtime_error)
        << "the server user window";
    EXPECT_EQ(rowOf("1000"), first);
    EXPECT_EQ(rowOf("7778"), imported);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid in ('1000', '7778') and isview = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TServerCarry")), 0) << "nothing for the server";

    actAs(QStringLiteral("7779"), QStringLiteral("5555"));
    prompts().clear();
    addInWindow(QStringLiteral("7791"), QStringLiteral("4321"), QStringLiteral("전체관리자"));
    EXPECT_EQ(toldLast(), modTransper_Att::PendingGrantText) << "관리자 관리's new row";
    enrolSaveAsAdministrator(QStringLiteral("7792"), QStringLiteral("4321"));
    EXPECT_EQ(toldLast(), modTransper_Att::PendingGrantText) << "the model-50 window's save as 관리자";
    form.empId = user.id = QStringLiteral("7793");
    try {
        modDevice_50_2::SaveUser(form, user, 0, false, modMain::UserId);
        ADD_FAILURE() << "the server user window's new administrator saved";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), modTransper_Att::PendingGrantText);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid in ('7791', '7792', '7793')")), 0);
    EXPECT_EQ(serverLogin(QStringLiteral("7792"), QStringLiteral("4321")), ServerLogin::Nobody);

    const QString ended = rowOf("7770"), coming = rowOf("7771");
    prompts().clear();
    manageDates(QStringLiteral("7770"), QDate(2020, 1, 1), QDate(9999, 12, 31));
    EXPECT_EQ(toldLast(), modTransper_Att::PendingGrantText) << "관리자 관리's end put back";
    prompts().clear();
    manageDates(QStringLiteral("7771"), QDate::currentDate(), QDate(9999, 12, 31));
    EXPECT_EQ(toldLast(), modTransper_Att::PendingGrantText) << "관리자 관리's start brought to today";
    prompts().clear();
    enrolSaveAsAdministrator(QStringLiteral("7770"), QStringLiteral("5151"));
    EXPECT_EQ(toldLast(), modTransper_Att::PendingGrantText) << "the model-50 window's save as 관리자";
    form.empId = user.id = QStringLiteral("7770");
    user.password = QStringLiteral("5151");
    try {
        modDevice_50_2::SaveUser(form, user, 0, false, modMain::UserId);
        ADD_FAILURE() << "the server user window brought 7770 back";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), modTransper_Att::PendingGrantText);
    }
    EXPECT_EQ(rowOf("7770"), ended);
    EXPECT_EQ(rowOf("7771"), coming);
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("7770"), QStringLiteral("5151")),
              modLogin::Outcome::NoAccount);
    ReleaseServerObjects();

    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("1000"), QStringLiteral("1234")),
              modLogin::Outcome::LoggedIn);
    const QString note = modTransper_Att::PendingChoicesNoticeText({QStringLiteral("7779")});
    EXPECT_FALSE(modTransper_Att::TakeAdministratorNotices(db(), QStringLiteral("7790"), today()).contains(note));
    EXPECT_TRUE(modTransper_Att::TakeAdministratorNotices(db(), QStringLiteral("1000"), today()).contains(note));
}

} // namespace
