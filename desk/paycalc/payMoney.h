// Pay amounts held exactly: the calculation multiplies whole-won rates by hours cut to a tenth,
// so every amount it makes is a whole number of tenths of a won. Amounts travel as tenths; the
// database keeps them as whole won where they are whole and as the exact decimal otherwise, and
// the screens show them rounded to whole won, halves away from zero.
#pragma once

#include <QString>
#include <QVariant>

namespace payMoney {

// An amount in tenths of a won.
using Tenths = qint64;

constexpr Tenths fromWon(qint64 won) { return won * 10; }

// Hours of a count of minutes, cut down to a tenth of an hour, as tenths: floor(minutes / 6).
// Never below 0.
qint64 hourTenths(qint64 minutes);
// Hours of minutes at a rate in percent, cut down to a tenth: floor(minutes x rate / 600).
// Never below 0.
qint64 ratedHourTenths(qint64 minutes, qint64 ratePercent);
// An amount cut down to a multiple of 10 won, in whole won; a negative amount gives 0.
qint64 tens(Tenths amount);
// Minutes as hours rounded to one decimal, halves to the even tenth, as tenths.
qint64 roundedHourTenths(qint64 minutes);

// The value an amount column stores: the whole won as an integer, or the exact decimal.
QVariant stored(Tenths amount);
// An amount column read back (integer, real, numeric text or null) to the nearest tenth.
Tenths read(const QVariant &value);
// Whole won of an amount, halves away from zero.
qint64 roundWon(Tenths amount);
// The amount as a line shows it: in whole won, kept in tenths. Totals add these, so that a
// total line is the sum of the lines it totals.
Tenths asShown(Tenths amount);

// "###,###": whole won grouped by thousands, a leading minus, empty text for 0.
QString blankZero(Tenths amount);
// "###,##0": as blankZero, but 0 shows "0".
QString withZero(Tenths amount);
// Tenths of an hour as "###,##0.0".
QString hours(qint64 tenths);
// Whole won without grouping ("-12345"), for slips and plain cells.
QString plain(Tenths amount);

} // namespace payMoney
