// The program's connection on a file on a share into which another PC saves, as the terminal tests
// play it: on the share's road (the file judged as on a share, its client still showing for a moment
// the journal another PC's commit deleted), or through a real share (two FUSE views of the data
// folder, each a PC's client).
#pragma once

#include "core/modMain.h"
#include "platform/db/schema.h"
#include "platform/testing/sharing.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace termtest {

enum class ShareRoad { ShareRoad, FuseMount };

inline std::string shareRoadName(ShareRoad road) { return road == ShareRoad::ShareRoad ? "ShareRoad" : "FuseMount"; }

// While it lives, modMain's connection works on the data file at dbPath (in the program folder home)
// as on a share; another PC saves into it (a login's row) once started.
class OnAShare {
public:
    // False, with why, when the road cannot be taken here (the test skips).
    bool enter(ShareRoad road, const QString &home, const QString &dbPath, std::string &why)
    {
        using namespace std::chrono_literals;
        m_other = dbPath;
        modMain::CloseDatabase();
        if (road == ShareRoad::ShareRoad) {
            m_client = std::make_unique<platform::testing::RememberedJournals>(dbPath, 30ms);
            modMain::DbConn().setShareRoad(true);
        } else {
            const QString data = QFileInfo(dbPath).absolutePath();
            for (const char *pc : {"/pc1", "/pc2"}) {
                QDir().mkpath(home + QLatin1String(pc));
                m_views.push_back(std::make_unique<platform::testing::FuseView>(data, home + QLatin1String(pc), true));
                if (!m_views.back()->mounted()) {
                    why = m_views.back()->why;
                    return false;
                }
            }
            modMain::DbPath = home + QStringLiteral("/pc1/") + QFileInfo(dbPath).fileName();
            m_other = home + QStringLiteral("/pc2/") + QFileInfo(dbPath).fileName();
        }
        if (!modMain::OpenDatabase())
            return false;
        sqlite3_trace_v2(modMain::DbConn().handle(), SQLITE_TRACE_STMT, &OnAShare::onStatement, this);
        return true;
    }
    // No write of the program's connection began while it held a read of the file (a statement of
    // it still reading, or a read transaction): the engine would refuse that write at once when
    // another PC holds the file, whatever its wait.
    void expectNoReadHeldAsAWriteBegan() const
    {
        EXPECT_EQ(m_heldReads.join(QLatin1Char('\n')).toStdString(), "");
    }
    // Another PC saving a login's row every pause, each save waiting for the file at most wait.
    void startOtherPc(std::chrono::milliseconds pause = std::chrono::milliseconds(20),
                      std::chrono::seconds wait = std::chrono::seconds(5))
    {
        const QString path = m_other;
        m_pc = std::make_unique<platform::testing::AnotherPc>(
            [path, wait](platform::db::Connection &c) {
                platform::db::openDatabase(c, path, int(wait.count()), platform::db::Connection::Place::Share);
            },
            [](platform::db::Connection &c) {
                c.exec(QStringLiteral("insert into TLog(compcode, logpc, login, logacc) values('00001', '다른PC', 'AT', '9')"));
            },
            pause);
    }
    // Stops the other PC: its saves all went through, and it saved.
    void expectOtherPcWentThrough()
    {
        ASSERT_TRUE(m_pc);
        const int saved = m_pc->stop();
        EXPECT_EQ(m_pc->failures().join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_GT(saved, 0);
    }
    // Back on the local file, as the fixture opened it.
    void leave(const QString &dbPath)
    {
        m_pc.reset();
        modMain::CloseDatabase();
        modMain::DbConn().setShareRoad(false);
        modMain::DbPath = dbPath;
        m_views.clear();
        m_client.reset();
    }

private:
    static int onStatement(unsigned, void *context, void *statement, void *)
    {
        auto *self = static_cast<OnAShare *>(context);
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        const QByteArray sql(sqlite3_sql(stmt));
        const int state = sqlite3_txn_state(sqlite3_db_handle(stmt), nullptr);
        if ((sql == "BEGIN IMMEDIATE" && state != SQLITE_TXN_NONE) || (sql.startsWith("SAVEPOINT") && state == SQLITE_TXN_READ))
            self->m_heldReads << QString::fromUtf8(sql);
        return 0;
    }

    QStringList m_heldReads;
    QString m_other;
    std::unique_ptr<platform::testing::RememberedJournals> m_client;
    std::vector<std::unique_ptr<platform::testing::FuseView>> m_views;
    std::unique_ptr<platform::testing::AnotherPc> m_pc;
};

} // namespace termtest
