// The arguments a server handler reads of its request, beside the user the dispatcher hands it:
// each read by its key, written where it is read, which compiles only when the protocol's one
// declaration of its arguments (portico/requestarguments.h) holds it as naming no user. A
// handler names a user only through its target: a key that may name one would let it act on a user
// its reach check never saw, so any key the declaration does not hold as naming no user, whatever
// its spelling, does not build.
#pragma once

#include "portico/requestarguments.h"

#include <string_view>

namespace portico::server::arguments {

using portico::arguments::Key;

// Whether a handler may read key: the protocol declares it, as naming no user.
constexpr bool handlerMayRead(std::string_view key)
{
    const portico::arguments::Argument *argument = portico::arguments::declared(key);
    return argument && !argument->namesAUser;
}

// key, as a handler reads it.
template <Key key>
constexpr std::string_view readable()
{
    static_assert(handlerMayRead(key.view()), "a handler reads only an argument the protocol declares to name no "
                                              "user: a user comes to a handler only as its target");
    return key.view();
}

} // namespace portico::server::arguments
