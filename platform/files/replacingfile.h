// A file the user keeps (a PDF, a workbook, a settings or text file, a backup), written under a
// temporary name and renamed over the target only once it is complete, so a failed or cut-short
// write never replaces or removes a good file of that name. The temporary file is made where
// only the user can add, remove or rename names: the target's own folder when it is such a
// folder, otherwise a work folder of the user's alone. There the writers that need a path (the
// workbook and PDF writers, the database engine) may reopen it by name and check it, and nobody
// can swap it or plant a file beside it (a database journal). From a work folder on the target's
// disk the file is renamed into place; from one on another disk it is copied through descriptors
// into a new file beside the target and that is renamed. A link somebody placed at the target's
// name is replaced, not written through. A folder where anybody may rename others' files
// (writable by all, without the sticky bit of a shared temporary folder) takes no kept file.
//
// While a temporary file is written its writer holds a lock on it; what a killed write left (the
// user's own files of the temporary-name pattern that nobody holds) is removed when the next kept
// file is written into that folder, or by removeLeftovers().
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::files {

// The endings of the files a database engine keeps beside a database file while it writes it: its
// rollback journal, and the log and shared memory of the write-ahead mode. Each belongs to its
// file and must never be applied to another one that takes its name.
inline constexpr const char *DatabaseSideFiles[] = {"-journal", "-wal", "-shm"};

// "파일을 저장할 수 없습니다: <path>", the message for any failure to write a kept file.
QString saveFailedText(const QString &path);

// Whether a system error number says the disk, or the user's share of it, is full.
bool isDiskFullError(int errorNumber);
// bytes in whole megabytes rounded up, at least one: the room a full disk is told to make.
qint64 wholeMegabytes(qint64 bytes);
// "디스크 공간이 부족하여 <failed>. <place> 있는 디스크(<folder>)에 <n> MB 이상의 빈 공간을 만든 후
// 다시 실행 하십시오.": what a step that met a full disk says, naming the disk by a folder on it
// and the room the step needs (bytes, told in whole megabytes rounded up, at least 1). place
// names the folder with its particle ("데이터 파일이", "백업 폴더가").
QString roomNeededText(const QString &failed, const QString &place, const QString &folder, qint64 bytes);

class ReplacingFile {
public:
    // workFolder: where the file is made and checked when the target's folder is one others can
    // write; best a folder of the user's on the target's disk (the program folder). When it is
    // empty or not the user's alone, the user's own folder in the system's run-time or temporary
    // folder is used, or, when another user holds its name there, a new folder of the user's
    // alone made for this file and removed with it.
    explicit ReplacingFile(QString target, QString workFolder = QString());
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the empty temporary file (the target's folder must exist), for the user alone, and
    // removes the leftovers of killed writes in the folders it uses. False, with error() set
    // (naming the folder when it is one anybody may rename files in), when the folder cannot take
    // a file or no folder of the user's alone can be found to make it in.
    bool open();
    // Where a writer that needs a path writes: the temporary file's path, always in a folder
    // only the user can change (empty before open()).
    QString tempPath() const { return m_temp; }
    // Appends bytes to the temporary file; false when any of them did not reach it.
    bool write(const QByteArray &bytes);
    // Copies a regular file the user owns into the temporary file; a link, another user's file or
    // anything else is refused. False, with error() set, when it was refused or the copy failed.
    bool copyOwnFile(const QString &source);
    // Flushes the temporary file to the disk and puts it in place of the target; the new file is
    // the user's alone (0600, or the old file's owner rights without anybody else's), except on
    // a share, whose own rights it takes. False, with error() set and the temporary file
    // removed, when that fails: the target is then as it was.
    bool commit();
    // Drops the temporary file, with the journal a database engine may have left beside it; the
    // target stays as it was.
    void discard();

    QString target() const { return m_target; }
    QString error() const { return m_error; }
    // The system's error number of the last failure (ENOSPC for a full disk); 0 when none is known.
    int errorNumber() const { return m_errno; }
    // The folder the failed step wrote into: the temporary file's, or the target's when the
    // file was being copied there from a work folder on another disk.
    QString failedFolder() const { return m_failedFolder; }

private:
    // Copies the temporary file into a new file beside the target, flushed, and renames that
    // over the target: the way from a work folder on another disk.
    bool placeByCopy();
    // Keeps the system's error number of a failed step and the folder it wrote into.
    void failed(int errorNumber, const QString &folder);
    // After the rename: whether the target is the file held open (held), else the step failed.
    bool landed(int held, const QString &folder);

    QString m_target;
    QString m_workFolder;
    QString m_temp;
    QString m_error;
    int m_errno = 0;
    QString m_failedFolder;
    // The temporary file as created: what commit() renames must still be this very file.
    int m_fd = -1;
    // Whether the temporary file is in a work folder rather than beside the target.
    bool m_staged = false;
    // A work folder made for this file alone, removed with it.
    QString m_oneOffFolder;
};

// A new temporary name for a kept file named fileName, of the shape removeLeftovers() knows:
// "." + fileName + a fixed mark + ten random letters + fileName's ending.
QString temporaryNameFor(const QString &fileName);

// Removes what killed writes of kept files left in folder: the user's own regular files named
// as the temporary files are that no writer holds (on a share, only those untouched for an hour,
// as a writer on another PC may not show its hold here), and the database engine's journals of
// temporary files that are gone. programsOwnFolder: folder holds only the programs' files (the
// program folder and its folders, a work folder): there the database copies earlier builds left
// go as well, with their journals. Their temporary names carried a shorter mark that a person's
// own hidden file may happen to match, so such a name goes only when it was made for a ".db" file
// and holds a database; any other file of that shape stays. Returns how many files it removed.
int removeLeftovers(const QString &folder, bool programsOwnFolder = false);

// Writes bytes as the whole new content of target through a ReplacingFile, checking every write
// and the flush. False, with *error set (when given), when any step fails: target is then as it
// was, byte for byte. The folder must exist.
bool replaceFileWith(const QString &target, const QByteArray &bytes, QString *error = nullptr);

} // namespace platform::files
