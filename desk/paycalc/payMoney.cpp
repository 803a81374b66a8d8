/*
 * Converts amounts and minutes in integer arithmetic; reals come in only at the database boundary,
 * in stored() and read(). Amount texts all go through roundWon(), so they agree on the won shown.
 */
#include "desk/paycalc/payMoney.h"


#include <cmath>

namespace payMoney {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    // Division truncates toward zero, so a negative inexact quotient steps down: -7 / 2 gives -3,
    // then -4.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QString grouped(qint64 whole)
{
    const QString digits = QString::number(whole < 0 ? -whole : whole);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return whole < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

qint64 hourTenths(qint64 minutes)
{
    return minutes <= 0 ? 0 : minutes / 6;
}

qint64 ratedHourTenths(qint64 minutes, qint64 ratePercent)
{
    // Multiplied before the only cut: 125 minutes at 150 give 18750 / 600 = 31, where cutting the
    // hours first would give 30.
    const qint64 product = minutes * ratePercent;
    return product <= 0 ? 0 : product / 600;
}

qint64 tens(Tenths amount)
{
    // Dividing first drops the last won digit: 12345 tenths give 123, then 1230 won.
    return amount <= 0 ? 0 : amount / 100 * 10;
}

qint64 roundedHourTenths(qint64 minutes)
{
    const bool negative = minutes < 0;
    const qint64 m = negative ? -minutes : minutes;
    qint64 q = m / 6;
    // Twice the remainder against 6 finds the half exactly: 9 minutes go from 1 up to 2, 15 stay
    // at 2.
    const qint64 twice = (m % 6) * 2;
    if (twice > 6 || (twice == 6 && q % 2 == 1))
        ++q;
    return negative ? -q : q;
}

QVariant stored(Tenths amount)
{
    if (amount % 10 == 0)
        return QVariant(qint64(amount / 10));
    return QVariant(double(amount) / 10.0);
}

Tenths read(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong() * 10;
    bool ok = false;
    // Reals and text both come through here; "1,234.5" gives 12345.
    const double d = value.toString().remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? qint64(std::llround(d * 10.0)) : 0;
}

qint64 roundWon(Tenths amount)
{
    // Halves away from zero: floor((|a| + 5) / 10) with the sign put back.
    const qint64 magnitude = (amount < 0 ? -amount : amount) + 5;
    const qint64 whole = floorDiv(magnitude, 10);
    return amount < 0 ? -whole : whole;
}

Tenths asShown(Tenths amount)
{
    // Two lines of 4 tenths each count as 0, so their total shows 0 and not 1.
    return fromWon(roundWon(amount));
}

QString blankZero(Tenths amount)
{
    // Tested after rounding, so 4 tenths also show blank.
    const qint64 won = roundWon(amount);
    return won == 0 ? QString() : grouped(won);
}

QString withZero(Tenths amount)
{
    return grouped(roundWon(amount));
}

QString hours(qint64 tenths)
{
    // The sign is handled apart because a whole part of 0 would lose it: -5 gives "-0.5".
    const qint64 whole = (tenths < 0 ? -tenths : tenths) / 10;
    const qint64 fraction = (tenths < 0 ? -tenths : tenths) % 10;
    const QString text = grouped(whole) + QLatin1Char('.') + QString::number(fraction);
    return tenths < 0 ? QLatin1Char('-') + text : text;
}

QString plain(Tenths amount)
{
    return QString::number(roundWon(amount));
}

} // namespace payMoney
