// modError, the logic half: the settings file and the server settings, the version record,
// the formatting of minutes, dates, day symbols and function keys that every screen shows,
// the resident-number scrambling, and the texts of the error box. The error box itself, the
// yes/no box and the combo helpers live in core/ui/modError.h.
#pragma once

#include "platform/db/run.h"
#include "platform/settings/settings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include <exception>
#include <optional>

namespace modError {

// ---- Settings file (Horalux.INI in the program folder unless file is given) ----

// The key's value, or empty text when the file, section or key is missing; values longer than
// 1023 bytes arrive cut.
QString ReadIni(const QString &section, const QString &key, const QString &file = QString());
// Writes one key, creating file and section as needed. 0 when written, 1 when the file could
// not be written.
int WriteIni(const QString &section, const QString &key, const QString &value, const QString &file = QString());
// Writes several keys of one section with one rewrite of the file; throws
// platform::settings::WriteError when the file cannot be written (none of them is then).
void WriteIniKeys(const QString &section, const platform::settings::KeyValues &values,
                  const QString &file = QString());

// How the running program treats missing server settings. Horadesk writes its defaults back;
// Horaenrol only uses them, writing nothing. Both default to the server's port 7331.
inline QString ServerPortDefault = QStringLiteral("7331");
inline bool WriteServerDefaults = true;

// Reads S_Name, S_Port, S_Time of section into modMain::ServerName, ServerPort, ConnTimeout;
// an empty name becomes "127.0.0.1", a non-numeric port portDefault (ServerPortDefault when
// empty), a non-numeric time-out "5", each written back at once when WriteServerDefaults is set.
void LoadServerSettings(const QString &section = QStringLiteral("SERVER"), const QString &portDefault = QString());
// Writes modMain::ServerName, ServerPort, ConnTimeout into section as they are; with confirmed,
// the address written is the confirmed one too (an all-rights administrator's own change; an
// empty port is confirmed as ServerPortDefault). Throws platform::settings::WriteError when the
// file cannot be written.
void SaveServerSettings(const QString &section = QStringLiteral("SERVER"), bool confirmed = false);
// How many times SaveServerSettings wrote the settings in this process: the start tells a name
// saved in its own server dialog from one that was waiting before.
int ServerSettingsSaves();

// Why port (trimmed) is no port a connection can use: it is not a whole number from 1 to 65535
// (ServerPortText, naming it); empty when it is one. A settings file edited by hand may hold any
// text in S_Port: a number beyond the range must not reach the server's port cut to 16 bits.
QString ServerPortRefusal(const QString &port);
QString ServerPortText(const QString &port);

// Whether a server name, trimmed, names a folder instead of a PC: it holds "/" or "..", or is ".".
// The database path puts the name between /mnt/ and the share's folder, where such a name would
// lead to any folder of the machine.
bool ServerNameHoldsPath(const QString &name);
inline const QString ServerNamePathText =
    QStringLiteral("서버 주소에는 PC의 이름이나 IP 주소만 입력 하십시오. '/'나 '..'이 든 경로는 입력 할 수 없습니다.");

// The Portico server a password may go to. The settings' S_Name/S_Port are what the server-settings
// dialog wrote, by anyone at the PC; the address a connection uses is the one an all-rights
// administrator confirmed (S_ConfirmedName/S_ConfirmedPort of section SERVER), until he confirms
// the new one at his next connect or saves it in the dialog himself; the database path follows
// the confirmed name too (startup::ResolveDatabasePath). A file from before the confirmed pair existed has its settings
// as they stood confirmed: the first start of Horadesk and the first save of the dialog write that
// pair before anything else changes the settings.
struct ServerAddress {
    QString name;
    QString port;
    bool operator==(const ServerAddress &) const = default;
};
inline const QString ConfirmedNameKey = QStringLiteral("S_ConfirmedName");
inline const QString ConfirmedPortKey = QStringLiteral("S_ConfirmedPort");
// modMain::ServerName and ServerPort as a connection reads them (a blank name is 127.0.0.1, a blank
// port ServerPortDefault).
ServerAddress SettingsServerAddress();
// The confirmed pair; SettingsServerAddress while the file holds none.
ServerAddress ConfirmedServerAddress();
// Makes address the confirmed one; throws platform::settings::WriteError.
void ConfirmServerAddress(const ServerAddress &address);
// The server's key this PC keeps for the confirmed address: the SHA-256 fingerprint of its public
// key (32 bytes) in S_ConfirmedKey of section SERVER, as hexadecimal text. It is written only when an
// all-rights administrator, shown the fingerprint, accepts it; every connection of every program of
// the PC then goes to that key alone. A confirmation of another address drops it: the key of the new
// one is asked at the next all-rights connect.
inline const QString ConfirmedKeyKey = QStringLiteral("S_ConfirmedKey");
// The key kept; empty while none is (a file of an earlier build, a new address) or when the file
// holds no fingerprint there.
QByteArray ConfirmedServerKey();
// Keeps fingerprint (32 bytes) as the confirmed address's key; throws std::invalid_argument for any
// other length and platform::settings::WriteError.
void KeepServerKey(const QByteArray &fingerprint);
// An address as the messages name it, "name:port".
QString AddressText(const ServerAddress &address);
// Told when a save of the server settings leaves the address it wrote waiting for confirmation:
// the programs keep using the confirmed server, for the database and the connections alike. Both
// addresses are named whole, so a change of the port alone shows.
QString AddressWaitsText(const ServerAddress &saved, const ServerAddress &inUse);
// Writes V_Name = name and V_Vers = version into section; throws platform::settings::WriteError.
void SaveVersionInfo(const QString &section, const QString &name, const QString &version);

// The program version as "major.minor.revision" without leading zeros.
QString ProgramVersion();

// ---- Error box texts ----

enum class ErrorClass { Network, Server, General, Held };

struct ErrorReport {
    ErrorClass kind;
    QString text;    // the whole message of the box
};

// The box for a database failure: lost file, I/O failure or a full disk (network, the box then
// reopens the connection; a full disk and a file replaced under a save say so, naming the file),
// the file held past the wait by another PC or program (held: platform::db::heldText(), the
// connection stays as it is), refused
// access or not a database (server; a read-only file or folder says so, naming the file), or any
// other (general, with what the failure was in Korean, platform::db::personText(), and the code).
ErrorReport DescribeError(const platform::db::DbError &error);
// The general box for any other failure, with its description and number.
ErrorReport DescribeError(const QString &description, qint64 number);

// The remark a batch run's result list shows for a row a failure stopped: DiskFullRemark for a
// full disk, HeldRemark for the file held past the wait, RestoreStopRemark or SideFileStopRemark
// for a run stopped for its file's sake (platform::db::RunStopped), "네트워크 오류" for a lost
// connection, "서버권한 오류" for refused access, "일반접속 오류" for any other failure, database or
// not. Whether to show a box and reopen the connection is the caller's choice.
QString FailureRemark(const std::exception &error);
// Whether a window's loop over a long run stops after failure, of the run's row or (made false)
// of the run's making: the message to tell when it does. A run stopped for its file's sake
// (platform::db::RunStopped) stops, so does one that met a full disk or the file held past the
// wait, and so does a run that could not be made for any cause but a lost connection; a lost
// connection (reopened by the caller, the run made anew for the next row) and any other failure
// of one row go on.
std::optional<QString> RunStopMessage(const std::exception &failure, bool made);
// What a window tells of a stopped run: the stop's message, then what the run did before it in
// the window's own words (counts, such as "진행/전체 : 0012 / 0030"). A run whose file was
// replaced under it (RunWorkLost) is told by the stop's message alone: what it did is not in the
// file, and no count of it may read as kept.
QString RunStopText(const QString &message, const QString &counts);
// Whether a run's stop message is that of a file replaced under it (platform::db::restoredRunText()):
// the run's work went with that file, and the window tells no result of it.
bool RunWorkLost(const QString &stopMessage);
using platform::db::DiskFullRemark;
using platform::db::HeldRemark;
using platform::db::RestoreStopRemark;
using platform::db::SideFileStopRemark;

inline const QString NetworkErrorText =
    QStringLiteral("일반 네트워크 오류입니다. 네트워크가 정상적으로 작동 하는지 확인 하십시오.");
inline const QString ServerErrorText =
    QStringLiteral("서버에 접근 할 수 없습니다. 서버관리자에게 문의[ERROR CODE : -2147217843]를 해 주십시오.");

// ---- Resident numbers ----

// Scrambles a resident number under the first character of the employee number.
QString ScrambleIdNumber(const QString &idNumber, const QString &empId);
QString UnscrambleIdNumber(const QString &scrambled, const QString &empId);

// ---- Minutes, dates, symbols, keys ----

// Minutes as "HH:MM" (decimal 0; hours of three or more digits in full) or as decimal hours
// "0.0" (decimal not 0). Null, 0 and negative values give empty text.
QString FormatMinutes(const QVariant &minutes, int decimal = 0);
// The same without the test for a value above 0: 0 gives "00:00" or "0.0".
QString FormatMinutesAlways(const QVariant &minutes, int decimal = 0);

// The grid symbol of a day's time key (last two characters): ①②③④ for 1-4, ⓗ 10, ⓐ 20, ⓢ 30.
QString DutyCodeSymbol(const QString &code);

// The progress text of a log-download step 0..8 (7: the fetched records are stored, 8: the
// download failed); empty for any other step.
QString TransferStepText(int step);
inline constexpr int kStepStoring = 7;
inline constexpr int kStepFailed = 8;

// Date parts: mode 1 "MM<sep>DD", 2 "DD", 3 "yyyy<sep>MM<sep>DD", other "yy<sep>MM<sep>DD";
// a text that is not a date gives empty text.
QString FormatDateParts(const QString &date, int mode, const QString &separator);
// First and last day of the date's month, "yyyy-mm-dd"; a text that is not a date gives today.
QString FirstDayOfMonth(const QString &date);
QString LastDayOfMonth(const QString &date);

// Meal keys 0-4 and terminal function keys 10, 16-19.
int MealKeyToTerminalKey(int key);
int TerminalKeyToMealKey(int key);

// ---- The confirmed database's identity ----

// The identity (platform::db::databaseIdentity) of the database this PC opened at its confirmed
// address, kept beside that address (S_ConfirmedDb of section SERVER): a name corrected at the start
// opens only a file holding it. Empty while the PC has none (settings of an earlier build, a PC
// that never opened a database of version 8 or later).
inline const QString ConfirmedDatabaseKey = QStringLiteral("S_ConfirmedDb");
QString ConfirmedDatabaseIdentity();
// Keeps identity as the confirmed database's; throws platform::settings::WriteError.
void KeepConfirmedDatabaseIdentity(const QString &identity);

// ---- Shared date helpers ----

// A stored day "yyyy-mm-dd" (platform::input::storedDate); an invalid QDate for any other text.
QDate ParseDate(const QString &text);
QString DateText(const QDate &date);

} // namespace modError
