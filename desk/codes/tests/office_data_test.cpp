/*
 * Checks how workplaces are validated, saved and deleted, together with the TInitLoad row that
 * goes with a workplace. Save writes both tables and spreads one closing day over the workplaces;
 * Delete removes the pair. CheckSave and CheckDelete are separate questions that return a refusal
 * with its message, or nothing when the change is allowed. The messages are compared in full,
 * including the trailing space.
 */
#include "desk/codes/modOfficeData.h"

#include "platform/testing/testing.h"

#include <ostream>

using namespace modOfficeData;

namespace {

class OfficeData : public platform::testing::AppFixture {
protected:
    // The empty first argument makes this a new workplace; the last one, 50, ends up in the
    // mechine column.
    void add(const QString &code, const QString &name, int day = 0)
    {
        Save(db(), QString(), Office{code, name, day}, QStringLiteral("관리자"), QStringLiteral("50"));
    }
    std::vector<platform::db::Row> initLoad()
    {
        // comcode is numeric here, so workplace 00001 is row 1; the ordering lets tests address
        // rows by position.
        return db().rows(QStringLiteral("SELECT comcode, dummy1, mechine FROM TInitLoad ORDER BY comcode"));
    }
};

TEST_F(OfficeData, SaveSharesTheClosingDayAndFollowsInTheLoginList)
{
    add(QStringLiteral("00001"), QStringLiteral("본사"), 10);
    add(QStringLiteral("00002"), QStringLiteral("공장"), 25);
    const auto list = List(db());
    ASSERT_EQ(list.size(), 2u);
    // The first workplace was saved with 10; saving the second with 25 moved both.
    EXPECT_EQ(list[0].paydate, 25);
    EXPECT_EQ(list[1].paydate, 25);

    // Naming the selected code makes this an update. The empty last argument leaves the stored 50
    // alone, and closing day 0 reaches the other workplace too.
    Save(db(), QStringLiteral("00001"), Office{QStringLiteral("00001"), QStringLiteral("서울본사"), 0},
         QStringLiteral("관리자"), QString());
    auto rows = initLoad();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer(QStringLiteral("comcode")), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("dummy1")), QStringLiteral("서울본사"));
    EXPECT_EQ(rows[0].text(QStringLiteral("mechine")), QStringLiteral("50"));
    EXPECT_EQ(List(db())[1].paydate, 0);

    // A workplace that has no login row yet (made before the login list existed) gets one.
    db().exec(QStringLiteral("DELETE FROM TInitLoad WHERE comcode = 2"));
    Save(db(), QStringLiteral("00002"), Office{QStringLiteral("00002"), QStringLiteral("공장"), 0}, {}, QString());
    rows = initLoad();
    ASSERT_EQ(rows.size(), 2u);
    // With no earlier row to keep a value from, the empty argument falls back to 30.
    EXPECT_EQ(rows[1].text(QStringLiteral("mechine")), QStringLiteral("30"));

    modOfficeData::Delete(db(), QStringLiteral("00002"));
    EXPECT_EQ(initLoad().size(), 1u);
    EXPECT_EQ(List(db()).size(), 1u);
}

TEST_F(OfficeData, FailedSaveLeavesEveryRowAsItWas)
{
    add(QStringLiteral("00001"), QStringLiteral("본사"), 10);
    // Without this table the login half of the save fails. The list must then still hold one
    // workplace with day 10, not 20, so both halves have to be undone together.
    db().exec(QStringLiteral("DROP TABLE TInitLoad"));
    EXPECT_THROW(add(QStringLiteral("00002"), QStringLiteral("공장"), 20), platform::db::DbError);
    const auto list = List(db());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].paydate, 10);
}

struct OfficeDataSaveCase {
    const char *selected;
    const char *code;
    const char *name;
    const char *message;   // nullptr: allowed
};

// Lets GoogleTest name the failing case in words instead of dumping the bytes of the struct.
void PrintTo(const OfficeDataSaveCase &c, std::ostream *os) { *os << "[" << c.selected << "] " << c.code << " " << c.name; }

class OfficeSave : public OfficeData, public ::testing::WithParamInterface<OfficeDataSaveCase> {};

TEST_P(OfficeSave, Checks)
{
    add(QStringLiteral("00001"), QStringLiteral("본사"));
    add(QStringLiteral("00002"), QStringLiteral("공장"));
    const OfficeDataSaveCase &c = GetParam();
    const auto r = CheckSave(db(), QString::fromUtf8(c.selected), QString::fromUtf8(c.code), QString::fromUtf8(c.name));
    if (!c.message) {
        EXPECT_FALSE(r) << r->message.toStdString();
        return;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QString::fromUtf8(c.message));
}

// An empty first field is a new workplace, otherwise it is the selected code. 123 is too short and
// 12a45 has the right length but a letter. A name already taken is refused for a new workplace and
// accepted for an existing one, whose code must stay the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfficeSave,
    ::testing::Values(OfficeDataSaveCase{"", "123", "지점", "업장코드를 5자리 숫자로 입력 하십시오. "},
                      OfficeDataSaveCase{"", "12a45", "지점", "업장코드를 5자리 숫자로 입력 하십시오. "},
                      OfficeDataSaveCase{"", "00002", "지점", "업장코드가 중복적입니다. 다시 확인 하십시오. "},
                      OfficeDataSaveCase{"", "00003", "공장", "사업장명이 중복적입니다. 다시 확인 하십시오. "},
                      OfficeDataSaveCase{"", "00003", "지점", nullptr},
                      OfficeDataSaveCase{"00001", "00003", "본사", "업장코드는 변경 할 수 없습니다. 다시 확인 하십시오. "},
                      // Renaming to another workplace's name is allowed.
                      OfficeDataSaveCase{"00001", "00001", "공장", nullptr}));

TEST_F(OfficeData, DeleteKeepsOneWorkplace)
{
    add(QStringLiteral("00001"), QStringLiteral("본사"));
    EXPECT_EQ(CheckDelete(db(), QStringLiteral("00001"), QStringLiteral("00001"))->message,
              QStringLiteral("사업장이 적어도 하나는 지정되어 있어야 합니다. 다시 확인 하십시오. "));
    add(QStringLiteral("00002"), QStringLiteral("공장"));
    EXPECT_FALSE(CheckDelete(db(), QStringLiteral("00001"), QStringLiteral("00001")));
    // Two workplaces exist, so the count no longer stands in the way; the two differing codes
    // cause this refusal.
    EXPECT_EQ(CheckDelete(db(), QStringLiteral("00001"), QStringLiteral("00002"))->message,
              QStringLiteral("삭제 할 업장코드는 변경 할 수 없습니다. 다시 확인 하십시오. "));
}

TEST(OfficeText, ClosingDay)
{
    // 0 stands for the last day of the month, and single digits are padded to two.
    EXPECT_EQ(ClosingDayText(0), QStringLiteral("매월말일"));
    EXPECT_EQ(ClosingDayText(5), QStringLiteral("매월05일"));
    EXPECT_EQ(ClosingDayText(25), QStringLiteral("매월25일"));
}

TEST_F(OfficeData, ClosingDaysMatchTheirTexts)
{
    const auto days = ClosingDays(db());
    ASSERT_FALSE(days.empty());
    // The names stored with the closing days must equal what the function builds, or a list and a
    // text would show the same day differently.
    for (const auto &d : days)
        EXPECT_EQ(ClosingDayText(d.day), d.name);
}

} // namespace
