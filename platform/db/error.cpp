// The error of a database call, its kind, and the words a person is told of it.
#include "platform/db/db.h"
#include "platform/db/dbdetail.h"

#include <sqlite3.h>

namespace platform::db {

// The text is kept twice: as UTF-8 for what(), and as the QString that personText() later tests
// and shows.
DbError::DbError(int code, int extendedCode, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_extended(extendedCode), m_message(message)
{
}

DbError::Kind DbError::kind() const
{
    // Compared unmasked, unlike in resultText(), so the code must be a primary one:
    // SQLITE_IOERR_READ (266) would land in General, not Network.
    switch (m_code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Held;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_FULL:
        return Kind::Network;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
        return Kind::Server;
    default:
        return Kind::General;
    }
}

namespace detail {

DbError notOpen()
{
    // The text is English, so personText() replaces it with the words resultText() has for
    // SQLITE_CANTOPEN.
    return DbError(SQLITE_CANTOPEN, SQLITE_CANTOPEN, QStringLiteral("database is not open"));
}

} // namespace detail

bool DbError::isRefusal() const { return m_code == SQLITE_CONSTRAINT; }

// False for the errors failReplaced() and failLostCommit() throw: they pair SQLITE_IOERR with the
// moved-file extended code, so isReplaced() holds and kind() is Network.
bool DbError::isReadOnly() const { return m_code == SQLITE_READONLY; }

bool DbError::isDiskFull() const { return m_code == SQLITE_FULL; }

bool DbError::isHeld() const { return kind() == Kind::Held; }

// The engine's own refusal of a write into a moved file carries the same extended code.
bool DbError::isReplaced() const { return m_extended == SQLITE_READONLY_DBMOVED; }

// For a commit refused before it took effect, so it can say that nothing was saved.
QString replacedFileText(const QString &path)
{
    return QStringLiteral("저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 아무것도 저장하지 "
                          "않았습니다: %1 지금 그 이름에 있는 데이터 파일의 내용을 확인한 뒤 다시 저장 하십시오.")
        .arg(path);
}

// For a loss noticed only as the write lock goes, after the pages were written; so it says the
// saved work may be gone, not that nothing was saved.
QString replacedInCommitText(const QString &path)
{
    return QStringLiteral("저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 저장한 내용이 없어졌을 수 "
                          "있습니다: %1 지금 그 이름에 있는 데이터 파일의 내용을 확인한 뒤 다시 저장 하십시오.")
        .arg(path);
}

QString diskFullText(const QString &path)
{
    return QStringLiteral("디스크 공간이 부족하여 데이터 파일에 쓸 수 없습니다: %1").arg(path);
}

// personText() recognises this text by equality and puts heldText() in its place, so both must
// take it from here.
QString lockedText() { return QStringLiteral("데이터베이스가 다른 사용자에 의해 잠겨 있습니다"); }

QString heldText()
{
    return QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 기다렸지만 차례가 오지 않았습니다. "
                          "기다리던 작업은 하지 않았습니다(저장하려던 내용은 저장되지 않았고, 그 전에 저장한 내용은 "
                          "그대로 있습니다). 다른 PC나 프로그램의 작업이 끝난 뒤 다시 하십시오.");
}

QString readOnlyText(const QString &path)
{
    return QStringLiteral("데이터 파일에 쓸 수 없습니다(읽기 전용): %1").arg(path);
}

QString resultText(int code, int extendedCode)
{
    // The low byte is the primary code: 2067 (SQLITE_CONSTRAINT_UNIQUE) & 0xff gives 19,
    // SQLITE_CONSTRAINT. The extended code is compared whole below.
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        if (extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY)
            return QStringLiteral("같은 자료가 이미 등록되어 있어 저장할 수 없습니다");
        if (extendedCode == SQLITE_CONSTRAINT_NOTNULL)
            return QStringLiteral("반드시 있어야 할 값이 비어 있어 저장할 수 없습니다");
        // Other constraints, such as CHECK and foreign keys, end here.
        return QStringLiteral("자료가 저장 조건에 맞지 않아 저장할 수 없습니다");
    case SQLITE_FULL:
        return QStringLiteral("디스크 공간이 부족합니다");
    case SQLITE_IOERR:
        return QStringLiteral("디스크에 읽거나 쓸 수 없습니다");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("파일에 쓸 권한이 없습니다");
    case SQLITE_CANTOPEN:
        return QStringLiteral("파일을 열 수 없습니다");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("데이터 파일이 손상되었거나 데이터 파일이 아닙니다");
    case SQLITE_TOOBIG:
        return QStringLiteral("자료가 너무 커서 저장할 수 없습니다");
    case SQLITE_NOMEM:
        return QStringLiteral("메모리가 부족합니다");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("작업이 중단되었습니다");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return QStringLiteral("자료의 형식이 맞지 않습니다");
    default:
        return QStringLiteral("데이터 파일의 자료를 처리할 수 없습니다");
    }
}

QString personText(const DbError &error)
{
    const QString message = error.message();
    // front() needs a non-empty string; 0 makes an empty message count as not our own.
    const char16_t first = message.isEmpty() ? 0 : message.front().unicode();
    // The Hangul syllables: 저 (U+C800) is inside, the d of "database" (U+0064) is not. A message
    // meant to be shown as written must therefore begin with a Hangul syllable, not with a path,
    // digit or quote.
    const bool own = first >= 0xAC00 && first <= 0xD7A3;
    // The file held past the wait says so whole, whichever step of the engine met the holder.
    if (error.isHeld() && (!own || message == lockedText()))
        return heldText();
    // Comes after the held test, so a held error keeps its own Korean message unless that is
    // lockedText().
    if (own)
        return message;
    return resultText(error.code(), error.extendedCode());
}

// Narrower than isRefusal(): a NOT NULL failure is a refusal but not this.
bool DbError::isUniqueViolation() const
{
    return m_extended == SQLITE_CONSTRAINT_UNIQUE || m_extended == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// With SQLITE_ABORT, kind() is General, and a reason not in Korean is shown as resultText()'s
// words for interrupted work.
RunStopped::RunStopped(const QString &reason, Cause cause)
    : DbError(SQLITE_ABORT, SQLITE_ABORT, reason), m_cause(cause)
{
}

QString restoredRunText()
{
    return QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다. 이 작업에서 처리한 자료는 복원되기 "
                          "전의 데이터 파일과 함께 없어졌으며 복원된 데이터 파일에는 없습니다. 선택한 자료 전체를 "
                          "처음부터 다시 실행 하십시오.");
}

} // namespace platform::db
