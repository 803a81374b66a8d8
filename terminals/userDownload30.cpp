// The model-30 user download shared by both programs.
#include "terminals/userDownload30.h"

#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/settings/settings.h"
#include "terminals/peopleImport.h"
#include "vexcom/client/vexclient.h"
#include "platform/input/stored.h"

#include <QFile>
#include <QStringList>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace userDownload30 {

namespace {

// Removes the downloaded files when the download is over, whatever way it ends.
struct UserDownloadFiles {
    QStringList paths;
    UserDownloadFiles() = default;
    UserDownloadFiles(const UserDownloadFiles &) = delete;
    UserDownloadFiles &operator=(const UserDownloadFiles &) = delete;
    ~UserDownloadFiles()
    {
        for (const QString &path : paths)
            QFile::remove(path);
    }
};

struct FetchedUserList {
    QString path;
    std::int32_t count = 0;
};

} // namespace

QString UserInfoKey(const QString &unit) { return QStringLiteral("UserInfo_") + unit.trimmed(); }

QByteArray readDownload(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(path);
        throw std::runtime_error(QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(path).toStdString());
    }
    return file.readAll();
}

// Imports the records of one downloaded file (at most count) through storePerson into outcome,
// each person all or nothing in the import's batches, advancing the bar per person; stops when
// the link is lost (that person's change undone). The file is removed afterwards.
static void ImportUserFile(desk::TransferProgress &progress, const QString &path, qint64 count,
                           const std::function<Stored(const TerminalUserRecord &)> &storePerson,
                           modTransper_Att::PeopleImport &people, Outcome &outcome)
{
    UserDownloadFiles remover;
    remover.paths << path;
    const QByteArray bytes = readDownload(path);
    const qint64 records = std::min<qint64>(count, bytes.size() / qint64(sizeof(TerminalUserRecord)));
    for (qint64 i = 0; i < records; ++i) {
        const auto record = recordAt<TerminalUserRecord>(bytes, i);
        Stored stored = Stored::Failed;
        people.save([&] {
            stored = storePerson(record);
            return stored == Stored::Yes;
        });
        if (stored == Stored::LinkLost) {
            outcome.linkLost = true;
            return;
        }
        ++(stored == Stored::Yes ? outcome.stored : outcome.failed);
        progress.advanceBar();
    }
}

Outcome DownloadUsers(desk::TransferProgress &progress, int mode, const QString &unit, const Access &access,
                      const QDateTime &now)
{
    const QString folder = platform::settings::programPath(QStringLiteral("LogFile"));
    const platform::settings::UserStore store;
    Outcome outcome;
    UserDownloadFiles files;
    std::vector<FetchedUserList> lists;
    // Each list goes into a file of its own, named when its fetch starts.
    const auto fetch = [&](const std::function<int(const QString &, std::int32_t &)> &run) {
        FetchedUserList list {vexclient::NewDownloadPath(folder, QStringLiteral("Use"), now)};
        if (list.path.isEmpty())
            throw std::runtime_error("LogFile 폴더를 만들 수 없습니다.");
        files.paths << list.path;
        const int result = run(list.path, list.count);
        if (result == kFetchNoLink)
            outcome.linkLost = true;
        else if (result == kFetchDone)
            lists.push_back(list);
        else if (platform::files::isDiskFullError(platform::files::folderWriteFailure(folder)))
            outcome.diskFull = folder;   // the list had nowhere to go, which is no fault of the terminal
        return result == kFetchDone;
    };

    // The terminal asked for is on the link before anything is fetched.
    const auto otherTerminal = [&] {
        if (!access.sameTerminal || access.sameTerminal())
            return false;
        outcome.otherTerminal = true;
        return true;
    };
    if (otherTerminal())
        return outcome;
    bool usersRead = false;
    if (mode == 0 || mode == 2) {
        QDate from = platform::input::storedDate(store.value(UserInfoKey(unit)));
        if (!from.isValid())
            from = now.date().addMonths(-120);
        outcome.usersSince = from;
        usersRead = fetch([&](const QString &path, std::int32_t &count) {
            return access.usersInPeriod(QDateTime(from, QTime(0, 0, 1)), now, path, count);
        }) && lists.back().count > 0;
    }
    if ((mode == 1 || mode == 2) && !outcome.linkLost)
        fetch(access.allMasters);
    if (outcome.linkLost)
        return outcome;
    outcome.downloaded = !lists.empty();

    for (const FetchedUserList &list : lists)
        outcome.count += qMax<qint64>(0, list.count);
    // Each person's templates are read between two answers of the terminal's number, and only once
    // all of them were is anyone stored: a cable moved meanwhile leaves the file as it was.
    if (access.fetchPerson && outcome.count > 0) {
        progress.startBar(int(outcome.count));
        for (const FetchedUserList &list : lists) {
            if (list.count <= 0)
                continue;
            const QByteArray bytes = readDownload(list.path);
            const qint64 records = std::min<qint64>(list.count, bytes.size() / qint64(sizeof(TerminalUserRecord)));
            for (qint64 i = 0; i < records; ++i) {
                if (otherTerminal())
                    return outcome;
                if (!access.fetchPerson(recordAt<TerminalUserRecord>(bytes, i))) {
                    outcome.linkLost = true;
                    return outcome;
                }
                progress.advanceBar();
            }
        }
    }
    if (otherTerminal())
        return outcome;
    if (outcome.count > 0) {
        progress.startBar(int(outcome.count));
        // Everyone stored is in the file before the date moves past him.
        modTransper_Att::PeopleImport people;
        people.run([&] {
            for (const FetchedUserList &list : lists) {
                if (list.count > 0 && !outcome.linkLost)
                    ImportUserFile(progress, list.path, list.count, access.storePerson, people, outcome);
            }
        });
    }
    if (usersRead && !outcome.linkLost && outcome.failed == 0)
        outcome.dateKept = store.setValue(UserInfoKey(unit), now.date().toString(QStringLiteral("yyyy-MM-dd")));
    return outcome;
}

} // namespace userDownload30
