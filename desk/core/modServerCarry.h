// What the Portico server of terminal family 50 is still to hear of: a change Horadesk made to
// the rights or the password of a number waits in TServerCarry, written in the same transaction
// as the change itself, until a carry of that number's rights goes through (at once after the
// change, or at the next connect of an all-rights administrator). A program that ends between the
// change and the carry leaves the number waiting, never the change without it.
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

// Keeps empid for the server where ServerKeepsRights(): a change of his rights or password it is
// still to hear of. Runs in the caller's transaction, so the change and its keep are written
// together or not at all. Throws platform::db::DbError.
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
