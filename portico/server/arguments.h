// The names a server handler reads of its request, beside the user the dispatcher hands it: one
// table, each name with its key, checked as it compiles to name no user. A handler names a user
// only through its target; a key that reads one would let it act on a user its reach check never
// saw.
#pragma once

#include <cstddef>
#include <string_view>

// Each argument a handler may read: its name (Arguments::Node) and the key it has in a request.
#define PORTICO_ARGUMENTS(X)  \
    X(Node,     "node")       \
    X(Part,     "part")       \
    X(Values,   "values")     \
    X(Settings, "settings")   \
    X(Data,     "data")       \
    X(From,     "from")       \
    X(To,       "to")         \
    X(Verifier, "verifier")   \
    X(First,    "first")      \
    X(Final,    "final")

namespace portico::server::arguments {

// True when key may name a user: the keys a request names its target by ("user", and "master"
// beside him), the key a user object carries his number in ("id"), and any spelling the programs
// give a person's number (a key holding "user", "emp" or "id" in any case: "empid", "userId",
// "uid"). Wide on purpose: a new name that reads a user does not slip by under a spelling of its own.
constexpr bool namesAUser(std::string_view key)
{
    const auto holds = [&](std::string_view part) {
        for (std::size_t at = 0; at + part.size() <= key.size(); ++at) {
            bool same = true;
            for (std::size_t i = 0; i < part.size() && same; ++i) {
                const char c = key[at + i];
                same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == part[i];
            }
            if (same)
                return true;
        }
        return false;
    };
    return holds("user") || holds("emp") || holds("id") || holds("master");
}

template <std::size_t N>
constexpr bool noneNamesAUser(const std::string_view (&keys)[N])
{
    for (const std::string_view key : keys)
        if (namesAUser(key))
            return false;
    return true;
}

} // namespace portico::server::arguments

// Makes, from a list written as PORTICO_ARGUMENTS is, the enum Name of the arguments and Keys,
// each name's key at its place; a list in which a key may name a user does not compile.
#define PORTICO_ARGUMENT_NAME(name, key) name,
#define PORTICO_ARGUMENT_KEY(name, key) std::string_view(key),
#define PORTICO_ARGUMENT_TABLE(LIST)                                                         \
    enum Name { LIST(PORTICO_ARGUMENT_NAME) };                                               \
    static constexpr std::string_view Keys[] = {LIST(PORTICO_ARGUMENT_KEY)};                \
    static_assert(::portico::server::arguments::noneNamesAUser(Keys),                       \
                  "an argument a handler reads names a user: a user comes to a handler only as its target")
