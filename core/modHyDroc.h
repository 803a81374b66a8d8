// The text scrambler for stored passwords, PINs, card numbers and resident numbers: a keyed
// substitution of character codes whose shift depends on the key and on the position.
// Horaenrol stores the same forms, so the two programs must agree character for character.
#pragma once

#include "platform/input/pin.h"
#include "platform/input/scramble.h"

#include <QString>

namespace modHyDroc {

// The key number K: the sum of the key's character codes divided by 60, whole part (0 for an
// empty key). Keys whose sums fall into the same band of sixty scramble alike.
int KeyNumber(const QString &key);

// Scrambles text under key; the result has as many characters as text. Empty text gives
// empty text. Never fails.
QString EncodeText(const QString &text, const QString &key);

// Turns a scrambled text back; DecodeText(EncodeText(t, k), k) == t for every text.
QString DecodeText(const QString &text, const QString &key);

// The key of administrator passwords, employee PINs and card numbers.
inline const QString &PasswordKey = platform::input::PasswordKey;

// The PIN stored for an empty password or PIN box (platform::input::DefaultPin), and its refusal
// wherever a password of one's own is asked for.
inline const QString &DefaultPin = platform::input::DefaultPin;
inline const QString &DefaultPinText = platform::input::DefaultPinRefusedText;

} // namespace modHyDroc
