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

// The fewest characters of an administrator's password that 관리자 관리 gives (an empty box keeps
// the row awaiting its password): whatever else sets one (the server's set-up) takes no fewer, so
// that a window can always give the same password again.
inline constexpr int LoginPasswordShortest = 3;

// What the login takes of the text in its box: the text without the blanks at either end (every
// character QChar::isSpace names, the full-width space an input method leaves included).
QString loginPassword(const QString &typed);

// Why the login could never send a password whole, or it could not log in with it everywhere.
enum class LoginPasswordFault {
    None,
    TooLong,          // longer than the box holds: the rest never reaches the box
    BlankAtAnEnd,     // the login leaves it out
    LineBreak,        // a line break or a line or paragraph separator, which a password box drops
    Control,          // a control character (a tab, an escape), which no login takes
    FileCannotHold,   // the data file's scrambled form of it would come back as another text
    ServerCannotPrepare,   // the server's login preparation (SASLprep) refuses it: no verifier opens it
};

// None for a password the box holds, the login sends as it is, the data file keeps and the server
// takes, an empty one included (whoever sets a password refuses an empty one by his own rule); else
// the first fault of the list above. Every place that gives an administrator a password (관리자
// 관리, 암호 변경, the choice of a first password, the server's set-up) asks this one rule before it
// changes anything.
LoginPasswordFault loginPasswordFault(const QString &password);

// The reason a window gives for a refused password; empty for None.
QString loginPasswordFaultText(LoginPasswordFault fault);
// Whether the server's login preparation takes password (a verifier can be made of it).
bool serverPreparesPassword(const QString &password);

} // namespace platform::input
