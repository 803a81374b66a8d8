#include "platform/ui/inputs.h"

#include "platform/input/number.h"
#include "platform/input/reading.h"
#include "platform/ui/prompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <algorithm>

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

class ButtonMnemonics : public QObject {
public:
    explicit ButtonMnemonics(QMdiArea *host) : QObject(host), m_host(host) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            m_pending = nullptr;
            // The override goes to the focus widget first and then to each parent up to the
            // window: one that reaches the window was claimed by no control on the way.
            if (watched != m_host->window())
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() != Qt::AltModifier)
                return false;
            QAbstractButton *button = buttonFor(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key->key()))));
            if (!button)
                return false;
            // Accepted, the override keeps the key from the window's shortcuts: it comes as a key press.
            m_pending = button;
            m_pendingKey = key->key();
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress || !m_pending)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        QPointer<QAbstractButton> button = m_pending;
        m_pending = nullptr;
        if (key->key() != m_pendingKey || key->modifiers() != Qt::AltModifier)
            return false;
        // A held key presses the button once, as its own mnemonic does.
        if (button->isVisible() && button->isEnabled() && (!key->isAutoRepeat() || button->autoRepeat())) {
            // The focus leaves the control first, so that an open cell editor gives up its text.
            button->setFocus(Qt::ShortcutFocusReason);
            if (button)
                button->click();
        }
        return true;
    }

private:
    // The button of the child window holding the focus that the mnemonic presses, or null.
    QAbstractButton *buttonFor(const QKeySequence &mnemonic) const
    {
        QWidget *focus = QApplication::focusWidget();
        QWidget *screen = nullptr;
        for (QWidget *w = focus; w && !w->isWindow(); w = w->parentWidget()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                if (sub->mdiArea() == m_host && sub->widget() && (sub->widget() == focus || sub->widget()->isAncestorOf(focus)))
                    screen = sub->widget();
                break;
            }
        }
        if (!screen)
            return nullptr;
        // Children are listed in the order they are drawn in: the last one is on top.
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : screen->findChildren<QAbstractButton *>())
            if (b->shortcut() == mnemonic && b->isVisible() && b->isEnabled() && b->window() == focus->window())
                found = b;
        return found;
    }

    QMdiArea *m_host;
    QPointer<QAbstractButton> m_pending;
    int m_pendingKey = 0;
};

// Cleans what comes into a one-line box before the box's own validator (if any) judges it.
class OneLineValidator : public QValidator {
public:
    OneLineValidator(QLineEdit *box, const QValidator *inner) : QValidator(box), m_box(box), m_inner(inner) {}

    State validate(QString &text, int &pos) const override
    {
        const QString cleaned = input::oneLineText(text, m_box->echoMode() != QLineEdit::Normal);
        if (cleaned != text) {
            // The caret keeps its distance from the end: a paste usually ends where it stands.
            pos = int(std::clamp<qsizetype>(cleaned.size() - (text.size() - pos), 0, cleaned.size()));
            text = cleaned;
        }
        return m_inner ? m_inner->validate(text, pos) : Acceptable;
    }
    void fixup(QString &text) const override
    {
        if (m_inner)
            m_inner->fixup(text);
    }

private:
    QLineEdit *m_box;
    QPointer<const QValidator> m_inner;
};

void keepOneLine(QLineEdit *box)
{
    // A spin or date box reads its own text; its validator must stay the one it installed.
    if (qobject_cast<QAbstractSpinBox *>(box->parent()) || dynamic_cast<const OneLineValidator *>(box->validator()))
        return;
    box->setValidator(new OneLineValidator(box, box->validator()));
}

// Wraps every line edit's validator when it is first polished, and again when it gets the
// focus in case its window set another validator since.
class OneLineBoxes : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FocusIn) {
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                keepOneLine(box);
        }
        return false;
    }
};

} // namespace

void keepButtonMnemonics(QMdiArea *host)
{
    new ButtonMnemonics(host);
}

void installOneLineBoxes(QApplication &app)
{
    static const QString name = QStringLiteral("platform_ui_one_line_boxes");
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new OneLineBoxes(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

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
    error(input::enterText(label));
    box->setFocus();
    return false;
}

bool requireWholeNumber(QLineEdit *box, const QString &label, qint64 min, qint64 max)
{
    const input::Reading r = input::readNumber(box->text(), input::countRule(label, min, max));
    if (!acceptReading(box, r))
        return false;
    // The callers store the box's text: "1,024" is written back as the number it reads.
    box->setText(QString::number(r.value));
    return true;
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

QString captionName(const QString &caption)
{
    QString name = caption;
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.trimmed();
}

void nameRange(QWidget *from, QWidget *to, const QString &caption)
{
    const QString name = captionName(caption);
    from->setAccessibleName(name + QStringLiteral(" 부터"));
    to->setAccessibleName(name + QStringLiteral(" 까지"));
    // Messages about either end name the range.
    from->setProperty("field", name);
    to->setProperty("field", name);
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

bool acceptReading(QLineEdit *box, const input::Reading &reading)
{
    if (reading.ok)
        return true;
    error(reading.message);
    box->setFocus();
    box->selectAll();
    return false;
}

TimeEdit::TimeEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99:99;_"));
    setText(QString());
}

bool TimeEdit::isEmptyTime() const { return input::isBlankTime(displayText()); }

input::Reading TimeEdit::reading(const QString &field) const
{
    // The shown text keeps the mask's placeholders, so "14:3_" is not taken for "14:3".
    return input::readClockTime(displayText(), field, m_kind);
}

int TimeEdit::minutes() const
{
    const auto r = reading(QString());
    return r.ok ? int(r.value) : -1;
}

void TimeEdit::setMinutes(int minutes)
{
    setText(minutes < 0 ? QString() : input::clockTimeText(minutes, m_kind));
}

MinutesEdit::MinutesEdit(QWidget *parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }

void MinutesEdit::setDecimalHours(bool decimal)
{
    const int m = minutes();
    m_kind.decimalHours = decimal;
    setMinutes(m);
}

input::Reading MinutesEdit::reading(const QString &field) const { return input::readDuration(text(), field, m_kind); }

int MinutesEdit::minutes() const
{
    const auto r = reading(QString());
    return r.ok ? int(r.value) : 0;
}

void MinutesEdit::setMinutes(int minutes) { setText(input::durationText(minutes, m_kind)); }

InputKind clockKind(const QString &field, const input::ClockKind &kind)
{
    InputKind cell;
    cell.read = [field, kind](const QString &text) { return input::readClockTime(text, field, kind); };
    cell.show = [kind](qint64 value) { return input::clockTimeText(value, kind); };
    return cell;
}

InputKind dateKind(const QString &field, const input::DateKind &kind)
{
    InputKind cell;
    cell.read = [field, kind](const QString &text) {
        return text.trimmed().isEmpty() ? input::Reading::accept(0) : input::readDate(text, field, kind);
    };
    cell.show = [](qint64 value) { return input::dateText(value); };
    return cell;
}

} // namespace platform::ui
