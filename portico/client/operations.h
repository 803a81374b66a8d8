// Who may call each operation of the Portico server, and what he reaches of it: one entry per
// operation, which the server's dispatch reads beside each handler and a client reads to tell
// what a server login gives.
#pragma once

#include "portico/client/client.h"

#include <QDate>
#include <QString>

#include <span>

namespace portico::ops {

// What a caller reaches of an operation.
enum class Reach {
    None,          // refused (ErrNotPermitted)
    All,           // everything the operation gives
    OwnRecord,     // his own record only; another's is refused
    OwnLogNodes,   // the logs of the nodes his mark names (logNodes); the others' are left out
    UnmarkedUsers, // only users who give no login (neither level 1 nor marked), never making one so,
                   // never a node's master
};

struct Operation {
    const char *name;
    // Any link may ask it, logged in or not (hello and the two steps of a login).
    bool beforeLogin;
    // It may change what the server holds (a change is written to the state file).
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

using enum Reach;

// One entry per operation:                    name                  before  changes keeps   administrator logReader    userManager
inline constexpr Operation Hello{              "hello",              true,   false,  false,  All,          All,         All};
inline constexpr Operation Login{              "login",              true,   false,  true,   All,          All,         All};
inline constexpr Operation LoginProof{         "loginProof",         true,   false,  true,   All,          All,         All};
inline constexpr Operation Settings{           "settings",           false,  false,  false,  All,          None,        All};
inline constexpr Operation SaveSettings{       "saveSettings",       false,  true,   false,  All,          None,        None};
inline constexpr Operation Nodes{              "nodes",              false,  false,  false,  All,          All,         All};
inline constexpr Operation NodesOfUser{        "nodesOfUser",        false,  false,  false,  All,          None,        All};
inline constexpr Operation ReadNode{           "readNode",           false,  false,  false,  All,          All,         All};
inline constexpr Operation RegisterNode{       "registerNode",       false,  true,   false,  All,          None,        None};
inline constexpr Operation WriteNode{          "writeNode",          false,  true,   false,  All,          None,        None};
inline constexpr Operation DeleteNode{         "deleteNode",         false,  true,   false,  All,          None,        None};
inline constexpr Operation ReadNodeSettings{   "readNodeSettings",   false,  false,  false,  All,          None,        None};
inline constexpr Operation WriteNodeSettings{  "writeNodeSettings",  false,  true,   false,  All,          None,        None};
inline constexpr Operation SyncNode{           "syncNode",           false,  true,   false,  All,          None,        None};
inline constexpr Operation UsersOfNode{        "usersOfNode",        false,  false,  false,  All,          None,        All};
inline constexpr Operation AddUserToNode{      "addUserToNode",      false,  true,   false,  All,          None,        UnmarkedUsers};
inline constexpr Operation RemoveUserFromNode{ "removeUserFromNode", false,  true,   false,  All,          None,        UnmarkedUsers};
inline constexpr Operation SetMaster{          "setMaster",          false,  true,   false,  All,          None,        None};
inline constexpr Operation Users{              "users",              false,  false,  false,  All,          None,        All};
inline constexpr Operation LoadUser{           "loadUser",           false,  false,  false,  All,          OwnRecord,   All};
inline constexpr Operation SetOwnPassword{     "setOwnPassword",     false,  true,   false,  OwnRecord,    OwnRecord,   OwnRecord};
inline constexpr Operation AddUser{            "addUser",            false,  true,   false,  All,          None,        UnmarkedUsers};
inline constexpr Operation ModifyUser{         "modifyUser",         false,  true,   false,  All,          None,        UnmarkedUsers};
inline constexpr Operation DeleteUser{         "deleteUser",         false,  true,   true,   All,          None,        UnmarkedUsers};
inline constexpr Operation Fingerprint{        "fingerprint",        false,  false,  false,  All,          None,        UnmarkedUsers};
inline constexpr Operation StoreFingerprint{   "storeFingerprint",   false,  true,   true,   All,          None,        UnmarkedUsers};
inline constexpr Operation Groups{             "groups",             false,  false,  false,  All,          None,        All};
inline constexpr Operation Logs{               "logs",               false,  false,  false,  All,          OwnLogNodes, None};

// Every operation the server knows.
std::span<const Operation *const> all();
// The operation of that name; null for one the server does not know.
const Operation *find(const QString &name);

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
