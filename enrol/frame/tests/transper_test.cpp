// People copied in from outside: where a person goes by level and what an existing person keeps.
#include "core/modTransper_Att.h"
#include "enrol/frame/modTransper.h"
#include "enrol/frame/tests/enrol_fixture.h"

namespace {

// Adds to the enrolment fixture a way to read a stored password back in clear. The tables hold
// passwords encoded with modHyDroc::PasswordKey, so a test that compares one has to decode it
// first.
class TransperTest : public enroltest::EnrolFixture {
protected:
    // The query must select the encoded column itself, in one row, because the scalar it returns
    // goes straight to DecodeText.
    QString decoded(const QString &sql) { return modHyDroc::DecodeText(db().scalar(sql).toString(), modHyDroc::PasswordKey); }
};

// The numbers are new ones, so each case takes the inserting road: level 0 lands in Temp, levels
// 1, 2 and 5 in TMaster, and level 5 carries no admin code.
TEST_F(TransperTest, NewPersonsGoWhereTheirLevelSays)
{
    // In Temp a numeric password is kept ("4321") and both an empty and a non-numeric one ("12a")
    // become 7395. In TMaster the password that came along is not taken over: "55" leaves the row
    // waiting just as "" does.
    const struct {
        const char *id, *password;
        int level;
        const char *table, *admin, *stored;   // stored: nullptr for a row awaiting its password
    } cases[] = {{"11", "", 0, "Temp", "", "7395"},       {"12", "12a", 0, "Temp", "", "7395"},
                 {"13", "4321", 0, "Temp", "", "4321"},   {"21", "55", 1, "TMaster", "E05001", nullptr},
                 {"22", "", 2, "TMaster", "E05002", nullptr}, {"25", "9", 5, "TMaster", "", nullptr}};
    for (const auto &c : cases) {
        modTransper::SaveImportedEmployee(QString::fromLatin1(c.id), QString(), QString::fromLatin1(c.password), c.level,
                                          QStringLiteral("2006-03-04 10:20:30"));
        const QString table = QString::fromLatin1(c.table);
        const auto rows = db().rows(QStringLiteral("select admin, empcd, insdate from %1 where empid=?").arg(table),
                                    {QString::fromLatin1(c.id)});
        // An assertion, not an expectation, because rows[0] is read next and would be out of range
        // if the person had gone to the other table.
        ASSERT_EQ(rows.size(), 1u) << c.id;
        EXPECT_EQ(rows[0].text(QStringLiteral("admin")), QString::fromLatin1(c.admin)) << c.id;
        if (c.stored) {
            EXPECT_EQ(modHyDroc::DecodeText(rows[0].text(QStringLiteral("empcd")), modHyDroc::PasswordKey),
                      QString::fromLatin1(c.stored))
                << c.id;
        } else {
            // A waiting row has no password to compare with, so its marker is put to
            // AwaitsPassword instead of being decoded.
            EXPECT_TRUE(modTransper_Att::AwaitsPassword(rows[0].text(QStringLiteral("empcd")))) << c.id;
        }
        // The time of day is dropped: "2006-03-04 10:20:30" is stored as "2006-03-04".
        EXPECT_EQ(rows[0].text(QStringLiteral("insdate")), QStringLiteral("2006-03-04")) << c.id;
    }
    // Person 11 came in through the first case with neither name nor password, so these columns
    // show what the import fills in by itself. The regid is the person's own number.
    const auto waiting = db().rows(QStringLiteral("select isview, paytype, service, sex, regid, compcode from Temp where empid='11'"));
    EXPECT_EQ(waiting[0].integer(QStringLiteral("isview")), 2);
    EXPECT_EQ(waiting[0].text(QStringLiteral("paytype")), QStringLiteral("E04001"));
    EXPECT_EQ(waiting[0].text(QStringLiteral("service")), QStringLiteral("E06001"));
    EXPECT_EQ(waiting[0].text(QStringLiteral("sex")), QStringLiteral("남"));
    EXPECT_EQ(waiting[0].text(QStringLiteral("regid")), QStringLiteral("11"));
    EXPECT_EQ(waiting[0].text(QStringLiteral("compcode")), QStringLiteral("00001"));
}

// Three imports of number 31 in turn: one with nothing usable, one at a level that looks in the
// other table, and one that reaches the existing row.
TEST_F(TransperTest, AnExistingPersonGetsOnlyANumericPasswordAndAName)
{
    addEmployee(QStringLiteral("31"), QStringLiteral("원래"), QStringLiteral("1111"), 1, QString(), 1);
    // An empty name and a non-numeric password must both leave the row alone. Falling back to
    // 7395, as for a new person, would lock out somebody who already has a password.
    modTransper::SaveImportedEmployee(QStringLiteral("31"), QString(), QStringLiteral("abc"), 0, QStringLiteral("2020-01-01"));
    EXPECT_EQ(decoded(QStringLiteral("select empcd from Temp where empid='31'")), QStringLiteral("1111"));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from Temp where empid='31'")).toString(), QStringLiteral("원래"));
    // The level picks the table before the number is looked up, so the Temp row for 31 does not
    // count as existing here and a TMaster row is made.
    modTransper::SaveImportedEmployee(QStringLiteral("31"), QStringLiteral("새이름"), QStringLiteral("2468"), 1,
                                      QStringLiteral("2020-01-01"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid='31'")), 1)
        << "level 1 looks in TMaster, where the number is new";
    // The same name and password as before, now at level 0, find the Temp row and change it.
    modTransper::SaveImportedEmployee(QStringLiteral("31"), QStringLiteral("새이름"), QStringLiteral("2468"), 0,
                                      QStringLiteral("2020-01-01"));
    EXPECT_EQ(decoded(QStringLiteral("select empcd from Temp where empid='31'")), QStringLiteral("2468"));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from Temp where empid='31'")).toString(), QStringLiteral("새이름"));
    // A new Temp row would get isview 2. The 1 still here shows that the import updated the row
    // and did not replace it.
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='31'")), 1);
}

// A lower administrator's import leaves the accounts beyond his rights as they are.
TEST_F(TransperTest, AnImportByALowerAdministratorGivesAndChangesNoHigherAccount)
{
    // modMain::UserId is the administrator running the import, and his rights are read from this
    // row, so lowering it changes what the calls below may do.
    db().exec(QStringLiteral("update TMaster set admin='E05005' where empid=?1"), {modMain::UserId});
    // Makes the higher account directly, without the import whose limits are being tested.
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("41"), QStringLiteral("전체"),
                                         QStringLiteral("E05001"), QStringLiteral("1111"), QStringLiteral("2020-01-01"));
    // 41 exists with E05001 and 42 does not exist, so the two calls cover changing and creating at
    // a level above the importer's.
    modTransper::SaveImportedEmployee(QStringLiteral("41"), QString(), QStringLiteral("2468"), 1, QStringLiteral("2020-01-01"));
    modTransper::SaveImportedEmployee(QStringLiteral("42"), QString(), QStringLiteral("2468"), 1, QStringLiteral("2020-01-01"));
    EXPECT_EQ(decoded(QStringLiteral("select empcd from TMaster where empid='41'")), QStringLiteral("1111"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid='42'")), 0);
    // Level 0 makes an ordinary person in Temp, which the lowered importer may still do.
    modTransper::SaveImportedEmployee(QStringLiteral("43"), QString(), QStringLiteral("2468"), 0, QStringLiteral("2020-01-01"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='43'")), 1);
}

// An import at a level the importer holds still leaves a number that holds an account beyond
// his rights alone: its name is not his to change.
TEST_F(TransperTest, AnImportAtTheImportersOwnLevelRenamesNoHigherAccount)
{
    // E05002 is what level 2 stands for, so the level asked for below passes and the refusal has
    // to come from the account found under the number.
    db().exec(QStringLiteral("update TMaster set admin='E05002' where empid=?1"), {modMain::UserId});
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("41"), QStringLiteral("전체"),
                                         QStringLiteral("E05001"), QStringLiteral("1111"), QStringLiteral("2020-01-01"));
    // The password is empty, which leaves the name as the one thing this import could change.
    modTransper::SaveImportedEmployee(QStringLiteral("41"), QStringLiteral("바뀜"), QString(), 2, QStringLiteral("2020-01-01"));
    // Name and admin code are joined into one value, so a rename and a lowering to E05002 would
    // both show.
    EXPECT_EQ(db().scalar(QStringLiteral("select name || ' ' || admin from TMaster where empid='41'")).toString(),
              QStringLiteral("전체 E05001"));
    // The counterpart: the same level with a free number does make the account.
    modTransper::SaveImportedEmployee(QStringLiteral("42"), QStringLiteral("인사"), QString(), 2, QStringLiteral("2020-01-01"));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from TMaster where empid='42'")).toString(), QStringLiteral("인사"))
        << "his own level he imports";
}

} // namespace
