// The raw authentication records (TEHistory) every terminal source appends to, and the register
// of terminals (TMechine) that decides which terminal's records count for attendance or meals.
#pragma once

#include "platform/db/db.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace modTransper_Att {

// Record types of TEHistory.btype and kinds of TMechine.ntype.
enum TerminalKind { KindAttendance = 0, KindMeals = 1, KindAccess = 2 };

// Appends one unprocessed TEHistory row unless the same punch (terminal, person, date, time and
// key) is there already. Result 1 the punch is stored, now or by an earlier download; 2 not
// stored: the stamp is no moment, or the database refused the row (the caller decides what 2
// means). Any other database failure (a lost file, a busy or closed database) throws
// platform::db::DbError. fresh, when given, tells whether this call stored it.
int InsertHistoryRecord(const QString &empId, const QDateTime &stamp, int funcKey, int terminal, int recordType,
                        bool *fresh = nullptr);
// As above with the stamp as text: "yyyy-mm-dd hh:mm:ss", the same with "T", or a date alone.
int InsertHistoryRecord(const QString &empId, const QString &stamp, int funcKey, int terminal, int recordType,
                        bool *fresh = nullptr);
// The stamp text as a moment; nullopt when it reads as none.
std::optional<QDateTime> ParseStamp(const QString &stamp);

// Appends TEHistory rows through prepared statements, for imports of many records; the caller
// runs it inside its transactions (they hold the write lock between the check and the insert).
// append() stores the punch unless it is there already, as above, and says whether it stored
// it; it throws platform::db::DbError.
class HistoryInserter {
public:
    HistoryInserter();
    bool append(const QString &empId, const QDateTime &stamp, int funcKey, int terminal, int recordType);

private:
    platform::db::Statement m_find;
    platform::db::Statement m_insert;
};

// Inserts or renames the TMechine row of number in the configured family. A new row is an
// access-control terminal (kind 2) whatever kind is given; an existing one takes the given kind,
// or keeps its own when kind is 9 or more. Throws platform::db::DbError.
void SaveTerminal(const QString &number, const QString &name, int kind);

// The numbers of every terminal of that kind, in every family, in row order. Throws DbError.
QList<qint64> TerminalIdFilter(int kind);

} // namespace modTransper_Att
