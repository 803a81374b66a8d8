// The arguments a request carries beside its operation ("op"), each key once with whether it names
// a user. The server reads an argument that names a user only in its dispatcher, where the
// operation's entry says its request names the user it is about (ops::Target), and hands him to the
// handler as its target; a handler reads by key only the arguments declared here to name no user,
// which its build checks (ptserver/arguments.h). Free of Qt, so that the check compiles alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace portico::arguments {

struct Argument {
    std::string_view key;
    bool namesAUser;
};

//                                  key         names a user
inline constexpr Argument Declared[] = {
    {"user",     true},    // the user a request is about: his number, or him as the request makes him
    {"master",   true},    // whether the request makes that user a node's master
    {"node",     false},   // a node's number, or the node as the request writes it
    {"part",     false},   // which part of a node's settings
    {"values",   false},   // that part's values
    {"settings", false},   // the server's settings
    {"data",     false},   // fingerprint templates
    {"from",     false},   // the first moment of the logs asked for
    {"to",       false},   // and the last
    {"verifier", false},   // the verifier of the caller's own new password
    {"first",    false},   // the login's client-first message (the server takes it only for the target)
    {"final",    false},   // the login's client-final message
};

// The declaration of key; null for a key the protocol does not declare.
constexpr const Argument *declared(std::string_view key)
{
    for (const Argument &argument : Declared)
        if (argument.key == key)
            return &argument;
    return nullptr;
}

// A key written where it is read, as a template argument: request.value<"node">().
template <std::size_t N>
struct Key {
    char text[N]{};
    constexpr Key(const char (&key)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = key[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// key, as the server's dispatcher reads it: only an argument declared to name a user.
template <Key key>
constexpr std::string_view userKey()
{
    constexpr const Argument *argument = declared(key.view());
    static_assert(argument && argument->namesAUser, "the dispatcher reads only an argument declared to name a user");
    return key.view();
}

} // namespace portico::arguments
