// Database files as earlier versions of the program left them, for tests of the upgrade: the
// tables have not changed since version 1, the indexes have, and each version's are written out
// here as that version created them, never read from today's declaration.
#pragma once

#include "platform/db/db.h"

namespace platform::testing {

// Turns the file of conn (made by today's program, with whatever rows it holds) into a file of
// schema version `version` (1 to 3): every index it has is dropped and that version's are created
// under their names of the time, and user_version says that version. A file of version 1 has no
// day-row key: the files that version left were made before it.
void makeOldVersion(platform::db::Connection &conn, int version);

} // namespace platform::testing
