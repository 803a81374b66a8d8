// The terminal row the Portico windows keep for a node they register or rename, in the register of
// terminals beside the people and terminals the registration program copies into the database
// (enrol/frame/modTransper.h): here because Horadesk's node window writes it too.
#pragma once

#include <QString>

namespace terminalRow {

// Adds or renames the terminal code of the configured family (modMain::DeviceCode); a type of
// 0 to 8 is set, a higher one keeps the stored type (2 for a new row). Throws DbError.
void SaveTerminal(const QString &code, const QString &name, int type);

} // namespace terminalRow
