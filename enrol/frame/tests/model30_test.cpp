// The model-30 transfers against the simulated terminal: the user record's bytes, sending
// persons with password and templates, fetching the terminal's persons, and removing them.
#include "terminals/modDevice_30_1.h"
#include "core/modTransper_Att.h"
#include "enrol/frame/modDevice30.h"
#include "enrol/frame/modTransper.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "enrol/frame/tests/sim_terminal.h"

#include <QDir>

#include <sqlite3.h>

#include <tuple>

namespace {

using modDevice30::Person;
using modDevice30::Sent;

// Lengths 0, 4, 8 and 9 cover each branch. Eight characters leave no room for the zero byte, and
// the ninth is cut, so the text read back is compared with the first 8. The arrays are given their
// length, since a plain literal would end at the zero.
TEST(UserRecordBytes, PasswordFieldForEachLength)
{
    const struct {
        const char *password;
        QByteArray field;
    } cases[] = {
        {"", QByteArray("\0       ", 8)},
        {"7395", QByteArray("7395\0   ", 8)},
        {"12345678", QByteArray("12345678", 8)},
        {"123456789", QByteArray("12345678", 8)},
    };
    for (const auto &c : cases) {
        const QByteArray field = term30::PasswordField(QString::fromLatin1(c.password));
        EXPECT_EQ(field, c.field) << c.password;
        EXPECT_EQ(term30::PasswordText(field), QString::fromLatin1(c.password).left(8)) << c.password;
    }
}

TEST(UserRecordBytes, FieldsAreLittleEndianInRecordOrder)
{
    term30::UserRecord r;
    r.userId = 0x01020304;
    r.registered = 0xA0B0C0D0;
    r.value = -1;
    r.level = 2;
    r.fingerprintFlag = 1;
    r.passwordFlag = 1;
    r.password = term30::PasswordField(QStringLiteral("4321"));
    const QByteArray bytes = term30::ToBytes(r);
    // In order: 04030201 user id, d0c0b0a0 registered, ffff value -1, 0200 level, 0100 and 0100
    // the two flags, then 34333231 "4321", the zero byte and three blanks. The low byte comes
    // first in each number.
    EXPECT_EQ(bytes.toHex(), QByteArray("04030201d0c0b0a0ffff0200010001003433323100202020"));
    const term30::UserRecord back = term30::FromBytes(bytes.constData());
    EXPECT_EQ(back.userId, r.userId);
    EXPECT_EQ(back.registered, r.registered);
    // Comes back as -1 only because the field is read as a signed 16-bit number.
    EXPECT_EQ(back.value, -1);
    EXPECT_EQ(back.level, 2);
    EXPECT_EQ(back.password, r.password);
}

// An open model 30 connection to the simulated terminal, with the database of the base fixture
// beside it. People can be placed on either side and the transfers run between the two.
class Model30Test : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        EnrolFixture::SetUp();
        setModel(QStringLiteral("30"));
        // A fatal failure here skips the test body, so no transfer is tried without an open
        // terminal.
        ASSERT_EQ(modDevice30::OpenTerminal(), modDevice30::Open::Ok);
    }
    void TearDown() override
    {
        // The terminal is closed while the database and the program folder of the base fixture
        // still exist.
        modDevice30::CloseTerminal();
        EnrolFixture::TearDown();
    }
    void addTemplate(const QString &empId, int kind, char fill)
    {
        // The template is 400 times the same character, so a test can tell from one byte which
        // template arrived. The order of the calls decides which one is the newest.
        db().exec(QStringLiteral("insert into TFingers(empid, fingerID, fingers, nmaster, devices) values(?,?,0,?,'30')"),
                  {empId, QByteArray(400, fill), kind});
    }
    // Person carries the password encoded, as the database holds it. Kind is 0 for an employee and
    // 1 for an administrator.
    static Person person(int id, const QString &password, int auth, int kind)
    {
        return Person {id, modHyDroc::EncodeText(password, modHyDroc::PasswordKey), auth, kind};
    }

    // Built with the fixture before SetUp opens the terminal, and destroyed only after TearDown
    // has closed it.
    enroltest::SimTerminal sim;
};

// Three employees cover the amounts of fingerprint data: 101 has two templates, 102 one and 103
// none. Two administrators then cover the password that is still awaited, once for a person new to
// the terminal and once for one it already holds.
TEST_F(Model30Test, SendsPasswordAndTheTemplatesTheDatabaseHolds)
{
    addTemplate(QStringLiteral("101"), 0, 'a');
    addTemplate(QStringLiteral("101"), 0, 'b');
    addTemplate(QStringLiteral("102"), 0, 'c');

    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(101, QStringLiteral("4321"), 3, 0), 0, 0, 0), Sent::Done);
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(102, QStringLiteral("7395"), 1, 0), 0, 1, 0), Sent::Done);
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(103, QStringLiteral("1111"), 2, 0), 0, 2, 0), Sent::Done);

    const auto *both = sim.find(false, 101);
    ASSERT_TRUE(both && both->finger);
    EXPECT_EQ(both->record.fingerprintFlag, 1);
    EXPECT_EQ(both->record.passwordFlag, 1);
    // Person 101 was sent with 3 as his third value and arrives with 3000; person 103 below was
    // sent with 2 and arrives with -1.
    EXPECT_EQ(both->record.value, 3000);
    EXPECT_EQ(QByteArray(both->record.password, 8), QByteArray("4321\0   ", 8));
    // The block holds two templates of 400 bytes, so byte 0 belongs to the first and byte 400 to
    // the second. 'b' was inserted after 'a' and takes the first place.
    EXPECT_EQ(both->finger->data[0], 'b') << "the newest template first";
    EXPECT_EQ(both->finger->data[400], 'a');

    const auto *one = sim.find(false, 102);
    ASSERT_TRUE(one && one->finger) << "a person with one template is sent with it";
    EXPECT_EQ(one->finger->data[0], 'c');
    // The place of the second template is filled with zeros when the database has only one.
    EXPECT_EQ(one->finger->data[400], 0);
    EXPECT_EQ(QByteArray(one->record.password, 8), QByteArray("\0       ", 8)) << "the default PIN goes as none";
    // 102 has the PIN 7395, so the terminal must not ask for a password: an empty field and a
    // cleared flag go together.
    EXPECT_EQ(one->record.passwordFlag, 0);

    const auto *none = sim.find(false, 103);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->record.fingerprintFlag, 0);
    EXPECT_EQ(none->record.value, -1);
    // The registration word carries the day of sending at midnight, without the time.
    EXPECT_EQ(term30::Unpack(none->record.registered), QDateTime(QDate::currentDate(), QTime(0, 0)));

    // An imported administrator awaiting his Horadesk password goes as one without a password.
    EXPECT_EQ(modDevice30::SendUsersToTerminal(Person {104, modTransper_Att::AwaitingPasswordCode(), 1, 1}, 1, 0, 0),
              Sent::Done);
    const auto *awaiting = sim.find(true, 104);
    ASSERT_TRUE(awaiting);
    EXPECT_EQ(QByteArray(awaiting->record.password, 8), QByteArray("\0       ", 8));

    // One the terminal already holds with a PIN of its own keeps it when sent again.
    ASSERT_EQ(modDevice30::SendUsersToTerminal(person(105, QStringLiteral("2468"), 1, 1), 1, 0, 0), Sent::Done);
    ASSERT_EQ(modDevice30::SendUsersToTerminal(Person {105, modTransper_Att::AwaitingPasswordCode(), 1, 1}, 1, 0, 0),
              Sent::Done);
    const auto *kept = sim.find(true, 105);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->record.passwordFlag, 1);
    EXPECT_EQ(QByteArray(kept->record.password, 8), QByteArray("2468\0   ", 8));
}

TEST_F(Model30Test, LimitsAndTargetsSkipWithoutSending)
{
    // An employee aimed at the administrator table, an employee past 1000 users and a third new
    // administrator are passed over; an administrator already there is sent again.
    sim.addPerson(true, 7, "1");
    // After the person come the table aimed at (0 users, 1 administrators) and the running numbers
    // of users and administrators that the limits are checked against. Here kind 0 does not fit
    // table 1.
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(5, QStringLiteral("1"), 1, 0), 1, 0, 0), Sent::Skipped);
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(6, QStringLiteral("1"), 1, 0), 0, 1001, 0), Sent::Skipped);
    // Person 8 is not on the terminal, so 3 stops him; person 7, sent next with the same 3, is
    // already there and takes up no new place.
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(8, QStringLiteral("1"), 1, 1), 1, 0, 3), Sent::Skipped);
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(7, QStringLiteral("2"), 1, 1), 1, 0, 3), Sent::Done);
    EXPECT_EQ(sim.find(false, 5), nullptr);
    EXPECT_EQ(sim.find(false, 6), nullptr);
    EXPECT_EQ(sim.find(true, 8), nullptr);
    // Stops the test before the pointer is used if person 7 has vanished.
    ASSERT_NE(sim.find(true, 7), nullptr);
    EXPECT_EQ(sim.find(true, 7)->record.passwordFlag, 1) << "an administrator always has a password";
}

// With room for no users the simulated terminal itself turns the person away. That is Refused, to
// be told apart from Skipped, where nothing is sent.
TEST_F(Model30Test, RefusalIsReportedNotCounted)
{
    sim.device.with([](vexsim::Terminal &t) { t.userCapacity = 0; });
    EXPECT_EQ(modDevice30::SendUsersToTerminal(person(9, QStringLiteral("1"), 1, 0), 0, 0, 0), Sent::Refused);
}

// Follows a whole download: 201 is already an employee and has two templates, 202 is new with one
// template and no password, and 301 is an administrator.
TEST_F(Model30Test, ImportStoresPersonsWithTheirTemplatesAndRemovesTheFile)
{
    sim.addPerson(false, 201, "4321", 'x', 'y');
    sim.addPerson(false, 202, "", 'z', 0);
    sim.addPerson(true, 301, "55", 0, 0);
    // The same 5 is passed to DownloadUsers as the unit and ends the name of the stored date,
    // UserInfo_5.
    sim.device.with([](vexsim::Terminal &t) { t.sysInfo.words[0] = 5; });
    db().exec(QStringLiteral("insert into Temp(compcode, empid, name, empcd, isview) values('00001','201','홍길동',?,1)"),
              {modHyDroc::EncodeText(QStringLiteral("1111"), modHyDroc::PasswordKey)});

    int progressCalls = 0;
    // With 2 as first argument the download takes in the users and the administrator, three
    // persons in all. The empty error callback is allowed.
    const auto summary = modDevice30::DownloadUsers(2, QStringLiteral("5"), [&](int, int) { ++progressCalls; }, {});
    EXPECT_EQ(summary.count, 3);
    EXPECT_EQ(summary.stored, 3);
    EXPECT_EQ(summary.failed, 0);
    // Three persons in two passes make 6 calls.
    EXPECT_EQ(progressCalls, 6) << "once as each person is read, once as he is stored";

    // The existing employee keeps his name and gets the terminal's password.
    const auto kept = db().rows(QStringLiteral("select name, empcd, isview, finger, plusF1 from Temp where empid='201'"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text(QStringLiteral("name")), QStringLiteral("홍길동"));
    // The password was 1111 before the download; the terminal's 4321 replaces it, while name and
    // isview stay.
    EXPECT_EQ(modHyDroc::DecodeText(kept[0].text(QStringLiteral("empcd")), modHyDroc::PasswordKey), QStringLiteral("4321"));
    EXPECT_EQ(kept[0].integer(QStringLiteral("isview")), 1);
    EXPECT_EQ(kept[0].integer(QStringLiteral("finger")), 2);
    EXPECT_EQ(kept[0].integer(QStringLiteral("plusF1")), 3);

    // A new one waits, with the default PIN and his single template.
    const auto added = db().rows(QStringLiteral("select empcd, isview, finger, insdate, regid from Temp where empid='202'"));
    ASSERT_EQ(added.size(), 1u);
    // The reverse of sending: the default PIN goes out as no password, and no password comes back
    // as the default PIN.
    EXPECT_EQ(modHyDroc::DecodeText(added[0].text(QStringLiteral("empcd")), modHyDroc::PasswordKey), QStringLiteral("7395"));
    EXPECT_EQ(added[0].integer(QStringLiteral("isview")), 2);
    EXPECT_EQ(added[0].integer(QStringLiteral("finger")), 1);
    // The date is that of the registration on the terminal, not the day of the download.
    EXPECT_EQ(added[0].text(QStringLiteral("insdate")), QStringLiteral("2020-05-06"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where empid='201' and devices='30' and nmaster=0")), 2);

    // The administrator goes to TMaster with all rights.
    EXPECT_EQ(db().scalar(QStringLiteral("select admin from TMaster where empid='301'")).toString(), QStringLiteral("E05001"));
    // The records pass through a file in LogFile, which must be gone once they are stored.
    EXPECT_TRUE(QDir(platform::settings::programPath(QStringLiteral("LogFile"))).entryList(QDir::Files).isEmpty());
    // Nobody failed, so the date moves to today, and the next download for this unit starts from
    // there.
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("UserInfo_5")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

// Person 401 is refused and 402 is still stored: one refusal costs only the person concerned.
TEST_F(Model30Test, ImportGoesOnAfterAPersonFailsAndReportsIt)
{
    sim.addPerson(false, 401, "1");
    sim.addPerson(false, 402, "2");
    sim.device.with([](vexsim::Terminal &t) { t.sysInfo.words[0] = 6; });
    // A row the database refuses: the number is taken as a unique key already in another form.
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse401 before insert on Temp when new.empid='401' "
                             "begin select raise(abort, 'refused'); end"));
    int errors = 0;
    // The trigger's abort reaches the program as a constraint error. It goes to the callback once,
    // counts as failed, and the loop goes on to 402.
    const auto summary = modDevice30::DownloadUsers(0, QStringLiteral("6"), {}, [&](const platform::db::DbError &) { ++errors; });
    EXPECT_EQ(summary.stored, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='402'")), 1);
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("UserInfo_6")), QString())
        << "a partly failed import fetches the same period again next time";
}

// A failure of the database that is no refusal ends the download: the person under it is kept
// neither with nor without his templates, those before him stay, and the date waits.
TEST_F(Model30Test, ADatabaseFailureEndsTheImportAndKeepsThoseBefore)
{
    // The one who fails, 702, stands in the middle, so the test sees both the person stored before
    // him and the one who would have come after.
    for (std::int32_t id : {701, 702, 703})
        sim.addPerson(false, id, "1", 'a', 'b');
    sim.device.with([](vexsim::Terminal &t) { t.sysInfo.words[0] = 7; });
    // Reports a general SQLite error instead of a constraint error, which is what separates this
    // case from the refusal in the test before. The lambda captures nothing, so it converts to the
    // plain function pointer SQLite takes.
    const auto fail = [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error_code(context, SQLITE_ERROR); };
    // An SQL function belongs to one connection, so it is registered on the one the program uses;
    // the temporary trigger that calls it is made on the same one.
    ASSERT_EQ(sqlite3_create_function(modMain::DbConn().handle(), "fail_now", 0, SQLITE_UTF8, nullptr, fail, nullptr, nullptr),
              SQLITE_OK);
    // The failure is set on the templates and not on the person's own row. That 702 is missing
    // from Temp afterwards shows that a person and his templates are stored together or not at
    // all.
    modMain::DbConn().exec(QStringLiteral("create temp trigger fail702 before insert on TFingers when new.empid='702' "
                             "begin select fail_now(); end"));
    int errors = 0;
    // The error leaves DownloadUsers as an exception. The callback is for refusals and is not
    // called, so errors stays 0.
    EXPECT_THROW(modDevice30::DownloadUsers(0, QStringLiteral("7"), {}, [&](const platform::db::DbError &) { ++errors; }),
                 platform::db::DbError);
    EXPECT_EQ(errors, 0);
    // 702 is undone and 703 was never reached, so 701 is the only one left of the three.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(empid) from Temp where empid in ('701','702','703')")).toString(),
              QStringLiteral("701"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers where empid='701'")), 2);
    // The date is still unset, so the next download fetches the same period again and gets 702 and
    // 703 as well.
    EXPECT_EQ(platform::settings::UserStore(QStringLiteral("Horalux")).value(QStringLiteral("UserInfo_7")), QString());
}

// Horadesk and Horaenrol run the one user download: a person refused in the middle keeps the
// unit's date in both, and the date one program moves is where the other's next download starts.
TEST_F(Model30Test, BothProgramsGoThroughOneUserDownload)
{
    // Three persons with 402 in the middle: each refused run should store two and fail one.
    for (std::int32_t id : {401, 402, 403})
        sim.addPerson(false, id, "1");
    sim.device.with([](vexsim::Terminal &t) { t.sysInfo.words[0] = 8; });
    // The Horadesk download reports its progress to an object of this type; the test does not look
    // at it, so the steps do nothing.
    class SharedDownloadBar final : public desk::TransferProgress {
    public:
        void showStep(int) override {}
        void startBar(int) override {}
        void advanceBar() override {}
    } bar;
    // The store function Horadesk's download calls for each person: 0 counts him as failed, 1 as
    // stored. Everyone but 402 goes through the same SaveImportedEmployee, with an empty name.
    const auto deskRefuses402 = [](const QString &number, const QString &password, int level, const QString &registered) {
        if (number == QLatin1String("402"))
            return 0;
        modTransper::SaveImportedEmployee(number, QString(), password, level, registered);
        return 1;
    };
    // Reads the date anew at each call; it is empty until a download of unit 8 has gone through
    // without a failure.
    const auto dateOf8 = [] { return platform::settings::UserStore().value(QStringLiteral("UserInfo_8")); };

    const auto desk = modDevice_30_1::DownloadUsers(bar, 0, QStringLiteral("8"), deskRefuses402);
    // Comparing tuples checks both numbers at once. Horadesk counts in qint64 and Horaenrol in
    // int, so the expected values are typed differently here and below.
    EXPECT_EQ((std::tuple{desk.stored, desk.failed}), (std::tuple{qint64(2), qint64(1)}));
    EXPECT_EQ(dateOf8(), QString());

    // Horaenrol's download takes no store function, so the refusal has to come from the database.
    // 402 has no row yet, since Horadesk refused him, and must be inserted, which is where the
    // trigger acts. 401 and 403 are already there and count as stored again.
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse402 before insert on Temp when new.empid='402' "
                             "begin select raise(abort, 'refused'); end"));
    const auto enrol = modDevice30::DownloadUsers(0, QStringLiteral("8"), {}, {});
    EXPECT_EQ((std::tuple{enrol.stored, enrol.failed}), (std::tuple{2, 1}));
    EXPECT_EQ(dateOf8(), QString());

    // With the trigger gone 402 gets in, nobody fails, and only now does the date move to today.
    modMain::DbConn().exec(QStringLiteral("drop trigger refuse402"));
    EXPECT_EQ(modDevice30::DownloadUsers(0, QStringLiteral("8"), {}, {}).failed, 0);
    EXPECT_EQ(dateOf8(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The people were registered in 2020: Horadesk's next download starts at Horaenrol's date.
    const auto next = modDevice_30_1::DownloadUsers(bar, 0, QStringLiteral("8"), deskRefuses402);
    // The store function would still refuse 402, so a count of 0 shows that nobody was fetched. An
    // empty period is still a completed download, hence downloaded is true.
    EXPECT_EQ((std::tuple{next.downloaded, next.count}), (std::tuple{true, qint64(0)}));
    EXPECT_TRUE(QDir(platform::settings::programPath(QStringLiteral("LogFile"))).entryList(QDir::Files).isEmpty());
}

// Taking away the templates must leave the person's entry and his password on the terminal, while
// Temp.finger falls from 2 to 0.
TEST_F(Model30Test, DeletingAFingerprintKeepsThePersonAndResetsTheCount)
{
    sim.addPerson(false, 501, "1234", 'q', 'r');
    addEmployee(QStringLiteral("501"), QStringLiteral("갑"));
    db().exec(QStringLiteral("update Temp set finger=2 where empid='501'"));

    EXPECT_EQ(modDevice30::DeleteFingerprint(0, 501), modDevice30::Removed::Done);
    const auto *p = sim.find(false, 501);
    // The pointer is used below, so the test stops here if the person was lost along with his
    // templates.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->record.fingerprintFlag, 0);
    EXPECT_EQ(QByteArray(p->record.password, 4), QByteArray("1234"));
    EXPECT_EQ(count(QStringLiteral("select finger from Temp where empid='501'")), 0);

    // The terminal has no person 999, and that is told as Absent, not as Refused.
    EXPECT_EQ(modDevice30::DeleteFingerprint(0, 999), modDevice30::Removed::Absent);
}

TEST_F(Model30Test, AFailedReAddIsReportedAndLeavesTheCount)
{
    sim.addPerson(false, 601, "1", 'q', 0);
    addEmployee(QStringLiteral("601"), QStringLiteral("을"));
    db().exec(QStringLiteral("update Temp set finger=1 where empid='601'"));
    // Makes the simulated terminal refuse during the removal, after the set-up has already
    // succeeded.
    sim.device.with([](vexsim::Terminal &t) { t.behaviour.refuseOn = 13; });
    EXPECT_EQ(modDevice30::DeleteFingerprint(0, 601), modDevice30::Removed::Refused);
    // The count is reset only when the removal has gone through; after a refusal it keeps its old
    // value of 1.
    EXPECT_EQ(count(QStringLiteral("select finger from Temp where empid='601'")), 1);
}

// The same id stands in both tables of the terminal. Removing it with kind 1 must clear the user
// entry too, or the person could still be found there as a plain user.
TEST_F(Model30Test, DeletingAnAdministratorsEntryRemovesBothEntries)
{
    sim.addPerson(false, 701, "1");
    sim.addPerson(true, 701, "1");
    EXPECT_EQ(modDevice30::DeleteUserEntry(1, 701), modDevice30::Removed::Done);
    EXPECT_EQ(sim.find(false, 701), nullptr);
    EXPECT_EQ(sim.find(true, 701), nullptr);
}

} // namespace
