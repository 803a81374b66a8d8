// Work on the file's schema that may write much of the file in one transaction: an upgrade's steps,
// or a repair that makes a table anew.
#pragma once

#include "platform/db/db.h"

namespace platform::db {

// Made between transactions: in the transactions begun while it lives, the engine writes the
// changed pages into the file once they fill the page cache, before the commit (the journal holds
// what they replace, so work cut short is undone and done again), and the memory stays that of the
// cache whatever the file's size. The engine takes that as a transaction begins, never within one.
// Should the file be replaced meanwhile, the look after the commit's writes finds it and the file is
// remembered as suspect. The side file says meanwhile what work holds the file, so that a PC that
// finds it held as it opens it can tell why.
class SchemaWork {
public:
    enum class Kind { Upgrade, Repair };
    SchemaWork(Connection &conn, Kind kind);
    ~SchemaWork();
    SchemaWork(const SchemaWork &) = delete;
    SchemaWork &operator=(const SchemaWork &) = delete;

private:
    Connection &m_conn;
    Kind m_kind;
    bool m_spilledBefore;
};

} // namespace platform::db
