#include "platform/ui/inputs.h"

#include "platform/ui/prompter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cmath>

namespace platform::ui {

namespace {

bool isEditControl(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QComboBox *>(o) || qobject_cast<QAbstractSpinBox *>(o);
}

QPushButton *defaultButton(QWidget *window)
{
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (b->isDefault() && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

// The next control in tab order that takes the focus by Tab, as Tab itself would choose.
void focusNext(QWidget *from)
{
    QWidget *window = from->window();
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

class InputBehaviour : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && key->modifiers() == Qt::NoModifier && !defaultButton(w->window())) {
                if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->view()->isVisible())
                    return false;
                focusNext(w);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, w, [w] { selectAllText(w); });
        }
        return false;
    }
};

} // namespace

void installInputBehaviour(QWidget *window)
{
    static const QString name = QStringLiteral("platform_ui_input_behaviour");
    QObject *filter = window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new InputBehaviour(window);
        filter->setObjectName(name);
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (isEditControl(w) && !(qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parent()))) {
            w->removeEventFilter(filter);
            w->installEventFilter(filter);
        }
    }
}

void selectAllText(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
}

bool requireText(QLineEdit *box, const QString &label)
{
    box->setText(box->text().trimmed());
    if (!box->text().isEmpty())
        return true;
    error(label + QStringLiteral("을(를) 입력하십시오."));
    box->setFocus();
    return false;
}

bool requireWholeNumber(QLineEdit *box, const QString &label, qint64 min, qint64 max)
{
    box->setText(box->text().trimmed());
    bool ok = false;
    const qint64 value = box->text().toLongLong(&ok);
    if (ok && value >= min && value <= max)
        return true;
    error(QStringLiteral("%1을(를) %2~%3 사이의 숫자로 입력하십시오.").arg(label).arg(min).arg(max));
    box->setFocus();
    box->selectAll();
    return false;
}

void showLocked(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
}

bool requireChoice(QComboBox *combo, const QString &label)
{
    if (combo->currentIndex() > 0)
        return true;
    error(label + QStringLiteral("을(를) 선택하십시요."));
    combo->setFocus();
    return false;
}

QLabel *captionFor(QWidget *input, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent ? parent : input->parentWidget());
    label->setBuddy(input);
    return label;
}

void nameRange(QWidget *from, QWidget *to, const QString &caption)
{
    QString name = caption;
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    from->setAccessibleName(name + QStringLiteral(" 부터"));
    to->setAccessibleName(name + QStringLiteral(" 까지"));
}

CodeCombo::CodeCombo(QWidget *parent) : QComboBox(parent) {}

void CodeCombo::addEntry(const QString &text, qint64 number) { addItem(text, QVariant(number)); }

qint64 CodeCombo::number(int index) const
{
    return index < 0 || index >= count() ? 0 : itemData(index).toLongLong();
}

QString CodeCombo::currentCode() const
{
    return m_tag + QStringLiteral("%1").arg(currentNumber(), 3, 10, QLatin1Char('0'));
}

void CodeCombo::selectNumber(qint64 value)
{
    for (int i = 0; i < count(); ++i) {
        if (number(i) == value) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

TimeEdit::TimeEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99;_"));
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^([0-3_][0-9_]|4[0-7_]|_[0-9_]):([0-5_][0-9_])$)")), this));
    setText(QString());
}

bool TimeEdit::isEmptyTime() const { return text().remove(QLatin1Char(':')).remove(QLatin1Char('_')).trimmed().isEmpty(); }

int TimeEdit::minutes() const
{
    if (isEmptyTime())
        return -1;
    const QString t = text().replace(QLatin1Char('_'), QLatin1Char('0'));
    return t.left(2).toInt() * 60 + t.mid(3, 2).toInt();
}

void TimeEdit::setMinutes(int minutes)
{
    if (minutes < 0) {
        setText(QString());
        return;
    }
    setText(QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
}

MinutesEdit::MinutesEdit(QWidget *parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

void MinutesEdit::setDecimalHours(bool decimal)
{
    const int m = minutes();
    m_decimal = decimal;
    setMinutes(m);
}

int MinutesEdit::minutes() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return 0;
    if (m_decimal)
        return int(std::llround(std::round(t.toDouble() * 10.0) / 10.0 * 60.0));
    const int colon = int(t.indexOf(QLatin1Char(':')));
    if (colon < 0)
        return t.toInt() * 60;
    return t.left(colon).toInt() * 60 + t.mid(colon + 1).toInt();
}

void MinutesEdit::setMinutes(int minutes)
{
    if (m_decimal)
        setText(QString::number(std::nearbyint(minutes / 6.0) / 10.0, 'f', 1));
    else
        setText(QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')));
}

} // namespace platform::ui
