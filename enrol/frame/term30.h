// The model-30 terminal as Horaenrol uses it: the user record and fingerprint block in memory
// and in files, and the terminal operations behind one interface, so the windows run against
// the real library and tests against the simulated terminal or a fake.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

namespace term30 {

// Results of every terminal operation.
enum : int { Done = 0, Refused = 1, NoLink = 2 };

// One terminal user or administrator (24 bytes in files: fields in this order, little-endian).
struct UserRecord {
    std::int32_t userId = 0;
    std::uint32_t registered = 0; // packed date-time
    std::int16_t value = 0;       // kept by the terminal
    std::int16_t level = 0;       // 0 user, 1 and 2 administrator levels
    std::int16_t fingerprintFlag = 0;
    std::int16_t passwordFlag = 0;
    QByteArray password = QByteArray(8, '\0');
};
constexpr int kUserRecordSize = 24;

// The 24 bytes of a record, and a record read from 24 bytes.
QByteArray ToBytes(const UserRecord &record);
UserRecord FromBytes(const char *bytes);

// The password field as Horaenrol writes it: the text, one zero byte, then blanks up to 8
// bytes; a text of 8 or more characters fills the field with its first 8 and no zero byte.
QByteArray PasswordField(const QString &password);
// The text of a password field: up to its first zero byte.
QString PasswordText(const QByteArray &field);

// A fingerprint block: two words and 800 bytes, two templates of 400 bytes.
struct FingerBlock {
    std::int32_t first = 0;
    std::int32_t second = 0;
    QByteArray data = QByteArray(800, '\0');
};
constexpr int kTemplateSize = 400;

// The packed date-time word of a moment (years 2000 to 2063), and back.
std::uint32_t Pack(const QDateTime &moment);
QDateTime Unpack(std::uint32_t packed);

// The terminal operations. Results: Done, Refused (nobody with that id, or refused), NoLink.
class Link {
public:
    virtual ~Link() = default;
    virtual int openPort() = 0;
    virtual int checkConnection() = 0;
    virtual void closePort() = 0;
    // message, with the system's reason the last openPort() failed when there is one.
    virtual QString withPortFailure(const QString &message) { return message; }
    // current count, then maximum
    virtual int userCount(std::int32_t &current, std::int32_t &maximum) = 0;
    virtual int masterCount(std::int32_t &current, std::int32_t &maximum) = 0;
    virtual int userInfo(std::int32_t id, UserRecord &record) = 0;
    virtual int masterInfo(std::int32_t id, UserRecord &record) = 0;
    virtual int addUser(const UserRecord &record, const FingerBlock &block) = 0;
    virtual int addMaster(const UserRecord &record, const FingerBlock &block) = 0;
    virtual int deleteUser(std::int32_t id) = 0;
    virtual int deleteMaster(std::int32_t id) = 0;
    virtual int deleteAllUsers() = 0;
    virtual int deleteAllMasters() = 0;
    virtual int fingerprint(int kind, std::int32_t id, FingerBlock &block) = 0;
    virtual int time(QDateTime &moment) = 0;
    virtual int setTime(const QDateTime &moment) = 0;
    virtual int option(std::int32_t &first, std::int32_t &second) = 0;
    virtual int setOption(std::int32_t first, std::int32_t second) = 0;
    virtual int initDevice() = 0;
    virtual int unitId(std::int32_t &id) = 0;
    // The users registered between from and to, or every administrator, as 24-byte records
    // into the file at path; count receives their number.
    virtual int usersInPeriod(const QDateTime &from, const QDateTime &to, const QString &path, std::int32_t &count) = 0;
    virtual int allMasters(const QString &path, std::int32_t &count) = 0;
};

// The link in force: the terminal library unless a test installed another.
Link &link();
// Installs a link and returns the previous one (nullptr restores the terminal library).
std::unique_ptr<Link> setLink(std::unique_ptr<Link> link);

// The link over the terminal library.
std::unique_ptr<Link> makeLibraryLink();

} // namespace term30
