/*
 * Updates the terminal's row in TMechine when its code and family already have one, else inserts
 * it, so saving again renames the terminal and adds no second row.
 */
#include "porticowindows/terminalRow.h"

#include "core/modMain.h"
#include "platform/db/db.h"

namespace terminalRow {

void SaveTerminal(const QString &code, const QString &name, int type)
{
    platform::db::Connection &db = modMain::DbConn();
    const QString key = modMain::DeviceCode.left(2);
    const auto rows = db.rows(QStringLiteral("select ntype from TMechine where code=? and nKey=?"), {code, key});
    if (!rows.empty()) {
        const qint64 stored = rows.front().integer(QStringLiteral("ntype"));
        // Code 7 saved with type 1 and then with type 9 keeps ntype 1.
        db.exec(QStringLiteral("update TMechine set name=?, ntype=? where code=? and nKey=?"),
                {name, type < 9 ? qint64(type) : stored, code, key});
        return;
    }
    db.exec(QStringLiteral("insert into TMechine(code,name,nKey,ntype) values(?,?,?,?)"),
            {code, name, key, type < 9 ? type : 2});
}

} // namespace terminalRow
