// The default PIN: what every program stores for an empty password or PIN box, and so known to
// everybody. Horadesk, Horaenrol and the Portico server know it from here alone.
#pragma once

#include <QString>

namespace platform::input {

inline const QString DefaultPin = QStringLiteral("7395");

// The refusal of the default PIN wherever a password of one's own is asked for.
inline const QString DefaultPinRefusedText =
    QStringLiteral("기본 암호(%1)는 쓸 수 없습니다. 다른 암호를 입력하십시오.").arg(DefaultPin);

} // namespace platform::input
