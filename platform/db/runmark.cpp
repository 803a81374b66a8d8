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

RunMark::RunMark(Connection &conn, const RunHold &hold) : m_conn(conn), m_token(newToken())
{
    Transaction tx(m_conn);
    if (!hold.othersRunning())
        m_conn.exec(QStringLiteral("DELETE FROM TRunMark"));
    m_conn.exec(QStringLiteral("INSERT INTO TRunMark (token, batch) VALUES (?1, 0)"), {m_token});
    tx.commit();
}

RunMark::~RunMark()
{
    if (!m_conn.isOpen() || m_conn.inTransaction())
        return;
    try {
        m_conn.exec(QStringLiteral("DELETE FROM TRunMark WHERE token = ?1"), {m_token});
    } catch (...) {
        // Left behind: the next run that finds no other run clears it.
    }
}

void RunMark::check()
{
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

} // namespace platform::db
