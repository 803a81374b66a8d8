// What the backup files (folders, copies, making, restoring) share among themselves; not for
// callers outside the backups.
#pragma once

#include "core/modTstData.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::db {
class Connection;
}

namespace modTstData::shared {

// folder with a trailing '/' (none added to an empty one).
QString withSlash(QString folder);
// The first column of every row of sql. Throws DbError.
QStringList column(platform::db::Connection &conn, const QString &sql);
// The first column of every row of sql on a copy opened as it is (the working connection would
// switch it to the shared journal mode, which a copy under check must not get). Throws DbError.
QStringList copyColumn(const QString &path, bool readOnly, const QString &sql);
// Makes a checked file one self-contained file: no write-ahead log beside it. Empty when it is,
// the reason otherwise.
QString makeSingleFile(const QString &path);
// "The file is in use elsewhere", naming the file and why.
QString inUseText(const QString &file, const QString &cause);
// What failed, the file it failed on, and why.
QString failedOn(const QString &what, const QString &file, const QString &cause);
// The copies in the backup folder held as checked, named as folder names them, by name
// (ListBackups).
std::vector<BackupFile> copiesIn(const platform::files::CheckedFolder &checked, const QString &folder);

} // namespace modTstData::shared
