// The model-50 terminals (nodes) as the windows list them: the text of a node's state, and the
// work that goes to several users or nodes in one go.
#pragma once

#include "portico/client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace modNode {

// The management and synchronisation windows name some states in Korean; the option windows
// give the terminal's own names.
enum class StatusTexts { Management, Options };

// The state text of a node: "동기화 오류" for a connected node whose extended status is above
// 1, else the text of its status ("상태 <n>" for a status without a text).
QString StatusText(int status, int statusExt, StatusTexts texts = StatusTexts::Management);
inline const QString SyncErrorText = QStringLiteral("동기화 오류");

// One step of a loop over several rows or nodes: called after each, with the number done.
using Step = std::function<void(int done)>;

// Adds each user to the node (and makes the ticked ones its masters), asking before each
// whether the node takes user operations. The users the node took.
struct UserOnNode {
    QString userId;
    bool master = false;
};
int AddUsersToNode(portico::Client &server, int nodeId, const std::vector<UserOnNode> &users,
                   const Step &step = {});
// Writes the master flag of each user on the node; the users whose flag the node took.
int SetMastersOnNode(portico::Client &server, int nodeId, const std::vector<UserOnNode> &users,
                     const Step &step = {});
// Removes each user from the node; the users the node let go.
int RemoveUsersFromNode(portico::Client &server, int nodeId, const std::vector<QString> &userIds,
                        const Step &step = {});

// Rebuilds the users of each node from the server's records; the per-node outcome and how
// many nodes failed (refused by the server, or users that did not arrive).
struct NodeSync {
    int nodeId = 0;
    qint32 error = 0;
    portico::SyncResult result;
};
std::vector<NodeSync> SyncNodes(portico::Client &server, const std::vector<int> &nodeIds, const Step &step = {});
int FailedNodes(const std::vector<NodeSync> &outcomes);
std::vector<int> FailedNodeIds(const std::vector<NodeSync> &outcomes);

// Reads each node's settings of one part, puts the given values over them and writes them
// back, so a value the caller did not touch keeps the node's own. The nodes that took them.
int WriteNodeSettings(portico::Client &server, const std::vector<int> &nodeIds, portico::NodePart part,
                      const portico::NodeValues &changed, const Step &step = {});

// The message after a loop over ticked rows of which some were not applied: text, then
// "(applied/ticked)", then a line naming those that were not (failedLabel, then the names
// separated by commas).
QString PartialResultText(const QString &text, int applied, int ticked, const QString &failedLabel,
                          const QStringList &failed);
inline const QString NodesNotAppliedLabel = QStringLiteral("적용되지 않은 단말기: ");

// The kind (TMechine.ntype) the node is registered with in the configured family; nothing when
// it is not registered there. Throws platform::db::DbError.
std::optional<int> TerminalKind(int nodeId);

} // namespace modNode
