/*
 * Turns node states into window text and runs one sequence of server calls per user or node.
 * Within each loop, the client's last error is read straight after a call, because it tells about
 * the latest call alone. A refused row does not end a loop: the next ones are still tried and the
 * step callback still counts it, so progress reaches the full number. The synchronisation keeps an
 * outcome per node, from which the failed ids and their number are derived. The kind of a terminal
 * comes from the database instead of the server.
 */
#include "porticowindows/nodeStatus.h"

#include "core/modMain.h"
#include "porticowindows/modDevice_50_1.h"

#include <array>

namespace modNode {

QString StatusText(int status, int statusExt, StatusTexts texts)
{
    static const std::array<const char *, 15> management{
        "연결",         "연결끊김",          "등록 안 됨",     "준비중",         "INVALID NODEID",
        "자리수 오류",  "지문수 오류",       "MACADDR_NOTMATCHED", "사용자수 오류", "TIME_RESTRICTED",
        "CALLBACK_ERROR", "데이터 오류",     "연결 오류",      "CONFLICT_NODEID", "INVALID_FIRMWAREVERSION"};
    // The extended status matters for a connected node alone: (0, 2) is a synchronisation error,
    // while (3, 5) still reads as status 3.
    if (status == 0 && statusExt > 1)
        return SyncErrorText;
    // Keeps the index inside the table of 15 texts; -1 gives "상태 -1".
    if (status < 0 || status >= int(management.size()))
        return QStringLiteral("상태 %1").arg(status);
    // Three states differ for the option windows; the others fall through to the shared table.
    if (texts == StatusTexts::Options) {
        switch (status) {
        case 5: return QStringLiteral("USERIDLEN_NOTMATCHED");
        case 6: return QStringLiteral("FINGERCOUNT_NOTMATCHED");
        case 8: return QStringLiteral("USERCOUNT_NOTMATCHED");
        default: break;
        }
    }
    return QString::fromUtf8(management[std::size_t(status)]);
}


int AddUsersToNode(portico::Client &server, int nodeId, const std::vector<UserOnNode> &users, const Step &step)
{
    int applied = 0, done = 0;
    for (const UserOnNode &user : users) {
        // Asked again for each user, so a node that drops out halfway takes no further calls.
        if (modDevice_50_1::IsNodeReady(nodeId)) {
            server.addUserToNode(nodeId, user.userId, user.master);
            bool ok = server.lastError() == 0;
            // A master counts as applied when both the addition and the separate write of his flag
            // went through.
            if (ok && user.master) {
                server.setMasterOnNode(nodeId, user.userId, true);
                ok = server.lastError() == 0;
            }
            if (ok)
                ++applied;
        }
        if (step)
            step(++done);
    }
    return applied;
}

int SetMastersOnNode(portico::Client &server, int nodeId, const std::vector<UserOnNode> &users, const Step &step)
{
    int applied = 0, done = 0;
    for (const UserOnNode &user : users) {
        server.setMasterOnNode(nodeId, user.userId, user.master);
        if (server.lastError() == 0)
            ++applied;
        if (step)
            step(++done);
    }
    return applied;
}

int RemoveUsersFromNode(portico::Client &server, int nodeId, const std::vector<QString> &userIds, const Step &step)
{
    int applied = 0, done = 0;
    for (const QString &id : userIds) {
        server.removeUserFromNode(nodeId, id);
        if (server.lastError() == 0)
            ++applied;
        if (step)
            step(++done);
    }
    return applied;
}

std::vector<NodeSync> SyncNodes(portico::Client &server, const std::vector<int> &nodeIds, const Step &step)
{
    std::vector<NodeSync> outcomes;
    int done = 0;
    for (int id : nodeIds) {
        NodeSync outcome;
        outcome.nodeId = id;
        outcome.result = server.syncNodeUsers(id);
        outcome.error = server.lastError();
        outcomes.push_back(outcome);
        if (step)
            step(++done);
    }
    return outcomes;
}

std::vector<int> FailedNodeIds(const std::vector<NodeSync> &outcomes)
{
    std::vector<int> failed;
    // A node also fails when the server reported no error but some users did not arrive.
    for (const NodeSync &o : outcomes)
        if (o.error != 0 || o.result.failed > 0)
            failed.push_back(o.nodeId);
    return failed;
}

int FailedNodes(const std::vector<NodeSync> &outcomes)
{
    return int(FailedNodeIds(outcomes).size());
}

int WriteNodeSettings(portico::Client &server, const std::vector<int> &nodeIds, portico::NodePart part,
                      const portico::NodeValues &changed, const Step &step)
{
    int applied = 0, done = 0;
    for (int id : nodeIds) {
        portico::NodeValues values = server.readNodeSettings(id, part);
        // Without the node's own values the write would carry the changed ones alone, so a failed
        // read skips it.
        if (server.lastError() == 0) {
            for (auto it = changed.begin(); it != changed.end(); ++it)
                values.insert(it.key(), it.value());
            server.writeNodeSettings(id, part, values);
            if (server.lastError() == 0)
                ++applied;
        }
        if (step)
            step(++done);
    }
    return applied;
}

QString PartialResultText(const QString &text, int applied, int ticked, const QString &failedLabel,
                          const QStringList &failed)
{
    QString message = QStringLiteral("%1(%2/%3)").arg(text).arg(applied).arg(ticked);
    if (!failed.isEmpty())
        message += QStringLiteral("\r\n") + failedLabel + failed.join(QStringLiteral(", "));
    return message;
}

std::optional<int> TerminalKind(int nodeId)
{
    // The family is the first two characters of the device code, the same key SaveTerminal writes.
    const QVariant kind = modMain::DbConn().scalar(QStringLiteral("select ntype from TMechine where nKey=? and code=?"),
                                                   {modMain::DeviceCode.left(2), QString::number(nodeId)});
    // Null is told apart from 0 because 0 is a kind of its own.
    if (kind.isNull())
        return std::nullopt;
    return kind.toInt();
}

} // namespace modNode
