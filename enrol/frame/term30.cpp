/*
 * Converts a terminal user between three forms, the UserRecord in memory, its 24-byte file image
 * and the terminal library's own struct, and carries the terminal operations to the vexclient
 * functions. LibraryLink translates arguments on the way in and results on the way out, and passes
 * the library's result codes on as they are. Callers reach it through link(), which makes it on
 * first use; setLink() swaps it for another. Both work on the one pointer held by current().
 */
#include "enrol/frame/term30.h"

#include "vexcom/client/vexclient.h"
#include "vexcom/client/vexclient_users.h"
#include "vexcom/vexcom.h"

#include <QtEndian>

#include <cstring>

namespace term30 {

// Writes each number at a fixed offset in explicit little-endian order, so the file image depends
// neither on the host's byte order nor on struct padding: 4 + 4 + 2 + 2 + 2 + 2 + 8 = 24 bytes.
QByteArray ToBytes(const UserRecord &r)
{
    QByteArray out(kUserRecordSize, '\0');
    char *p = out.data();
    qToLittleEndian<std::int32_t>(r.userId, p);
    qToLittleEndian<std::uint32_t>(r.registered, p + 4);
    qToLittleEndian<std::int16_t>(r.value, p + 8);
    qToLittleEndian<std::int16_t>(r.level, p + 10);
    qToLittleEndian<std::int16_t>(r.fingerprintFlag, p + 12);
    qToLittleEndian<std::int16_t>(r.passwordFlag, p + 14);
    // leftJustified with truncation yields exactly 8 bytes, so the copy neither reads past a
    // shorter password nor writes past byte 24.
    std::memcpy(p + 16, r.password.leftJustified(8, '\0', true).constData(), 8);
    return out;
}

// Reads the offsets ToBytes writes. No length is passed, so the caller must supply at least
// kUserRecordSize readable bytes.
UserRecord FromBytes(const char *p)
{
    UserRecord r;
    r.userId = qFromLittleEndian<std::int32_t>(p);
    r.registered = qFromLittleEndian<std::uint32_t>(p + 4);
    r.value = qFromLittleEndian<std::int16_t>(p + 8);
    r.level = qFromLittleEndian<std::int16_t>(p + 10);
    r.fingerprintFlag = qFromLittleEndian<std::int16_t>(p + 12);
    r.passwordFlag = qFromLittleEndian<std::int16_t>(p + 14);
    // Takes all 8 bytes, zeros and blanks included, so the field survives a round trip unchanged;
    // PasswordText does the cutting.
    r.password = QByteArray(p + 16, 8);
    return r;
}

// "7395" becomes 7395, a zero byte and three blanks; an empty text becomes a zero byte and seven
// blanks; a text of seven characters gets the zero byte and no blank.
QByteArray PasswordField(const QString &password)
{
    QByteArray field = password.toLatin1().left(8);
    // The zero byte must go in before the blanks, since it is what ends the text: without it
    // PasswordText would return the padding as part of the password.
    if (field.size() < 8)
        field.append('\0');
    return field.leftJustified(8, ' ', true);
}

// A field filled by 8 characters has no zero byte; indexOf then gives -1 and the whole field is
// the text.
QString PasswordText(const QByteArray &field)
{
    const int end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

// Six bits of year since 2000, then month (4), day (5), hour (5), minute (6) and second (6). With
// the largest unit on top, later moments give larger words. 2020-05-06 00:00:00 is 20 << 26 | 5 <<
// 22 | 6 << 17 = 1363935232. Milliseconds are dropped.
std::uint32_t Pack(const QDateTime &m)
{
    const QDate d = m.date();
    const QTime t = m.time();
    return std::uint32_t(d.year() - 2000) << 26 | std::uint32_t(d.month()) << 22 | std::uint32_t(d.day()) << 17
        | std::uint32_t(t.hour()) << 12 | std::uint32_t(t.minute()) << 6 | std::uint32_t(t.second());
}

// Shifts bind tighter than &, so each field is moved down first and masked afterwards; the year
// needs no mask because nothing lies above it. A word of 0 has month 0 and day 0 and so gives an
// invalid date.
QDateTime Unpack(std::uint32_t w)
{
    return QDateTime(QDate(int(w >> 26) + 2000, int(w >> 22 & 0xF), int(w >> 17 & 0x1F)),
                     QTime(int(w >> 12 & 0x1F), int(w >> 6 & 0x3F), int(w & 0x3F)));
}

namespace {

// The struct starts zeroed, and the password is brought to exactly 8 bytes before the copy,
// whatever length the caller's array has.
TerminalUserRecord toLibrary(const UserRecord &r)
{
    TerminalUserRecord out {};
    out.userId = r.userId;
    out.registered = r.registered;
    out.value = r.value;
    out.level = r.level;
    out.fingerprintFlag = r.fingerprintFlag;
    out.passwordFlag = r.passwordFlag;
    std::memcpy(out.password, r.password.leftJustified(8, '\0', true).constData(), 8);
    return out;
}

// The password is copied by length and not as a C string, because a full field of 8 characters has
// no terminating zero.
UserRecord fromLibrary(const TerminalUserRecord &r)
{
    UserRecord out;
    out.userId = r.userId;
    out.registered = r.registered;
    out.value = r.value;
    out.level = r.level;
    out.fingerprintFlag = r.fingerprintFlag;
    out.passwordFlag = r.passwordFlag;
    out.password = QByteArray(r.password, 8);
    return out;
}

// The data is padded with zeros or cut to 800 bytes, so a block holding a single 400-byte template
// goes out with its second half zero.
FingerprintBlock toLibrary(const FingerBlock &b)
{
    FingerprintBlock out {};
    out.first = b.first;
    out.second = b.second;
    std::memcpy(out.data, b.data.leftJustified(800, '\0', true).constData(), 800);
    return out;
}

// Where a result passes through a local library struct, it is copied to the caller's variable only
// on Done; after Refused or NoLink the caller still has the value he came with.
class LibraryLink final : public Link {
public:
    int openPort() override { return vexclient::VEX_OpenPort(); }
    int checkConnection() override { return vexclient::VEX_CheckConnection(); }
    void closePort() override { vexclient::VEX_ClosePort(); }
    QString withPortFailure(const QString &message) override { return vexclient::WithPortFailure(message); }
    int userCount(std::int32_t &c, std::int32_t &m) override { return vexclient::VEX_GetUserCount(c, m); }
    int masterCount(std::int32_t &c, std::int32_t &m) override { return vexclient::VEX_GetMasterCount(c, m); }
    int userInfo(std::int32_t id, UserRecord &record) override { return info(vexclient::VEX_GetUserInfo, id, record); }
    int masterInfo(std::int32_t id, UserRecord &record) override { return info(vexclient::VEX_GetMasterInfo, id, record); }
    int addUser(const UserRecord &r, const FingerBlock &b) override
    {
        return vexclient::VEX_AddUser(toLibrary(r), toLibrary(b), 1);
    }
    int addMaster(const UserRecord &r, const FingerBlock &b) override
    {
        return vexclient::VEX_AddMaster(toLibrary(r), toLibrary(b), 1);
    }
    int deleteUser(std::int32_t id) override { return vexclient::VEX_DeleteUser(id); }
    int deleteMaster(std::int32_t id) override { return vexclient::VEX_DeleteMaster(id); }
    int deleteAllUsers() override { return vexclient::VEX_DeleteAllUser(); }
    int deleteAllMasters() override { return vexclient::VEX_DeleteAllMaster(); }
    int fingerprint(int kind, std::int32_t id, FingerBlock &block) override
    {
        FingerprintBlock b {};
        const int result = vexclient::VEX_GetFingerPrintData(kind, id, b);
        if (result == Done) {
            block.first = b.first;
            block.second = b.second;
            // The explicit 800 matters: template bytes can be zero, and a copy without a length
            // would stop at the first one.
            block.data = QByteArray(reinterpret_cast<const char *>(b.data), 800);
        }
        return result;
    }
    int time(QDateTime &moment) override
    {
        DateParts d {};
        TimeParts t {};
        const int result = vexclient::VEX_GetTime(d, t);
        if (result == Done)
            moment = QDateTime(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second));
        return result;
    }
    int setTime(const QDateTime &m) override
    {
        return vexclient::VEX_SetTime({m.date().year(), m.date().month(), m.date().day()},
                                      {m.time().hour(), m.time().minute(), m.time().second()});
    }
    int option(std::int32_t &first, std::int32_t &second) override
    {
        OptionPair pair {};
        const int result = vexclient::VEX_GetOption(pair);
        if (result == Done) {
            first = pair.first;
            second = pair.second;
        }
        return result;
    }
    int setOption(std::int32_t first, std::int32_t second) override { return vexclient::VEX_SetOption({first, second}); }
    int initDevice() override { return vexclient::VEX_InitDevice(); }
    int unitId(std::int32_t &id) override { return vexclient::VEX_GetUnitId(id); }
    int usersInPeriod(const QDateTime &from, const QDateTime &to, const QString &path, std::int32_t &count) override
    {
        return vexclient::VEX_GetUserInfoPeriod({from.date().year(), from.date().month(), from.date().day()},
                                                {from.time().hour(), from.time().minute(), from.time().second()},
                                                {to.date().year(), to.date().month(), to.date().day()},
                                                {to.time().hour(), to.time().minute(), to.time().second()}, path,
                                                count);
    }
    int allMasters(const QString &path, std::int32_t &count) override { return vexclient::VEX_GetAllMasterInfo(path, count); }

private:
    // One body for VEX_GetUserInfo and VEX_GetMasterInfo, which are passed in as f.
    template <class F>
    static int info(F f, std::int32_t id, UserRecord &record)
    {
        TerminalUserRecord r {};
        const int result = f(id, r);
        if (result == Done)
            record = fromLibrary(r);
        return result;
    }
};

// A static inside a function is built on the first call, so the pointer exists however early it is
// asked for. The reference lets link() and setLink() change it in place.
std::unique_ptr<Link> &current()
{
    static std::unique_ptr<Link> installed;
    return installed;
}

} // namespace

std::unique_ptr<Link> makeLibraryLink() { return std::make_unique<LibraryLink>(); }

Link &link()
{
    auto &l = current();
    // An empty pointer means "use the terminal library", both at the start and after
    // setLink(nullptr); the library link is made here when it is next needed. The reference
    // returned holds only as long as that link is not replaced and destroyed.
    if (!l)
        l = makeLibraryLink();
    return *l;
}

std::unique_ptr<Link> setLink(std::unique_ptr<Link> l)
{
    // The old link is moved out before the new one goes in, so it is not destroyed but passes to
    // the caller. It is null when no link was made yet, and handing that null back later is valid.
    auto previous = std::move(current());
    current() = std::move(l);
    return previous;
}

} // namespace term30
