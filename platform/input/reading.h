// The result of reading typed text under one input kind.
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::input {

// What a box or cell made of the text a person typed: the value in the kind's unit (won,
// percent, minutes, seconds of the day...) or a refusal with the Korean message that names the
// field. A refused reading stores nothing.
struct Reading {
    bool ok = false;
    qint64 value = 0;
    QString message;

    static Reading accept(qint64 value) { return {true, value, {}}; }
    static Reading refuse(const QString &message) { return {false, 0, message}; }
};

// The one wording of every refusal that asks for input: "<field>을(를) 입력하십시오." for a
// field left empty, "<field>을(를) <how> 입력하십시오." for one that must be entered otherwise
// (how: "숫자로", "1~12 사이의 숫자로", "날짜로"...).
QString enterText(const QString &field, const QString &how = QString());

// The text of a one-line box as it shows it: the line breaks and tabs at either end of a
// pasted text go, each run of them inside becomes one blank (none in a password box, which
// shows no blanks: dropInner). Blanks a person typed stay where they are.
QString oneLineText(const QString &text, bool dropInner = false);

} // namespace platform::input
