// A folder on a share's road for the benchmarks that time a run on a share beside the same run on
// the local disk: a temporary folder seen through a FUSE view that plays a share's client (locks
// forwarded to the folder under it, reads and writes past its page cache), as the share tests mount
// it. Where FUSE or bindfs is missing the view is not mounted, and the benchmark says why.
#pragma once

#include "platform/testing/sharing.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace benchshare {

class ShareFolder {
public:
    ShareFolder() : m_view(std::make_unique<platform::testing::FuseView>(m_under.path(), m_at.path(), true)) {}

    bool mounted() const { return m_view->mounted(); }
    const std::string &why() const { return m_view->why; }
    // A file of the folder as the local disk holds it (to put a copy there), and as the share shows
    // it (to open it as a PC on the share does).
    QString localPath(const QString &name) const { return m_under.filePath(name); }
    QString sharedPath(const QString &name) const { return m_at.filePath(name); }

private:
    QTemporaryDir m_under;
    QTemporaryDir m_at;
    // Last, so that it is unmounted before the folders go.
    std::unique_ptr<platform::testing::FuseView> m_view;
};

} // namespace benchshare
