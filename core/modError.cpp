/*
 * Moves the server settings between the ini file and modMain's globals, keeps beside them the
 * server address and key an administrator has confirmed, and turns database errors, minutes, dates
 * and codes into the text a person reads. LoadServerSettings fills ServerName, ServerPort and
 * ConnTimeout, and SaveServerSettings writes them back. The confirmed address is stored under its
 * own keys, so a changed setting and the confirmed one can differ until ConfirmServerAddress or a
 * confirmed save brings them together. Reads and writes of named keys pass through ReadIni,
 * WriteIni or WriteIniKeys, and the two writers report failure differently. The formatters further
 * down keep no state.
 */
#include "core/modError.h"

#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "platform/settings/settings.h"
#include "platform/input/clocktime.h"
#include "platform/input/date.h"
#include "platform/input/stored.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QStringView>
#include <QVersionNumber>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace modError {

using platform::settings::IniFile;

namespace {

IniFile iniFor(const QString &file)
{
    return file.isEmpty() ? IniFile() : IniFile(file);
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QString ReadIni(const QString &section, const QString &key, const QString &file)
{
    return iniFor(file).read(section, key);
}

// Returns 0 when written and 1 when not, and leaves it to the caller to look; WriteIniKeys throws
// instead.
int WriteIni(const QString &section, const QString &key, const QString &value, const QString &file)
{
    return iniFor(file).write(section, key, value) ? 0 : 1;
}

void WriteIniKeys(const QString &section, const platform::settings::KeyValues &values, const QString &file)
{
    // One object serves both the write and the error, because the path and the failure reported
    // are read from the object that failed.
    const IniFile ini = iniFor(file);
    if (!ini.write(section, values))
        throw platform::settings::WriteError(ini.path(), ini.failure());
}

namespace {

// Takes its arguments by value so that they can be trimmed in place. The blank test comes after
// the trim, so a name of spaces alone also becomes the local address.
ServerAddress readableAddress(QString name, QString port)
{
    name = name.trimmed();
    port = port.trimmed();
    // An empty port is the server's own, as the next start writes it.
    return {name.isEmpty() ? QStringLiteral("127.0.0.1") : name, port.isEmpty() ? ServerPortDefault : port};
}

// The confirmed pair as the file holds it; nothing when either key is missing or blank.
std::optional<ServerAddress> storedConfirmedAddress()
{
    const QString name = ReadIni(QStringLiteral("SERVER"), ConfirmedNameKey).trimmed();
    const QString port = ReadIni(QStringLiteral("SERVER"), ConfirmedPortKey).trimmed();
    // Half a pair counts as none, so a confirmed name is never joined with a port taken from
    // somewhere else.
    if (name.isEmpty() || port.isEmpty())
        return std::nullopt;
    return ServerAddress{name, port};
}

platform::settings::KeyValues confirmedKeys(const ServerAddress &address)
{
    return {{ConfirmedNameKey, address.name}, {ConfirmedPortKey, address.port}};
}

// confirmedKeys for an address an administrator confirms: the key kept goes with the address it was
// seen at, so another address starts with none.
platform::settings::KeyValues confirmingKeys(const ServerAddress &address)
{
    platform::settings::KeyValues keys = confirmedKeys(address);
    // Compared with the file as it stands before the write, so the keys have to be built first:
    // once the new address is stored the two would be equal and the old server's key would stay.
    // The blank value written here reads back through ConfirmedServerKey as no key.
    if (ConfirmedServerAddress() != address)
        keys.push_back({ConfirmedKeyKey, QString()});
    return keys;
}

} // namespace

ServerAddress SettingsServerAddress()
{
    return readableAddress(modMain::ServerName, modMain::ServerPort);
}

ServerAddress ConfirmedServerAddress()
{
    // Without a complete stored pair the current settings stand in, so callers get an address
    // either way.
    return storedConfirmedAddress().value_or(SettingsServerAddress());
}

void ConfirmServerAddress(const ServerAddress &address)
{
    WriteIniKeys(QStringLiteral("SERVER"), confirmingKeys(readableAddress(address.name, address.port)));
}

QByteArray ConfirmedServerKey()
{
    const QString text = ReadIni(QStringLiteral("SERVER"), ConfirmedKeyKey).trimmed();
    // fromHex skips characters that are not hex digits, so the length alone would let a value with
    // stray signs through. Encoding the bytes again and comparing with the text catches that: only
    // 64 plain hex digits, in either case, come back as the 32 bytes.
    const QByteArray fingerprint = QByteArray::fromHex(text.toLatin1());
    // A value cut or changed by hand is no key: nothing is kept, and the next all-rights connect asks.
    if (fingerprint.size() != 32 || fingerprint.toHex() != text.toLatin1().toLower())
        return {};
    return fingerprint;
}

void KeepServerKey(const QByteArray &fingerprint)
{
    // Checked before anything is written, since a key of another length would be read back by
    // ConfirmedServerKey as none.
    if (fingerprint.size() != 32)
        throw std::invalid_argument("서버 키의 지문은 32바이트여야 합니다.");
    WriteIniKeys(QStringLiteral("SERVER"), {{ConfirmedKeyKey, QString::fromLatin1(fingerprint.toHex())}});
}

void LoadServerSettings(const QString &section, const QString &portDefault)
{
    modMain::ServerName = ReadIni(section, QStringLiteral("S_Name"));
    modMain::ServerPort = ReadIni(section, QStringLiteral("S_Port"));
    modMain::ConnTimeout = ReadIni(section, QStringLiteral("S_Time"));
    // The global takes the fallback whether or not the file is written, and a failed write is
    // ignored, so the program has usable values even with a file it cannot change.
    const auto useDefault = [&section](QString &value, const char *key, const QString &fallback) {
        value = fallback;
        if (WriteServerDefaults)
            WriteIni(section, QLatin1String(key), value);
    };
    if (modMain::ServerName.isEmpty())
        useDefault(modMain::ServerName, "S_Name", QStringLiteral("127.0.0.1"));
    // Text that is not a number is replaced just as a missing port is; the caller's portDefault
    // goes before ServerPortDefault.
    if (!isNumber(modMain::ServerPort))
        useDefault(modMain::ServerPort, "S_Port", portDefault.isEmpty() ? ServerPortDefault : portDefault);
    if (!isNumber(modMain::ConnTimeout))
        useDefault(modMain::ConnTimeout, "S_Time", QStringLiteral("5"));
    // A file from before the confirmed address: the settings as they stand are its confirmed one.
    // A file that cannot be written stays as it is; its dialog cannot change it either.
    if (WriteServerDefaults && !storedConfirmedAddress())
        IniFile().write(QStringLiteral("SERVER"), confirmedKeys(SettingsServerAddress()));
}

namespace {
// Raised only after WriteIniKeys returns, so a save that threw is not counted.
int savedServerSettings = 0;
}

// Gathers the settings and the confirmed keys first and hands them over in a single write. Throws
// WriteError when that fails.
void SaveServerSettings(const QString &section, bool confirmed)
{
    platform::settings::KeyValues values{{QStringLiteral("S_Name"), modMain::ServerName},
                                         {QStringLiteral("S_Port"), modMain::ServerPort},
                                         {QStringLiteral("S_Time"), modMain::ConnTimeout}};
    if (confirmed) {
        // A port that is no number is replaced only in the confirmed pair; S_Port is still written
        // as modMain holds it.
        const auto keys = confirmingKeys(readableAddress(
            modMain::ServerName, isNumber(modMain::ServerPort) ? modMain::ServerPort : ServerPortDefault));
        values.insert(values.end(), keys.begin(), keys.end());
    } else if (!storedConfirmedAddress()) {
        // A file without a confirmed address keeps the one it held until now as confirmed, so
        // that a change made here waits for an all-rights administrator like any other.
        QString port = ReadIni(section, QStringLiteral("S_Port"));
        if (!isNumber(port))
            port = ServerPortDefault;
        // Read from the file, not from modMain, and before the write below replaces it. If the
        // file holds server "a" and modMain now holds "b", S_Name becomes "b" while "a" is kept as
        // confirmed.
        const auto held = confirmedKeys(readableAddress(ReadIni(section, QStringLiteral("S_Name")), port));
        values.insert(values.end(), held.begin(), held.end());
    }
    WriteIniKeys(section, values);
    ++savedServerSettings;
}

int ServerSettingsSaves() { return savedServerSettings; }

QString AddressText(const ServerAddress &address) { return address.name + QLatin1Char(':') + address.port; }

QString AddressWaitsText(const ServerAddress &saved, const ServerAddress &inUse)
{
    return QStringLiteral("서버 주소 %1은(는) 저장되었습니다. 전체관리자가 로그인하여 확인하기 전까지는 데이터 파일과 "
                          "서버 연결에 확인된 서버 주소 %2을(를) 그대로 사용합니다. ")
        .arg(AddressText(saved), AddressText(inUse));
}

QString ServerPortText(const QString &port)
{
    return QStringLiteral("서버 포트 [%1]은(는) 1에서 65535 사이의 번호가 아닙니다. 서버설정(설정 파일 Horalux.INI의 "
                          "[SERVER] S_Port)에서 통신 포트를 다시 입력 하십시오. ")
        .arg(port.trimmed());
}

// Returns empty text for a usable port and the message otherwise. The pattern is needed beside
// toInt, which would accept a sign: "+80" is refused by the pattern, "70000" passes it but fails
// the range, and "00080" is accepted as 80.
QString ServerPortRefusal(const QString &port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString text = port.trimmed();
    const int number = text.toInt();
    return digits.match(text).hasMatch() && number >= 1 && number <= 65535 ? QString() : ServerPortText(port);
}

// Single dots within a name are allowed: "pc.local" gives false, while ".", "a/b" and "a..b" give
// true.
bool ServerNameHoldsPath(const QString &name)
{
    const QString n = name.trimmed();
    return n.contains(QLatin1Char('/')) || n.contains(QStringLiteral("..")) || n == QLatin1String(".");
}

void SaveVersionInfo(const QString &section, const QString &name, const QString &version)
{
    WriteIniKeys(section, {{QStringLiteral("V_Name"), name}, {QStringLiteral("V_Vers"), version}});
}

QString ProgramVersion()
{
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (v.isNull())
        v = QVersionNumber(1, 0, 0);
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

ErrorReport DescribeError(const platform::db::DbError &error)
{
    using Kind = platform::db::DbError::Kind;
    switch (error.kind()) {
    case Kind::Network:
        // The error's own message is shown only for a full disk or a replaced file, where the
        // general network text would hide the cause.
        return {ErrorClass::Network, error.isDiskFull() || error.isReplaced() ? error.message() : NetworkErrorText};
    case Kind::Server:
        return {ErrorClass::Server, error.isReadOnly() ? error.message() : ServerErrorText};
    case Kind::Held:
        // Not the network's failure: the connection is sound, and nothing is to be reopened.
        return {ErrorClass::Held, platform::db::personText(error)};
    case Kind::General:
        break;
    }
    // The engine's own words stay out of the box; its code is kept.
    return DescribeError(platform::db::personText(error), error.code());
}

QString FailureRemark(const std::exception &error) { return platform::db::failureRemark(error); }

std::optional<QString> RunStopMessage(const std::exception &failure, bool made)
{
    // The order of the tests matters. A full disk can arrive as a Network error, as DescribeError
    // shows, so it is looked for before the Network test returns nothing. After that, a failure
    // with made set gives a message only if it is a RunStopped; with made false, any remaining
    // failure does.
    const auto *db = dynamic_cast<const platform::db::DbError *>(&failure);
    // A full disk would meet every row after, a holder keep every row waiting: the run stops, told once.
    if (db && (db->isDiskFull() || db->isHeld()))
        return platform::db::personText(*db);
    if (db && db->kind() == platform::db::DbError::Kind::Network)
        return std::nullopt;
    if (made && !dynamic_cast<const platform::db::RunStopped *>(&failure))
        return std::nullopt;
    return db ? platform::db::personText(*db) : QString::fromUtf8(failure.what());
}

QString RunStopText(const QString &message, const QString &counts)
{
    // When the run's work is lost the counts are left out, as they would tell of work that is no
    // longer there.
    if (RunWorkLost(message))
        return message;
    return message + QStringLiteral("\r\n\r\n") + counts;
}

// Compares the whole text, so it has to be given the message as RunStopMessage returned it, before
// anything is added.
bool RunWorkLost(const QString &stopMessage) { return stopMessage == platform::db::restoredRunText(); }

ErrorReport DescribeError(const QString &description, qint64 number)
{
    return {ErrorClass::General,
            QStringLiteral("다음과 같은 사항으로 인하여 오류가 발생 되었습니다.    \r\n\r\n오류내용 : ") + description +
                QStringLiteral("\r\n오류코드 : ") + QString::number(number)};
}

// Only the first character of empId goes into the encoding, and UnscrambleIdNumber passes the same
// part, so both calls need an empId that begins alike.
QString ScrambleIdNumber(const QString &idNumber, const QString &empId)
{
    return modHyDroc::EncodeText(idNumber, empId.left(1));
}

QString UnscrambleIdNumber(const QString &scrambled, const QString &empId)
{
    return modHyDroc::DecodeText(scrambled, empId.left(1));
}

namespace {

QString shownMinutes(qint64 minutes, int decimal)
{
    platform::input::DurationKind kind;
    kind.decimalHours = decimal != 0;
    return platform::input::durationText(minutes, kind);
}

qint64 minutesOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    // Rounds down, not towards zero: 90.7 gives 90 and -0.5 gives -1. Text that is no number
    // counts as 0.
    return qint64(std::floor(v.toDouble() + 0.0));
}

} // namespace

QString FormatMinutes(const QVariant &minutes, int decimal)
{
    const qint64 m = minutesOf(minutes);
    // Zero and negative times are left blank here, as is 0.9, which was rounded down to 0;
    // FormatMinutesAlways shows them.
    if (m <= 0)
        return {};
    return shownMinutes(m, decimal);
}

QString FormatMinutesAlways(const QVariant &minutes, int decimal)
{
    return shownMinutes(minutesOf(minutes), decimal);
}

QString DutyCodeSymbol(const QString &code)
{
    bool ok = false;
    // Only the last two characters count: "0110" gives 10 and so ⓗ, and "x03" gives 3. Endings
    // that are not a number, or a number without a symbol, give empty text.
    const int n = code.right(2).trimmed().toInt(&ok);
    if (!ok)
        return {};
    switch (n) {
    case 1: return QStringLiteral("①");
    case 2: return QStringLiteral("②");
    case 3: return QStringLiteral("③");
    case 4: return QStringLiteral("④");
    case 10: return QStringLiteral("ⓗ");
    case 20: return QStringLiteral("ⓐ");
    case 30: return QStringLiteral("ⓢ");
    default: return {};
    }
}

QString TransferStepText(int step)
{
    switch (step) {
    case 0: return QStringLiteral("≫ 자료 전송 준비 중...");
    case 1: return QStringLiteral("≫ 단말기 -> PC 전송 중...");
    case 2: return QStringLiteral("≫ PC -> 단말기 전송 중...");
    case 3: return QStringLiteral("≫ 단말기 인증기록 삭제 중...");
    case 4: return QStringLiteral("≫ 단말기 인증기록 전송완료...");
    case 5: return QStringLiteral("≫ 근무기록 전송 중...");
    case 6: return QStringLiteral("≫ 근무기록 전송완료...");
    case kStepStoring: return QStringLiteral("≫ 단말기 인증기록 저장 중...");
    case kStepFailed: return QStringLiteral("≫ 단말기 인증기록 전송 실패...");
    default: return {};
    }
}

QDate ParseDate(const QString &text) { return platform::input::storedDate(text); }

QString DateText(const QDate &date)
{
    return date.isValid() ? platform::input::dateText(date.toJulianDay()) : QString();
}

QString FormatDateParts(const QString &date, int mode, const QString &separator)
{
    const QDate d = ParseDate(date);
    if (!d.isValid())
        return {};
    const QString mm = d.toString(QStringLiteral("MM"));
    const QString dd = d.toString(QStringLiteral("dd"));
    // For the fifth of March with "-" as separator, mode 1 gives 03-05 and mode 2 gives 05. Mode 3
    // puts the four-digit year in front, and any other mode the two-digit one.
    switch (mode) {
    case 1: return mm + separator + dd;
    case 2: return dd;
    case 3: return d.toString(QStringLiteral("yyyy")) + separator + mm + separator + dd;
    default: return d.toString(QStringLiteral("yy")) + separator + mm + separator + dd;
    }
}

QString FirstDayOfMonth(const QString &date)
{
    const QDate d = ParseDate(date);
    // Text that is no date gives today itself, not the first day of the current month;
    // LastDayOfMonth falls back the same way.
    if (!d.isValid())
        return DateText(QDate::currentDate());
    return DateText(QDate(d.year(), d.month(), 1));
}

QString LastDayOfMonth(const QString &date)
{
    const QDate d = ParseDate(date);
    if (!d.isValid())
        return DateText(QDate::currentDate());
    return DateText(QDate(d.year(), d.month(), d.daysInMonth()));
}

// Takes a key in either numbering, so converting twice does no harm: 3 gives 18, and 18 stays 18.
// An unknown key gives 0, which is no terminal key in this table.
int MealKeyToTerminalKey(int key)
{
    switch (key) {
    case 0: case 10: return 10;
    case 1: case 16: return 16;
    case 2: case 17: return 17;
    case 3: case 18: return 18;
    case 4: case 19: return 19;
    default: return 0;
    }
}

// Undoes MealKeyToTerminalKey for the known keys: 18 gives 3 and 10 gives 0. Unknown keys also
// give 0, so the result cannot tell them from meal key 0.
int TerminalKeyToMealKey(int key)
{
    switch (key) {
    case 1: case 16: return 1;
    case 2: case 17: return 2;
    case 3: case 18: return 3;
    case 4: case 19: return 4;
    default: return 0;
    }
}

QString ConfirmedDatabaseIdentity() { return ReadIni(QStringLiteral("SERVER"), ConfirmedDatabaseKey).trimmed(); }

// Throws WriteError when the file cannot be written, so a caller that goes on knows the identity
// was stored.
void KeepConfirmedDatabaseIdentity(const QString &identity)
{
    WriteIniKeys(QStringLiteral("SERVER"), {{ConfirmedDatabaseKey, identity}});
}

} // namespace modError
