/*
 * Moves each UTF-16 unit by a shift taken from the key number and the unit's position; the
 * opposite direction takes the same shift off again.
 */
#include "platform/input/scramble.h"

namespace platform::input {

namespace {

// Shift of the character at position p (from 1), indexed by p mod 6.
int offset(int k, qsizetype position)
{
    switch (position % 6) {
    case 1: return k - 4;
    case 2: return 6 - k;
    case 3: return k + 1;
    case 4: return 7 - k;
    case 5: return k;
    default: return 2 - k;
    }
}

} // namespace

int scrambleKeyNumber(const QString &key)
{
    qint64 sum = 0;
    for (const QChar c : key)
        sum += c.unicode();
    return int(sum / 60);
}

QString scrambled(const QString &text, const QString &key, int direction)
{
    if (text.isEmpty())
        return {};
    const int k = scrambleKeyNumber(key);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = text.at(i).unicode() + direction * offset(k, i + 1);
        // With K = 3, position 1 shifts by -1, so code 0 becomes 0xFFFF; turning back gives
        // 0x10000, which the mask cuts to 0 again.
        out.append(QChar(char16_t(code & 0xFFFF)));
    }
    return out;
}

bool scrambledFormIsText(const QString &text, const QString &key)
{
    const QString form = scrambled(text, key, +1);
    // Half a surrogate pair comes back from UTF-8 as another character, so the comparison fails.
    return !form.contains(QChar(u'\0')) && QString::fromUtf8(form.toUtf8()) == form;
}

} // namespace platform::input
