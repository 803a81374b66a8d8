// Adding one authentication record to TEHistory (until the shared routine lands here).
#pragma once

#include <QString>

namespace modTransper_Att {

// Appends one unprocessed TEHistory row; stamp is "yyyy-mm-dd hh:mm:ss". 1 stored, 2 not.
int InsertHistoryRecord(const QString &empid, const QString &stamp, int funcKey, int terminal, int recordType);

} // namespace modTransper_Att
