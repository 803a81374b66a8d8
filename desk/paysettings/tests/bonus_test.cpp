// The yearly allowance catalogue and the employees' allowance rows: one set and one row per
// calendar year, slots by kind order, and the readers the pay calculation uses.
#include "desk/paysettings/modBonus.h"
#include "desk/paysettings/tests/pay_fixture.h"

#include <gtest/gtest.h>

namespace {

using Names = std::array<QString, modBonus::SlotCount>;

class BonusTest : public paytest::PayFixture {
protected:
    // Slots 2 and 5 in use.
    static std::pair<Names, Names> twoSlots()
    {
        // An index is the slot number less one, so slot 2 is index 1, and its code is the kind's
        // number in five digits. The strings left empty mark slots not in use.
        Names codes, names;
        codes[1] = QStringLiteral("00002");
        names[1] = QStringLiteral("가족수당");
        codes[4] = QStringLiteral("00005");
        names[4] = QStringLiteral("자격수당");
        return {codes, names};
    }
};

TEST_F(BonusTest, OfferedKindsAreTheFirstEightOfTheGroup)
{
    // A ninth kind in group A04 must not reach the list, which ends at 00008.
    db().exec(QStringLiteral("insert into TCode(mcode,scode,name,isview) values('A04','009','야간수당',1)"));
    const auto kinds = modBonus::offeredKinds();
    ASSERT_EQ(kinds.size(), 8u);
    EXPECT_EQ(kinds[0].code, QStringLiteral("00001"));
    EXPECT_EQ(kinds[0].name, QStringLiteral("직책수당"));
    EXPECT_EQ(kinds[7].code, QStringLiteral("00008"));
}

TEST_F(BonusTest, OneCatalogueSetPerYear)
{
    const auto [codes, names] = twoSlots();
    modBonus::saveCatalogue(QStringLiteral("2026-01-01"), codes, names, QStringLiteral("00001"));
    modBonus::saveCatalogue(QStringLiteral("2025-06-01"), codes, names, QStringLiteral("00001"));
    Names other = names;
    other[1] = QStringLiteral("부양수당");
    // This date falls in the same year as the first save, so it replaces that set: the date, one
    // name and the company code all change, while the 2025 set stays.
    modBonus::saveCatalogue(QStringLiteral("2026-03-01"), codes, other, QStringLiteral("00002"));

    EXPECT_EQ(count(QStringLiteral("select count(*) from TBonusCode")), 2) << "the 2026 set was rewritten";
    const auto set = modBonus::catalogueOfYear(2026);
    EXPECT_EQ(set.insdate, QStringLiteral("2026-03-01"));
    EXPECT_EQ(set.names[1], QStringLiteral("부양수당"));
    EXPECT_EQ(set.codes[4], QStringLiteral("00005"));
    EXPECT_EQ(set.codes[0], QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TBonusCode where compcode='00002'")), 1);
    EXPECT_EQ(modBonus::distinctCatalogueDates(),
              (std::vector<QString>{QStringLiteral("2026-03-01"), QStringLiteral("2025-06-01")}));
    // catalogueOn looks for the exact date, and 2026-01-01 went when the set was rewritten under
    // 2026-03-01.
    EXPECT_TRUE(modBonus::catalogueOn(QStringLiteral("2025-06-01")));
    EXPECT_FALSE(modBonus::catalogueOn(QStringLiteral("2026-01-01")));
    EXPECT_EQ(modBonus::catalogueOfYear(2024).insdate, QString()) << "a year without a set reads empty";

    // The year of the date is what counts: 31 December removes the set dated 1 March, and asking
    // with 1 July then finds nothing.
    modBonus::deleteCatalogueYear(QStringLiteral("2026-12-31"));
    EXPECT_FALSE(modBonus::yearHasCatalogue(QStringLiteral("2026-07-01")));
    EXPECT_TRUE(modBonus::yearHasCatalogue(QStringLiteral("2025-01-01")));
}

TEST_F(BonusTest, AllowancesKeepOneRowPerEmployeeAndYear)
{
    addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
    addEmployee(QStringLiteral("102"), QStringLiteral("이이"));
    const auto [codes, names] = twoSlots();
    modBonus::saveCatalogue(QStringLiteral("2026-01-01"), codes, names, QStringLiteral("00001"));
    modBonus::Catalogue set = modBonus::catalogueOfYear(2026);
    std::array<qint64, 8> amounts{};
    amounts[0] = 999;   // a slot without a code stores 0
    amounts[1] = 30000;
    amounts[4] = 1500;
    modBonus::saveAllowances({QStringLiteral("101"), QStringLiteral("102")}, set, amounts);
    // A second save for 101 in the same year must replace its 30000, not add a row beside it.
    amounts[1] = 45000;
    modBonus::saveAllowances({QStringLiteral("101")}, set, amounts);
    // An earlier row of another year stays apart.
    db().exec(QStringLiteral("insert into TEBonus(empid,insdate,bonus2) values('101','2025-01-01',7)"));

    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus where empid='101'")), 2);
    const auto row = modBonus::allowancesOfYear(QStringLiteral("101"), 2026);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->amounts, (std::array<qint64, 8>{0, 45000, 0, 0, 1500, 0, 0, 0}));
    EXPECT_EQ(row->codes[1], QStringLiteral("00002"));
    // 102 has a row for 2026 alone, so 2024 gives nothing instead of a row of zeros.
    EXPECT_FALSE(modBonus::allowancesOfYear(QStringLiteral("102"), 2024));

    // The set's date moves within its year: the next save rewrites the row under the new date.
    modBonus::saveCatalogue(QStringLiteral("2026-02-01"), codes, names, QStringLiteral("00001"));
    set = modBonus::catalogueOfYear(2026);
    auto lines = modBonus::employeeLines({}, set.insdate);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bonDate, QString()) << "rows under the old date are not shown under the new one";
    // 102's row still carries 2026-01-01. The save finds it by year and moves it to 2026-02-01, so
    // the count stays 1 and the listing under the new date shows it, with the 45000 still in the
    // array.
    modBonus::saveAllowances({QStringLiteral("102")}, set, amounts);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus where empid='102'")), 1);
    lines = modBonus::employeeLines({}, set.insdate);
    EXPECT_EQ(lines[1].bonDate, QStringLiteral("2026-02-01"));
    EXPECT_EQ(lines[1].amounts[1], 45000);

    // 101 was not saved again, so its row still has the date 2026-01-01. The delete takes it all
    // the same, because it goes by the year of the given date; 101's 2025 row is the one left.
    modBonus::deleteAllowances({QStringLiteral("101"), QStringLiteral("102")}, set.insdate);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEBonus")), 1) << "only the other year's row stays";
}

TEST_F(BonusTest, NameFilterTakesWildcardsLiterally)
{
    addEmployee(QStringLiteral("101"), QStringLiteral("김_일"));
    addEmployee(QStringLiteral("102"), QStringLiteral("김이일"));
    modSaleSet::Filter f;
    // In SQL LIKE an underscore stands for any one character, so an unescaped 김_ would also match
    // 김이일. Taken literally it fits 101 alone.
    f.name = QStringLiteral("김_");
    const auto lines = modBonus::employeeLines(f, QStringLiteral("2026-01-01"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].empid, QStringLiteral("101"));
}

} // namespace
