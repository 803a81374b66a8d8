// A file the user keeps (a PDF, a workbook, a settings or text file, a backup), written under a
// temporary name in the target's own folder and renamed over the target only once it is complete,
// so a failed or cut-short write never replaces or removes a good file of that name. The folder
// may be one other users can write (a shared export or backup folder): the temporary file is
// always a new file of a new name, never one somebody placed there, and a link somebody placed at
// the target's name is replaced, not written through. A folder where anybody may rename others'
// files (writable by all, without the sticky bit of a shared temporary folder) takes no kept file.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::files {

// "파일을 저장할 수 없습니다: <path>", the message for any failure to write a kept file.
QString saveFailedText(const QString &path);

class ReplacingFile {
public:
    explicit ReplacingFile(QString target);
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the empty temporary file beside the target (the folder must exist), for the user
    // alone. False, with error() set (naming the folder when it is one anybody may rename files
    // in), when the folder cannot take a file.
    bool open();
    // Where a writer that needs a path writes: the temporary file's path (empty before open()).
    QString tempPath() const { return m_temp; }
    // Appends bytes to the temporary file; false when any of them did not reach it.
    bool write(const QByteArray &bytes);
    // Copies a regular file the user owns into the temporary file; a link, another user's file or
    // anything else is refused. False, with error() set, when it was refused or the copy failed.
    bool copyOwnFile(const QString &source);
    // Flushes the temporary file to the disk and renames it over the target; the new file is
    // the user's alone (0600, or the old file's owner rights without anybody else's), except on
    // a share, whose own rights it takes. False, with error() set and the temporary file
    // removed, when that fails: the target is then as it was.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    QString target() const { return m_target; }
    QString error() const { return m_error; }

private:
    QString m_target;
    QString m_temp;
    QString m_error;
    // The temporary file as created: what commit() renames must still be this very file.
    int m_fd = -1;
};

// Writes bytes as the whole new content of target through a ReplacingFile, checking every write
// and the flush. False, with *error set (when given), when any step fails: target is then as it
// was, byte for byte. The folder must exist.
bool replaceFileWith(const QString &target, const QByteArray &bytes, QString *error = nullptr);

} // namespace platform::files
