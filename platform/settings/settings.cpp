#include "platform/settings/settings.h"

#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::settings {

QString programFolder()
{
    QString folder = qEnvironmentVariable("HORALUX_HOME");
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Horalux");
    QDir().mkpath(folder);
    return folder;
}

QString programPath(const QString &relative) { return programFolder() + QLatin1Char('/') + relative; }

QString iniPath() { return programPath(QStringLiteral("Horalux.INI")); }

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
// holds it: a program that dies leaves no stale lock behind.
class IniWriteLock {
public:
    explicit IniWriteLock(const QString &iniPath)
    {
        QDir().mkpath(QFileInfo(iniPath).absolutePath());
        m_fd = ::open(QFile::encodeName(iniPath + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                      0666);
        if (m_fd < 0)
            return;
        // Another program holds it only for one small rewrite; one that never lets go fails the write.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~IniWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    IniWriteLock(const IniWriteLock &) = delete;
    IniWriteLock &operator=(const IniWriteLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

WriteError::WriteError(const QString &path)
    : std::runtime_error(QStringLiteral("설정 파일에 쓸 수 없습니다: %1").arg(path).toStdString()), m_path(path)
{
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

std::optional<QStringList> IniFile::lines() const
{
    QFile f(m_path);
    if (!f.exists())
        return QStringList();
    // A file that is there but can't be read is no empty file: a write over it would lose every
    // other key.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out = text.split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

bool IniFile::save(const QStringList &lines) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toUtf8() + "\r\n";
    return platform::files::replaceFileWith(m_path, bytes);
}

QString IniFile::read(const QString &section, const QString &key) const
{
    const QStringList all = lines().value_or(QStringList());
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
    const IniWriteLock lock(m_path);
    auto read = lines();
    if (!lock.held() || !read)
        return false;
    QStringList &all = *read;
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
    return save(all);
}

bool IniFile::remove(const QString &section, const QString &key) const
{
    const IniWriteLock lock(m_path);
    auto read = lines();
    if (!lock.held() || !read)
        return false;
    QStringList &all = *read;
    int header, end;
    sectionBounds(all, section, header, end);
    if (header < 0)
        return true;
    const int i = findKey(all, header, end, key);
    if (i < 0)
        return true;
    all.removeAt(i);
    return save(all);
}

QStringList IniFile::keys(const QString &section) const
{
    const QStringList all = lines().value_or(QStringList());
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
QString settingsKey(const QString &key) { return QStringLiteral("Settings/") + key; }
}

UserStore::UserStore(QString application) : m_application(std::move(application)) {}

QString UserStore::value(const QString &key, const QString &defaultValue) const
{
    QSettings s(QStringLiteral("Horalux"), m_application);
    return s.value(settingsKey(key), defaultValue).toString();
}

namespace {
// Creates the store's folder for the user alone before QSettings writes into it, and keeps the
// file readable by the user alone once written.
bool syncPrivately(QSettings &s)
{
    if (!platform::files::makePrivateFolder(QFileInfo(s.fileName()).absolutePath()))
        return false;
    s.sync();
    return s.status() == QSettings::NoError && platform::files::tighten(s.fileName());
}
} // namespace

bool UserStore::setValue(const QString &key, const QString &value) const
{
    return setValues({{key, value}});
}

bool UserStore::setValues(const KeyValues &values) const
{
    QSettings s(QStringLiteral("Horalux"), m_application);
    for (const auto &[key, value] : values)
        s.setValue(settingsKey(key), value);
    return syncPrivately(s);
}

void UserStore::remove(const QString &key) const
{
    QSettings s(QStringLiteral("Horalux"), m_application);
    s.remove(settingsKey(key));
    s.sync();
}

void UserStore::clearSection() const
{
    QSettings s(QStringLiteral("Horalux"), m_application);
    s.remove(QStringLiteral("Settings"));
    s.sync();
}

} // namespace platform::settings
