// The employee filter of the search strips: which employees each setting keeps, in both the
// numbered and the named form of the conditions.
#include "core/employeeFilter.h"
#include "core/tests/core_fixture.h"

#include <QStringList>

namespace {

// Runs real queries to check which rows an EmployeeFilter lets through. SetUp fills Temp with five
// people, matches() turns one filter into a where clause and returns the ids that the database
// gives back, and the test compares those ids with a table of expected lists. Each filter goes
// through twice, once per parameter form, so both forms have to select the same people.
class EmployeeFilterTest : public coretest::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Three names hold characters that SQL LIKE or its escaping treats specially: an
        // underscore, a percent sign and a backslash. They make a search text used as a pattern
        // give a different result from one taken literally.
        const struct {
            const char *id, *name;
            int isview;
            const char *staff, *service;
        } people[] = {
            {"1", "김철수", 1, "E01001", "E06001"}, {"2", "김_수", 1, "E01002", "E06001"},
            {"3", "100%김", 0, "E01001", "E06002"}, {"4", "이영희", 2, "E01001", "E06001"},
            {"5", "a\\b", 1, "E01002", "E06002"},
        };
        for (const auto &p : people)
            db().exec(QStringLiteral("insert into Temp(empid, name, isview, staff, service) values(?, ?, ?, ?, ?)"),
                      {QLatin1String(p.id), QString::fromUtf8(p.name), p.isview, QLatin1String(p.staff),
                       QLatin1String(p.service)});
    }

    // The alias given to addTo must be the one in the from clause. Ordering by empid gives the
    // lists a fixed order to compare.
    QStringList matches(const desk::EmployeeFilter &f, bool named)
    {
        platform::db::Conditions c = named ? platform::db::Conditions(QStringLiteral("emp")) : platform::db::Conditions();
        f.addTo(c, QStringLiteral("t"));
        const QString sql = QStringLiteral("select t.empid from Temp t ") + c.whereClause() + QStringLiteral(" order by t.empid");
        auto st = db().prepare(sql);
        // Values are bound the way the clause was built: by name for the prefixed form, by
        // position for the other.
        if (named)
            for (const auto &[name, value] : c.namedParams())
                st.bind(name, value);
        else
            st.bindAll(c.params());
        QStringList ids;
        while (st.next())
            ids << st.text(0);
        return ids;
    }
};

TEST_F(EmployeeFilterTest, EachSettingKeepsItsEmployees)
{
    // Filter fields run state, staff, service, name, and state -1 leaves isview open: staff E01001
    // alone keeps 1, 3 and 4, whose isview values are 1, 0 and 2. As a pattern, "김_" would also
    // find 김철수; taken literally it finds only row 2.
    const struct {
        desk::EmployeeFilter filter;
        const char *expected;
    } cases[] = {
        {{}, "1,2,3,4,5"},
        {{1, {}, {}, {}}, "1,2,5"},
        {{0, {}, {}, {}}, "3"},
        {{2, {}, {}, {}}, "4"},
        {{-1, QStringLiteral("E01001"), {}, {}}, "1,3,4"},
        {{-1, {}, QStringLiteral("E06002"), {}}, "3,5"},
        {{1, QStringLiteral("E01002"), QStringLiteral("E06001"), {}}, "2"},
        {{-1, {}, {}, QStringLiteral("김")}, "1,2,3"},
        {{-1, {}, {}, QStringLiteral("_")}, "2"},
        {{-1, {}, {}, QStringLiteral("%")}, "3"},
        {{-1, {}, {}, QStringLiteral("김_")}, "2"},
        {{-1, {}, {}, QStringLiteral("\\")}, "5"},
        {{1, QStringLiteral("E01001"), {}, QStringLiteral("%")}, ""},
    };
    for (const auto &c : cases) {
        const QString expected = QString::fromUtf8(c.expected);
        // Splitting an empty string yields a list with one empty entry, which would never equal
        // the empty list of a query without rows.
        const QStringList want = expected.isEmpty() ? QStringList() : expected.split(QLatin1Char(','));
        for (const bool named : {false, true})
            EXPECT_EQ(matches(c.filter, named), want)
                << "state " << c.filter.state << " staff " << c.filter.staff.toStdString() << " service "
                << c.filter.service.toStdString() << " name " << c.filter.name.toStdString() << (named ? " (named)" : "");
    }
}

} // namespace
