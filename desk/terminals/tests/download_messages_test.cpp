// The message that ends each family's download: what it fetched, what its run took from the rows
// waiting for a setting, and what still waits and for which setting. Each case downloads two
// punches of employee 1002 through the real window of its family, before the employee's
// attendance or meal setting exists, then twice after it is registered.
#include "desk/attendcalc/modAtdCals.h"
#include "core/modExtConn.h"
#include "desk/queue/processors.h"
#include "core/tests/desk_fixture.h"
#include "desk/meals/modFodData.h"
#include "desk/terminals/ui/frmLFileDataDown_30.h"
#include "desk/terminals/ui/frmLFileDataDown_50.h"
#include "desk/terminals/ui/frmLFileDataDown_70.h"
#include "platform/odbc/sqlitesource.h"
#include "portico/tcpclient.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "ptserver/testing/serverprocess.h"
#include "terminals/history.h"
#include "terminals/modDevice_30_1.h"
#include "porticowindows/modDevice_50_1.h"
#include "vexcom/client/vexclient.h"
#include "vexcom/sim/simport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace {

// Downloads punches through the window of each family and compares the closing message and the
// stored TEHistory rows with what the case expects. The punches come from a simulated port, a
// local server process or an SQLite file reached over ODBC, and SetUp prepares the one its case
// uses. A test then adds the settings except the employee's own, loads the punches, opens the
// window and clicks cmdSave. For Portico the server starts only in punchAtTheTerminal, so that
// call has to precede the click. Processors, factories and source names are shared by the whole
// process, and TearDown puts them back for the next case.
enum class Family { Model30, Portico50, Outside70 };

struct MessageCase {
    const char *name;
    Family family;
    // The same value goes to SaveTerminal and, as text, to modMain::PopupArg, so the registered
    // terminal and the window work on the same kind of record.
    int mode;   // 0 attendance, 1 meals
};

// googletest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

class DownloadMessages : public desktest::DeskFixture<>, public ::testing::WithParamInterface<MessageCase> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The real processing is installed, not a fake, so the counts in the messages come from
        // actual runs over TEHistory.
        desk::SetAttendanceProcessor([](desk::ProgressSink &p, int type) { modAtdCals::ApplyHistory(p, type); });
        modFodData::RegisterMealProcessor();
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("admin");
        modMain::Today = today();
        // Only the case's own source is built. m_terminal stays null for the other two families,
        // so only code under Family::Model30 may dereference it.
        switch (GetParam().family) {
        case Family::Model30:
            modMain::DeviceCode = QStringLiteral("3001");
            m_terminal = std::make_unique<vexsim::SimulatedPort>();
            // The simulated terminal holds the same 7 that is registered two lines below; change
            // the two together.
            m_terminal->with([](vexsim::Terminal &t) { t.sysInfo.words[0] = 7; });
            registerTerminal(QStringLiteral("7"));
            break;
        case Family::Portico50:
            desktest::pointAtPorticoStandIn();
            // A fatal failure here leaves SetUp at once. googletest then skips the test body but
            // still calls TearDown, which therefore has to cope with a fixture that is only partly
            // built.
            ASSERT_TRUE(m_home.isValid());
            modDevice_50_1::SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
            // Reports success without starting anything: the server process is started by
            // punchAtTheTerminal, once the punches it has to hold are known.
            modDevice_50_1::SetServerStarter([] { return true; });
            registerTerminal(QStringLiteral("3"));
            break;
        case Family::Outside70:
            modMain::DeviceCode = QStringLiteral("7101");
            ASSERT_TRUE(m_home.isValid());
            // A name of its own: the driver manager keeps what it found for a name for the process.
            modMain::ExtSourceName = platform::odbc::uniqueSourceName(modMain::ExtDataSource);
            ASSERT_TRUE(platform::odbc::useSqliteDataSource(m_home.path(), modMain::ExtSourceName,
                                                            m_home.filePath(QStringLiteral("outside.db"))));
            modMain::OpenExtDatabase();
            ASSERT_TRUE(modMain::ExtConn().isOpen()) << modMain::LastExtOpenError().toStdString();
            // The column order matters, because punchAtTheTerminal inserts without naming columns:
            // the moment lands in D_DATE, '1002' in S_USER_ID, 10 in N_EVENT, 12 in N_ACU_ID and 0
            // in N_ISUSE.
            modMain::ExtConn().exec(QStringLiteral("create table T_Log(D_DATE datetime, S_USER_ID text, "
                                                   "N_EVENT integer, N_ACU_ID integer, N_ISUSE integer)"));
            registerTerminal(QStringLiteral("12"));
            break;
        }
        desktest::actAsAdministrator();
    }
    void TearDown() override
    {
        desk::SetAttendanceProcessor(nullptr);
        desk::SetMealProcessor(nullptr);
        // The client closes its port while the simulated one still exists; the other order would
        // leave it holding a port whose far end is gone.
        vexclient::VEX_ClosePort();
        m_terminal.reset();
        // The server objects go before the factory that made their client is replaced and before
        // the server they talk to is stopped.
        modDevice_50_1::ReleaseServerObjects();
        modDevice_50_1::SetClientFactory({});
        modDevice_50_1::SetServerStarter({});
        m_server.stop();
        modMain::CloseExtDatabase();
        // The unique name belonged to this case's SQLite file in m_home, which disappears with the
        // fixture, so the ordinary name is put back once the connection is closed.
        modMain::ExtSourceName = modMain::ExtDataSource;
        DeskFixture::TearDown();
    }

    // The terminal of the family, registered for the case's kind (a new one is first an
    // access-control terminal).
    void registerTerminal(const QString &number)
    {
        // Both calls are needed although they are identical: the first creates the terminal
        // without taking over the mode, and the second finds it registered and gives it the case's
        // mode.
        modTransper_Att::SaveTerminal(number, QStringLiteral("단말기"), GetParam().mode);
        modTransper_Att::SaveTerminal(number, QStringLiteral("단말기"), GetParam().mode);
    }

    // The punches of employee 1002 at the terminal, each on the default key.
    void punchAtTheTerminal(const std::vector<QDateTime> &moments)
    {
        switch (GetParam().family) {
        case Family::Model30:
            m_terminal->with([&](vexsim::Terminal &t) {
                std::vector<TimeLogRecord> records;
                for (const QDateTime &at : moments)
                    records.push_back({1002, 0, 0,
                                       vexsim::packMoment(at.date().year(), at.date().month(), at.date().day(),
                                                          at.time().hour(), at.time().minute(), at.time().second())});
                // The log is loaded in one call after all records are built. The records of one
                // test differ only in the packed moment, such as 08:50 and 18:05 of the same day.
                t.loadLog(0, records);
            });
            break;
        case Family::Portico50: {
            QStringList logs;
            for (const QDateTime &at : moments)
                logs << QStringLiteral(R"({"node": 3, "time": "%1", "user": "1002", "key": 0})")
                            .arg(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            // Node 3 has to agree with the node in each log entry and with the number registered
            // in SetUp. The entries are joined by commas inside the brackets, so an empty list of
            // moments would still give valid JSON.
            const QString state = QStringLiteral(R"({"users": [
                {"id": "900", "name": "관리자", "level": 1, "password": "1234", "registered": "2023-02-03 09:00:00"}],
                "nodes": [{"id": 3, "status": 0}], "logs": [%1], "faults": {}})")
                                      .arg(logs.join(u','));
            ASSERT_TRUE(m_server.startWithState(QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"), m_home.path(), state))
                << m_server.errorText().toStdString();
            // The port and the fingerprint are known only once the server runs, which is why the
            // client is pointed at it here and not in SetUp.
            desktest::useLocalServer(m_server.port(), m_server.fingerprint());
            break;
        }
        case Family::Outside70:
            // The moment is bound as text in a fixed format. The 12 is the terminal number
            // registered for this family.
            for (const QDateTime &at : moments)
                modMain::ExtConn().exec(QStringLiteral("insert into T_Log values(?,'1002',10,12,0)"),
                                        {at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
            break;
        }
    }

    std::unique_ptr<frmLFileDataDown> openWindow()
    {
        // Has to be set before the window is constructed, because the window takes its mode from
        // it.
        modMain::PopupArg = QString::number(GetParam().mode);
        switch (GetParam().family) {
        case Family::Model30: return std::make_unique<frmLFileDataDown_30>();
        case Family::Portico50: {
            auto w = std::make_unique<frmLFileDataDown_50>();
            // Moves the start back a week, so that yesterday's punches lie inside the range asked
            // for.
            child<QDateEdit>(w.get(), "dtInsDate")->setDate(QDate::currentDate().addDays(-7));
            return w;
        }
        // Leaves the switch for the return below it, so the function returns a window on every
        // path the compiler can see.
        case Family::Outside70: break;
        }
        return std::make_unique<frmLFileDataDown_70>();
    }

    // The shift of the attendance case, or the meals of the meal case; the employee's own setting
    // is what the punches wait for.
    void settingsButTheEmployees()
    {
        if (GetParam().mode == 0) {
            // The shift's code E07001 is what the employee's row in TEmpSet later refers to. Until
            // that row exists, the shift alone does not let a punch be processed.
            db().exec(QStringLiteral("insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, "
                                     "lunetime, outtime, ovetime, alltime, etctime, endtime, part) values ('E07001', "
                                     "'E07001', '1234567', '2000-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, "
                                     "'Y')"));
            return;
        }
        // Taken as minutes of the day, the two meals each catch one punch: 08:50 is minute 530,
        // within 360 to 540, and 18:05 is minute 1085, within 1020 to 1200. Each meal code also
        // needs its menu row, inserted next.
        db().exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid,isview) values"
                                 "('M10001','10001','조식',360,540,'2000-01-01','admin',1),"
                                 "('M10001','10003','석식',1020,1200,'2000-01-01','admin',1)"));
        db().exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey,isview) values"
                                 "('10001','10001','기본식사',2000,1000,10,1),('10003','10001','기본식사',2500,1500,10,1)"));
    }
    void registerTheEmployeesSetting()
    {
        // The codes have to be those settingsButTheEmployees inserted, E07001 for the shift and
        // M10001 for the meals, or the punches would go on waiting. It is a separate step so that
        // a test can download before and after it.
        if (GetParam().mode == 0)
            db().exec(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, dummy1) "
                                     "values ('1002', '2000-01-01', 'E07001', 'E07001', 0, '10', '0')"));
        else
            db().exec(QStringLiteral("insert into TFoodMan(empid,code,iscount,isview) values('1002','M10001',1,1)"));
    }

    std::unique_ptr<vexsim::SimulatedPort> m_terminal;
    // Declared before m_server and so destroyed after it: the folder holding the server's state
    // outlives the server object.
    QTemporaryDir m_home;
    portico::LocalServer m_server;
};

TEST_P(DownloadMessages, SayWhatWasFetchedTakenFromTheWaitingRowsAndWhatStillWaits)
{
    const MessageCase &c = GetParam();
    const bool meals = c.mode == 1;
    const QString kind = meals ? QStringLiteral("식수") : QStringLiteral("근무");
    // Yesterday, so that the punch at 18:05 lies in the past at whatever hour the test runs.
    const QDate day = QDate::currentDate().addDays(-1);
    settingsButTheEmployees();
    punchAtTheTerminal({QDateTime(day, QTime(8, 50)), QDateTime(day, QTime(18, 5))});
    const std::unique_ptr<frmLFileDataDown> w = openWindow();
    const auto download = [&] {
        // Earlier prompts are dropped so that lastText belongs to this click, and the default
        // answer agrees to each question the window asks.
        prompts().clear();
        prompts().setDefaultAnswer(true);
        click(w.get(), "cmdSave");
        return prompts().lastText();
    };

    const QString setting = meals ? QStringLiteral("사원별 식수설정") : QStringLiteral("사원별 근무설정");
    EXPECT_EQ(download(),
              QStringLiteral("단말기에서 로그기록[2]을 정상적으로 가져오기 하였습니다. \n처리한 %1 인증기록이 없습니다. \n"
                             "%1 인증기록 2건은 설정이 없어 처리를 기다립니다(%2 2건). 설정을 등록하면 다음 처리 때 "
                             "%1기록으로 등록됩니다. 인증기록 목록의 비고에서 확인 하십시오. ")
                  .arg(kind, setting));
    const QString remark = meals ? QStringLiteral("사원설정이 등록되지 않음: 사원별 식수설정")
                                 : QStringLiteral("적용없음(X): 사원별 근무설정 없음");
    // The pattern has a wildcard only in front, so the remark must end with these words, while
    // what precedes them is left open. Rows with isview=0 are those not yet turned into a record.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0 and etc like ?1"),
                    {QStringLiteral("%") + remark}),
              2);

    // The setting registered, the next download fetches nothing new and takes the waiting rows;
    // the one after that has nothing to do. The outside database gives each row once.
    registerTheEmployeesSetting();
    // The terminal and the server hand over the same two punches again. They are already in
    // TEHistory, so the text speaks of 2 fetched and 0 new, and no duplicates are stored.
    const QString fetchedAgain = c.family == Family::Outside70
        ? QStringLiteral("단말기에서 가져온 로그기록이 없습니다. ")
        : QStringLiteral("단말기에서 로그기록[2]을 가져왔고 그 중 새 기록은 0건입니다. ");
    EXPECT_EQ(download(), fetchedAgain + QStringLiteral("\n%1 인증기록 2건을 처리하였습니다(그 중 설정을 기다리던 기록 2건). ")
                                             .arg(kind));
    EXPECT_EQ(download(), fetchedAgain + QStringLiteral("\n처리한 %1 인증기록이 없습니다. ").arg(kind));

    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=1")), 2);
    // Meals give one TFAttend row for each punch, hence 2. Attendance merges the two punches into
    // a single TEAttend row, with 08:50 as its start and 18:05 as its end, hence 1.
    if (meals)
        EXPECT_EQ(count(QStringLiteral("select count(*) from TFAttend where attid='1002'")), 2);
    else
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend where attid='1002' and atttime='08:50:00' "
                                       "and endtime='18:05:00'")),
                  1);
}

// Without "근무기록 바로전송" the rows no run has looked at are told as waiting for it, and the rows
// an earlier run left waiting by the setting they wait for.
TEST_P(DownloadMessages, WithoutDirectProcessingEachWaitingRowIsToldByWhatItWaitsFor)
{
    const MessageCase &c = GetParam();
    const QString kind = c.mode == 1 ? QStringLiteral("식수") : QStringLiteral("근무");
    const QDate day = QDate::currentDate().addDays(-1);
    settingsButTheEmployees();
    punchAtTheTerminal({QDateTime(day, QTime(8, 50)), QDateTime(day, QTime(18, 5))});
    const std::unique_ptr<frmLFileDataDown> w = openWindow();
    const auto download = [&](bool direct) {
        // The window is reused for all three downloads, so the box is set anew before each click.
        child<QCheckBox>(w.get(), "chkDirect")->setChecked(direct);
        prompts().clear();
        prompts().setDefaultAnswer(true);
        click(w.get(), "cmdSave");
        return prompts().lastText();
    };
    const QString fetched = QStringLiteral("단말기에서 로그기록[2]을 정상적으로 가져오기 하였습니다. \n");
    // No run has seen the two rows yet, so they carry no remark and are told as waiting for
    // processing, not for a setting.
    EXPECT_EQ(download(false),
              fetched + QStringLiteral("근무기록 바로전송을 하지 않아 %1 인증기록 2건이 처리를 기다립니다. ").arg(kind));
    // This run writes the remarks that name the missing setting. Without it the last download
    // would report the rows as it did the first time.
    download(true);   // both wait for the employee's setting

    const QString fetchedAgain = c.family == Family::Outside70
        ? QStringLiteral("단말기에서 가져온 로그기록이 없습니다. \n")
        : QStringLiteral("단말기에서 로그기록[2]을 가져왔고 그 중 새 기록은 0건입니다. \n");
    const QString setting = c.mode == 1 ? QStringLiteral("사원별 식수설정") : QStringLiteral("사원별 근무설정");
    EXPECT_EQ(download(false), fetchedAgain + QStringLiteral("%1 인증기록 2건은 설정이 없어 처리를 기다립니다(%2 2건). "
                                                             "설정을 등록하면 다음 처리 때 %1기록으로 등록됩니다. "
                                                             "인증기록 목록의 비고에서 확인 하십시오. ")
                                                  .arg(kind, setting));
}

// A download whose terminal, server or outside database fails after the window opened ends with
// why, never as one that found nothing; nothing is stored, and the rows waiting stay as they are
// for the next download to process.
TEST_P(DownloadMessages, AFetchThatFailsAfterTheWindowOpenedEndsWithItsFailure)
{
    const MessageCase &c = GetParam();
    const QDate day = QDate::currentDate().addDays(-1);
    settingsButTheEmployees();
    punchAtTheTerminal({QDateTime(day, QTime(8, 50))});
    const std::unique_ptr<frmLFileDataDown> w = openWindow();
    prompts().setDefaultAnswer(true);
    click(w.get(), "cmdSave");
    // Stops the test if the row is not waiting, since the later checks would then prove nothing
    // about the failed download.
    ASSERT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 1);
    // With the setting in place, a run after the failed fetch could process the waiting row. That
    // it still has isview=0 at the end therefore shows that no run took place.
    registerTheEmployeesSetting();

    QString failure;
    switch (c.family) {
    case Family::Model30:
        // The port disappears under the open window. TearDown resets the pointer again, which does
        // nothing on null.
        m_terminal.reset();
        failure = modDevice_30_1::NoTerminalText;
        break;
    case Family::Portico50:
        m_server.stop();
        failure = QStringLiteral("Portico 서버 연결에 실패하였습니다. ");
        break;
    case Family::Outside70:
        // The drop goes over the program's own outside connection, so that is opened first. The
        // next query of T_Log then fails with SQLite's own words, expected below.
        modMain::OpenExtDatabase();
        modMain::ExtConn().exec(QStringLiteral("drop table T_Log"));
        failure = QStringLiteral("no such table: T_Log");
        break;
    }
    prompts().clear();
    click(w.get(), "cmdSave");
    const QStringList told = prompts().texts();
    EXPECT_TRUE(told.join(u'|').contains(failure)) << told.join(u'|').toStdString();
    // The texts of a fetch that succeeded, even with nothing found, begin with these words, so
    // none of the prompts may.
    for (const QString &text : told)
        EXPECT_FALSE(text.startsWith(QStringLiteral("단말기에서 "))) << text.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 1) << "processed after a failure";
    // The first download had fetched one record; the failed one must not leave that count
    // standing.
    EXPECT_EQ(w->recordCount(), 0);
}

// Pairs each of the three families with both modes. The names become part of the test names, where
// googletest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, DownloadMessages,
    ::testing::Values(MessageCase{"Model30Attendance", Family::Model30, 0}, MessageCase{"Model30Meals", Family::Model30, 1},
                      MessageCase{"Portico50Attendance", Family::Portico50, 0},
                      MessageCase{"Portico50Meals", Family::Portico50, 1},
                      MessageCase{"Outside70Attendance", Family::Outside70, 0},
                      MessageCase{"Outside70Meals", Family::Outside70, 1}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
