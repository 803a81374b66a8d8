#include "desk/codes/modAdminData.h"
#include "core/modAddComp.h"
#include "core/modLogin.h"
#include "core/modExtConn.h"
#include "core/modHyDroc.h"
#include "core/tests/desk_fixture.h"
#include "terminals/history.h"
#include "core/modTransper_Att.h"
#include "terminals/modTransper_Ext.h"
#include "desk/queue/processors.h"
#include "desk/terminals/ui/frmLDataLoad.h"
#include "desk/terminals/ui/frmLDataSync.h"
#include "desk/terminals/ui/frmLFileDataDown_70.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/modTransper.h"
#include "porticowindows/modDevice_50_1.h"
#include "portico/tcpclient.h"
#include "ptserver/testing/serverprocess.h"
#include "platform/db/sharing.h"
#include "platform/odbc/sqlitesource.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <optional>

namespace {

using namespace modTransper_Att;

// The outside terminal database: an SQLite file behind the data source Horadesk reads.
class OutsideDb : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        ASSERT_TRUE(m_odbc.isValid());
        // A name of its own: the driver manager keeps what it found for a name for the process.
        modMain::ExtSourceName = platform::odbc::uniqueSourceName(modMain::ExtDataSource);
        ASSERT_TRUE(platform::odbc::useSqliteDataSource(m_odbc.path(), modMain::ExtSourceName,
                                                        m_odbc.filePath(QStringLiteral("outside.db"))));
        modMain::DeviceCode = QStringLiteral("7101");
        modMain::CompCode = QStringLiteral("00001");
        modMain::UserId = QStringLiteral("admin");
        desktest::actAsAdministrator();
        modMain::OpenExtDatabase();
        ASSERT_TRUE(ext().isOpen()) << modMain::LastExtOpenError().toStdString();
        for (const char *sql : {
                 "create table T_User(S_USER_ID text, S_USER_NAME text, D_REG_DATE datetime, N_ISUSE integer, "
                 "N_GRADE integer, N_DEPART integer, N_POSITION integer)",
                 "create table T_DEPART(N_DEPART integer, S_DES text)",
                 "create table T_position(N_POSITION integer, S_DES text)",
                 "create table T_ACU(S_ACU_ID text, S_ACU_NAME text)",
                 "create table T_Log(D_DATE datetime, S_USER_ID text, N_EVENT integer, N_ACU_ID integer, N_ISUSE integer)"})
            ext().exec(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        modMain::CloseExtDatabase();
        modMain::ExtSourceName = modMain::ExtDataSource;
        SetTerminalDbRefresher({});
        DeskFixture::TearDown();
    }

    // The outside connection, opened again after an import closed it.
    static platform::odbc::Connection &ext()
    {
        if (!modMain::ExtConn().isOpen())
            modMain::OpenExtDatabase();
        return modMain::ExtConn();
    }
    void addUser(const QString &id, const QString &name, int grade, int depart, int position, int taken = 0)
    {
        ext().exec(QStringLiteral("insert into T_User values(?,?,'2024-05-06 10:11:12',?,?,?,?)"),
                   {id, name, taken, grade, depart, position});
    }
    void addLog(const QString &stamp, const QString &user, int event, int acu)
    {
        ext().exec(QStringLiteral("insert into T_Log values(?,?,?,?,0)"), {stamp, user, event, acu});
    }
    int outsideFlag(const QString &sql, const std::vector<QVariant> &params = {})
    {
        return ext().scalar(sql, params).toInt();
    }
    QString text(const QString &sql, std::initializer_list<QVariant> params = {})
    {
        return db().scalar(sql, params).toString();
    }

    QTemporaryDir m_odbc;
};

TEST_F(OutsideDb, AdministratorsFirstThenEmployeesWithTheirDepartmentsAndPositions)
{
    ext().exec(QStringLiteral("insert into T_DEPART values(5,'영업''부'),(1200,'연구소'),(0,'없음')"));
    ext().exec(QStringLiteral("insert into T_position values(3,'과장')"));
    addUser(QStringLiteral("900"), QStringLiteral("관리자"), 0, 5, 3);
    addUser(QStringLiteral("1001"), QStringLiteral("O'Neil"), 1, 1200, 3);
    addUser(QStringLiteral("1002"), QStringLiteral("김'영"), 1, 5, 0);
    addUser(QStringLiteral("0"), QStringLiteral("번호영"), 1, 5, 3);
    addUser(QStringLiteral("1003"), QStringLiteral("이미"), 1, 5, 3, 1);   // taken before

    EXPECT_EQ(1, ImportUsersFromTerminalDb({}, 1));
    EXPECT_EQ(2, ImportUsersFromTerminalDb({}, 0));

    EXPECT_EQ(QStringLiteral("E05001"), text(QStringLiteral("select admin from TMaster where empid='900'")));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp where empid in ('900','0','1003')")));
    const auto row = db().rows(QStringLiteral("select * from Temp where empid='1001'")).front();
    EXPECT_EQ(QStringLiteral("O'Neil"), row.text(QStringLiteral("name")));
    EXPECT_EQ(QStringLiteral("E011200"), row.text(QStringLiteral("staff")));
    EXPECT_EQ(QStringLiteral("연구소"), row.text(QStringLiteral("staffname")));
    EXPECT_EQ(QStringLiteral("E02003"), row.text(QStringLiteral("station")));
    EXPECT_EQ(QStringLiteral("2024-05-06"), row.text(QStringLiteral("insdate")));
    EXPECT_EQ(2, row.integer(QStringLiteral("isview")));
    EXPECT_EQ(QStringLiteral("7395"), modHyDroc::DecodeText(row.text(QStringLiteral("empcd")), modHyDroc::PasswordKey));
    // Position 0 has no row: its code is stored with an empty name.
    EXPECT_EQ(QStringLiteral("E02000"), text(QStringLiteral("select station from Temp where empid='1002'")));
    EXPECT_EQ(QStringLiteral("영업'부"), text(QStringLiteral("select name from TCode where mcode='E01' and scode='005'")));
    EXPECT_EQ(QStringLiteral("연구소"), text(QStringLiteral("select name from TCode where mcode='E01' and scode='1200'")));
    EXPECT_EQ(3, outsideFlag(QStringLiteral("select sum(N_ISUSE) from T_User where S_USER_ID in ('900','1001','1002')")));
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select N_ISUSE from T_User where S_USER_ID='0'")));

    // A second run renames the code, updates a known (retired) employee and adds no row.
    db().exec(QStringLiteral("update Temp set isview=0 where empid='1001'"));
    ext().exec(QStringLiteral("update T_DEPART set S_DES='연구개발' where N_DEPART=1200"));
    ext().exec(QStringLiteral("update T_User set N_ISUSE=0, S_USER_NAME='오닐' where S_USER_ID='1001'"));
    EXPECT_EQ(1, ImportUsersFromTerminalDb({}, 0));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001' and name='오닐' and isview=0 "
                                      "and staffname='연구개발'")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TCode where mcode='E01' and scode='1200'")));
}

TEST_F(OutsideDb, KnownPeopleKeepWhatTheImportDoesNotGive)
{
    ImportedPerson p;
    p.empid = QStringLiteral("77");
    p.name = QStringLiteral("새사람");
    p.password = QStringLiteral("12a4");
    p.staff = QStringLiteral("E01001");
    p.staffName = QStringLiteral("관리부");
    SaveImportedEmployee(p);
    EXPECT_EQ(QStringLiteral("7395"), modHyDroc::DecodeText(text(QStringLiteral("select empcd from Temp where empid='77'")),
                                                            modHyDroc::PasswordKey));
    // A password of digits replaces the stored one; a department without a name changes nothing.
    p.name.clear();
    p.password = QStringLiteral("4321");
    p.staff = QStringLiteral("E01009");
    p.staffName.clear();
    SaveImportedEmployee(p);
    const auto row = db().rows(QStringLiteral("select * from Temp where empid='77'")).front();
    EXPECT_EQ(QStringLiteral("새사람"), row.text(QStringLiteral("name")));
    EXPECT_EQ(QStringLiteral("E01001"), row.text(QStringLiteral("staff")));
    EXPECT_EQ(QStringLiteral("4321"), modHyDroc::DecodeText(row.text(QStringLiteral("empcd")), modHyDroc::PasswordKey));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp")));
    // Level 2 is the personnel administrator.
    p.level = 2;
    SaveImportedEmployee(p);
    EXPECT_EQ(QStringLiteral("E05002"), text(QStringLiteral("select admin from TMaster where empid='77'")));
}

// An import by a lower administrator (a meals administrator) neither makes anyone an
// administrator beyond his own rights nor changes the login of such an administrator; employees
// and the accounts he covers are imported as by anyone.
TEST_F(OutsideDb, AnImportGivesAndChangesNoRightsBeyondTheImportersOwn)
{
    const auto password = [&](const QString &empid) {
        return modHyDroc::DecodeText(text(QStringLiteral("select empcd from TMaster where empid=?1"), {empid}),
                                     modHyDroc::PasswordKey);
    };
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("전체"),
                                         QStringLiteral("E05001"), QStringLiteral("1111"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("55"), QStringLiteral("식수"),
                                         QStringLiteral("E05005"), QStringLiteral("5555"), QStringLiteral("2020-01-01"));
    // Two all-rights administrators and a personnel administrator, with the password 2468.
    const auto importAdministrators = [] {
        for (const auto &[empid, level] : {std::pair{"900", 1}, std::pair{"901", 1}, std::pair{"902", 2}}) {
            ImportedPerson p;
            p.empid = QString::fromLatin1(empid);
            p.password = QStringLiteral("2468");
            p.level = level;
            SaveImportedEmployee(p);
        }
    };
    modMain::UserId = QStringLiteral("55");
    importAdministrators();
    EXPECT_EQ(QStringLiteral("1111"), password(QStringLiteral("900")));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid in ('901','902')")));

    ImportedPerson employee;
    employee.empid = QStringLiteral("1001");
    SaveImportedEmployee(employee);
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001'")));
    ImportedPerson himself;
    himself.empid = QStringLiteral("55");
    himself.password = QStringLiteral("5678");
    himself.level = 9;   // a terminal level without a code: covered by every administrator
    SaveImportedEmployee(himself);
    EXPECT_EQ(QStringLiteral("5555"), password(QStringLiteral("55"))) << "an administrator's login is 관리자 관리's alone";
    // A level he covers does not open a number that holds an account he does not cover.
    ImportedPerson higher;
    higher.empid = QStringLiteral("900");
    higher.password = QStringLiteral("2468");
    higher.level = 9;
    SaveImportedEmployee(higher);
    EXPECT_EQ(QStringLiteral("1111"), password(QStringLiteral("900")));

    // The all-rights administrator imports them all; his own login stays his.
    modMain::UserId = QStringLiteral("900");
    importAdministrators();
    EXPECT_EQ(QStringLiteral("1111"), password(QStringLiteral("900")));
    EXPECT_EQ(QStringLiteral("E05001"), text(QStringLiteral("select admin from TMaster where empid='901'")));
    EXPECT_EQ(QStringLiteral("E05002"), text(QStringLiteral("select admin from TMaster where empid='902'")));
}

// A person the import refuses to the administrator running it is neither counted nor marked taken:
// the import of one whose rights cover him still finds him and adds him.
TEST_F(OutsideDb, APersonRefusedToTheImporterStaysUntakenForOneWhoseRightsCoverHim)
{
    addUser(QStringLiteral("7798"), QStringLiteral("전체"), 0, 0, 0);   // grade 0: all rights
    InsertAdministrator(modMain::CompCode, QStringLiteral("2003"), QStringLiteral("인사"), QStringLiteral("E05002"),
                        QStringLiteral("2222"), QStringLiteral("2020-01-01"));
    int added = 0;
    ImportProgress progress;
    progress.administratorAdded = [&] { ++added; };
    const auto taken = [&] { return outsideFlag(QStringLiteral("select N_ISUSE from T_User where S_USER_ID='7798'")); };

    modMain::UserId = QStringLiteral("2003");
    EXPECT_EQ(0, ImportUsersFromTerminalDb(progress, 1));
    EXPECT_EQ(0, taken());
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='7798'")));

    modMain::UserId = QStringLiteral("admin");
    EXPECT_EQ(1, ImportUsersFromTerminalDb(progress, 1));
    EXPECT_EQ(1, taken());
    EXPECT_EQ(1, added);
    EXPECT_EQ(QStringLiteral("E05001"), text(QStringLiteral("select admin from TMaster where empid='7798'")));
}

TEST_F(OutsideDb, LogsOfRegisteredTerminalsAreTakenOnceAndMarkedByUserMomentAndTerminal)
{
    ext().exec(QStringLiteral("insert into T_ACU values('2','정문'),('12','식당'),(' 3','후문')"));
    ImportTerminalsFromTerminalDb();
    EXPECT_EQ(3, count(QStringLiteral("select count(*) from TMechine where nKey='71' and ntype=2")));
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    ImportTerminalsFromTerminalDb();   // a known terminal keeps its kind
    EXPECT_EQ(0, count(QStringLiteral("select ntype from TMechine where code='12'")));

    // One user at two terminals in the same second, and a moment that is no date.
    addLog(QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("1001"), 16, 12);
    addLog(QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("1001"), 16, 2);
    addLog(QStringLiteral("2024-05-06 07:59:59"), QStringLiteral("1002"), 10, 12);
    addLog(QStringLiteral("someday"), QStringLiteral("1003"), 10, 12);
    int shown = 0;
    struct InFile : desk::TransferProgress {
        void showStep(int) override {}
        void startBar(int) override {}
        void advanceBar() override {}
        void stored(qint64 records) override { told = records; }
        qint64 told = 0;
    } inFile;
    EXPECT_EQ(3, ImportLogsFromTerminalDb([&](int handled) { shown = handled; }, 0, &inFile));
    EXPECT_EQ(3, shown);
    EXPECT_EQ(inFile.told, 2) << "the punches in the file were not told";
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from TEHistory where hardno='12' and btype=0 and isview=0")));
    EXPECT_EQ(QStringLiteral("1002"), text(QStringLiteral("select empid from TEHistory order by hisdate, histime")));
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select N_ISUSE from T_Log where N_ACU_ID=2")));
    EXPECT_EQ(2, outsideFlag(QStringLiteral("select N_ISUSE from T_Log where S_USER_ID='1003'")));

    // Terminal 2 registered later: its record of the same second still comes; nothing twice.
    SaveTerminal(QStringLiteral("2"), QStringLiteral("정문"), 0);
    EXPECT_EQ(1, ImportLogsFromTerminalDb({}, 0));
    EXPECT_EQ(3, count(QStringLiteral("select count(*) from TEHistory")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEHistory where hardno='2' and hisdate='2024-05-06' "
                                      "and histime='08:00:00' and funckey=16")));
    // No meal terminal registered: nothing read.
    EXPECT_EQ(0, ImportLogsFromTerminalDb({}, 1));

    // A new database offers the taken logs again; the failed one stays failed.
    db().exec(QStringLiteral("delete from TEHistory"));
    modAddComp::GetInitLog(QStringLiteral("7101"));
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select sum(N_ISUSE=1) from T_Log")));
    EXPECT_EQ(2, outsideFlag(QStringLiteral("select N_ISUSE from T_Log where S_USER_ID='1003'")));
}

// Rows without a moment or a person can't be stored; they are marked failed all the same, so no
// download stores or counts them again.
TEST_F(OutsideDb, LogRowsWithoutMomentOrPersonAreMarkedFailedAndReadOnce)
{
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);   // registered, then an attendance terminal
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    for (const char *row : {"(NULL,'1001',16,12,0)", "('','1002',16,12,0)", "('2024-05-06 08:00:00',NULL,16,12,0)",
                            "('2024-05-06 08:01:00','',16,12,0)", "('2024-05-06 08:01:30','   ',16,12,0)",
                            "('2024-05-06 08:02:00',cast(x'31ff30' as text),16,12,0)"})
        ext().exec(QStringLiteral("insert into T_Log values") + QString::fromLatin1(row));
    addLog(QStringLiteral("2024-05-06 08:03:00"), QStringLiteral("1003"), 16, 12);

    EXPECT_EQ(7, ImportLogsFromTerminalDb({}, 0));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEHistory")));
    EXPECT_EQ(QStringLiteral("1003"), text(QStringLiteral("select empid from TEHistory")));
    EXPECT_EQ(6, outsideFlag(QStringLiteral("select count(*) from T_Log where N_ISUSE=2")));
    EXPECT_EQ(1, outsideFlag(QStringLiteral("select count(*) from T_Log where N_ISUSE=1")));

    EXPECT_EQ(0, ImportLogsFromTerminalDb({}, 0));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TEHistory")));
}

// Two download windows at once (two PCs): the second one's whole import runs after the first one
// read the untaken rows and before it stores any. Every row ends in the history once, marked taken.
TEST_F(OutsideDb, TwoImportsAtOnceStoreEachRowOnce)
{
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    for (const char *at : {"2024-05-06 08:00:00", "2024-05-06 08:00:01", "2024-05-06 12:00:00"})
        addLog(QString::fromLatin1(at), QStringLiteral("1001"), 16, 12);
    struct SecondWindow : desk::TransferProgress {
        void showStep(int) override {}
        void advanceBar() override {}
        void startBar(int) override
        {
            other = ImportLogsFromTerminalDb({}, 0);
            // Its end closed the outside connection the two share here; each PC has its own.
            modMain::OpenExtDatabase();
        }
        int other = -1;
    } first;
    EXPECT_EQ(3, ImportLogsFromTerminalDb({}, 0, &first));
    EXPECT_EQ(3, first.other);
    EXPECT_EQ(3, count(QStringLiteral("select count(*) from TEHistory")));
    EXPECT_EQ(3, outsideFlag(QStringLiteral("select count(*) from T_Log where N_ISUSE=1")));
}

// A user id the outside system stored as bytes, not as text, is still marked once and never
// read again, whether its bytes read as digits or as no text at all.
TEST_F(OutsideDb, BinaryUserIdsAreMarkedOnce)
{
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    SaveTerminal(QStringLiteral("12"), QStringLiteral("식당"), 0);
    ext().exec(QStringLiteral("insert into T_Log values('2024-05-06 08:00:00',x'31323035',16,12,0),"
                              "('2024-05-06 08:01:00',x'31ff30',16,12,0)"));
    EXPECT_EQ(2, ImportLogsFromTerminalDb({}, 0));
    EXPECT_EQ(0, ImportLogsFromTerminalDb({}, 0));
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select count(*) from T_Log where N_ISUSE=0")));
    EXPECT_EQ(1, outsideFlag(QStringLiteral("select N_ISUSE from T_Log where D_DATE='2024-05-06 08:00:00'")));
    EXPECT_EQ(2, outsideFlag(QStringLiteral("select N_ISUSE from T_Log where D_DATE='2024-05-06 08:01:00'")));
    EXPECT_EQ(QStringLiteral("1205/08:00:00"), text(QStringLiteral("select group_concat(empid||'/'||histime) from TEHistory")));
}

// One person the database refuses, and a user without a number: both reported, neither marked
// taken, and the others imported.
TEST_F(OutsideDb, ARefusedPersonAndAUserWithoutNumberAreReportedAndTheRestImported)
{
    addUser(QStringLiteral(""), QStringLiteral("번호없음"), 1, 0, 0);
    addUser(QStringLiteral("1002"), QStringLiteral("거절"), 1, 0, 0);
    addUser(QStringLiteral("1003"), QStringLiteral("정상"), 1, 0, 0);
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse1002 before insert on Temp when new.empid='1002' "
                             "begin select raise(abort, 'refused'); end"));
    QStringList noNumber;
    int refused = 0;
    ImportProgress progress;
    progress.saveFailed = [&](const std::exception &) { ++refused; };
    progress.noNumber = [&](const QString &name) { noNumber << name; };

    EXPECT_EQ(1, ImportUsersFromTerminalDb(progress, 0));
    EXPECT_EQ(QStringList {QStringLiteral("번호없음")}, noNumber);
    EXPECT_EQ(1, refused);
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1003'")));
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select sum(N_ISUSE) from T_User where S_USER_ID in ('','1002')")));
    EXPECT_EQ(QStringLiteral("사원번호가 없는 사용자 1명은 가져오지 않았습니다: 번호없음"), NoNumberText(noNumber));
}

// Many new people are saved in the batches of a long run, not one commit each, and marked taken
// once their batch is in the file; after a failure the people kept and the people marked are the
// same, and the rest stay untaken for the next time.
TEST_F(OutsideDb, ManyPeopleAreSavedInBatchesAndAFailureKeepsThoseBefore)
{
    for (int i = 0; i < 300; ++i)
        addUser(QString::number(2000 + i), QStringLiteral("사원%1").arg(i), 1, 0, 0);
    int commits = 0;
    sqlite3 *const engine = modMain::DbConn().handle();
    sqlite3_commit_hook(engine, [](void *counter) { return ++*static_cast<int *>(counter), 0; }, &commits);
    std::vector<int> done;
    ImportProgress progress;
    progress.setDone = [&](int n) { done.push_back(n); };
    EXPECT_EQ(300, ImportUsersFromTerminalDb(progress, 0));
    sqlite3_commit_hook(engine, nullptr, nullptr);
    EXPECT_LE(commits, 3) << "one commit per person";
    EXPECT_EQ(done.size(), 300u);
    EXPECT_EQ(300, count(QStringLiteral("select count(*) from Temp where isview=2")));
    EXPECT_EQ(300, outsideFlag(QStringLiteral("select sum(N_ISUSE) from T_User")));

    for (int i = 0; i < 5; ++i)
        addUser(QString::number(3000 + i), QStringLiteral("신입%1").arg(i), 1, 0, 0);
    // The failure under person 3002: a general one ends the import after his savepoint went back;
    // a lost disk makes the engine take the whole open batch back. Either way the people marked
    // taken are exactly the people kept.
    const auto fail = [](sqlite3_context *context, int, sqlite3_value **value) {
        sqlite3_result_error_code(context, sqlite3_value_int(value[0]));
    };
    ASSERT_EQ(sqlite3_create_function(engine, "fail_with", 1, SQLITE_UTF8, nullptr, fail, nullptr, nullptr), SQLITE_OK);
    const std::pair<int, const char *> cases[] = {{SQLITE_ERROR, "3000,3001"}, {SQLITE_IOERR, ""}};
    for (const auto &[code, kept] : cases) {
        SCOPED_TRACE(code);
        db().exec(QStringLiteral("delete from Temp where empid >= '3000'"));
        ext().exec(QStringLiteral("update T_User set N_ISUSE=0 where S_USER_ID >= '3000'"));
        modMain::DbConn().exec(QStringLiteral("drop trigger if exists fail3002"));
        modMain::DbConn().exec(QStringLiteral("create temp trigger fail3002 before insert on Temp when new.empid='3002' "
                                 "begin select fail_with(%1); end").arg(code));
        EXPECT_THROW(ImportUsersFromTerminalDb({}, 0), platform::db::DbError);
        EXPECT_EQ(QString::fromLatin1(kept),
                  text(QStringLiteral("select coalesce(group_concat(empid), '') from "
                                      "(select empid from Temp where empid >= '3000' order by empid)")));
        EXPECT_EQ(QString::fromLatin1(kept),
                  ext().scalar(QStringLiteral("select coalesce(group_concat(S_USER_ID), '') from (select S_USER_ID "
                                              "from T_User where S_USER_ID >= '3000' and N_ISUSE=1 order by S_USER_ID)"))
                      .toString());
    }
}

// An import with nobody to save makes no run: it holds nothing, so a restore holding the file
// keeps it from nothing, and it commits nothing.
TEST_F(OutsideDb, AnImportWithNobodyToSaveMakesNoRun)
{
    addUser(QStringLiteral("2001"), QStringLiteral("가져간사원"), 1, 0, 0, 1);
    platform::db::ShareFile restore(modMain::DbPath);
    ASSERT_TRUE(restore.holdForRestore());
    int commits = 0;
    sqlite3 *const engine = modMain::DbConn().handle();
    sqlite3_commit_hook(engine, [](void *counter) { return ++*static_cast<int *>(counter), 0; }, &commits);
    ImportProgress progress;
    EXPECT_EQ(0, ImportUsersFromTerminalDb(progress, 0));
    sqlite3_commit_hook(engine, nullptr, nullptr);
    EXPECT_EQ(commits, 0);
}

TEST_F(OutsideDb, TerminalFilterMatchesWholeNumbersOnly)
{
    for (const char *code : {"3", "12", "x"})
        db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values(?1,'',0,'71')"), {QString::fromLatin1(code)});
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('2','',1,'71')"));
    EXPECT_EQ((QList<qint64>{3, 12}), TerminalIdFilter(0));
    EXPECT_TRUE(TerminalIdFilter(2).empty());
}

TEST_F(OutsideDb, SyncWindowImportsTheTickedNewUsers)
{
    addUser(QStringLiteral("1001"), QStringLiteral("O'Neil"), 1, 0, 0);
    addUser(QStringLiteral("1002"), QStringLiteral("박"), 1, 0, 0);
    addUser(QStringLiteral("1003"), QStringLiteral("이미"), 1, 0, 0, 1);
    addUser(QStringLiteral("900"), QStringLiteral("관리자"), 0, 0, 0);
    bool refreshed = false;
    SetTerminalDbRefresher([&](const QString &source) { return refreshed = source == modMain::ExtSourceName; });

    frmLDataSync window;
    EXPECT_TRUE(refreshed);
    auto *grid = child<platform::ui::Grid>(&window, QStringLiteral("fpSpread1"));
    ASSERT_EQ(2, grid->maxRows());   // the new users; administrators never listed
    EXPECT_EQ(QStringLiteral("O'Neil"), grid->text(3, 1));
    platform::testing::grabToPng(&window, QStringLiteral("frmLDataSync"));

    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "), prompts().lastText());
    child<QCheckBox>(&window, QStringLiteral("chkAll"))->click();
    prompts().answer(true);
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from Temp where isview=2")));
    EXPECT_EQ(0, grid->maxRows());

    // The taken list shows them with the one taken before.
    auto *choice = child<QComboBox>(&window, QStringLiteral("cmbSearch1"));
    choice->setCurrentIndex(2);
    window.GetData();
    EXPECT_EQ(3, grid->maxRows());
}

// The download's message counts as fetched the rows it stored, not those it refused, and as new
// only the punches no earlier download had stored.
TEST_F(OutsideDb, TheDownloadMessageCountsTheStoredRowsAndOnlyTheNewOnesAsNew)
{
    SaveTerminal(QStringLiteral("12"), QStringLiteral("정문"), 0);
    SaveTerminal(QStringLiteral("12"), QStringLiteral("정문"), 0);
    addLog(QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("1001"), 16, 12);
    ASSERT_EQ(1, ImportLogsFromTerminalDb({}, 0));
    // Offered again, as to another PC that read it before this one marked it.
    ext().exec(QStringLiteral("update T_Log set N_ISUSE=0"));
    addLog(QStringLiteral("2024-05-06 18:00:00"), QStringLiteral("1001"), 17, 12);
    addLog(QStringLiteral("2024-05-06 12:00:00"), QString(), 16, 12);

    modMain::PopupArg = QStringLiteral("0");
    frmLFileDataDown_70 window;
    child<QCheckBox>(&window, QStringLiteral("chkDirect"))->setChecked(false);
    prompts().answer(true);
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("단말기에서 로그기록[2]을 가져왔고 그 중 새 기록은 1건입니다. \n"
                                                   "일시나 사원번호가 올바르지 않은 기록 1건은 저장하지 않았습니다. \n"
                                                   "근무기록 바로전송을 하지 않아 근무 인증기록 2건이 처리를 기다립니다. "));
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from TEHistory")));
}

TEST_F(OutsideDb, DownloadWindowTakesTheLogsAndHandsThemToTheAttendanceDriver)
{
    SaveTerminal(QStringLiteral("12"), QStringLiteral("정문"), 0);
    SaveTerminal(QStringLiteral("12"), QStringLiteral("정문"), 0);
    addLog(QStringLiteral("2024-05-06 08:00:00"), QStringLiteral("1001"), 16, 12);
    addLog(QStringLiteral("2024-05-06 18:00:00"), QStringLiteral("1001"), 17, 12);
    int processed = -1;
    desk::SetAttendanceProcessor([&](desk::ProgressSink &, int type) { processed = type; });

    modMain::PopupArg = QStringLiteral("0");
    frmLFileDataDown_70 window;
    EXPECT_EQ(QStringLiteral("인증기록 내려받기"), window.windowTitle());
    prompts().answer(true);
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(2, window.recordCount());
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from TEHistory where btype=0 and hardno='12'")));
    EXPECT_EQ(0, processed);
    EXPECT_EQ(QStringLiteral("≫ 단말기 인증기록 전송완료..."), child<QLabel>(&window, QStringLiteral("lblName"))->text());
    platform::testing::grabToPng(&window, QStringLiteral("frmLFileDataDown_70"));
    desk::SetAttendanceProcessor(nullptr);

    // A refresh that fails is shown, and what the outside database holds is read all the same.
    addLog(QStringLiteral("2024-05-07 08:00:00"), QStringLiteral("1001"), 16, 12);
    SetTerminalDbRefresher([](const QString &) { return false; });
    prompts().clear();
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_TRUE(prompts().texts().contains(RefreshFailedText));
    EXPECT_EQ(1, window.recordCount());

    // Nothing new: nothing stored, and the count says so.
    child<QPushButton>(&window, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(0, window.recordCount());
}

TEST_F(OutsideDb, LoadWindowTakesAdministratorsBeforeEmployeesThenTheTerminals)
{
    addUser(QStringLiteral("900"), QStringLiteral("관리자"), 0, 0, 0);
    addUser(QStringLiteral("1001"), QStringLiteral("O'Neil"), 1, 0, 0);
    ext().exec(QStringLiteral("insert into T_ACU values('5','정문')"));
    modMain::CloseExtDatabase();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='900'")));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp where empid='900'")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='1001' and isview=2")));
    EXPECT_EQ(2, count(QStringLiteral("select ntype from TMechine where code='5' and nKey='71'")));
    EXPECT_EQ(QStringList{AddedAdministratorsText(1)}, prompts().texts());
    platform::testing::grabToPng(&window, QStringLiteral("frmLDataLoad"));
}

} // namespace

namespace {

// The employee pass fails in the outside database: it is shown once, and the terminals of T_ACU
// are imported all the same. A user without a number is reported.
TEST_F(OutsideDb, LoadWindowImportsTheTerminalsAfterAFailedEmployeePass)
{
    addUser(QStringLiteral("900"), QStringLiteral("관리자"), 0, 0, 0);
    addUser(QStringLiteral(" "), QStringLiteral("번호없음"), 0, 0, 0);
    addUser(QStringLiteral("1001"), QStringLiteral("O'Neil"), 1, 0, 0);
    ext().exec(QStringLiteral("insert into T_ACU values('5','정문')"));
    ext().exec(QStringLiteral("drop table T_position"));
    modMain::CloseExtDatabase();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from TMaster where empid='900'")));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));
    EXPECT_EQ(2, count(QStringLiteral("select ntype from TMechine where code='5' and nKey='71'")));
    ASSERT_EQ(3, prompts().entries().size()) << prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QStringLiteral("사원번호가 없는 사용자 1명은 가져오지 않았습니다: 번호없음"), prompts().texts().at(1));
    EXPECT_EQ(AddedAdministratorsText(1), prompts().lastText());
}

// A failure of this program's database ends the load at once with one message.
TEST_F(OutsideDb, LoadWindowStopsAtAFailureOfItsOwnDatabase)
{
    addUser(QStringLiteral("1001"), QStringLiteral("O'Neil"), 1, 0, 0);
    ext().exec(QStringLiteral("insert into T_ACU values('5','정문')"));
    modMain::DbConn().exec(QStringLiteral("create table Gone(x)"));
    modMain::DbConn().exec(QStringLiteral("create temp trigger breakTemp before insert on Temp begin insert into Gone values(1); end"));
    modMain::DbConn().exec(QStringLiteral("drop table Gone"));
    modMain::CloseExtDatabase();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMechine where code='5'")));
    EXPECT_EQ(1, prompts().entries().size());
    EXPECT_EQ(0, outsideFlag(QStringLiteral("select N_ISUSE from T_User where S_USER_ID='1001'")));
}

} // namespace

// ---- Administrators an import adds -------------------------------------------------------------

namespace {

class ImportedAdministrators;

// A road by which an import adds administrator 7777 to Horadesk, run by the all-rights
// administrator 900: how many administrators it said it added.
struct ImportRoad {
    const char *name;
    int (*run)(ImportedAdministrators &test);
};

// Whether the number is one Horadesk knows (an employee with the default PIN) or a new one.
struct ImportedAdministratorCase {
    ImportRoad road;
    bool known;
};

void PrintTo(const ImportedAdministratorCase &c, std::ostream *os) { *os << c.road.name << (c.known ? "_known" : "_new"); }

const QString Imported = QStringLiteral("7777");

// The roads over the outside database of the fixture and a Portico stand-in of their own.
class ImportedAdministrators : public OutsideDb, public ::testing::WithParamInterface<ImportedAdministratorCase> {
public:
    void SetUp() override
    {
        OutsideDb::SetUp();
        ASSERT_TRUE(m_serverHome.isValid());
        desktest::pointAtPorticoStandIn();
        desktest::actAsAdministrator();
        modDevice_50_1::SetClientFactory([] { return std::make_unique<portico::TcpClient>(3000); });
    }
    void TearDown() override
    {
        modDevice_50_1::ReleaseServerObjects();
        modDevice_50_1::SetClientFactory({});
        m_server.stop();
        OutsideDb::TearDown();
    }

    // The server's user list, read on a connection of 900's as 사원정보 읽기 reads it (the
    // connection's own steps aside: they answer for the rights of users Horadesk has already).
    int readServerUsers()
    {
        modDevice_50_1::CreateServerObjects();
        if (modDevice_50_1::Connect().result != modDevice_50_1::ConnectResult::Connected || !modDevice_50_1::Login()) {
            ADD_FAILURE() << modDevice_50_1::server().lastErrorText().toStdString();
            return -1;
        }
        int added = 0;
        modDevice_50_1::UserProgress progress;
        progress.administratorAdded = [&] { ++added; };
        EXPECT_EQ(QString(), modDevice_50_1::LoadServerUsers(progress, 1));
        modDevice_50_1::ReleaseServerObjects();
        return added;
    }
    // A server whose users are 900 and 7777 at level 1, 7777 added at the server with a password of
    // his own.
    int serverList()
    {
        if (!m_server.port()) {
            const QString state = QStringLiteral(R"({"users": [
                {"id": "900", "name": "관리자", "level": 1, "password": "1234", "registered": "2023-02-03 09:00:00"},
                {"id": "7777", "name": "서버사용자", "level": 1, "password": "5555", "registered": "2024-05-06 10:00:00"}],
                "nodes": [], "logs": [], "faults": {}})");
            EXPECT_TRUE(m_server.startWithState(serverProgram(), m_serverHome.path(), state)) << m_server.errorText().toStdString();
            desktest::useLocalServer(m_server.port(), m_server.fingerprint());
        }
        return readServerUsers();
    }
    // A server set up at its own console with 7777 as its first administrator, who then added 900.
    int setUpAdministrator()
    {
        if (!m_server.port()) {
            QProcess setUp;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HORALUX_HOME"), m_serverHome.path());
            setUp.setProcessEnvironment(env);
            setUp.start(serverProgram(), {QStringLiteral("--setup"), Imported});
            setUp.write("5555\n");
            setUp.closeWriteChannel();
            EXPECT_TRUE(setUp.waitForFinished(10000) && setUp.exitCode() == 0) << setUp.readAllStandardError().toStdString();
            EXPECT_TRUE(m_server.start(serverProgram(), m_serverHome.path())) << m_server.errorText().toStdString();
            desktest::useLocalServer(m_server.port(), m_server.fingerprint());
            portico::TcpClient first(3000);
            first.setServerKey(m_server.fingerprint());
            first.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
            first.login(Imported, QStringLiteral("5555"), 2);
            portico::User user;
            user.id = QStringLiteral("900");
            user.name = QStringLiteral("관리자");
            user.level = 1;
            user.password = QStringLiteral("1234");
            first.addUser(user);
            EXPECT_EQ(0, first.lastError()) << first.lastErrorText().toStdString();
        }
        return readServerUsers();
    }
    // The outside database's administrators (N_GRADE 0), as Horadesk's start-up load takes them.
    int outsideDatabase()
    {
        if (outsideFlag(QStringLiteral("select count(*) from T_User where S_USER_ID=?"), {Imported}) == 0)
            addUser(Imported, QStringLiteral("외부관리자"), 0, 0, 0);
        ext().exec(QStringLiteral("update T_User set N_ISUSE=0"));
        int added = 0;
        ImportProgress progress;
        progress.administratorAdded = [&] { ++added; };
        EXPECT_EQ(1, ImportUsersFromTerminalDb(progress, 1));
        return added;
    }
    // Horaenrol's choice of outside users, N_GRADE 1 being all rights there.
    static int outsideDatabaseHoraenrol()
    {
        OutsideUser user;
        user.empid = Imported;
        user.name = QStringLiteral("외부관리자");
        user.regDate = QStringLiteral("2024-05-06");
        user.grade = 1;
        user.taken = 1;
        int added = 0;
        ImportProgress progress;
        progress.administratorAdded = [&] { ++added; };
        EXPECT_EQ(1, ImportChosenUsers({user}, OutsideUserRule::GradeIsLevel, progress));
        return added;
    }
    // A model-30 or -71 terminal's user list, the person at level 1 with the terminal password 1357.
    static int terminalList() { return SaveTerminalPerson(Imported, QStringLiteral("1357"), 1, QStringLiteral("2024-05-06 10:11:12")); }
    static int terminalListHoraenrol()
    {
        return modTransper::SaveImportedEmployee(Imported, QString(), QStringLiteral("1357"), 1,
                                                 QStringLiteral("2024-05-06 10:11:12"));
    }

    // Whether password opens the login of 7777 in Horadesk (the number, or the hand-over's
    // check in Horaenrol, which must agree).
    bool logsIn(const QString &password)
    {
        const bool enrol = modEnrolLogin::Check(Imported, password).outcome == modLogin::Outcome::LoggedIn;
        const bool desk = modLogin::Login(modMain::CompCode, Imported, password) == modLogin::Outcome::LoggedIn;
        EXPECT_EQ(desk, enrol) << password.toStdString();
        if (desk)
            desktest::pointAtPorticoStandIn();
        return desk;
    }
    void expectNobodyLogsIn(const char *when)
    {
        for (const char *password : {"7395", "", "1357", "5555", " 7395"})
            EXPECT_FALSE(logsIn(QString::fromLatin1(password))) << when << ": " << password;
    }

private:
    static QString serverProgram() { return QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver"); }

    QTemporaryDir m_serverHome;
    portico::LocalServer m_server;
};

// An administrator row made by an import logs in nobody, with the default PIN, no password, the
// terminal's or the server's, whether Horadesk knew the number as an employee or not, and a
// second import leaves it so; once an all-rights administrator gives it a password in 관리자
// 관리 (an empty box gives none), that password logs in, in both programs.
TEST_P(ImportedAdministrators, LogInNobodyUntilAdministratorManagementGivesThemAPassword)
{
    const ImportedAdministratorCase &c = GetParam();
    if (c.known) {
        ImportedPerson employee;
        employee.empid = Imported;
        employee.date = QStringLiteral("2020-01-01");
        InsertEmployee(modMain::CompCode, employee);
    }
    EXPECT_EQ(1, c.road.run(*this));
    EXPECT_EQ(modTransper_Att::AllRightsLevel, text(QStringLiteral("select admin from TMaster where empid=?1"), {Imported}));
    expectNobodyLogsIn("imported");
    EXPECT_EQ(0, c.road.run(*this)) << "imported again";
    expectNobodyLogsIn("imported again");
    EXPECT_TRUE(modLogin::Login(modMain::CompCode, QStringLiteral("900"), QStringLiteral("1234")) == modLogin::Outcome::LoggedIn)
        << "the administrator who imported";
    desktest::pointAtPorticoStandIn();

    std::optional<modAdminData::Admin> admin = modAdminData::Load(db(), Imported);
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->awaitingPassword);
    EXPECT_EQ(QString(), admin->password);
    ASSERT_FALSE(modAdminData::Save(db(), *admin, modMain::CompCode, QStringLiteral("900"), today()).refusal);
    expectNobodyLogsIn("saved with an empty password box");

    admin->password = QStringLiteral("2580");
    ASSERT_FALSE(modAdminData::Save(db(), *admin, modMain::CompCode, QStringLiteral("900"), today()).refusal);
    EXPECT_FALSE(modAdminData::Load(db(), Imported)->awaitingPassword);
    EXPECT_FALSE(logsIn(QStringLiteral("7395")));
    EXPECT_TRUE(logsIn(QStringLiteral("2580")));

    EXPECT_EQ(0, c.road.run(*this)) << "imported over the password 관리자 관리 gave";
    EXPECT_TRUE(logsIn(QStringLiteral("2580"))) << "an import leaves an administrator's password as it is";
    EXPECT_FALSE(logsIn(QStringLiteral("1357")));
    EXPECT_FALSE(logsIn(QStringLiteral("5555")));
}

const ImportRoad Roads[] = {
    {"model50_server_list", [](ImportedAdministrators &t) { return t.serverList(); }},
    {"model50_set_up_administrator", [](ImportedAdministrators &t) { return t.setUpAdministrator(); }},
    {"terminal_list", [](ImportedAdministrators &) { return ImportedAdministrators::terminalList(); }},
    {"terminal_list_horaenrol", [](ImportedAdministrators &) { return ImportedAdministrators::terminalListHoraenrol(); }},
    {"outside_database", [](ImportedAdministrators &t) { return t.outsideDatabase(); }},
    {"outside_database_horaenrol", [](ImportedAdministrators &) { return ImportedAdministrators::outsideDatabaseHoraenrol(); }},
};

INSTANTIATE_TEST_SUITE_P(Roads, ImportedAdministrators,
                         ::testing::ValuesIn([] {
                             std::vector<ImportedAdministratorCase> cases;
                             for (const ImportRoad &road : Roads)
                                 for (const bool known : {false, true})
                                     cases.push_back({road, known});
                             return cases;
                         }()),
                         [](const auto &info) {
                             return std::string(info.param.road.name) + (info.param.known ? "_known" : "_new");
                         });

} // namespace
