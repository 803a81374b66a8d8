// What the Portico server of terminal family 50 is still to hear of: a change of the rights or the
// password of a number waits in TServerCarry until a carry of that number's rights goes through
// (at once after the change, or at the next connect of an all-rights administrator). The file
// writes the wait itself, in the statement that adds, removes or writes the number's administrator
// row (its password, level, dates or state; platform::db::kServerKeepTriggers), whichever program
// or road writes it. A program that ends between the change and the carry leaves the number
// waiting, never the change without it. On the other families nothing carries the waits: they stay,
// one row a number, until the terminals are of family 50.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace modServerCarry {

// Whether the installation's terminals keep their users on the Portico server (terminal family 50
// of modMain::DeviceCode): only there is a change kept for the server.
bool ServerKeepsRights();

// Keeps empid for the server where ServerKeepsRights(), as the file does by itself at every change
// of his administrator row: for a change the server is to hear of that is made elsewhere. Runs in
// the caller's transaction. Throws platform::db::DbError.
void Keep(platform::db::Connection &conn, const QString &empid);

// The numbers kept, each with how often it was kept, in number order.
std::vector<std::pair<QString, qint64>> Kept(platform::db::Connection &conn);
// How often empid was kept; 0 when he waits for nothing.
qint64 TimesKept(platform::db::Connection &conn, const QString &empid);
// The carry of empid that read times (TimesKept, before it went to the server) went through: he
// waits no longer, unless another change was kept since it read (the count moved on), which the
// carry did not see. Throws platform::db::DbError.
void Carried(platform::db::Connection &conn, const QString &empid, qint64 times);

// Carries a change already committed (and kept) to the server at once, telling the user when it
// cannot; installed by the program's windows of terminal family 50. previousPassword: the
// password the server still holds for empid's own login when he has just changed it himself, else
// empty. Without a carrier installed the change waits for the next all-rights connect.
using Carrier = std::function<void(const QString &empid, const QString &previousPassword)>;
void SetCarrier(Carrier carrier);
void CarryNow(const QString &empid, const QString &previousPassword = QString());

} // namespace modServerCarry
