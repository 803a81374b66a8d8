// The password a person logs in with: what the programs' login box holds of it and what the login
// takes of the box. Whatever gives somebody a password to log in with through that box (the
// server's set-up) holds it to this same rule, so that no password is set that the login could
// never send whole.
#pragma once

#include <QString>

namespace platform::input {

// The most the login box holds, in characters as QString counts them (one beyond the basic plane
// counts two), as the box itself counts them.
inline constexpr int LoginPasswordLength = 15;

// What the login takes of the text in its box: the text without the blanks at either end (every
// character QChar::isSpace names, the full-width space an input method leaves included).
QString loginPassword(const QString &typed);

// Why the login could never send a password whole.
enum class LoginPasswordFault {
    None,
    TooLong,        // longer than the box holds: the rest never reaches the box
    BlankAtAnEnd,   // the login leaves it out
    LineBreak,      // a line break or a line or paragraph separator, which a password box drops
};

// None for a password the box holds and the login sends as it is, an empty one included (whoever
// sets a password refuses an empty one by his own rule); else the first fault of the list above.
LoginPasswordFault loginPasswordFault(const QString &password);

} // namespace platform::input
