#include "core/modHyDroc.h"

namespace modHyDroc {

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

// Codes wrap within 16 bits so that decoding is the exact inverse for every character.
QString shifted(const QString &text, const QString &key, int direction)
{
    if (text.isEmpty())
        return {};
    const int k = KeyNumber(key);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = text.at(i).unicode() + direction * offset(k, i + 1);
        out.append(QChar(char16_t(code & 0xFFFF)));
    }
    return out;
}

} // namespace

int KeyNumber(const QString &key)
{
    qint64 sum = 0;
    for (const QChar c : key)
        sum += c.unicode();
    return int(sum / 60);
}

QString EncodeText(const QString &text, const QString &key) { return shifted(text, key, +1); }

QString DecodeText(const QString &text, const QString &key) { return shifted(text, key, -1); }

} // namespace modHyDroc
