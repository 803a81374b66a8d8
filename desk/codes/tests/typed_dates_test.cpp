// 휴일 관리 and 관리자 관리 typed into key by key and pasted into: the date stored is the date typed,
// an impossible date stores nothing, and pasted names and passwords keep what the box shows.
#include "codes_fixture.h"
#include "desk/codes/modAdminData.h"
#include "desk/codes/ui/frmEManager.h"
#include "desk/codes/ui/frmLHoliday.h"
#include "core/modHyDroc.h"
#include "platform/testing/typing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/inputs.h"

#include <QPushButton>

#include <optional>

namespace {

using platform::testing::clickButton;
using platform::testing::pasteKeys;
using platform::testing::showActive;
using platform::testing::typeKeys;
using platform::ui::DateEdit;

// One row drives both windows: the keys typed into a date box and the text the database must then
// hold. An empty stored means the save must be refused, so the tests branch on it.
struct TypedDate {
    const char *name;
    QString typed;
    std::optional<QString> stored; // nothing: refused, nothing written
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypedDate; without it a failing case prints the raw bytes of the struct.
void PrintTo(const TypedDate &c, std::ostream *os) { *os << c.name; }

// The first four rows spell one day in four ways and must all store 2026-05-05. The rest are
// refused: 20260230 shows that plain digits get the same calendar check as dashes, and 1899-12-31
// is a real day that is still turned down.
const auto kTypedDates = ::testing::Values(TypedDate{"dashes", QStringLiteral("2026-05-05"), QStringLiteral("2026-05-05")},
                                           TypedDate{"eight_digits", QStringLiteral("20260505"), QStringLiteral("2026-05-05")},
                                           TypedDate{"dots", QStringLiteral("2026.05.05"), QStringLiteral("2026-05-05")},
                                           TypedDate{"slashes", QStringLiteral("2026/05/05"), QStringLiteral("2026-05-05")},
                                           TypedDate{"february_30", QStringLiteral("2026-02-30"), std::nullopt},
                                           TypedDate{"month_13", QStringLiteral("2026-13-05"), std::nullopt},
                                           TypedDate{"plain_february_30", QStringLiteral("20260230"), std::nullopt},
                                           TypedDate{"before_1900", QStringLiteral("1899-12-31"), std::nullopt});

// The name becomes the last part of the test's name, as in
// Cases/HolidayDates.StoreTheDateTypedOrNothing/dashes, so each row needs a unique one made of
// letters, digits and underscores.
const auto caseName = [](const auto &info) { return std::string(info.param.name); };

// A refused date: its one message names field, no question was asked, nothing was stored.
void expectRefused(const platform::ui::ScriptedPrompter &prompts, const QString &field, const QVariant &stored)
{
    // Stops the helper here when the count is wrong, since lastText() and entries().back() below
    // need an entry to read. It leaves only this helper, not the calling test.
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.lastText().startsWith(field)) << prompts.lastText().toStdString();
    EXPECT_FALSE(prompts.entries().back().question);
    EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
}

// Parameters are added in a derived class so that CodesWindowTest itself stays usable with the
// plain TEST_F cases below.
class HolidayDates : public CodesWindowTest, public ::testing::WithParamInterface<TypedDate> {};

TEST_P(HolidayDates, StoreTheDateTypedOrNothing)
{
    const TypedDate &c = GetParam();
    frmLHoliday w;
    showActive(&w);
    type(&w, "txtName", QStringLiteral("어린이날"));
    typeKeys(child<DateEdit>(&w, "dtInsDate"), c.typed);
    clickButton(child<QPushButton>(&w, "cmdSave"));

    // group_concat folds every row into one value: a second holiday would show up as
    // "2026-05-05,2026-05-05", and an empty table gives the null that expectRefused looks for.
    const QVariant stored = db().scalar(QStringLiteral("SELECT group_concat(insdate) FROM TLHoliday"));
    if (c.stored) {
        // Comparing the whole list also proves that no other message followed the question.
        EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("휴일정보를 등록 하시겠습니까?")});
        EXPECT_EQ(stored.toString(), *c.stored);
        // The box must show the stored form as well, so 20260505 reads 2026-05-05 after the save.
        EXPECT_EQ(child<DateEdit>(&w, "dtInsDate")->text(), *c.stored);
    } else {
        expectRefused(prompts(), QStringLiteral("휴일일자을(를) "), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HolidayDates, kTypedDates, caseName);

class ManagerDates : public CodesWindowTest, public ::testing::WithParamInterface<TypedDate> {};

TEST_P(ManagerDates, StoreTheDateTypedOrNothing)
{
    const TypedDate &c = GetParam();
    frmEManager w;
    showActive(&w);
    typeKeys(child<QLineEdit>(&w, "txtEmpID"), QStringLiteral("25"));
    type(&w, "txtName", QStringLiteral("김관리"));
    child<platform::ui::CodeCombo>(&w, "cmbAdmin")->setCurrentIndex(1);
    typeKeys(child<DateEdit>(&w, "dtInsdate"), c.typed);
    clickButton(child<QPushButton>(&w, "cmdSave"));

    // Picks the row by the number typed above, so other administrators in the table cannot affect
    // the result.
    const QVariant stored = db().scalar(QStringLiteral("SELECT insdate FROM TMaster WHERE empid = '25'"));
    if (c.stored) {
        EXPECT_EQ(stored.toString(), *c.stored);
    } else {
        expectRefused(prompts(), QStringLiteral("사용기간을(를) "), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagerDates, kTypedDates, caseName);

TEST_F(CodesWindowTest, TheEndOfThePeriodIsRefusedByThePeriodsName)
{
    frmEManager w;
    showActive(&w);
    // Only the end date is touched. The exact list below therefore also requires that the empty
    // number and name raise no message of their own.
    typeKeys(child<DateEdit>(&w, "dtEndDate"), QStringLiteral("2026-13-31"));
    clickButton(child<QPushButton>(&w, "cmdSave"));
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("사용기간을(를) 날짜로 입력하십시오.")});
}

TEST_F(CodesWindowTest, PastedNameAndPasswordStoreWhatTheBoxesShow)
{
    frmEManager manager;
    showActive(&manager);
    typeKeys(child<QLineEdit>(&manager, "txtEmpID"), QStringLiteral("25"));
    pasteKeys(child<QLineEdit>(&manager, "txtEmpCd"), QStringLiteral("5678\r\n"));
    // The inner line break becomes a space and the trailing one disappears, giving "김 관리".
    pasteKeys(child<QLineEdit>(&manager, "txtName"), QStringLiteral("김\n관리\n"));
    child<platform::ui::CodeCombo>(&manager, "cmbAdmin")->setCurrentIndex(1);
    clickButton(child<QPushButton>(&manager, "cmdSave"));
    const auto admin = modAdminData::Load(db(), QStringLiteral("25"));
    // Must come before admin is dereferenced; on failure it prints the window's messages, which
    // tell why the save was refused.
    ASSERT_TRUE(admin.has_value()) << prompts().texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(admin->password, QStringLiteral("5678")) << "the typed password, not the default PIN";
    EXPECT_EQ(admin->name, QStringLiteral("김 관리"));

    frmLHoliday holiday;
    showActive(&holiday);
    // A tab inside the name is turned into a space just like a line break. The date box is left as
    // the window opened it.
    pasteKeys(child<QLineEdit>(&holiday, "txtName"), QStringLiteral("어린이\t날\n"));
    clickButton(child<QPushButton>(&holiday, "cmdSave"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM TLHoliday")).toString(), QStringLiteral("어린이 날"));
}

} // namespace
