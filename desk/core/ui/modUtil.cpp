/*
 * Gives the screens one set of helpers for input boxes. The general checks are handed to
 * platform::ui, while the number, amount and date helpers rewrite the text of the box itself.
 */
#include "desk/core/ui/modUtil.h"

#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

namespace modUtil {

void InstallInputBehaviour(QWidget *window) { platform::ui::installInputBehaviour(window); }

void SelectAllText(QWidget *control) { platform::ui::selectAllText(control); }

bool CheckRequiredText(QLineEdit *box, const QString &label) { return platform::ui::requireText(box, label); }

bool CheckRequiredCombo(QComboBox *combo, const QString &label) { return platform::ui::requireChoice(combo, label); }

double TextBoxToNumber(QLineEdit *box)
{
    box->setText(box->text().trimmed());
    return TextToNumber(box->text());
}

void FormatAmountTextBox(QLineEdit *box)
{
    const QString formatted = FormatAmountText(box->text());
    // Setting the text only when it differs avoids a needless textChanged signal, which could call
    // this again.
    if (formatted != box->text())
        box->setText(formatted);
    box->end(false);
}

void SetDateMask(QLineEdit *box)
{
    // Dashes go first, because an empty masked box still returns its separators as text.
    // "2024-03-05" becomes "20240305", and the mask then puts the dashes back.
    const QString digits = box->text().remove(QLatin1Char('-')).trimmed();
    if (digits.isEmpty()) {
        box->setInputMask(QString());
        box->setText(QString());
        return;
    }
    box->setInputMask(QStringLiteral("9999-99-99"));
    box->setText(digits);
}

void ClearDateMask(QLineEdit *box)
{
    const QString digits = box->text().remove(QLatin1Char('-')).trimmed();
    box->setInputMask(QString());
    box->setText(digits);
}

bool RunProgram(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace modUtil
