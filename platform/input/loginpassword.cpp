/*
 * Decides whether a password can be used for logging in and gives the text for each reason it
 * cannot. The checks run from the plain ones on length and characters to the file's scrambled form
 * and finally the SCRAM library, and the first that fails is the answer. Nothing is stored or
 * changed here.
 */
#include "platform/input/loginpassword.h"

#include "platform/input/reading.h"
#include "platform/input/scramble.h"

#include <gsasl.h>

#include <algorithm>

namespace platform::input {

QString loginPassword(const QString &typed) { return typed.trimmed(); }

bool serverPreparesPassword(const QString &password)
{
    // The server's own making of a verifier, at one round: it prepares the password as every
    // verifier and every login does, and fails where that preparation refuses it.
    char salted[GSASL_HASH_MAX_SIZE], client[GSASL_HASH_MAX_SIZE], server[GSASL_HASH_MAX_SIZE],
        stored[GSASL_HASH_MAX_SIZE];
    static const char salt[] = "horalux-rule";
    // Only the result code matters; the derived keys are dropped with the stack, so the salt's
    // content has no bearing. The size leaves out the salt's terminating zero. Any failure of the
    // library, whatever its cause, counts as a refusal.
    return gsasl_scram_secrets_from_password(GSASL_HASH_SHA256, password.toUtf8().constData(), 1, salt,
                                             sizeof salt - 1, salted, client, server, stored)
           == GSASL_OK;
}

LoginPasswordFault loginPasswordFault(const QString &password)
{
    if (password.size() > LoginPasswordLength)
        return LoginPasswordFault::TooLong;
    // This runs before the line break test, so a break at the very end ("abc" and a newline) is
    // reported as a blank at an end.
    if (loginPassword(password) != password)
        return LoginPasswordFault::BlankAtAnEnd;
    // What a password box makes of a text typed or pasted into it.
    if (oneLineText(password, true) != password)
        return LoginPasswordFault::LineBreak;
    if (std::any_of(password.begin(), password.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return LoginPasswordFault::Control;
    if (!scrambledFormIsText(password, PasswordKey))
        return LoginPasswordFault::FileCannotHold;
    // An empty password is not a fault here, so the library is not asked about it.
    if (!password.isEmpty() && !serverPreparesPassword(password))
        return LoginPasswordFault::ServerCannotPrepare;
    return LoginPasswordFault::None;
}

QString loginPasswordFaultText(LoginPasswordFault fault)
{
    // There is no default case; None leaves the switch and gets the empty text at the end.
    switch (fault) {
    case LoginPasswordFault::None:
        break;
    case LoginPasswordFault::TooLong:
        return QStringLiteral("암호는 %1자 이내로 입력하십시오. ").arg(LoginPasswordLength);
    case LoginPasswordFault::BlankAtAnEnd:
        return QStringLiteral("암호의 앞이나 뒤에 공백을 둘 수 없습니다. ");
    case LoginPasswordFault::LineBreak:
    case LoginPasswordFault::Control:
        return QStringLiteral("암호에 줄바꿈이나 제어 문자를 쓸 수 없습니다. ");
    case LoginPasswordFault::FileCannotHold:
        return QStringLiteral("암호에 데이터 파일에 그대로 저장할 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오. ");
    case LoginPasswordFault::ServerCannotPrepare:
        return QStringLiteral("암호에 서버 로그인에 쓸 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오. ");
    }
    return QString();
}

} // namespace platform::input
