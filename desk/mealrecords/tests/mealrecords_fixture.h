// A month of meals to sum up: two departments, a retired employee, one hired later, hidden
// records and a record of a removed meal kind.
#pragma once

#include "desk/meals/tests/meals_fixture.h"
#include "desk/mealrecords/modMealSum.h"

#include <QStringList>

namespace mealrecordstest {

// Fills the database before each test with a small March 2026 whose sums can be worked out by
// hand, and gives the tests the filter for that month and a text form of the result lines. SetUp
// runs the base fixture's setup and standardMeals first, then adds the employees and their
// records. The hand counts of the tests rest on these rows, so a changed or added record shifts
// the expected lines.
class MonthOfMeals : public mealtest::MealsFixture {
protected:
    void SetUp() override
    {
        MealsFixture::SetUp();
        standardMeals();
        const QString admin = QStringLiteral("E01001");
        const QString general = QStringLiteral("E01002");
        addEmployee(QStringLiteral("10"), QStringLiteral("강열"), admin);
        addEmployee(QStringLiteral("1001"), QStringLiteral("김하나"), admin);
        addEmployee(QStringLiteral("1002"), QStringLiteral("이둘"), admin, 1, QStringLiteral("2025-01-02"), QString(),
                    QStringLiteral("E06002"));
        addEmployee(QStringLiteral("1003"), QStringLiteral("박셋"), general);
        // Leaves on 20 March after a lunch on the 4th. The summaries go by the staff of the last
        // day and leave that lunch out, the period list counts it: 6 meals against 7.
        addEmployee(QStringLiteral("1004"), QStringLiteral("최넷"), general, 0, QStringLiteral("2025-01-02"),
                    QStringLiteral("2026-03-20"));
        addEmployee(QStringLiteral("1005"), QStringLiteral("정다섯"), general, 1, QStringLiteral("2026-04-01"));
        const QString lunch = QStringLiteral("10002");
        // The two amounts are the employee's and the company's share of one meal; the full price
        // is their sum, here 3000 + 1500 = 4500.
        addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-02"), lunch, QStringLiteral("10001"), 1, 3000, 1500);
        addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-02"), QStringLiteral("10003"), QStringLiteral("10001"), 1,
                  2500, 1500, 1, QStringLiteral("18:00:00"));
        addRecord(QStringLiteral("1001"), QStringLiteral("2026-03-03"), lunch, QStringLiteral("10001"), 2, 3000, 1500);
        addRecord(QStringLiteral("1002"), QStringLiteral("2026-03-02"), QStringLiteral("10001"), QStringLiteral("10001"), 1,
                  2000, 1000, 1, QStringLiteral("07:30:00"));
        addRecord(QStringLiteral("1002"), QStringLiteral("2026-03-05"), lunch, QStringLiteral("10001"), 1, 3000, 1500, 0);
        // No loaded kind has the code 10009, so this meal fills no column, but the period list
        // still shows its day as a line of zeros.
        addRecord(QStringLiteral("1002"), QStringLiteral("2026-03-06"), QStringLiteral("10009"), QStringLiteral("10001"), 1,
                  3000, 1500);
        addRecord(QStringLiteral("1003"), QStringLiteral("2026-03-10"), lunch, QStringLiteral("10001"), 1, 3000, 1500);
        addRecord(QStringLiteral("1004"), QStringLiteral("2026-03-04"), lunch, QStringLiteral("10001"), 1, 3000, 1500);
    }

    static modMealSum::MealFilter march()
    {
        return {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QString(), QString()};
    }

    // Each line as "kind|key1|key2|key3|key4|head|a0,a1,a2|total" (the first three slots).
    static QStringList show(const std::vector<modMealSum::Line> &lines)
    {
        QStringList out;
        for (const auto &l : lines) {
            const char *kind = l.kind == modMealSum::RowKind::Data ? "D" : l.kind == modMealSum::RowKind::Subtotal ? "S" : "T";
            // The five texts fill %1 to %5 in one call, then each further arg takes the lowest
            // number left, so the order of the calls decides the place.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7,%8,%9|%10")
                       .arg(QLatin1String(kind), l.key1, l.key2, l.key3, l.key4)
                       .arg(l.head)
                       .arg(l.values.slot[0])
                       .arg(l.values.slot[1])
                       .arg(l.values.slot[2])
                       .arg(l.values.total());
        }
        return out;
    }
};

} // namespace mealrecordstest
