// The password --setup gives the server's first administrator. It never comes from the command
// line, where every local user reads it in the process list (and the shell keeps it in its
// history): it is typed at the terminal, or comes on standard input.
#pragma once

#include <QString>

#include <optional>

namespace portico::server {

// The longest password line read, in bytes: reading stops there, whatever the input holds.
inline constexpr int MaxPasswordBytes = 1024;

// Reads the password from the descriptor in. When in is a terminal, the password is asked for
// (prompt, written to the descriptor prompts) and typed twice without echo. The echo stays off
// whatever the job control does (a stop puts the terminal back as it was, and the continued read
// turns the echo off again, drops what was typed meanwhile and asks again), and comes back however
// the reading ends (a signal that ends the process too); a refused line leaves nothing typed
// behind it for the shell to read. Otherwise it is the first line of in (a line end "\r\n" taken as
// "\n", no line end needed at the end of the input).
// Nothing, with the reason, when the two typed differ, the input ends before a password, its line
// is longer than MaxPasswordBytes, or it cannot be the password whole: a NUL byte (the verifier
// would be made of what stands before it), bytes that are not UTF-8, a control character (a tab, an
// escape), or one the programs' login could never send whole (platform::input::loginPasswordFault:
// longer than its box, a blank at either end, a line separator). An empty password is returned as
// such, for the set-up to refuse.
std::optional<QString> readSetupPassword(int in, int prompts, const QString &prompt, QString *error);

} // namespace portico::server
