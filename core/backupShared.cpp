/*
 * Runs single-column queries for the backup code and words its failure messages. copyColumn opens
 * a connection of its own for one query and reads through column, and makeSingleFile uses it to
 * switch a copy's journal mode.
 */
#include "core/backupShared.h"

#include "platform/db/db.h"

namespace modTstData::shared {

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QStringList column(platform::db::Connection &conn, const QString &sql)
{
    QStringList out;
    for (const auto &row : conn.rows(sql))
        out << row.value(0).toString();
    return out;
}

QStringList copyColumn(const QString &path, bool readOnly, const QString &sql)
{
    platform::db::Connection copy;
    copy.openCopy(path, readOnly);
    return column(copy, sql);
}

QString makeSingleFile(const QString &path)
{
    QStringList mode;
    try {
        mode = copyColumn(path, false, QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (const platform::db::DbError &e) {
        return platform::db::personText(e);
    }
    // value(0) of an empty list is an empty string, so no answer counts as failure too.
    if (mode.value(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("데이터 파일을 한 파일로 모을 수 없습니다(%1 방식)").arg(mode.value(0));
    return QString();
}

QString inUseText(const QString &file, const QString &cause)
{
    return QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다: %1. 모든 프로그램을 닫은 후 다시 "
                          "시도하십시오. (%2)")
        .arg(file, cause);
}

QString failedOn(const QString &what, const QString &file, const QString &cause)
{
    return cause.isEmpty() ? QStringLiteral("%1: %2").arg(what, file) : QStringLiteral("%1: %2 (%3)").arg(what, file, cause);
}

} // namespace modTstData::shared
