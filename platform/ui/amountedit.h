// The box for money, rates and counts, and the matching kind for grid cells.
#pragma once

#include "platform/input/number.h"
#include "platform/ui/inputkind.h"

#include <QLineEdit>

#include <optional>

namespace platform::ui {

// A box for a whole number under a rule (platform/input/number.h). While a person types it
// groups the digits by thousands without losing one and keeps the caret after the same digit;
// text that is no number stays as typed, so that reading it refuses it by name. The length
// limit counts digits, not separators: a key that would pass it is not taken.
class AmountEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit AmountEdit(QWidget *parent = nullptr);

    const input::NumberRule &rule() const { return m_rule; }
    void setRule(const input::NumberRule &rule) { m_rule = rule; }
    int maxDigits() const { return m_maxDigits; }
    void setMaxDigits(int digits) { m_maxDigits = digits; }

    // The box's text read under its rule.
    input::Reading reading() const;
    // The value, or nothing after the refusal was shown (error icon), the focus put on the box
    // and its text selected: the caller stores nothing.
    std::optional<qint64> take();
    // Shows value grouped by thousands; 0 shows empty when blankZero.
    void setAmount(qint64 value, bool blankZero = true);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void regroup();

    input::NumberRule m_rule;
    int m_maxDigits = 0;
    QString m_before; // the text before the key being handled
};

// The grid kind of a number field: reads under rule, shows the value grouped by thousands
// (0 as "0"), and edits in an AmountEdit.
InputKind numberKind(const input::NumberRule &rule, int maxDigits = 0);

} // namespace platform::ui
