/*
 * Encoding and decoding run the same platform routine; the sign passed, +1 or -1, sets the
 * direction of the shift.
 */
#include "core/modHyDroc.h"

#include "platform/input/scramble.h"

namespace modHyDroc {

int KeyNumber(const QString &key) { return platform::input::scrambleKeyNumber(key); }

QString EncodeText(const QString &text, const QString &key) { return platform::input::scrambled(text, key, +1); }

QString DecodeText(const QString &text, const QString &key) { return platform::input::scrambled(text, key, -1); }

} // namespace modHyDroc
