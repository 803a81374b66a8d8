// Database files as earlier versions of the program left them, for tests of the upgrade, made
// from the schema's declaration: the tables, columns and indexes each version had, the indexes
// under the names that version gave them.
#pragma once

#include "platform/db/schema.h"

namespace platform::testing {

// Turns the file of conn (made by today's program, with whatever rows it holds) into a file of
// schema version `version` (1 to kSchemaVersion) of the declaration tables: the tables of
// later versions are dropped, the columns of later versions taken out and those dropped since put
// back (with the rows' other values kept), every index dropped and that version's made under their names of the time, and
// user_version says that version. A file of version 1 has no day-row key: the files that version
// left were made before it.
void makeOldVersion(platform::db::Connection &conn, int version,
                    const std::vector<platform::db::Table> &tables = platform::db::schemaTables());

} // namespace platform::testing
