// Program-wide values of Horadesk: who is logged in, which workplace and terminal family are
// in force, where the database is, and the connections every screen runs its queries on.
#pragma once

#include "platform/db/db.h"

#include <QDateTime>
#include <QString>

class QWidget;

namespace modMain {

// Application identity.
inline const QString AppTitle = QStringLiteral("드라비콘");
inline const QString ProductName = QStringLiteral("Horalux");
inline const QString ExeName = QStringLiteral("Horadesk");

// The main connection; every query of every screen runs on it, on the window thread alone.
platform::db::Connection &DbConn();
// One read of the working file on DbConn for a report, summary or list read in several statements:
// handed to it as a temporary, report(modMain::DbRead(), ...), it is held for the call alone and
// every statement of the report reads the file that stood at the name as it began.
platform::db::ReadSnapshot DbRead();

// Server settings (settings file section SERVER).
inline QString ServerName;
inline QString ServerPort;
inline QString ConnTimeout;
inline QString DbPath;

// Terminal model code; its first two characters select the terminal family.
inline QString DeviceCode;

// The logged-in administrator; UserId is empty while nobody is logged in.
inline QString UserId;
inline QString UserPwd;
inline QString UserName;
inline QString UserLevel;
inline QString UserLevelName;
inline QString LastLogin;

// Workplace code chosen at login: five digits.
inline QString CompCode;
// Date of login, "yyyy-mm-dd", and the moment of login to the whole second.
inline QString Today;
inline QDateTime LoginTime;

inline QWidget *MainForm = nullptr;
inline bool MainLoaded = false;
// Dialog hand-back flags: set by a dialog that saved something / by a modal start-up step.
inline bool Proceed = false;
inline bool DialogOk = false;
inline int DialogChoice = -1;
// Values handed to and back from pop-ups, and the row a list hands to its detail window.
inline QString PopupArg;
inline QString PopupArg2;
inline int SelRow = 0;
// The screen whose grid the print preview shows, and the screen that asked for a log download.
inline QWidget *ReportForm = nullptr;
inline QWidget *CallerForm = nullptr;

// Term names (settings file section Alias).
inline QString AliasOvertime = QStringLiteral("잔업");
inline QString AliasNight = QStringLiteral("심야");
inline QString AliasHoliday = QStringLiteral("특근");
inline QString AliasHolidayOvertime = QStringLiteral("특잔");
inline QString AliasAdvance = QStringLiteral("가지급금");
inline QString AliasMutualAid = QStringLiteral("상조회비");
inline QString AliasOtherDeduction = QStringLiteral("기타공제");

// The database file on this machine: Data/Horalux.db in the program folder. OpenDatabase
// creates it (with the schema) when it is missing; a file on a server share is never created.
QString LocalDatabasePath();
// Where the file at DbPath lies: Local when it is LocalDatabasePath(), else on a share.
platform::db::Connection::Place DbPlace();

// Opens (or reopens) DbConn on DbPath with the ConnTimeout. The result and DbConn().state() tell
// the outcome; an engine failure is kept for the start-up message. A cause on the file's own side,
// which no server setting would mend (NewerSchemaError, UpgradeError, a schema that cannot be put
// back: platform::db::SchemaRefused, a disk without the room the schema's repair needs, the file
// held past the wait by another PC or program), is thrown for the caller to show. Without createLocal a missing local file is not made either. An upgrade of the file is told
// the first-run administrator that this PC's settings name (section LOGID, written by the first run).
// A file found damaged (modDamage::RefuseDamagedFile) is not opened: platform::db::DamagedFileError.
// Where [LOGID] names nobody, the upgrade is told the first-run administrator this PC saw decided in
// the same database: the one whose identity the file holds or, for a file without one, the
// replacedDatabase it was restored in place of (its identity; a backup from before the update).
// Every open keeps the decision the file shows.
bool OpenDatabase(bool createLocal = true, const QString &replacedDatabase = QString());
void CloseDatabase();
// The file at DbPath is not the one DbConn has open (another was moved over the name, seen by a
// statement between transactions), or a commit was found lost to a file replaced while it wrote:
// DbConn opens the file now at the name through OpenDatabase and its checks (the damage check, an
// upgrade, the kept first-run decision, a settings write). DbConn runs it (Connection::setReopen)
// before the statement that found it. What the open refuses leaves DbConn closed, and that
// statement fails as on a closed connection.
void ReopenMovedFile();
// The number of the administrator whom this PC's first run made, as its settings keep it (section
// LOGID, written by the first run); empty when they name none.
QString FirstRunAdministrator();
// The error of the last failed OpenDatabase (code 0 when it succeeded).
int LastOpenErrorCode();
QString LastOpenErrorMessage();

} // namespace modMain
