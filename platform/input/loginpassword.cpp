#include "platform/input/loginpassword.h"

#include "platform/input/reading.h"

namespace platform::input {

QString loginPassword(const QString &typed) { return typed.trimmed(); }

LoginPasswordFault loginPasswordFault(const QString &password)
{
    if (password.size() > LoginPasswordLength)
        return LoginPasswordFault::TooLong;
    if (loginPassword(password) != password)
        return LoginPasswordFault::BlankAtAnEnd;
    // What a password box makes of a text typed or pasted into it.
    if (oneLineText(password, true) != password)
        return LoginPasswordFault::LineBreak;
    return LoginPasswordFault::None;
}

} // namespace platform::input
