/*
 * Checks the rules that judge an employee form and the functions that store one. The first half is
 * a table: each row changes a valid form and states which fault validate must report first, if
 * any. The second half calls insertEmployee and updateEmployee on the fixture's database and then
 * reads Temp, TEmpSet and TPhoto, mostly with direct SQL, so that a mistake in loading cannot hide
 * one in saving. The halves do not depend on each other, and the saving tests do not call validate
 * themselves.
 */
#include "desk/employees/modEmpData.h"
#include "desk/employees/modEmpRules.h"

#include "core/modError.h"
#include "core/modHyDroc.h"
#include "empFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using modEmpData::EmpForm;
using modEmpRules::Field;
using modEmpRules::SaveMode;

// One row of the table: a change to a valid form and the fault it must cause. When check is 0 the
// field and text are not compared, so those rows fill them with Field::Name and an empty text.
struct CheckCase {
    const char *what;
    int family;
    SaveMode mode;
    std::function<void(EmpForm &)> change;
    int check;            // 0: accepted
    Field field;
    QString text;         // the message, or the label of a required field
    // Goes to validate as its last argument. Only the row about a waiting employee without a work
    // type sets it; the same change with false is accepted.
    bool waiting = false;
};

// GoogleTest finds this overload through the argument's namespace and shows the row's name in its
// output instead of the raw bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.what; }

class EmployeeChecks : public ::testing::TestWithParam<CheckCase> {};

// The form passes validation before the change, so whatever fault comes back is caused by the row.
// If validForm ever stopped being valid, the "valid" row would fail along with the other accepted
// ones.
TEST_P(EmployeeChecks, FirstFaultInOrder)
{
    const CheckCase &c = GetParam();
    EmpForm form = emptest::EmpFixture::validForm();
    c.change(form);
    const auto fault = modEmpRules::validate(form, c.mode, c.family, c.waiting);
    // On failure the message needs the check number, and fault is dereferenced only if it holds
    // something.
    if (c.check == 0) {
        EXPECT_FALSE(fault) << c.what << ": check " << (fault ? fault->check : 0);
        return;
    }
    // A fatal assertion, because the three comparisons below dereference fault.
    ASSERT_TRUE(fault) << c.what;
    EXPECT_EQ(fault->check, c.check) << c.what;
    EXPECT_EQ(fault->field, c.field) << c.what;
    EXPECT_EQ(fault->text, c.text) << c.what;
}

// The mode changes results as well as wording: the number 1234567890 fails check 4 on insert in
// family 30 but is accepted on update.
const auto Ins = SaveMode::Insert;
const auto Upd = SaveMode::Update;

// Latin-1 is enough for the digits and ASCII addresses given to these helpers; Korean text is set
// through QStringLiteral.
void setId(EmpForm &f, const char *id) { f.empid = QString::fromLatin1(id); }
void setPin(EmpForm &f, const char *pin) { f.password = QString::fromLatin1(pin); }
void setMail(EmpForm &f, const char *mail) { f.email = QString::fromLatin1(mail); }

// Expected for check 3 and for check 7 on insert. The text is compared exactly, including the
// space at its end, and the update wording of check 3 differs by writing [0] in brackets.
const QString kZeroId = QStringLiteral("사원번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ");
const QString kBadMail = QStringLiteral("메일 형식이 올바르지 않습니다.");

// The family decides which number and PIN rules apply. The number 0123 gives check 3 in family 30
// and check 7 in family 70, but passes in 71 and 50. A PIN or mail address of blanks only counts
// as not entered and is accepted, while a blank name, number or entry date is a fault. Blanks
// around a mail address do no harm.
INSTANTIATE_TEST_SUITE_P(
    Table, EmployeeChecks,
    ::testing::Values(
        CheckCase{"valid", 30, Ins, [](EmpForm &) {}, 0, Field::Name, {}},
        CheckCase{"blank name", 30, Ins, [](EmpForm &f) { f.name = QStringLiteral("  "); }, 1, Field::Name,
                  QStringLiteral("사원이름")},
        CheckCase{"blank number", 30, Ins, [](EmpForm &f) { setId(f, " "); }, 2, Field::EmpId,
                  QStringLiteral("사원번호")},
        CheckCase{"30 zero number", 30, Ins, [](EmpForm &f) { setId(f, "0123"); }, 3, Field::EmpId, kZeroId},
        CheckCase{"30 zero number update", 30, Upd, [](EmpForm &f) { setId(f, "0123"); }, 3, Field::EmpId,
                  QStringLiteral("사원번호를 [0]으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")},
        CheckCase{"30 ten digits", 30, Ins, [](EmpForm &f) { setId(f, "1234567890"); }, 4, Field::EmpId,
                  QStringLiteral("사원번호를 1-9자리 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")},
        CheckCase{"30 ten digits update", 30, Upd, [](EmpForm &f) { setId(f, "1234567890"); }, 0, Field::Name, {}},
        CheckCase{"30 zero pin", 30, Ins, [](EmpForm &f) { setPin(f, "0123"); }, 5, Field::Password,
                  QStringLiteral("사원암호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")},
        CheckCase{"30 three-digit pin", 30, Ins, [](EmpForm &f) { setPin(f, "123"); }, 6, Field::Password,
                  QStringLiteral("사원암호를 4자리로 입력 하십시오. ")},
        CheckCase{"30 empty pin", 30, Ins, [](EmpForm &f) { setPin(f, "  "); }, 0, Field::Name, {}},
        CheckCase{"70 zero number", 70, Ins, [](EmpForm &f) { setId(f, "0123"); }, 7, Field::EmpId, kZeroId},
        CheckCase{"70 two-digit pin", 70, Ins, [](EmpForm &f) { setPin(f, "12"); }, 8, Field::Password,
                  QStringLiteral("사원암호를 입력하시려면 3자리 이상으로 입력하십시오.")},
        CheckCase{"71 zero number", 71, Ins, [](EmpForm &f) { setId(f, "0123"); }, 0, Field::Name, {}},
        CheckCase{"50 zero number", 50, Ins, [](EmpForm &f) { setId(f, "0123"); }, 0, Field::Name, {}},
        CheckCase{"10 one-digit pin update", 10, Upd, [](EmpForm &f) { setPin(f, "1"); }, 8, Field::Password,
                  QStringLiteral("암호를 입력하시려면 3자리 이상으로 입력하십시오.")},
        CheckCase{"no department", 30, Ins, [](EmpForm &f) { f.staff.clear(); }, 9, Field::Staff,
                  QStringLiteral("부서구분")},
        CheckCase{"mail without dot", 30, Ins, [](EmpForm &f) { setMail(f, "a@b"); }, 10, Field::Email, kBadMail},
        CheckCase{"mail dot after at", 30, Ins, [](EmpForm &f) { setMail(f, "a@.b.c"); }, 10, Field::Email, kBadMail},
        CheckCase{"mail ending in dot", 30, Ins, [](EmpForm &f) { setMail(f, "a@b.c."); }, 10, Field::Email, kBadMail},
        CheckCase{"mail plus", 30, Ins, [](EmpForm &f) { setMail(f, "a+1@b.c"); }, 10, Field::Email, kBadMail},
        CheckCase{"mail two ats", 30, Upd, [](EmpForm &f) { setMail(f, "a@b@c.d"); }, 10, Field::Email,
                  QStringLiteral("메일 형식이 올바르지 않습니다. 다시 확인 하십시오.")},
        CheckCase{"mail blanks around", 30, Ins, [](EmpForm &f) { setMail(f, " Kim.S-1@Mail.co.kr "); }, 0,
                  Field::Name, {}},
        CheckCase{"mail only blanks", 30, Ins, [](EmpForm &f) { setMail(f, "   "); }, 0, Field::Name, {}},
        CheckCase{"no entry date", 30, Ins, [](EmpForm &f) { f.insdate = QStringLiteral(" "); }, 11, Field::Insdate,
                  QStringLiteral("입사일자")},
        CheckCase{"month 13", 30, Ins, [](EmpForm &f) { f.insdate = QStringLiteral("20261301"); }, 12,
                  Field::Insdate, QStringLiteral("입사일자의 형식이 일치하지 않습니다. 다시 확인 하십시오. ")},
        CheckCase{"waiting without work type", 30, Upd, [](EmpForm &f) { f.workType.clear(); }, 13,
                  Field::WorkType, QStringLiteral("근무구분"), true},
        CheckCase{"active without work type", 30, Upd, [](EmpForm &f) { f.workType.clear(); }, 0, Field::Name, {}},
        CheckCase{"name before number", 30, Ins,
                  [](EmpForm &f) {
                      // Name and number are both missing, which are faults 1 and 2 on their own.
                      // Expecting 1 fixes the order in which validate looks at the fields.
                      f.name.clear();
                      f.empid.clear();
                  },
                  1, Field::Name, QStringLiteral("사원이름")}));

class EmployeeSave : public emptest::EmpFixture {
protected:
    // Fills the picture with i * 7 cut to one byte: byte 36 is 252 and byte 37 wraps to 3. The
    // pattern repeats only after 256 bytes, so content that is shifted by less than that, or cut
    // short, compares unequal.
    modEmpData::Photo photo(int size, const QString &name = QStringLiteral("kim.jpg"))
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        return {name, bytes};
    }
};

// The number, the administrator and the mail address are given with blanks around them and must
// arrive trimmed. The queries below look for '1234', so an untrimmed number would already fail at
// the row count.
TEST_F(EmployeeSave, InsertWritesTheRowTheWorkSettingAndThePhoto)
{
    EmpForm form = validForm(QStringLiteral(" 1234 "));
    form.barcode = QStringLiteral("  ");
    form.jumin = QStringLiteral("8001011234567");
    form.email = QStringLiteral(" kim@corp.kr ");
    form.bank = QStringLiteral("국민은행");
    form.male = false;
    form.authMode = 3;
    ASSERT_EQ(modEmpData::insertEmployee(form, photo(16000), QStringLiteral(" admin ")),
              modEmpData::SaveResult::Saved);

    const auto rows = db().rows(QStringLiteral("select * from Temp where empid='1234'"));
    ASSERT_EQ(rows.size(), 1u);
    const auto &r = rows.front();
    EXPECT_EQ(r.text(QStringLiteral("name")), QStringLiteral("홍길동"));
    EXPECT_EQ(r.text(QStringLiteral("compcode")), QStringLiteral("00001"));
    // The test enters no PIN, yet the row holds an encoded one: the default 7395, which
    // loadEmployee returns decoded at the end.
    EXPECT_EQ(r.text(QStringLiteral("empcd")), modHyDroc::EncodeText(QStringLiteral("7395"), QStringLiteral("qj")));
    // Qt treats a null and an empty QString as equal, so this comparison does not tell the two
    // apart.
    EXPECT_EQ(r.text(QStringLiteral("barcode")), QString());
    // The employee number is an input to the scrambling, and it is the trimmed 1234 that counts.
    // Loading by the stored number can therefore restore the original resident number.
    EXPECT_EQ(r.text(QStringLiteral("jumin")),
              modError::ScrambleIdNumber(QStringLiteral("8001011234567"), QStringLiteral("1234")));
    EXPECT_EQ(r.text(QStringLiteral("sex")), QStringLiteral("여"));
    EXPECT_EQ(r.text(QStringLiteral("insdate")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(r.text(QStringLiteral("email")), QStringLiteral("kim@corp.kr"));
    EXPECT_EQ(r.text(QStringLiteral("photo")), QStringLiteral("kim.jpg"));
    EXPECT_EQ(r.text(QStringLiteral("bank")), QStringLiteral("국민은행"));
    EXPECT_EQ(r.integer(QStringLiteral("plusF1")), 3);
    EXPECT_EQ(r.integer(QStringLiteral("isview")), 1);
    EXPECT_EQ(r.text(QStringLiteral("regid")), QStringLiteral("admin"));

    // The same save also writes one work setting. Its date is 2026-01-01 although the employee
    // enters on 2026-01-05, so the two insdate columns must not be taken for copies of each other.
    const auto set = db().rows(QStringLiteral("select * from TEmpSet where empid='1234'"));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.front().text(QStringLiteral("insdate")), QStringLiteral("2026-01-01"));
    EXPECT_EQ(set.front().text(QStringLiteral("code")), QStringLiteral("E07001"));
    EXPECT_EQ(set.front().text(QStringLiteral("times")), QStringLiteral("E07001"));
    EXPECT_EQ(set.front().text(QStringLiteral("dummy1")), QStringLiteral("10000"));

    // The helper count returns the number that the query selects, so here it gives the stored size
    // 16000 and not a number of rows.
    EXPECT_EQ(count(QStringLiteral("select psize from TPhoto where empid='1234'")), 16000);
    EXPECT_EQ(modEmpData::loadPhoto(QStringLiteral("1234")), photo(16000).bytes);

    // Read back for the detail window, decoded.
    const auto loaded = modEmpData::loadEmployee(QStringLiteral("1234"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->password, QStringLiteral("7395"));
    EXPECT_EQ(loaded->jumin, QStringLiteral("8001011234567"));
    EXPECT_EQ(loaded->barcode, QString());
}

TEST_F(EmployeeSave, MonthlyPaidEmployeeHasNoWeeklyAllowance)
{
    EmpForm form = validForm();
    // The pay type decides dummy1: E04001 gives 0, where the unchanged form in the test above
    // gives 10000.
    form.payType = QStringLiteral("E04001");
    form.barcode = QStringLiteral("A-77");
    // With nullopt as photo, the name column stays empty and TPhoto gets no row, as the checks
    // below show.
    ASSERT_EQ(modEmpData::insertEmployee(form, std::nullopt, QStringLiteral("admin")), modEmpData::SaveResult::Saved);
    EXPECT_EQ(db().scalar(QStringLiteral("select dummy1 from TEmpSet where empid='1234'")).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(db().scalar(QStringLiteral("select photo from Temp where empid='1234'")).toString(), QString());
    EXPECT_EQ(modEmpData::loadEmployee(QStringLiteral("1234"))->barcode, QStringLiteral("A-77"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto")), 0);
}

// Neither holder of the two numbers is active, one being retired and one waiting, and still both
// numbers are refused. The unchanged counts show that a refused insert leaves no work setting or
// photo behind.
TEST_F(EmployeeSave, NumberHeldInAnyStateIsADuplicate)
{
    addEmployee(QStringLiteral("500"), QStringLiteral("퇴직자"), modEmpData::Retired);
    addEmployee(QStringLiteral("501"), QStringLiteral("대기자"), modEmpData::Waiting);
    for (const char *id : {"500", "501"}) {
        EXPECT_EQ(modEmpData::insertEmployee(validForm(QString::fromLatin1(id)), photo(10), QStringLiteral("admin")),
                  modEmpData::SaveResult::Duplicate);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto")), 0);
}

TEST_F(EmployeeSave, AFailureLeavesNothingOfTheSave)
{
    // The photo is the last write; when it fails the employee row and work setting go too.
    db().execScript(QStringLiteral("drop table TPhoto"));
    // A database failure reaches the caller as an exception, not as a SaveResult, so a caller has
    // to expect both.
    EXPECT_THROW(modEmpData::insertEmployee(validForm(), photo(100), QStringLiteral("admin")),
                 platform::db::DbError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet")), 0);
}

TEST_F(EmployeeSave, UpdateOfAWaitingEmployeeActivatesItWithAWorkSetting)
{
    addEmployee(QStringLiteral("900"), QStringLiteral("대기자"), modEmpData::Waiting);
    EmpForm form = validForm(QStringLiteral("900"));
    form.workType = QStringLiteral("E07002");
    form.workTypeName = QStringLiteral("야간");
    // The first argument picks the row and the form carries the new values. The empty text is the
    // photo name to keep, and nullopt means that no new picture was chosen.
    ASSERT_EQ(modEmpData::updateEmployee(QStringLiteral("900"), form, QString(), std::nullopt),
              modEmpData::SaveResult::Saved);
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='900'")), 1);
    const auto set = db().rows(QStringLiteral("select code,times from TEmpSet where empid='900'"));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.front().text(QStringLiteral("code")), QStringLiteral("E07002"));
    // The code column follows the chosen E07002 while times stays at E07001, so one cannot stand
    // in for the other.
    EXPECT_EQ(set.front().text(QStringLiteral("times")), QStringLiteral("E07001"));
    // regid stays the registering administrator's (the column default here).
    EXPECT_TRUE(db().scalar(QStringLiteral("select regid from Temp where empid='900'")).isNull());
}

// An update writes the form's values in either state but leaves isview alone: the retired number
// 11 takes the new name and stays retired. Only a waiting employee changes state through a save.
TEST_F(EmployeeSave, UpdateOfAnActiveOrRetiredEmployeeKeepsStateAndWritesNoWorkSetting)
{
    addEmployee(QStringLiteral("10"), QStringLiteral("재직자"), modEmpData::Active);
    addEmployee(QStringLiteral("11"), QStringLiteral("퇴직자"), modEmpData::Retired);
    for (const char *id : {"10", "11"})
        ASSERT_EQ(modEmpData::updateEmployee(QString::fromLatin1(id), validForm(QString::fromLatin1(id)), QString(),
                                             std::nullopt),
                  modEmpData::SaveResult::Saved);
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='10'")), 1);
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='11'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet")), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select name from Temp where empid='11'")).toString(),
              QStringLiteral("홍길동"));
}

TEST_F(EmployeeSave, UpdateKeepsOrReplacesThePhoto)
{
    ASSERT_EQ(modEmpData::insertEmployee(validForm(), photo(20000, QStringLiteral("a.png")), QStringLiteral("admin")),
              modEmpData::SaveResult::Saved);
    const QString id = QStringLiteral("1234");

    // No new file: the stored name and picture stay.
    modEmpData::updateEmployee(id, validForm(), QStringLiteral("a.png"), std::nullopt);
    EXPECT_EQ(db().scalar(QStringLiteral("select photo from Temp where empid='1234'")).toString(),
              QStringLiteral("a.png"));
    EXPECT_EQ(modEmpData::loadPhoto(id).size(), 20000);

    // A new file, even under the stored name, replaces the picture.
    modEmpData::updateEmployee(id, validForm(), QStringLiteral("a.png"), photo(9999, QStringLiteral("a.png")));
    // The new picture is shorter than the stored 20000 bytes, so any remains of the old one would
    // show here. The single row below proves a replacement, not a second picture.
    EXPECT_EQ(modEmpData::loadPhoto(id), photo(9999).bytes);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto where empid='1234'")), 1);
    EXPECT_EQ(count(QStringLiteral("select psize from TPhoto where empid='1234'")), 9999);
}

// Number 77 has no row, so the update reports Missing and does not insert one. The photo is passed
// along to show that no picture is stored without its employee.
TEST_F(EmployeeSave, UpdateOfAVanishedEmployeeWritesNothing)
{
    EXPECT_EQ(modEmpData::updateEmployee(QStringLiteral("77"), validForm(QStringLiteral("77")), QString(),
                                         photo(10)),
              modEmpData::SaveResult::Missing);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto")), 0);
}

} // namespace
