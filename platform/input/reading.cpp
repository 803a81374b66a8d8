/*
 * Builds the sentence that asks for input and flattens pasted text to one line by trimming the
 * breaks at both ends and then copying what lies between.
 */
#include "platform/input/reading.h"

namespace platform::input {

namespace {

bool isBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar(0x2028) || c == QChar(0x2029); }

} // namespace

QString enterText(const QString &field, const QString &how)
{
    return field + QStringLiteral("을(를) ") + (how.isEmpty() ? QString() : how + QLatin1Char(' '))
           + QStringLiteral("입력하십시오.");
}

QString oneLineText(const QString &text, bool dropInner)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBreak(text.at(first)))
        ++first;
    while (end > first && isBreak(text.at(end - 1)))
        --end;
    QString out;
    out.reserve(end - first);
    for (qsizetype i = first; i < end; ++i) {
        if (!isBreak(text.at(i))) {
            out += text.at(i);
        } else if (!dropInner && !isBreak(text.at(i - 1))) {
            // The trimmed text starts with no break, so i is past first here and at(i - 1) exists.
            // "a\r\n\tb" gets its blank from the \r alone.
            out += QLatin1Char(' ');
        }
    }
    return out;
}

} // namespace platform::input
