// The meal-kind columns every meal record and summary screen shares: the meal kinds of the
// first meal group, the measure a cell adds up, and the SQL that spreads meal records over the
// columns.
#pragma once

#include <QString>

#include <array>

namespace mealSql {
class Query;
}

namespace modMealKinds {

inline constexpr int kSlots = 9;

struct Slot {
    QString code;   // empty for a slot without a meal kind
    QString name;
};
using Kinds = std::array<Slot, kSlots>;

// The meal kinds in use of the first meal group in use, by code; slots beyond them stay empty.
// A group with more than nine keeps the first nine. Throws platform::db::DbError.
Kinds load();
// How many slots hold a meal kind.
int used(const Kinds &kinds);

enum class Measure { Count, Full, Personal, Company };
// The summaries' choice: 집계구분 0 counts meals whatever 비용구분 shows; 1 takes the amount
// of 비용구분 (0 full, 1 personal, 2 company).
Measure summaryMeasure(int aggregateIndex, int costIndex);
// The record screens' choice: 자료구분 0 counts, 1 the full amount.
Measure recordMeasure(int dataIndex);
// The measure over a meal record aliased a: "a.iscount", "a.iscount*(a.sales1+a.sales2)", ...
QString measureSql(Measure m);

// The nine pivot columns a0 to a8 (each followed by a comma): with sum true the group sums,
// otherwise the record's own value; the codes are bound to q as :k0 to :k8.
QString pivotSql(const Kinds &kinds, Measure m, bool sum, mealSql::Query &q);

// The values of one row: nine slots and their total, 64-bit.
struct Values {
    std::array<qint64, kSlots> slot{};
    qint64 total() const;
    Values &operator+=(const Values &other);
};

// "###,##0": thousands separators, no decimals.
QString formatNumber(qint64 value);
// The text a data cell shows: the value when above 0, empty text otherwise.
QString cellText(qint64 value);

} // namespace modMealKinds
