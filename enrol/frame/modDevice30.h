// Horaenrol's model-30 routines: opening the link, the terminal's clock and unit number, sending
// a person with password and templates, removing a person or his fingerprint, and fetching the
// terminal's users and administrators with their templates into the database.
#pragma once

#include "enrol/frame/term30.h"
#include "terminals/modDevice_30_1.h"
#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <optional>

namespace modDevice30 {

// Opening the link: the port, then the link check.
enum class Open { Ok, PortFailed, NoAnswer };
// Opens the port and checks the link; on failure the port is closed again.
Open OpenTerminal();
void CloseTerminal();
inline const QString PortFailedText = QStringLiteral("단말기 정보를 확인 할 수 없습니다. [연결 상태확인]");
inline const QString NoAnswerText = QStringLiteral("단말기에서 응답이 없습니다. [장비 상태확인]");
// PortFailedText after Open::PortFailed, with the system's reason when there is one.
QString PortFailureText();

// Closes the link when it goes out of scope, on every way out of an operation.
class LinkGuard {
public:
    LinkGuard() = default;
    ~LinkGuard() { CloseTerminal(); }
    LinkGuard(const LinkGuard &) = delete;
    LinkGuard &operator=(const LinkGuard &) = delete;
};

// The terminal's clock as "yyyy-mm-dd hh:mm:ss"; empty when it does not answer.
QString GetTerminalTime();
// The terminal's unit number as decimal text; empty when it gives none or a negative one.
QString GetUnitId();
// The terminal on the open link against the one a window read before (expected: GetUnitId's text
// then), read over this link.
modDevice_30_1::UnitOnLink CheckUnitOnLink(const QString &expected);

// How one person's transfer ended.
enum class Sent {
    Done,     // the terminal took the person
    Skipped,  // not sent: an employee aimed at the administrator table, or the terminal is full
    Refused,  // the terminal refused the person
    NoLink,   // the link is lost
};

// A person as the lists hand him to the transfer.
struct Person {
    std::int32_t id = 0;
    QString scrambledPassword; // empcd as stored
    int authType = 1;          // 1 fingerprint, 2 password, 3 both
    int kind = 0;              // 1 administrator of the database, 0 employee
};

// The person's row of a list, checked: false (and the reason) when the number is not a whole
// number the terminal can hold or the authentication type is not a number.
bool ParsePerson(const QString &empId, const QString &scrambledPassword, const QString &authType, int kind,
                 Person &person, QString *reason = nullptr);

// Sends one person to the terminal's user table (target 0) or administrator table (target 1),
// with his password and his templates: the block the terminal holds for him, else his newest
// current templates of this family (one or two). userCount and masterCount are how full the
// terminal is: employees after 1000 users and new administrators from the third are skipped.
// Throws platform::db::DbError.
Sent SendUsersToTerminal(const Person &person, int target, int userCount, int masterCount);

// Removing on the terminal.
enum class Removed { Done, Absent, Refused, NoLink };
// Removes the person's fingerprint: the record is written back without it (same id,
// registration and password) and his finger count in the database becomes 0. Absent when the
// terminal does not hold him; Refused when the terminal does not take him back, which leaves him
// removed from the terminal. Throws DbError.
Removed DeleteFingerprint(int kind, std::int32_t id);
// Removes the person's entries (an administrator's user and administrator entries).
Removed DeleteUserEntry(int kind, std::int32_t id);

// The outcome of a download from the terminal.
struct ImportSummary {
    int count = 0;    // records the terminal sent
    int stored = 0;   // persons stored
    int failed = 0;   // persons not stored (their error was reported)
    bool linkLost = false;
    bool downloaded = false; // the terminal answered the download
    int administratorsAdded = 0; // new administrator rows, each awaiting its password
    // The terminal on the link when it was not unitId (or did not tell its number) before the
    // lists, before a person's templates or after the last: nothing was stored.
    std::optional<modDevice_30_1::UnitOnLink> otherUnit;
};
// Called after each record with the number done; the window moves its progress bar.
using Progress = std::function<void(int done, int total)>;
// Called with each person whose row the database refused; the import goes on with the next person.
using ErrorSink = std::function<void(const platform::db::DbError &)>;

// Fetches the users registered since the date saved for unitId (mode 0; ten years back when
// none is saved), every administrator (mode 1) or both (mode 2) into a file under LogFile/,
// stores every person with the templates the terminal holds for him (in batches, each person
// all or nothing), and deletes the file (the shared download of userDownload30). unitId is the
// terminal the window read (empty: one without a number): the terminal on the link must report it
// before the lists are fetched, before each person's templates are read and after the last, and
// every person's templates are read before anyone is stored, so a cable moved to another terminal
// stores nothing and keeps the date (otherUnit says what answered). After a user
// download that stored everyone the saved date becomes today. A file that can't be read throws
// std::runtime_error; a failure of the database other than a refused row throws
// platform::db::DbError, the people stored before it kept.
ImportSummary DownloadUsers(int mode, const QString &unitId, const Progress &progress, const ErrorSink &onError);

// The refusal of a user download that reached another terminal than unitId: names the terminal
// that answered, says nothing was stored (then done, when not empty) and asks for action again.
QString OtherUnitUsersText(const QString &unitId, std::int32_t reported, const QString &done, const QString &action);

// The per-user key of the date from which the next user download starts.
QString UserInfoKey(const QString &unitId);

// Keeps the templates the terminal holds for a person as TFingers rows of this family (the
// person's first two rows are reused) and sets his finger count and authentication type, in one
// transaction. Refused when the terminal holds no fingerprint (the authentication type then
// follows the password alone). Throws DbError.
int StoreFingerprint(int kind, const QString &empId, const QString &password);

} // namespace modDevice30
