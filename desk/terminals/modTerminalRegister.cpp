/*
 * Keeps the TMechine register: one function stores a terminal under its code and family, the other
 * reads back the numbers of one kind.
 */
#include "desk/terminals/modTerminalRegister.h"

#include "desk/core/modMain.h"

namespace modTransper_Att {

void SaveTerminal(const QString &code, const QString &name, int kind)
{
    auto &db = modMain::DbConn();
    const QString family = modMain::DeviceCode.left(2);
    platform::db::Transaction tx(db);
    const QVariant stored = db.scalar(QStringLiteral("select ntype from TMechine where code=?1 and nKey=?2"), {code, family});
    if (stored.isNull()) {
        db.exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values(?1,?2,2,?3)"), {code, name, family});
    } else {
        // A kind of 9 or more means the caller does not know it: a terminal stored as 1 stays 1
        // when saved with 9, but becomes 0 when saved with 0.
        const int newKind = kind >= 9 ? stored.toInt() : kind;
        db.exec(QStringLiteral("update TMechine set name=?1, ntype=?2 where code=?3 and nKey=?4"),
                {name, newKind, code, family});
    }
    tx.commit();
}

std::vector<qint64> TerminalIdFilter(int kind)
{
    std::vector<qint64> numbers;
    for (const auto &row : modMain::DbConn().rows(QStringLiteral("select code from TMechine where ntype=?1 order by rowid"), {kind})) {
        bool ok = false;
        // "007" gives 7 and "A1" is skipped.
        const qint64 number = row.text(QStringLiteral("code")).trimmed().toLongLong(&ok);
        if (ok)
            numbers.push_back(number);
    }
    return numbers;
}

} // namespace modTransper_Att
