// Pay-setting types and each employee's pay basis: the input checks, one rule per pair, one
// basis row per employee and the employee lists.
#include "desk/paysettings/modPaySet.h"
#include "desk/paysettings/modSaleSet.h"
#include "desk/paysettings/tests/pay_fixture.h"

#include <gtest/gtest.h>

namespace {

class PaySetTest : public paytest::PayFixture {
protected:
    // Builds a complete, acceptable rule in which pay type, employee type and date are the parts
    // that vary. When an insert is refused below, the cause must therefore lie in those three and
    // not in the days, hours or rates.
    static modPaySet::Rule rule(const QString &paytype, const QString &service, const QString &insdate)
    {
        modPaySet::Rule r;
        r.paytype = paytype;
        r.payname = QStringLiteral("월급제");
        r.service = service;
        r.dftday = 25;
        r.dfttime = 8;
        r.rates = {150, 200, 150, 200, 250};
        r.foodpay = 5000;
        r.abslog = 1;
        r.insdate = insdate;
        r.regid = QStringLiteral("admin");
        return r;
    }
};

TEST(PaySetCheck, RefusesDaysHoursAndRatesOutOfRange)
{
    // The expected texts below contain these names: row 4 is the holiday alias alone, row 5 the
    // holiday and overtime aliases joined. This test runs without the fixture, so it sets the
    // globals itself.
    modMain::AliasOvertime = QStringLiteral("잔업");
    modMain::AliasNight = QStringLiteral("심야");
    modMain::AliasHoliday = QStringLiteral("특근");
    using R = modPaySet::Refusal;
    struct Case {
        int days, hours;
        std::array<qint64, 5> rates;
        std::optional<R::Field> field;
        // Grid row of the refused rate, or 0 when the refusal is about days or hours. Row 1 of
        // that grid is the meal pay, so the row is the rate's index plus 2: index 2 gives row 4
        // and index 3 gives row 5.
        int rateRow;
        const char *text;
    };
    // The values sit just outside the limits: days 0 and 31 against 1 to 30, hours 0 and 17
    // against 1 to 16, rates -1 and 301 against 0 to 300. A value that is too low gets the same
    // text as one that is too high. The last case has its rates exactly on the upper limit and
    // passes.
    const Case cases[] = {
        {0, 8, {}, R::Days, 0, "기본일수가 30일을 초과 할 수 없습니다."},
        {31, 8, {}, R::Days, 0, "기본일수가 30일을 초과 할 수 없습니다."},
        {30, 17, {}, R::Hours, 0, "기준시간이 16시을 초과 할 수 없습니다."},
        {1, 0, {}, R::Hours, 0, "기준시간이 16시을 초과 할 수 없습니다."},
        {25, 8, {0, 0, 301, 0, 0}, R::Rate, 4, "특근 수당율을 0 ~ 300%사이로 입력하십시오."},
        {25, 8, {0, 0, 0, -1, 0}, R::Rate, 5, "특근잔업 수당율을 0 ~ 300%사이로 입력하십시오."},
        {25, 8, {300, 300, 300, 300, 300}, std::nullopt, 0, ""},
    };
    for (const Case &c : cases) {
        const auto refusal = modPaySet::check(c.days, c.hours, c.rates);
        // This has to be an ASSERT: the lines after it dereference both optionals, which is valid
        // once they are known to agree.
        ASSERT_EQ(refusal.has_value(), c.field.has_value()) << c.text;
        if (!refusal)
            continue;
        EXPECT_EQ(refusal->field, *c.field);
        EXPECT_EQ(refusal->rateRow, c.rateRow);
        EXPECT_EQ(refusal->text, QString::fromUtf8(c.text));
    }
    // The lower ends, one day and one hour, are accepted. A rate of 300 passes here and 301 in the
    // same place is refused on the next line.
    EXPECT_EQ(modPaySet::check(1, 1, {0, 0, 0, 300, 0}), std::nullopt);
    EXPECT_EQ(modPaySet::check(25, 8, {0, 0, 0, 301, 0})->title, QStringLiteral("특근잔업수당율 입력에러"));
}

TEST_F(PaySetTest, OneRulePerPayTypeAndEmployeeType)
{
    // insert() returns the new rule's number, or 0 when the pair is already taken. The number is
    // what load() and remove() use further down.
    const qint64 num = modPaySet::insert(rule(QStringLiteral("E04001"), QStringLiteral("E06001"), QStringLiteral("2026-01-01")));
    ASSERT_GT(num, 0);
    EXPECT_EQ(modPaySet::insert(rule(QStringLiteral("E04001"), QStringLiteral("E06001"), QStringLiteral("2026-05-01"))), 0)
        << "the pair is refused whatever the date";
    const qint64 other =
        modPaySet::insert(rule(QStringLiteral("E04001"), QStringLiteral("E06002"), QStringLiteral("2026-01-01")));
    ASSERT_GT(other, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEPaySet")), 2);

    auto changed = *modPaySet::load(num);
    // E06002 belongs to the rule inserted as "other", so moving the first rule onto it would give
    // two rules for one pair. The move to E06003 succeeds because that pair is free.
    changed.service = QStringLiteral("E06002");
    EXPECT_FALSE(modPaySet::update(changed)) << "another rule holds the new pair";
    changed.service = QStringLiteral("E06003");
    changed.rates[0] = 175;
    changed.insdate = QStringLiteral("2026-02-01");
    EXPECT_TRUE(modPaySet::update(changed));
    // Read back from the table, so the checks see what was stored and not the edited copy. The
    // name was not edited and must survive the update.
    const auto stored = *modPaySet::load(num);
    EXPECT_EQ(stored.service, QStringLiteral("E06003"));
    EXPECT_EQ(stored.rates[0], 175);
    EXPECT_EQ(stored.payname, QStringLiteral("월급제"));

    // Rows without an employee-type code row are not listed.
    db().exec(QStringLiteral("insert into TEPaySet(paytype,payname,service,insdate,isview) values('E04000','','E06000','2026-01-01',1)"));
    const auto lines = modPaySet::list();
    // The table now holds three rows and two are listed. The size is asserted first because the
    // next lines index into the result.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].serviceName, QStringLiteral("계약직"));
    EXPECT_EQ(lines[1].serviceName, QStringLiteral("일용직"));
    modPaySet::remove(num);
    EXPECT_FALSE(modPaySet::load(num));
}

TEST_F(PaySetTest, BasisSavesForSeveralEmployeesInOneRowEach)
{
    addEmployee(QStringLiteral("101"), QStringLiteral("김일"));
    // This employee starts with pay type E04003, which lets the count on Temp further down show
    // that saving a basis also changes the employee's own pay type.
    addEmployee(QStringLiteral("102"), QStringLiteral("이이"), 1, QStringLiteral("E01001"), QStringLiteral("E04003"));
    modSaleSet::Input in;
    in.paytype = QStringLiteral("E04002");
    in.insdate = QStringLiteral("2026-03-01");
    in.datepay = 80000;
    in.timepay = 10000;
    in.options = {1, 1, 0, 3};
    // No employee 999 exists, so that number is left out of the result while the ones around it
    // are still saved, in the order given.
    EXPECT_EQ(modSaleSet::save({QStringLiteral("101"), QStringLiteral("999"), QStringLiteral("102")}, in,
                               QStringLiteral("first")),
              (std::vector<QString>{QStringLiteral("101"), QStringLiteral("102")}));
    in.insdate = QStringLiteral("2026-04-01");
    in.timepay = 12000;
    // A second save for the same employee overwrites the row: the count stays 1, and the date and
    // hourly pay are the new ones. No earlier basis is kept.
    modSaleSet::save({QStringLiteral("101")}, in, QStringLiteral("second"));

    EXPECT_EQ(count(QStringLiteral("select count(*) from TESaleSet where empid='101'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where paytype='E04002'")), 2);
    const auto s = modSaleSet::settingOf(QStringLiteral("101"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->insdate, QStringLiteral("2026-04-01"));
    EXPECT_EQ(s->timepay, 12000);
    EXPECT_EQ(s->options, (std::array<int, 4>{1, 1, 0, 3}));
    // The first registrant stays after the second save. The other three columns are not set by
    // this test: option5 is 1, pluspay1 is 0 and paydate is an empty text. It can't be null,
    // because joining a null with || would make the whole result null.
    EXPECT_EQ(db().scalar(QStringLiteral("select regid||'/'||option5||'/'||pluspay1||'/'||paydate from TESaleSet "
                                         "where empid='101'")).toString(),
              QStringLiteral("first/1/0/"));
}

TEST_F(PaySetTest, EmployeeListsFollowTheFilters)
{
    // The numbers are picked to expose the sort order: compared as text, 1000 would come before
    // 101.
    addEmployee(QStringLiteral("1000"), QStringLiteral("김일"));
    addEmployee(QStringLiteral("101"), QStringLiteral("이이"), 1, QStringLiteral("E01002"), QStringLiteral("E04002"));
    addEmployee(QStringLiteral("102"), QStringLiteral("박삼"), 0);
    addEmployee(QStringLiteral("103"), QStringLiteral("최사"), 2);
    addEmployee(QStringLiteral("104"), QStringLiteral("정오"), 1, QStringLiteral("E01001"), QString());
    modSaleSet::Input in;
    in.paytype = QStringLiteral("E04001");
    in.insdate = QStringLiteral("2026-03-01");
    in.salepay = 2000000;
    in.timepay = 9000;
    modSaleSet::save({QStringLiteral("1000")}, in, QStringLiteral("admin"));

    const auto ids = [](const modSaleSet::Filter &f) {
        std::vector<QString> out;
        for (const auto &l : modSaleSet::list(f))
            out.push_back(l.empid);
        return out;
    };
    using V = std::vector<QString>;
    modSaleSet::Filter f;
    // The default filter drops 102 and 103 by their states 0 and 2, and 104 because its pay type
    // is empty. The order 101, 1000 is numeric.
    EXPECT_EQ(ids(f), (V{QStringLiteral("101"), QStringLiteral("1000")})) << "no pay type, no line";
    // Setting 1 selects employees without a saved basis and 2 those with one; 1000 is the one
    // saved above.
    f.setting = 1;
    EXPECT_EQ(ids(f), (V{QStringLiteral("101")}));
    f.setting = 2;
    EXPECT_EQ(ids(f), (V{QStringLiteral("1000")}));
    // Resetting to the defaults makes each of the following filters act alone.
    f = {};
    f.state = 0;
    EXPECT_EQ(ids(f), (V{QStringLiteral("102")}));
    f = {};
    f.paytype = QStringLiteral("E04002");
    EXPECT_EQ(ids(f), (V{QStringLiteral("101")}));
    f = {};
    // The number matches anywhere inside the employee number: 1000 contains "00", while 101 does
    // not.
    f.empid = QStringLiteral("00");
    EXPECT_EQ(ids(f), (V{QStringLiteral("1000")}));
    f = {};
    f.name = QStringLiteral("%");
    EXPECT_TRUE(ids(f).empty()) << "a typed % is a literal";

    // The single line combines the employee's stored basis with the name of the pay type, and its
    // validFrom is the date the basis was saved with.
    const auto line = modSaleSet::lineOf(QStringLiteral("1000"));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].payname, QStringLiteral("월급제"));
    EXPECT_EQ(line[0].salepay, 2000000);
    EXPECT_EQ(line[0].validFrom, QStringLiteral("2026-03-01"));
}

} // namespace
