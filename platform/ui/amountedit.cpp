/*
 * Holds a line edit for whole numbers whose digits are grouped as they are typed. A key press is
 * checked against the digit limit and may shift the caret past a separator; then the base class
 * edits the text, and its textEdited signal leads to the regrouping. Reading turns the text into a
 * value under the box's rule, or shows a refusal. The last function wraps the same reading,
 * grouping and editor into an input kind for grid cells.
 */
#include "platform/ui/amountedit.h"

#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QKeyEvent>

namespace platform::ui {

AmountEdit::AmountEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only what the person types is regrouped; texts the program writes stay as written.
    connect(this, &QLineEdit::textEdited, this, &AmountEdit::regroup);
}

input::Reading AmountEdit::reading() const { return input::readNumber(text(), m_rule); }

std::optional<qint64> AmountEdit::take()
{
    const input::Reading r = reading();
    if (!acceptReading(this, r))
        return std::nullopt;
    return r.value;
}

void AmountEdit::setAmount(qint64 value, bool blankZero) { setText(input::groupThousands(value, blankZero)); }

void AmountEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plainKey && m_maxDigits > 0 && input::digitCount(typed) > 0) {
        // Selected digits give way to the typed one, so they are taken off first. With a limit of
        // 5, "12,345" and "45" selected, a typed 6 makes 5 - 2 + 1 = 4 and passes; with nothing
        // selected it makes 6 and is swallowed.
        const int replaced = hasSelectedText() ? input::digitCount(selectedText()) : 0;
        if (input::digitCount(text()) - replaced + input::digitCount(typed) > m_maxDigits) {
            event->accept();
            return;
        }
    }
    // Backspace or Delete next to a separator removes the digit beyond it, as a person means.
    if (!hasSelectedText() && event->modifiers() == Qt::NoModifier) {
        const int at = cursorPosition();
        // In "1,234" with the caret after the comma, at is 2; the caret moves to 1 and the base
        // class then deletes the 1. Deleting the comma itself would change nothing, as regrouping
        // puts it back.
        if (event->key() == Qt::Key_Backspace && at > 1 && text().at(at - 1) == QLatin1Char(','))
            setCursorPosition(at - 1);
        else if (event->key() == Qt::Key_Delete && at + 1 < text().size() && text().at(at) == QLatin1Char(','))
            setCursorPosition(at + 1);
    }
    QLineEdit::keyPressEvent(event);
}

void AmountEdit::regroup()
{
    const input::Regrouped r = input::regroupAmount(text(), cursorPosition());
    if (r.text == text())
        return;
    // setText sends the caret to the end and does not emit textEdited, so this slot is not called
    // again and the caret has to be set afterwards.
    setText(r.text);
    setCursorPosition(r.cursor);
}

InputKind numberKind(const input::NumberRule &rule, int maxDigits)
{
    InputKind kind;
    // The rule is captured by value because the function is called long after the caller's
    // reference may be gone.
    kind.read = [rule](const QString &text) { return input::readNumber(text, rule); };
    kind.show = [](qint64 value) { return input::groupThousands(value); };
    kind.editor = [rule, maxDigits](QWidget *parent) -> QLineEdit * {
        auto *box = new AmountEdit(parent);
        box->setRule(rule);
        box->setMaxDigits(maxDigits);
        return box;
    };
    return kind;
}

} // namespace platform::ui
