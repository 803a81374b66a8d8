// The text scrambler of stored passwords, PINs, card numbers and resident numbers: a keyed
// substitution of character codes (UTF-16 units) whose shift depends on the key and on the
// position. Horadesk and Horaenrol store the same forms, and the password rule asks it whether the
// file can hold a password's form.
#pragma once

#include <QString>

namespace platform::input {

// The key of administrator passwords, employee PINs and card numbers.
inline const QString PasswordKey = QStringLiteral("qj");

// The key number K: the sum of the key's character codes divided by 60, whole part (0 for an
// empty key). Keys whose sums fall into the same band of sixty scramble alike.
int scrambleKeyNumber(const QString &key);

// text scrambled under key (direction +1) or turned back (-1); as many units as text. The codes
// wrap within 16 bits, so turning back is the exact inverse for every text.
QString scrambled(const QString &text, const QString &key, int direction);

// Whether the file keeps text's scrambled form under key as it is: a form that is not text (a
// half of a pair of UTF-16 units left alone, which UTF-8 cannot carry) or that holds a NUL would
// come back as another text.
bool scrambledFormIsText(const QString &text, const QString &key);

} // namespace platform::input
