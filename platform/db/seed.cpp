#include "platform/db/schema.h"

namespace platform::db {

void insertShippedRows(Connection &)
{
}

} // namespace platform::db
