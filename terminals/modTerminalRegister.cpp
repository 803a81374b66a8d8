/*
 * Keeps the terminal list in TMechine, with every query limited to the device family taken from
 * the configured device code. Changing a kind and adding a unit both pass through MayTakeKind,
 * inside the same transaction as the write that follows, so the count still holds when the row is
 * written. Renaming a registered unit and deleting one skip that check, since neither adds to a
 * kind.
 */
#include "terminals/modTerminalRegister.h"

#include "core/modMain.h"
#include "terminals/history.h"

#include <QRegularExpression>

#include <limits>

namespace modTerminalRegister {

namespace {
QString familyKey() { return modMain::DeviceCode.left(2); }
platform::db::Connection &db() { return modMain::DbConn(); }
} // namespace

const std::vector<QString> &KindNames()
{
    static const std::vector<QString> names = {QStringLiteral("근무기록"), QStringLiteral("식수기록"),
                                               QStringLiteral("출입통제")};
    return names;
}

// A kind outside the list gives an empty text.
QString KindName(int kind)
{
    return kind >= 0 && kind < int(KindNames().size()) ? KindNames()[std::size_t(kind)] : QString();
}

std::vector<TerminalRow> ListTerminals()
{
    std::vector<TerminalRow> out;
    for (const auto &row : db().rows(QStringLiteral("select code,name,ntype from TMechine where isview=1 and nKey=?1 "
                                                    "order by code"),
                                     {familyKey()}))
        out.push_back({row.text(QStringLiteral("code")), row.text(QStringLiteral("name")),
                       int(row.integer(QStringLiteral("ntype")))});
    return out;
}

bool MayTakeKind(int wanted, int current)
{
    if (wanted == modTransper_Att::KindAccess)
        return true;
    const qint64 count = db().scalar(QStringLiteral("select count(*) from TMechine where ntype=?1 and nKey=?2"),
                                     {wanted, familyKey()})
                             .toLongLong();
    // A terminal already of the wanted kind is in the count, so only a newcomer adds one: with two
    // meal terminals, a third gives 2 + 1 = 3 and is refused, while one of the two gives 2 + 0 and
    // may stay.
    return count + (wanted == current ? 0 : 1) <= kMaxPerKind;
}

bool UpdateTerminal(const QString &code, const QString &name, int kind)
{
    platform::db::Transaction tx(db());
    const QVariant stored =
        db().scalar(QStringLiteral("select ntype from TMechine where code=?1 and nKey=?2"), {code, familyKey()});
    // Without a stored kind, -1 matches no kind and the terminal counts as a newcomer.
    if (!MayTakeKind(kind, stored.isNull() ? -1 : stored.toInt()))
        return false;
    db().exec(QStringLiteral("update TMechine set name=?1,ntype=?2 where code=?3 and nKey=?4"),
              {name.trimmed(), kind, code, familyKey()});
    tx.commit();
    return true;
}

void DeleteTerminal(const QString &code)
{
    db().exec(QStringLiteral("delete from TMechine where code=?1 and nKey=?2"), {code, familyKey()});
}

// The optional separates an unregistered code from one registered under an empty name.
std::optional<QString> RegisteredName(const QString &code)
{
    const auto rows = db().rows(QStringLiteral("select name from TMechine where code=?1 and nKey=?2"),
                                {code.trimmed(), familyKey()});
    if (rows.empty())
        return std::nullopt;
    return rows.front().text(QStringLiteral("name"));
}

std::optional<qint64> ParseUnitNumber(const QString &text)
{
    // At most 15 digits always fit a qint64, so the range check below works on the true value:
    // "2147483648" passes here and is refused there.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return n;
}

bool RegisterNumberedUnit(const QString &registeredCode, qint64 number, const QString &name, int kind)
{
    // A registered unit only gets its new name; number and kind are ignored on this path.
    if (!registeredCode.trimmed().isEmpty()) {
        db().exec(QStringLiteral("update TMechine set name=?1 where code=?2 and nKey=?3"),
                  {name.trimmed(), registeredCode.trimmed(), familyKey()});
        return true;
    }
    platform::db::Transaction tx(db());
    // The new unit has no kind yet, so -1 makes it count as one more.
    if (!MayTakeKind(kind, -1))
        return false;
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values(?1,?2,?3,?4)"),
              {QString::number(number), name.trimmed(), kind, familyKey()});
    tx.commit();
    return true;
}

} // namespace modTerminalRegister
