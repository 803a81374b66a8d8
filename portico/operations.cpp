/*
 * Looks operations up by name, finds which user a request concerns, and works out how far a user's
 * rights reach in each operation. Rights come from the user and the day through rightsOf(), and
 * reachOf() turns them into a Reach using the operation's table entry. reachesBeyond() runs both
 * over the whole table to compare two users, so a new table entry is compared without a change
 * here.
 */
#include "portico/operations.h"

#include "portico/protocol.h"
#include "portico/requestarguments.h"

#include <algorithm>

namespace portico::ops {

namespace {

// No valid expiry means no end. The expiry day itself no longer counts: on 10 May, an expiry of 10
// May gives false and 11 May gives true.
bool before(const QDate &today, const QDate &expiry)
{
    return !expiry.isValid() || expiry > today;
}

// The reach of two rights together.
Reach wider(Reach a, Reach b)
{
    if (a == None)
        return b;
    if (b == None || a == b)
        return a;
    // Two different reaches, neither of them None, add up to All.
    return All;
}

// Whether what reach gives lies within what bound gives.
bool within(Reach reach, Reach bound)
{
    return reach == None || bound == All || reach == bound;
}

// The argument of that key as the dispatcher reads it: one the protocol declares to name a user,
// which no handler reads.
template <arguments::Key key>
QJsonValue userArgument(const QJsonObject &request)
{
    constexpr std::string_view read = arguments::userKey<key>();
    return request.value(QLatin1String(read.data(), qsizetype(read.size())));
}

} // namespace

std::span<const Operation> all()
{
    return detail::Table;
}

const Operation *find(const QString &name)
{
    const auto it = std::find_if(std::begin(detail::Table), std::end(detail::Table),
                                 [&](const Operation &op) { return name == QLatin1String(op.name); });
    // Null for an unknown name, so callers check before use.
    return it == std::end(detail::Table) ? nullptr : it;
}

Named namedIn(const Operation &op, const QJsonObject &request)
{
    const QJsonValue user = userArgument<"user">(request);
    switch (op.target) {
    case Target::None:
        return {};
    case Target::UserNumber:
        return {user.toString(), std::nullopt, {}, false};
    case Target::UserAsMade: {
        const User made = protocol::userFrom(user.toObject());
        return {made.id, made, user.toObject()};
    }
    case Target::UserOnNode:
        return {user.toString(), std::nullopt, {}, userArgument<"master">(request).toBool()};
    }
    return {};
}

// Level 1 makes an administrator and masks the other two flags; an expired user gets no rights.
Rights rightsOf(const User &user, const QDate &today)
{
    const bool valid = before(today, user.expiry);
    return {valid && user.level == 1, valid && user.level != 1 && user.logReader,
            valid && user.level != 1 && user.userManager};
}

Reach reachOf(const Operation &op, const Rights &rights)
{
    if (rights.administrator)
        return op.administrator;
    return wider(rights.logReader ? op.logReader : None, rights.userManager ? op.userManager : None);
}

bool reachesBeyond(const User &held, const User &given, const QDate &today)
{
    const Rights heldRights = rightsOf(held, today);
    const Rights givenRights = rightsOf(given, today);
    return std::any_of(std::begin(detail::Table), std::end(detail::Table), [&](const Operation &op) {
        const Reach reach = reachOf(op, heldRights);
        const Reach bound = reachOf(op, givenRights);
        if (!within(reach, bound))
            return true;
        // Equal reaches can still cover different nodes. std::includes needs both lists sorted:
        // held {2, 5} lies within given {2, 3, 5}, but goes beyond given {2}.
        return reach == OwnLogNodes && bound == OwnLogNodes &&
               !std::includes(given.logNodes.begin(), given.logNodes.end(), held.logNodes.begin(), held.logNodes.end());
    });
}

} // namespace portico::ops
