// The password --setup gives the server's first administrator. It never comes from the command
// line, where every local user reads it in the process list (and the shell keeps it in its
// history): it is typed at the terminal, or comes on standard input.
#pragma once

#include <QString>

#include <optional>

namespace portico::server {

// The longest password line taken, in bytes.
inline constexpr int MaxPasswordBytes = 1024;

// Reads the password from the descriptor in. When in is a terminal, the password is asked for
// (prompt, written to the descriptor prompts) and typed twice without echo; the terminal's echo
// comes back however the reading ends (a signal that ends the process too). Otherwise it is the
// first line of in (a line end "\r\n" taken as "\n", no line end needed at the end of the input).
// Nothing, with the reason, when the two typed differ, the input ends before a password, or its
// line is longer than MaxPasswordBytes. An empty password is returned as such, for the set-up to
// refuse.
std::optional<QString> readSetupPassword(int in, int prompts, const QString &prompt, QString *error);

} // namespace portico::server
