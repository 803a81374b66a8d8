// Who may call each operation of the Portico server, what he reaches of it, where its request
// names the user it is about and whether it changes what the server holds: one line per operation
// in one list, from which the server's handlers, its checks and state writes and the client's
// requests come, and which a client reads to tell what a server login gives.
#pragma once

#include "portico/client.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>
#include <span>

namespace portico::ops {

// What a caller reaches of an operation.
enum class Reach {
    None,          // refused (ErrNotPermitted)
    All,           // everything the operation gives
    OwnRecord,     // his own record only; another's is refused
    OwnLogNodes,   // the logs of the nodes his mark names (logNodes); the others' are left out
    UnmarkedUsers, // only users who give no login (neither level 1 nor marked) and are no node's
                   // master, never making one so
};
using enum Reach;

// Where a request names the user it is about. The server reads the user there, and only there:
// its check of a reach that stops at some users (OwnRecord, UnmarkedUsers) reads him before the
// operation runs, and the operation's handler is handed him as its target, with no other way to
// read a user from the request.
enum class Target {
    None,         // names no user
    UserNumber,   // "user": his number
    UserAsMade,   // "user": the user as the request makes him, an object with his number in "id"
    UserOnNode,   // "user": his number; "master": whether the request makes him the node's master
};

struct Operation {
    const char *name;
    Target target;
    // Any link may ask it, logged in or not (hello and the two steps of a login).
    bool beforeLogin;
    // It may change what the server holds: the server writes its state file after it, and after
    // nothing else.
    bool changes;
    // The link that set the server up may still take its first administrator back after it
    // (a first-run wizard whose later step failed); anything else ends that.
    bool keepsTakeBack;
    // Before the first administrator exists every operation is open to every link (the
    // first-run wizard); from then on the logged-in user reaches by his rights:
    Reach administrator;   // a user of level 1
    Reach logReader;       // a user below level 1 marked `logs`
    Reach userManager;     // a user below level 1 marked `userManager`
};

// Every operation, once. Each line gives the entry's name here (ops::Settings), the server's
// handler (ServerState::Ops::settings, whose name is the operation's name on the link) and the
// entry. The server's dispatch and state writes, the client's requests and the tests all come from
// this list: an operation the server has no handler for, or a handler without a line here, does
// not build.
//     entry               handler              target      before changes keeps  administrator logReader    userManager
#define PORTICO_OPERATIONS(X) \
    X(Hello,              hello,              None,       true,  false,  false, All,          All,         All)           \
    X(Login,              login,              UserNumber, true,  false,  true,  All,          All,         All)           \
    X(LoginProof,         loginProof,         None,       true,  false,  true,  All,          All,         All)           \
    X(Settings,           settings,           None,       false, false,  false, All,          None,        All)           \
    X(SaveSettings,       saveSettings,       None,       false, true,   false, All,          None,        None)          \
    X(Nodes,              nodes,              None,       false, false,  false, All,          All,         All)           \
    X(NodesOfUser,        nodesOfUser,        UserNumber, false, false,  false, All,          None,        All)           \
    X(ReadNode,           readNode,           None,       false, false,  false, All,          All,         All)           \
    X(RegisterNode,       registerNode,       None,       false, true,   false, All,          None,        None)          \
    X(WriteNode,          writeNode,          None,       false, true,   false, All,          None,        None)          \
    X(DeleteNode,         deleteNode,         None,       false, true,   false, All,          None,        None)          \
    X(ReadNodeSettings,   readNodeSettings,   None,       false, false,  false, All,          None,        None)          \
    X(WriteNodeSettings,  writeNodeSettings,  None,       false, true,   false, All,          None,        None)          \
    X(SyncNode,           syncNode,           None,       false, true,   false, All,          None,        None)          \
    X(UsersOfNode,        usersOfNode,        None,       false, false,  false, All,          None,        All)           \
    X(AddUserToNode,      addUserToNode,      UserOnNode, false, true,   false, All,          None,        UnmarkedUsers) \
    X(RemoveUserFromNode, removeUserFromNode, UserNumber, false, true,   false, All,          None,        UnmarkedUsers) \
    X(SetMaster,          setMaster,          UserOnNode, false, true,   false, All,          None,        None)          \
    X(Users,              users,              None,       false, false,  false, All,          None,        All)           \
    X(LoadUser,           loadUser,           UserNumber, false, false,  false, All,          OwnRecord,   All)           \
    X(SetOwnPassword,     setOwnPassword,     UserNumber, false, true,   false, OwnRecord,    OwnRecord,   OwnRecord)     \
    X(AddUser,            addUser,            UserAsMade, false, true,   false, All,          None,        UnmarkedUsers) \
    X(ModifyUser,         modifyUser,         UserAsMade, false, true,   false, All,          None,        UnmarkedUsers) \
    X(DeleteUser,         deleteUser,         UserNumber, false, true,   true,  All,          None,        UnmarkedUsers) \
    X(Fingerprint,        fingerprint,        UserNumber, false, false,  false, All,          None,        UnmarkedUsers) \
    X(StoreFingerprint,   storeFingerprint,   UserNumber, false, true,   true,  All,          None,        UnmarkedUsers) \
    X(Groups,             groups,             None,       false, false,  false, All,          None,        All)           \
    X(Logs,               logs,               None,       false, false,  false, All,          OwnLogNodes, None)

namespace detail {
#define PORTICO_OPERATION_ENTRY(entry, handler, target, before, changes, keeps, administrator, logReader, userManager) \
    Operation{#handler, Target::target, before, changes, keeps, Reach::administrator, Reach::logReader,                \
              Reach::userManager},
inline constexpr Operation Table[] = {PORTICO_OPERATIONS(PORTICO_OPERATION_ENTRY)};
#undef PORTICO_OPERATION_ENTRY

#define PORTICO_OPERATION_POSITION(entry, ...) entry,
enum Position : std::size_t { PORTICO_OPERATIONS(PORTICO_OPERATION_POSITION) Count };
#undef PORTICO_OPERATION_POSITION
} // namespace detail

// ops::Hello, ops::Login, ...: each operation's entry by its name.
#define PORTICO_OPERATION_NAME(entry, ...) inline constexpr const Operation &entry = detail::Table[detail::entry];
PORTICO_OPERATIONS(PORTICO_OPERATION_NAME)
#undef PORTICO_OPERATION_NAME

// How many operations there are, and the place of each in all() (and in the server's handlers).
inline constexpr std::size_t Count = detail::Count;
constexpr std::size_t positionOf(const Operation &op) { return std::size_t(&op - detail::Table); }

// A reach that stops at some users has a user to stop at.
constexpr bool namesItsUsers(const Operation &op)
{
    for (const Reach reach : {op.administrator, op.logReader, op.userManager})
        if ((reach == Reach::OwnRecord || reach == Reach::UnmarkedUsers) && op.target == Target::None)
            return false;
    return true;
}
static_assert([] {
    for (const Operation &op : detail::Table)
        if (!namesItsUsers(op))
            return false;
    return true;
}(), "an operation whose reach stops at some users says where its request names the user");

// Every operation the server knows, in the order of the list.
std::span<const Operation> all();
// The operation of that name; null for one the server does not know.
const Operation *find(const QString &name);

// The user a request names, read where its operation's entry says: his number, the user as the
// request makes him (UserAsMade) with the object that carries him (and the password's verifier it
// sets), and whether it makes him a node's master (UserOnNode).
struct Named {
    QString id;
    std::optional<User> made;
    QJsonObject madeAsSent;
    bool makesMaster = false;
};
Named namedIn(const Operation &op, const QJsonObject &request);

// The rights a login holds on the day: an administrator's while he is of level 1, a log reader's
// and a user manager's while he is below it and marked; each only before his expiry date (the
// day itself counts as ended, as a retire puts the retire date there; no date, no end).
struct Rights {
    bool administrator = false;
    bool logReader = false;
    bool userManager = false;
    bool any() const { return administrator || logReader || userManager; }
};
Rights rightsOf(const User &user, const QDate &today);

// What a login with rights reaches of op: the widest reach any of his rights gives (a user with
// both marks has both); None for rights that give nothing.
Reach reachOf(const Operation &op, const Rights &rights);

// Whether a login of held reaches anything a login of given does not: an operation given does not
// reach, a wider reach of one, or the logs of a node given does not read. Both as of today.
bool reachesBeyond(const User &held, const User &given, const QDate &today);

} // namespace portico::ops
