#include "platform/settings/settings.h"

#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::settings {

namespace {

const QString SettingsFileName = QStringLiteral("Horalux.INI");

} // namespace

QString programFolder()
{
    QString folder = qEnvironmentVariable("HORALUX_HOME");
    if (folder.isEmpty()) {
        folder = QDir::homePath() + QStringLiteral("/.local/share/Horalux");
    } else if (QDir::isRelativePath(folder)) {
        // Relative to where the program started, taken once: the absolute name goes back into the
        // environment, so every path of the program (and a program it starts) names the same folder
        // whatever the working directory is later.
        folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
        qputenv("HORALUX_HOME", QFile::encodeName(folder));
    }
    // Made only by the checked walk (openProgramFolder): a layout the start refuses keeps nothing.
    return folder;
}

QString programPath(const QString &relative) { return programFolder() + QLatin1Char('/') + relative; }

platform::files::CheckedFolder openProgramFolder(platform::files::Refusal *refusal)
{
    using platform::files::CheckedFolder;
    return CheckedFolder::open(programFolder(), CheckedFolder::Missing::Made, CheckedFolder::Loose::Closed, refusal);
}

platform::files::Refusal refusedSettingsFile(const platform::files::CheckedFolder &home)
{
    using platform::files::Refusal;
    Refusal refusal;
    const int fd = home.openFile(SettingsFileName, O_RDONLY, &refusal);
    if (fd >= 0)
        ::close(fd);
    return refusal.why == Refusal::Why::Link || refusal.why == Refusal::Why::NotOwn ? refusal : Refusal{};
}

QString refusedText(const platform::files::Refusal &refusal)
{
    using Why = platform::files::Refusal::Why;
    const QString cause = refusal.error ? QString::fromLocal8Bit(std::strerror(refusal.error)) : QString();
    switch (refusal.why) {
    case Why::None:
        return QString();
    case Why::Link:
        return QStringLiteral("폴더나 파일 자리에 링크가 있습니다: %1").arg(refusal.path);
    case Why::NotOwn:
        return QStringLiteral("다른 사용자의 폴더나 파일입니다: %1").arg(refusal.path);
    case Why::OpenToOthers:
        return refusal.error ? QStringLiteral("다른 사용자에게 열려 있으나 권한을 바꿀 수 없습니다: %1 (%2)").arg(refusal.path, cause)
                             : QStringLiteral("다른 사용자가 파일을 바꿀 수 있는 폴더입니다: %1").arg(refusal.path);
    case Why::WrongKind:
        return QStringLiteral("폴더와 파일의 종류가 맞지 않습니다: %1").arg(refusal.path);
    case Why::Failed:
        break;
    }
    return QStringLiteral("열 수 없습니다: %1 (%2)").arg(refusal.path, cause);
}

QString iniPath() { return programPath(SettingsFileName); }

namespace {

bool isSectionLine(const QString &trimmed) { return trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']')); }

QString sectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
}

QString keyOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

// Finds the section's header line and the line after its last line; -1 when missing.
void sectionBounds(const QStringList &lines, const QString &section, int &header, int &end)
{
    header = -1;
    end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (!isSectionLine(t))
            continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (sectionName(t).compare(section, Qt::CaseInsensitive) == 0)
            header = i;
    }
    if (header >= 0)
        end = int(lines.size());
}

// A value as one line of the file: a line break in it would end the key's line and start a line
// of its own, so line breaks and tabs become blanks.
QString oneLine(QString value)
{
    for (QChar &c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return value;
}

int findKey(const QStringList &lines, int header, int end, const QString &key)
{
    for (int i = header + 1; i < end; ++i) {
        const QString t = lines[i].trimmed();
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Holds an exclusive lock on a file beside the settings file for one read-modify-write, so two
// programs that write at once each keep the other's keys. The lock goes with the process that
// holds it: a program that dies leaves no stale lock behind. The lock file is the user's alone, as
// the file it guards: one that anybody could open, another user could hold for ever.
class IniWriteLock {
public:
    // The lock file name in the folder open at folder (AT_FDCWD for a name that is a whole path),
    // lockPath in messages.
    IniWriteLock(int folder, const QString &name, const QString &lockPath, std::chrono::milliseconds wait)
        : m_path(lockPath)
    {
        // Never through a link: a link planted at the lock's name would have this program create
        // or hold a file elsewhere.
        m_fd = platform::files::openLockFile(folder, name);
        if (m_fd < 0)
            return;
        // A share keeps its own owners and rights (it may show every file as another uid's).
        const bool share = platform::files::onShare(m_fd, m_path);
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || (!share && st.st_uid != ::geteuid())) {
            m_why = Why::Foreign;
            release();
            return;
        }
        // A lock file an earlier build made with the umask's rights.
        if ((st.st_mode & 077) && !share)
            ::fchmod(m_fd, 0600);
        // Another program holds it only for one small rewrite; one that never lets go fails the write.
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                m_why = errno == EWOULDBLOCK || errno == EINTR ? Why::Held : Why::Other;
                release();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~IniWriteLock() { release(); }
    IniWriteLock(const IniWriteLock &) = delete;
    IniWriteLock &operator=(const IniWriteLock &) = delete;
    bool held() const { return m_fd >= 0; }
    // Why a write of the file at iniPath failed when the lock was not held: a lock file of another
    // user's, one another program holds past the wait, or a folder at its name is named, anything
    // else is the file's plain failure.
    QString failure(const QString &iniPath) const
    {
        if (m_why == Why::Foreign)
            return lockOfAnotherUserText(m_path);
        if (m_why == Why::Held)
            return lockHeldText(m_path);
        return QFileInfo(m_path).isDir() && !QFileInfo(m_path).isSymLink() ? lockIsFolderText(m_path)
                                                                            : writeFailedText(iniPath);
    }

private:
    enum class Why { Other, Foreign, Held };
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QString m_path;
    int m_fd = -1;
    Why m_why = Why::Other;
};

// The settings file as read: its lines as text, and what is needed to write it back in its own
// encoding with every unchanged line byte for byte as it was.
struct IniContent {
    enum class Encoding { Utf8, LocalCodePage, Unknown };
    QStringList lines;
    QHash<QString, QByteArray> rawLines;
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    QByteArray lineEnd = "\r\n";
};

const char *const LocalCodePage = "CP949";
// A value the settings file's old code page cannot hold: its characters, then the file.
const QString CodePageText = QStringLiteral(
    "설정 파일이 이전 한글 코드(CP949)로 되어 있어 이 값을 저장할 수 없습니다. 저장할 수 없는 문자: %1 (%2)");

bool isCleanUtf8(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode.decode(bytes);
    return !decode.hasError();
}

QString fromLocalCodePage(const QByteArray &bytes)
{
    QStringDecoder decode(LocalCodePage);
    return decode.isValid() ? QString(decode.decode(bytes)) : QString();
}

// Bytes are in the local code page when they decode and encode back to themselves: the decoder
// alone puts replacement characters for what it cannot read instead of failing.
bool isLocalCodePage(const QByteArray &bytes)
{
    QStringEncoder encode(LocalCodePage);
    if (!encode.isValid())
        return false;
    const QString text = fromLocalCodePage(bytes);
    const QByteArray back = encode.encode(text);
    return !encode.hasError() && back == bytes && !text.contains(QChar::ReplacementCharacter);
}

IniContent decodeIni(QByteArray bytes)
{
    IniContent c;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        c.byteOrderMark = true;
        bytes.remove(0, 3);
    }
    if (!bytes.contains("\r\n") && bytes.contains('\n'))
        c.lineEnd = "\n";
    const bool binary = bytes.contains('\0');
    if (!binary && isCleanUtf8(bytes))
        c.encoding = IniContent::Encoding::Utf8;
    else if (!binary && isLocalCodePage(bytes))
        c.encoding = IniContent::Encoding::LocalCodePage;
    else
        c.encoding = IniContent::Encoding::Unknown;
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QByteArray &line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = c.encoding == IniContent::Encoding::LocalCodePage ? fromLocalCodePage(line)
                                                                               : QString::fromUtf8(line);
        c.lines << text;
        c.rawLines.insert(text, line);
    }
    return c;
}

// The file's bytes; none when the file is missing; nullopt when it is there but can't be read (a
// write over it would lose everything else in it).
std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return QByteArray();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The settings file's folder, opened and checked for a read or a write (made first for a write):
// a folder others may change names in is refused, not closed; the start closes the program folder.
platform::files::CheckedFolder iniFolder(const QString &iniPath, bool make, platform::files::Refusal *refusal)
{
    using platform::files::CheckedFolder;
    return CheckedFolder::open(QFileInfo(iniPath).absolutePath(),
                               make ? CheckedFolder::Missing::Made : CheckedFolder::Missing::Stays,
                               CheckedFolder::Loose::Refused, refusal);
}

// The content of the file name in folder; no lines when it is missing; nullopt, with *refusal
// set, when it is there but is refused or can't be read.
std::optional<IniContent> readIniContent(const platform::files::CheckedFolder &folder, const QString &name,
                                         platform::files::Refusal *refusal)
{
    const std::optional<QByteArray> bytes = folder.readFile(name, refusal);
    if (bytes)
        return decodeIni(*bytes);
    if (!refusal->missing())
        return std::nullopt;
    *refusal = {};
    return decodeIni(QByteArray());
}

// text in the old code page; nothing when the code page cannot hold it as it is.
std::optional<QByteArray> toLocalCodePage(const QString &text)
{
    QStringEncoder encode(LocalCodePage);
    const QByteArray encoded = encode.encode(text);
    if (encode.hasError() || fromLocalCodePage(encoded) != text)
        return std::nullopt;
    return encoded;
}

// The characters of line that the old code page cannot hold, each once.
QString outsideCodePage(const QString &line)
{
    QString outside;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        if (!toLocalCodePage(character) && !outside.contains(character))
            outside += character;
        i += length;
    }
    return outside;
}

// Writes content's lines back in the file's own encoding, unchanged lines as they were read. A
// file of no known encoding, or a new value the file's encoding cannot hold, is not written;
// failure then says why.
bool saveIni(const platform::files::CheckedFolder &folder, const QString &path, const IniContent &content,
             QString &failure)
{
    if (content.encoding == IniContent::Encoding::Unknown)
        return false;
    QByteArray bytes = content.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString &line : content.lines) {
        const auto kept = content.rawLines.constFind(line);
        if (kept != content.rawLines.cend()) {
            bytes += *kept;
        } else if (content.encoding == IniContent::Encoding::LocalCodePage) {
            const std::optional<QByteArray> encoded = toLocalCodePage(line);
            if (!encoded) {
                failure = CodePageText.arg(outsideCodePage(line), path);
                return false;
            }
            bytes += *encoded;
        } else {
            bytes += line.toUtf8();
        }
        bytes += content.lineEnd;
    }
    return folder.replaceFile(QFileInfo(path).fileName(), bytes);
}

// The lines of the settings file at path; none when it or its folder is missing or refused.
QStringList iniLines(const QString &path)
{
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder folder = iniFolder(path, false, &refusal);
    if (!folder.isOpen())
        return QStringList();
    const auto content = readIniContent(folder, QFileInfo(path).fileName(), &refusal);
    return content ? content->lines : QStringList();
}

} // namespace

WriteError::WriteError(const QString &path, const QString &text)
    : std::runtime_error((text.isEmpty() ? writeFailedText(path) : text).toStdString()), m_path(path)
{
}

QString writeFailedText(const QString &path) { return QStringLiteral("설정 파일에 쓸 수 없습니다: %1").arg(path); }

QString lockOfAnotherUserText(const QString &lockPath)
{
    return QStringLiteral("설정 파일의 잠금 파일이 다른 사용자의 것이어서 설정을 저장할 수 없습니다: %1 이 파일을 지운 후 "
                          "다시 시도 하십시오.")
        .arg(lockPath);
}

QString lockHeldText(const QString &lockPath)
{
    return QStringLiteral("다른 프로그램이 설정 파일의 잠금 파일을 놓지 않아 설정을 저장할 수 없습니다: %1 다른 프로그램을 "
                          "끝낸 후 다시 시도 하십시오.")
        .arg(lockPath);
}

QString lockIsFolderText(const QString &lockPath)
{
    return QStringLiteral("설정 파일의 잠금 파일 자리에 폴더가 있어 설정을 저장할 수 없습니다: %1 폴더를 옮기거나 지운 후 "
                          "다시 시도 하십시오.")
        .arg(lockPath);
}

QString IniFile::failure() const { return m_failure; }

IniFile::IniFile(QString path, std::chrono::milliseconds lockWait) : m_path(std::move(path)), m_lockWait(lockWait) {}

QString IniFile::read(const QString &section, const QString &key) const
{
    const QStringList all = iniLines(m_path);
    int header, end;
    sectionBounds(all, section, header, end);
    if (header < 0)
        return {};
    const int i = findKey(all, header, end, key);
    if (i < 0)
        return {};
    QString value = all[i].mid(all[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() > kMaxIniValueLength) {
        // Cut at the byte limit without splitting a character.
        int n = kMaxIniValueLength;
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
            --n;
        value = QString::fromUtf8(utf8.left(n));
    }
    return value;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    return write(section, KeyValues{{key, value}});
}

bool IniFile::write(const QString &section, const KeyValues &values) const
{
    return rewrite([&](QStringList &all) {
        for (const auto &[key, given] : values) {
            const QString value = oneLine(given);
            int header, end;
            sectionBounds(all, section, header, end);
            const QString line = key + QLatin1Char('=') + value;
            if (header < 0) {
                if (!all.isEmpty() && !all.last().trimmed().isEmpty())
                    all << QString();
                all << QLatin1Char('[') + section + QLatin1Char(']') << line;
                continue;
            }
            const int i = findKey(all, header, end, key);
            if (i >= 0) {
                all[i] = keyOf(all[i]) + QLatin1Char('=') + value;
            } else {
                int at = end;
                while (at > header + 1 && all[at - 1].trimmed().isEmpty())
                    --at;
                all.insert(at, line);
            }
        }
        return true;
    });
}

bool IniFile::settle(bool written) const
{
    if (written)
        m_failure.clear();
    return written;
}

bool IniFile::rewrite(const std::function<bool(QStringList &)> &change) const
{
    m_failure = writeFailedText(m_path);
    // Refused as it stands (a folder others may change, a link, another user's file): the write
    // says why; a file that cannot be read fails plainly, and is never replaced.
    const auto refused = [this](const platform::files::Refusal &refusal) {
        if (refusal.why != platform::files::Refusal::Why::Failed)
            m_failure = writeFailedText(m_path) + QStringLiteral(" (") + refusedText(refusal) + QLatin1Char(')');
        return false;
    };
    platform::files::Refusal refusal;
    const platform::files::CheckedFolder folder = iniFolder(m_path, true, &refusal);
    if (!folder.isOpen())
        return refused(refusal);
    const QString name = QFileInfo(m_path).fileName();
    const IniWriteLock lock(folder.descriptor(), name + QStringLiteral(".lock"), m_path + QStringLiteral(".lock"),
                            m_lockWait);
    if (!lock.held()) {
        m_failure = lock.failure(m_path);
        return false;
    }
    auto read = readIniContent(folder, name, &refusal);
    if (!read)
        return refused(refusal);
    if (!change(read->lines))
        return settle(true);
    return settle(saveIni(folder, m_path, *read, m_failure));
}

bool IniFile::remove(const QString &section, const QString &key) const
{
    return rewrite([&](QStringList &all) {
        int header, end;
        sectionBounds(all, section, header, end);
        const int i = header < 0 ? -1 : findKey(all, header, end, key);
        if (i < 0)
            return false;
        all.removeAt(i);
        return true;
    });
}

QStringList IniFile::keys(const QString &section) const
{
    const QStringList all = iniLines(m_path);
    int header, end;
    sectionBounds(all, section, header, end);
    QStringList out;
    for (int i = header + 1; header >= 0 && i < end; ++i) {
        const QString k = keyOf(all[i]);
        if (!k.isEmpty())
            out << k;
    }
    return out;
}

QString readIni(const QString &section, const QString &key) { return IniFile().read(section, key); }

bool writeIni(const QString &section, const QString &key, const QString &value)
{
    return IniFile().write(section, key, value);
}

// ---- UserStore ------------------------------------------------------------

namespace {

const QString StoreSection = QStringLiteral("Settings");

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Keys as Qt's settings file writes them: letters, digits, '-', '_' and '.' as they are, '/' as
// '\', anything else as %XX or %UXXXX.
QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.')
            out += char(u);
        else if (u == '/')
            out += '\\';
        else if (u <= 0xFF)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QString unescapedKey(const QByteArray &raw)
{
    const QString text = QString::fromUtf8(raw.trimmed());
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        bool ok = false;
        if (text[i] == QLatin1Char('%') && text.mid(i + 1, 1) == QLatin1String("U")) {
            const ushort u = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(u);
                i += 5;
                continue;
            }
        } else if (text[i] == QLatin1Char('%')) {
            const ushort u = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(u);
                i += 2;
                continue;
            }
        }
        out += text[i] == QLatin1Char('\\') ? QLatin1Char('/') : text[i];
    }
    return out;
}

// A text value as Qt's settings file writes it: quoted when blanks at its ends or ',', ';' or
// '=' would change how it reads back, '\' and '"' escaped, control characters as \x with hex
// digits (a hex digit right after one escaped too, as it would read as part of the number), and
// a leading '@' doubled.
QByteArray escapedValue(QString value)
{
    if (value.startsWith(QLatin1Char('@')))
        value.prepend(QLatin1Char('@'));
    QByteArray out;
    QString plain;
    bool quote = value != value.trimmed();
    bool afterHex = false;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        const bool control = u < 0x20 || u == 0x7F;
        if (control || (afterHex && u < 0x80 && isHex(char(u))) || u == '\\' || u == '"') {
            out += plain.toUtf8();
            plain.clear();
            if (u == '\\' || u == '"') {
                out += '\\';
                out += char(u);
                afterHex = false;
            } else {
                out += "\\x" + QByteArray::number(u, 16);
                afterHex = true;
            }
            continue;
        }
        quote = quote || u == ',' || u == ';' || u == '=';
        plain += c;
        afterHex = false;
    }
    out += plain.toUtf8();
    return quote ? '"' + out + '"' : out;
}

QString unescapedValue(const QByteArray &raw)
{
    const QByteArray in = raw.trimmed();
    QString out;
    QByteArray run;
    const auto flush = [&] {
        out += QString::fromUtf8(run);
        run.clear();
    };
    for (int i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '"')
            continue;
        if (c != '\\' || i + 1 == in.size()) {
            run += c;
            continue;
        }
        const char e = in[++i];
        const int base = e == 'x' ? 16 : (e >= '0' && e <= '7') ? 8 : 0;
        if (base) {
            flush();
            uint code = 0;
            if (base == 8)
                --i;
            while (i + 1 < in.size() && (base == 16 ? isHex(in[i + 1]) : (in[i + 1] >= '0' && in[i + 1] <= '7')))
                code = code * base + uint(QByteArray(1, in[++i]).toUInt(nullptr, 16));
            out += QChar(ushort(code));
            continue;
        }
        switch (e) {
        case 'a': run += '\a'; break;
        case 'b': run += '\b'; break;
        case 'f': run += '\f'; break;
        case 'n': run += '\n'; break;
        case 'r': run += '\r'; break;
        case 't': run += '\t'; break;
        case 'v': run += '\v'; break;
        default: run += e;
        }
    }
    flush();
    if (out.startsWith(QLatin1String("@@")))
        return out.mid(1);
    // Other '@' forms are values of other types, which this store never writes.
    return out.startsWith(QLatin1Char('@')) ? QString() : out;
}

// The store's file: the values of section "Settings" and every other line as it stands.
struct StoreContent {
    KeyValues values;
    QList<QByteArray> otherLines;
};

// Nullopt when the file is there but cannot be read (a write over it would lose every value).
std::optional<StoreContent> readStore(const QString &path)
{
    const auto bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    StoreContent content;
    bool inStore = false;
    for (QByteArray line : bytes->split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.contains(']')) {
            inStore = unescapedKey(t.mid(1, t.indexOf(']') - 1)) == StoreSection;
            if (inStore)
                continue;
        }
        const int eq = line.indexOf('=');
        if (inStore && eq > 0 && !t.startsWith(';'))
            content.values.emplace_back(unescapedKey(line.left(eq)), unescapedValue(line.mid(eq + 1)));
        else if (!inStore && !t.isEmpty())
            content.otherLines << line;
    }
    return content;
}

QByteArray storeBytes(const StoreContent &content)
{
    QByteArray out;
    for (const QByteArray &line : content.otherLines)
        out += line + '\n';
    if (content.values.empty())
        return out;
    if (!out.isEmpty())
        out += '\n';
    out += '[' + escapedKey(StoreSection) + "]\n";
    for (const auto &[key, value] : content.values)
        out += escapedKey(key) + '=' + escapedValue(value) + '\n';
    return out;
}

} // namespace

UserStore::UserStore(QString application) : m_application(std::move(application)) {}

QString UserStore::path() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Horalux/")
           + m_application + QStringLiteral(".conf");
}

QString UserStore::writeFailedText() const { return QStringLiteral("사용자 설정을 저장할 수 없습니다: %1").arg(path()); }

QString UserStore::value(const QString &key, const QString &defaultValue) const
{
    const auto content = readStore(path());
    if (content)
        for (const auto &[k, v] : content->values)
            if (k == key)
                return v;
    return defaultValue;
}

bool UserStore::rewrite(const std::function<void(KeyValues &)> &change) const
{
    // Created for the user alone before anything goes into it; the file itself is written 0600.
    if (!platform::files::makePrivateFolder(QFileInfo(path()).absolutePath()))
        return false;
    const IniWriteLock lock(AT_FDCWD, path() + QStringLiteral(".lock"), path() + QStringLiteral(".lock"), kLockWait);
    auto content = readStore(path());
    if (!lock.held() || !content)
        return false;
    const KeyValues before = content->values;
    change(content->values);
    if (content->values == before && QFileInfo::exists(path()))
        return true;
    return platform::files::replaceFileWith(path(), storeBytes(*content));
}

bool UserStore::setValue(const QString &key, const QString &value) const
{
    return setValues({{key, value}});
}

bool UserStore::setValues(const KeyValues &values) const
{
    return rewrite([&](KeyValues &stored) {
        for (const auto &[key, value] : values) {
            auto at = std::find_if(stored.begin(), stored.end(), [&](const auto &kv) { return kv.first == key; });
            if (at == stored.end())
                stored.emplace_back(key, value);
            else
                at->second = value;
        }
    });
}

bool UserStore::remove(const QString &key) const
{
    if (!QFileInfo::exists(path()))
        return true;
    return rewrite([&](KeyValues &stored) {
        stored.erase(std::remove_if(stored.begin(), stored.end(), [&](const auto &kv) { return kv.first == key; }),
                     stored.end());
    });
}

bool UserStore::clearSection() const
{
    if (!QFileInfo::exists(path()))
        return true;
    return rewrite([](KeyValues &stored) { stored.clear(); });
}

} // namespace platform::settings
