// Putting a file's schema back to this build's declaration, inside a write transaction.
#pragma once

namespace platform::db {

class Connection;

// Brings the schema of conn's file to what this build declares for the file's version, inside the
// caller's write transaction: a trigger, view or index the declaration does not hold as stored is
// dropped, a table that holds no rows and is not declared is dropped, a declared table whose stored
// statement says anything else is made anew in its declared shape with every row, its declared
// columns copied (a column it does not declare goes), and a declared index or trigger that is
// missing is made. A file without a version whose whole schema is one version's, the earliest
// where several declared the same, is given that version (the upgrade then does the steps after
// it). What cannot be put back so (a declared table missing, a table not declared that holds rows,
// rows the declared shape refuses, a file of a newer version, a file without a version that holds
// no version's schema) throws SchemaRefused, naming every such difference, and the caller's
// transaction is to be rolled back. Before it writes, the disk is asked for the room the repair
// needs (a table made anew twice: its new pages, and the journal's copy of the old); without it, or
// should the disk run full all the same, it throws a DbError that isDiskFull(), naming the disk and
// the room to make. Writes nothing where the file is as declared. Run as every write transaction of
// the connection begins, once openDatabase started its check (SchemaCheck), in a transaction whose
// writes spill into the file as the upgrade's do, so that its memory is the page cache's whatever
// the table's size, while the side file says that the schema is being repaired
// (Connection::checkSchemaBeforeWrite, SchemaWork). Throws DbError.
void putBackSchema(Connection &conn);

} // namespace platform::db
