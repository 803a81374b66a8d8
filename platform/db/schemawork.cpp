// The work on a file's schema that writes much of it in one transaction: the engine's cache let
// spill into the file, and the side file told what work holds the file.
#include "platform/db/schemawork.h"

#include "platform/db/sharing.h"

namespace platform::db {

namespace {

// Says through the side file that the work holds the file, or no longer.
void sayWork(ShareFile &share, SchemaWork::Kind kind, bool on)
{
    if (kind == SchemaWork::Kind::Upgrade)
        share.setUpgrading(on);
    else
        share.setRepairing(on);
}

} // namespace

SchemaWork::SchemaWork(Connection &conn, Kind kind)
    : m_conn(conn), m_kind(kind),
      m_spilledBefore(conn.scalar(QStringLiteral("PRAGMA cache_spill")).toLongLong() != 0)
{
    m_conn.exec(QStringLiteral("PRAGMA cache_spill = ON"));
    if (ShareFile *share = m_conn.share())
        sayWork(*share, kind, true);
}

SchemaWork::~SchemaWork()
{
    if (ShareFile *share = m_conn.share())
        sayWork(*share, m_kind, false);
    try {
        if (m_conn.isOpen())
            m_conn.execScript(m_spilledBefore ? QStringLiteral("PRAGMA cache_spill = ON")
                                              : QStringLiteral("PRAGMA cache_spill = OFF"));
    } catch (const DbError &) {
        // The connection is closed after a failed upgrade; a new open sets it anew.
    }
}

} // namespace platform::db
