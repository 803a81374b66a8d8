#include "platform/db/schema.h"

namespace platform::db {

using T = ColumnType;

int schemaVersion() { return 1; }

const std::vector<Table> &schemaTables()
{
    static const std::vector<Table> tables = {
        {"TLog",
         {{"logdate", T::Text}, {"empid", T::Text}, {"logtype", T::Text}, {"hostname", T::Text}, {"hostip", T::Text}}},
    };
    return tables;
}

} // namespace platform::db
