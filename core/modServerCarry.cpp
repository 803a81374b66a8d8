/*
 * Counts in TServerCarry, per administrator number, the changes the Portico server has yet to hear
 * of, and hands a number to the installed carrier. Keep and CarryNow act only on terminal family
 * 50. A count read through Kept or TimesKept is given back to Carried, which clears the row.
 */
#include "core/modServerCarry.h"

#include "core/menu_rights.h"
#include "core/modMain.h"

namespace modServerCarry {

namespace {

Carrier &installed()
{
    static Carrier carrier;
    return carrier;
}

} // namespace

bool ServerKeepsRights()
{
    return desk::menus::terminalFamily(modMain::DeviceCode) == 50;
}

void Keep(platform::db::Connection &conn, const QString &empid)
{
    if (!ServerKeepsRights())
        return;
    platform::db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("update TServerCarry set kept = kept + 1 where empid = ?1"), {empid}) == 0)
        conn.exec(QStringLiteral("insert into TServerCarry(empid, kept) values(?1, 1)"), {empid});
    tx.commit();
}

std::vector<std::pair<QString, qint64>> Kept(platform::db::Connection &conn)
{
    std::vector<std::pair<QString, qint64>> kept;
    for (const auto &row : conn.rows(QStringLiteral("select empid, kept from TServerCarry order by empid")))
        kept.emplace_back(row.text(QStringLiteral("empid")), row.integer(QStringLiteral("kept")));
    return kept;
}

qint64 TimesKept(platform::db::Connection &conn, const QString &empid)
{
    return conn.scalar(QStringLiteral("select kept from TServerCarry where empid = ?1"), {empid}).toLongLong();
}

void Carried(platform::db::Connection &conn, const QString &empid, qint64 times)
{
    // Deletes only the count that was read: if 2 was read and Keep has since made it 3, nothing
    // matches and the newer change stays kept.
    if (times > 0)
        conn.exec(QStringLiteral("delete from TServerCarry where empid = ?1 and kept = ?2"), {empid, times});
}

void SetCarrier(Carrier carrier)
{
    installed() = std::move(carrier);
}

void CarryNow(const QString &empid, const QString &previousPassword)
{
    // Until SetCarrier has installed a carrier this does nothing, and a kept row stays in the
    // table.
    if (installed() && ServerKeepsRights())
        installed()(empid, previousPassword);
}

} // namespace modServerCarry
