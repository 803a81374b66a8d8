#include "platform/db/runmark.h"

#include <QRandomGenerator>

namespace platform::db {

namespace {

QString newToken()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 16).rightJustified(16, QLatin1Char('0')) +
           QString::number(words[1], 16).rightJustified(16, QLatin1Char('0'));
}

} // namespace

// While a run's mark is on the connection its writes are the run's: one refused for a replaced
// file stops the run (CommitGuard::failReplaced).
RunMark::RunMark(Connection &conn) : m_conn(conn), m_token(newToken()) { ++m_conn.m_runs; }

RunMark::~RunMark()
{
    removeNow();
    --m_conn.m_runs;
}

void RunMark::check(const RunHold &hold)
{
    m_removing = false;
    if (!m_inFile) {
        // The run's first batch (or the first after the run ended): the mark is written with it.
        if (!hold.othersRunning())
            m_conn.exec(QStringLiteral("DELETE FROM TRunMark"));
        m_next = 1;
        m_conn.exec(QStringLiteral("INSERT INTO TRunMark (token, batch) VALUES (?1, ?2)"), {m_token, m_next});
        return;
    }
    m_next = m_batch + 1;
    int moved = 0;
    try {
        moved = m_conn.exec(QStringLiteral("UPDATE TRunMark SET batch = ?3 WHERE token = ?1 AND batch = ?2"),
                            {m_token, m_batch, m_next});
    } catch (const DbError &) {
        // A file of an earlier version put in the run's place has no marks at all.
        if (m_conn.isOpen() && !m_conn.tableExists(QStringLiteral("TRunMark")))
            stopRestoredRun();
        throw;
    }
    if (moved != 1)
        stopRestoredRun();
}

void RunMark::remove()
{
    m_conn.exec(QStringLiteral("DELETE FROM TRunMark WHERE token = ?1"), {m_token});
    m_removing = true;
}

void RunMark::committed()
{
    m_inFile = !m_removing;
    m_batch = m_inFile ? m_next : 0;
    m_removing = false;
}

void RunMark::removeNow() noexcept
{
    if (!m_inFile || !m_conn.isOpen() || m_conn.inTransaction())
        return;
    try {
        m_conn.exec(QStringLiteral("DELETE FROM TRunMark WHERE token = ?1"), {m_token});
        m_inFile = false;
        m_batch = 0;
    } catch (...) {
        // Left behind: the next run that finds no other run clears it.
    }
}

} // namespace platform::db
