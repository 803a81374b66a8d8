// The register of terminals (TMechine) as the outside-database and Portico imports use it.
#pragma once

#include <QString>

#include <vector>

namespace modTransper_Att {

// Inserts or updates the TMechine row of number code in the configured family (the first two
// characters of modMain::DeviceCode): a known terminal takes the name and, for a kind below
// 9, the kind; a new one is stored as an access-control terminal (2) whatever kind is given.
// Throws platform::db::DbError.
void SaveTerminal(const QString &code, const QString &name, int kind);

// The numbers of the terminals registered with this kind (0 attendance, 1 meals), in the
// register's order; numbers that are not whole numbers are left out. Membership in the list
// is exact: terminal 2 is not terminal 12.
std::vector<qint64> TerminalIdFilter(int kind);

} // namespace modTransper_Att
