/*
 * Checks the rules for the code catalogue directly on a test database, without a window: how
 * groups and codes are numbered, which names clash, and what a rename carries along. Most tests
 * insert the rows they need by plain SQL, call one of the modCodeData functions and then read the
 * tables back. A refusal comes back in the result with its message, while a database failure is
 * thrown. Several expectations rest on rows the test database already holds, such as E05001 or the
 * department E01001.
 */
#include "desk/codes/modCodeData.h"

#include "platform/testing/testing.h"

#include <ostream>

using namespace modCodeData;

namespace {

// Gives the tests below the test database, plus shortcuts past the functions under test for
// writing and reading a TCode row.
class CodeData : public platform::testing::AppFixture {
protected:
    // Writes straight to TCode, so a test can create gaps, other workplaces or a used-up range
    // that AddCode would not produce. The workplace is the last argument but the first column,
    // hence the changed order in the bound values.
    void addCodeRow(const QString &mcode, const QString &scode, const QString &name, const QString &comp)
    {
        db().exec(QStringLiteral("INSERT INTO TCode (compcode, mcode, scode, name) VALUES (?, ?, ?, ?)"),
                  {comp, mcode, scode, name});
    }
    // Reads the name by the joined code: E01 and 001 are stored apart and matched as E01001.
    QString codeName(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT name FROM TCode WHERE mcode || scode = ?"), {code}).toString();
    }
};

// The sizes are lower bounds, so further shipped entries do not break the test. They are asserted
// because the indexing after them needs the rows to exist.
TEST_F(CodeData, CataloguesListShippedCategoriesAndGroups)
{
    const auto cats = Categories(db());
    ASSERT_GE(cats.size(), 3u);
    EXPECT_EQ(cats[0].bod, QStringLiteral("E"));
    const auto groups = Groups(db(), QStringLiteral("E"));
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0].code, QStringLiteral("E01"));
    const auto codes = Codes(db(), QStringLiteral("E05"));
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes[0].code, QStringLiteral("E05001"));
    EXPECT_TRUE(codes[0].fixed);
}

TEST_F(CodeData, NewCodeNumberFollowsTheHighestOfAnyWorkplace)
{
    addCodeRow(QStringLiteral("Z01"), QStringLiteral("001"), QStringLiteral("가"), QStringLiteral("00001"));
    addCodeRow(QStringLiteral("Z01"), QStringLiteral("005"), QStringLiteral("나"), QStringLiteral("00002"));
    // Workplace 00001 holds only 001, but 00002 holds 005, so the next number is 006 for both.
    // Counting per workplace would give 002.
    auto r = AddCode(db(), QStringLiteral("00001"), QStringLiteral("Z01"), QStringLiteral("다"), QStringLiteral(" ab "), 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, QStringLiteral("006"));   // gaps are not filled
    // The abbreviation was given as " ab " and is stored without its spaces and in capitals.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT spkey FROM TCode WHERE mcode = 'Z01' AND scode = '006'")).toString(),
              QStringLiteral("AB"));
    // A group that has no code yet starts at 001.
    EXPECT_EQ(AddCode(db(), QStringLiteral("00001"), QStringLiteral("Z02"), QStringLiteral("라"), {}, 1).number,
              QStringLiteral("001"));

    // The same name is refused in the same workplace only.
    EXPECT_EQ(AddCode(db(), QStringLiteral("00002"), QStringLiteral("Z01"), QStringLiteral("나"), {}, 1).refusal->message,
              DuplicateCodeNameMessage());
    // Only workplace 00002 has this name so far, so 00001 may still take it.
    EXPECT_TRUE(AddCode(db(), QStringLiteral("00001"), QStringLiteral("Z01"), QStringLiteral("나"), {}, 1).ok());
}

// Item numbers have three digits. After 999 the add is refused although 001 to 998 are free, and
// the count of one row shows that nothing was written.
TEST_F(CodeData, ItemNumberNeverWraps)
{
    addCodeRow(QStringLiteral("Z01"), QStringLiteral("999"), QStringLiteral("끝"), QStringLiteral("00001"));
    const auto r = AddCode(db(), QStringLiteral("00001"), QStringLiteral("Z01"), QStringLiteral("넘침"), {}, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.refusal->message, QStringLiteral("코드번호가 999까지 모두 사용되어 더 이상 등록 할 수 없습니다. "));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = 'Z01'")).toInt(), 1);
}

// Temp keeps a copy of the department and position names beside their codes, so a rename has to
// update both tables. Employee 2 belongs to another workplace and must still get the new
// department name, while employee 3, in another department, keeps his.
TEST_F(CodeData, RenamedDepartmentAndPositionReachEveryEmployee)
{
    db().exec(QStringLiteral("INSERT INTO Temp (empid, compcode, staff, staffname, station, statname) VALUES "
                             "('1', '00001', 'E01001', '관리부', 'E02001', '사원'), "
                             "('2', '00002', 'E01001', '관리부', 'E02002', '주임'), "
                             "('3', '00001', 'E01002', '총무부', 'E02001', '사원')"));
    ASSERT_TRUE(ChangeCode(db(), QStringLiteral("E01001"), QStringLiteral("관리부"), QStringLiteral("경영지원부"), {}, 1,
                           QStringLiteral("30"))
                    .ok());
    // Model code 71 blocks the renaming of departments (see the CodeChange cases), but positions
    // in E02 may still be renamed there.
    ASSERT_TRUE(
        ChangeCode(db(), QStringLiteral("E02001"), QStringLiteral("사원"), QStringLiteral("직원"), {}, 1, QStringLiteral("71"))
            .ok());
    const auto rows = db().rows(QStringLiteral("SELECT staffname, statname FROM Temp ORDER BY empid"));
    EXPECT_EQ(rows[0].text(QStringLiteral("staffname")), QStringLiteral("경영지원부"));
    EXPECT_EQ(rows[1].text(QStringLiteral("staffname")), QStringLiteral("경영지원부"));
    EXPECT_EQ(rows[2].text(QStringLiteral("staffname")), QStringLiteral("총무부"));
    EXPECT_EQ(rows[0].text(QStringLiteral("statname")), QStringLiteral("직원"));
    EXPECT_EQ(rows[1].text(QStringLiteral("statname")), QStringLiteral("주임"));
}

// Without Temp the employee update must fail. The code's name has to stay as it was, or TCode and
// the copies in Temp would disagree.
TEST_F(CodeData, RenameThatCannotReachTheEmployeesLeavesTheCodeAsItWas)
{
    db().exec(QStringLiteral("DROP TABLE Temp"));
    EXPECT_THROW(ChangeCode(db(), QStringLiteral("E01001"), QStringLiteral("관리부"), QStringLiteral("새부서"), {}, 1, {}),
                 platform::db::DbError);
    EXPECT_EQ(codeName(QStringLiteral("E01001")), QStringLiteral("관리부"));
}

// One call of ChangeCode and its expected outcome. The old name must be the one the test database
// holds for the code, because after a refusal it is compared with the stored name.
struct ChangeCase {
    const char *code;
    const char *oldName;
    const char *name;
    int isview;
    const char *device;
    const char *message;   // nullptr: saved
};

// GoogleTest finds this function through the namespace of ChangeCase, so the two must stay
// together. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.code << " " << c.name << " " << c.isview << " " << c.device; }

// Takes the parameter through WithParamInterface because CodeData already is a test fixture;
// TestWithParam would bring in a second Test base.
class CodeChange : public CodeData, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(CodeChange, Rules)
{
    const ChangeCase &c = GetParam();
    const auto r = ChangeCode(db(), QString::fromUtf8(c.code), QString::fromUtf8(c.oldName), QString::fromUtf8(c.name),
                              QStringLiteral("x"), c.isview, QString::fromUtf8(c.device));
    if (!c.message) {
        EXPECT_TRUE(r.ok()) << r.refusal->message.toStdString();
        EXPECT_EQ(codeName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name));
        return;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.refusal->message, QString::fromUtf8(c.message));
    // Where a case changes only the use flag, old and new name are equal and this line proves
    // nothing; the message is then the real check.
    EXPECT_EQ(codeName(QString::fromUtf8(c.code)), QString::fromUtf8(c.oldName));
}

// The cases vary one thing at a time: the use flag of a fixed and of an ordinary code, a free and
// a taken name, and the same department under model codes 30 and 71.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeChange,
    ::testing::Values(
        // A fixed code keeps its use; its name and abbreviation may change.
        ChangeCase{"E05001", "전체관리자", "전체관리자", 0, "30",
                   "선택한 코드는 기본설정 코드이므로 사용안함으로 전환 할 수 없습니다."},
        ChangeCase{"E05001", "전체관리자", "총괄관리자", 1, "30", nullptr},
        ChangeCase{"E01002", "총무부", "총무부", 0, "30", nullptr},
        // A name of any other code of any group is refused.
        ChangeCase{"E01002", "총무부", "사원", 1, "30", "소분류 이름이 중복되었습니다. 다시 확인하여 주십시오. "},
        // Departments come from the outside system under model codes 7x; their flags do not.
        ChangeCase{"E01002", "총무부", "인사부", 1, "71",
                   "부서이름 변경은 Orvena에서 바꾸면 자동으로 변경 됩니다. 다시 확인 하십시오. "},
        ChangeCase{"E01002", "총무부", "총무부", 0, "71", nullptr}));

TEST_F(CodeData, GroupsNumberPerCategoryAndNeverWrap)
{
    auto r = AddGroup(db(), QStringLiteral("E"), QStringLiteral("신규그룹"), 1);
    ASSERT_TRUE(r.ok());
    // The highest number is read without the new group itself. The number starts with the category
    // letter, which mid(1) drops: E07 would give 7, and the highest other one would have to be 6.
    const int highest = db().scalar(QStringLiteral("SELECT max(CAST(code AS INTEGER)) FROM TBodCode WHERE bod = 'E' "
                                                   "AND code <> ?"),
                                    {r.number.mid(1)})
                            .toInt();
    EXPECT_EQ(r.number.mid(1).toInt(), highest + 1);
    // Unlike the code, num runs through the whole table, so the newest group has the highest one
    // of all categories.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT num FROM TBodCode WHERE bod || code = ?"), {r.number}).toInt(),
              db().scalar(QStringLiteral("SELECT max(num) FROM TBodCode")).toInt());

    // The category's own name and another group's name are refused in the category.
    EXPECT_EQ(AddGroup(db(), QStringLiteral("E"), QStringLiteral("인사근태"), 1).refusal->message,
              QStringLiteral("소분류의 이름이 중복 되었습니다. 다시 확인하여 주십시오. "));
    // The same name in another category is accepted for a new group, not for a rename.
    EXPECT_TRUE(AddGroup(db(), QStringLiteral("A"), QStringLiteral("신규그룹"), 1).ok());
    // This text has no space at its end, unlike the one from AddGroup, and the comparison is
    // exact.
    EXPECT_EQ(ChangeGroup(db(), QStringLiteral("E01"), QStringLiteral("신규그룹"), 1).refusal->message,
              QStringLiteral("소분류의 이름이 중복 되었습니다. 다시 확인하여 주십시오."));
    // Use 0 takes the group out of what Groups returns, which the loop then checks.
    EXPECT_TRUE(ChangeGroup(db(), QStringLiteral("E01"), QStringLiteral("부서"), 0).ok());
    for (const Group &g : Groups(db(), QStringLiteral("E")))
        EXPECT_NE(g.code, QStringLiteral("E01"));

    // Only 00 and 99 are taken. The next number follows the highest, so the category counts as
    // full despite the gap.
    db().exec(QStringLiteral("INSERT INTO TBodCode (num, bod, code, name) VALUES (900, 'Q', '00', '큐'), "
                             "(901, 'Q', '99', '마지막')"));
    r = AddGroup(db(), QStringLiteral("Q"), QStringLiteral("넘침"), 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.refusal->message, QStringLiteral("코드번호가 99까지 모두 사용되어 더 이상 등록 할 수 없습니다. "));
}

// Needs no database, hence no fixture. A workplace that is not set counts as not allowed.
TEST(CodeCatalogue, EditableFromWorkplaceOneOnly)
{
    EXPECT_TRUE(CatalogueEditable(QStringLiteral("00001")));
    EXPECT_FALSE(CatalogueEditable(QStringLiteral("00002")));
    EXPECT_FALSE(CatalogueEditable(QString()));
}

} // namespace
