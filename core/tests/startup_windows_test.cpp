// The start's windows both programs show: the box of a long step (a journal played back, a whole
// check) that runs away from the window thread.
#include "core/ui/startupWindows.h"
#include "platform/db/db.h"
#include "platform/testing/damagedfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

QProgressDialog *shownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<QProgressDialog *>(w); shown && shown->isVisible())
            return shown;
    return nullptr;
}

// While it lives, every page the engine writes into a database file takes pause more, as on a slow
// disk or a share: the engine's default layer with its writes slowed.
class SlowWrites {
public:
    explicit SlowWrites(std::chrono::microseconds pause)
    {
        s_pause = pause;
        s_base = sqlite3_vfs_find(nullptr);
        m_layer = *s_base;
        m_layer.zName = "slow-writes";
        m_layer.xOpen = [](sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *out) {
            const int rc = s_base->xOpen(s_base, name, file, flags, out);
            if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
                s_engine = file->pMethods;
                s_methods = *s_engine;
                s_methods.xWrite = [](sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset) {
                    std::this_thread::sleep_for(s_pause);
                    return s_engine->xWrite(f, buffer, amount, offset);
                };
                file->pMethods = &s_methods;
            }
            return rc;
        };
        sqlite3_vfs_register(&m_layer, 1);
    }
    ~SlowWrites()
    {
        sqlite3_vfs_register(s_base, 1);
        sqlite3_vfs_unregister(&m_layer);
    }
    SlowWrites(const SlowWrites &) = delete;
    SlowWrites &operator=(const SlowWrites &) = delete;

private:
    static inline std::chrono::microseconds s_pause{0};
    static inline sqlite3_vfs *s_base = nullptr;
    static inline const sqlite3_io_methods *s_engine = nullptr;
    static inline sqlite3_io_methods s_methods{};
    sqlite3_vfs m_layer{};
};

// A start that finds a large journal left by a write cut short shows, from its first second and
// before the playback ends, the box that says the file is being put back, with the pages written
// back of those the journal holds moving on; the whole check that follows has its own box.
TEST(StartBox, AJournalPlayedBackIsShownWithItsMovingFigureBeforeThePlaybackEnds)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/Horalux.db");
    {
        platform::db::Connection conn;
        conn.open(db, 1);
        conn.execScript(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT);"));
        platform::db::Transaction tx(conn);
        for (int i = 0; i < 6000; ++i)
            conn.exec(QStringLiteral("INSERT INTO t (s) VALUES (?1)"), {QString(300, QLatin1Char('a' + i % 26))});
        tx.commit();
    }
    const QString change = QStringLiteral("UPDATE t SET s = upper(s)");
    const QByteArray journal = platform::testing::unfinishedJournal(db, change);
    {
        platform::db::Connection conn;
        conn.openCopy(db, false);
        conn.exec(change);
    }
    ASSERT_TRUE(platform::testing::putJournal(db, journal));
    const QString journalPath = db + QStringLiteral("-journal");

    startup::windowHooks([] {});   // the long steps' boxes, as both programs show them
    const QRegularExpression figure(QRegularExpression::escape(modDamage::JournalPlaybackText)
                                    + QStringLiteral("\n\n되돌린 페이지: (\\d+) / (\\d+)"));
    std::vector<int> writtenBack;   // the figure each time it moved while the journal was still there
    qint64 firstShownMs = -1;
    QElapsedTimer clock;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QProgressDialog *box = shownBox();
        if (!box)
            return;
        if (const QRegularExpressionMatch m = figure.match(box->labelText()); m.hasMatch()) {
            if (firstShownMs < 0)
                firstShownMs = clock.elapsed();
            if (QFileInfo::exists(journalPath) && (writtenBack.empty() || writtenBack.back() != m.captured(1).toInt()))
                writtenBack.push_back(m.captured(1).toInt());
        }
    });
    look.start(10);
    {
        const SlowWrites slow(std::chrono::milliseconds(3));
        clock.start();
        const modDamage::ClearedCheck cleared = modDamage::RefuseDamagedFile(db);
        modDamage::SettleCleared(db, cleared);
    }
    look.stop();
    modDamage::SetLongCheck(nullptr);
    EXPECT_FALSE(QFileInfo::exists(journalPath));
    EXPECT_GE(firstShownMs, 0) << "the playback's box was never shown";
    EXPECT_LT(firstShownMs, 1000);
    EXPECT_GE(writtenBack.size(), 3u) << "the figure moved while the journal was played back";
    EXPECT_TRUE(std::is_sorted(writtenBack.begin(), writtenBack.end()));
    EXPECT_FALSE(platform::db::damageMark(db).has_value()) << "the whole check passed";
    platform::db::Connection after;
    after.openCopy(db, true);
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM t WHERE s = lower(s)")).toInt(), 6000) << "played back";
}

// The whole check of a suspect file runs away from the window thread while a box says why the file
// is checked and how far the check is, as the check tells it (parts checked of all, and the bar);
// the finding comes back as the check made it, and the box goes.
TEST(WholeCheckBox, TheBoxTellsWhyAndHowFarWhileTheCheckRunsAndTheFindingComesBack)
{
    const auto box = shownBox;
    const QString why = modDamage::JournalCheckText;
    // What the box shows as the check goes on, each once; the check moves on when it was seen.
    QStringList seen;
    std::vector<std::pair<int, int>> bars;
    std::atomic<int> shown = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog *open = box(); open && (seen.isEmpty() || seen.back() != open->labelText())) {
            seen << open->labelText();
            bars.emplace_back(open->value(), open->maximum());
            ++shown;
        }
    });
    look.start(5);
    // Let go in any case, so that a box that never shows fails the test instead of holding it.
    std::atomic<bool> late = false;
    QTimer::singleShot(10000, &look, [&] { late = true; });
    const auto waitShown = [&](int count) {
        while (shown < count && !late)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const platform::db::FileCheck found = startup::CheckWithProgress(
        why,
        [&](const platform::db::CheckProgress &progress) {
            waitShown(1);
            progress(1, 3);
            waitShown(2);
            progress(2, 3);
            waitShown(3);
            return platform::db::FileCheck{platform::db::FileCheck::State::Damaged, QStringLiteral("Page 9 is never used")};
        },
        std::chrono::milliseconds(0));
    EXPECT_EQ(seen, (QStringList{why, why + startup::WholeCheckPartsText.arg(1).arg(3),
                                 why + startup::WholeCheckPartsText.arg(2).arg(3)}));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(found.damaged());
    EXPECT_EQ(found.finding, QStringLiteral("Page 9 is never used"));
    EXPECT_EQ(box(), nullptr);
}

} // namespace
