#include "platform/ui/dateedit.h"

#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace platform::ui {

namespace {

constexpr int kWholeDate = 10;  // "yyyy-mm-dd"
constexpr int kPlainDate = 8;   // "yyyymmdd"
constexpr int kLongestTyped = 20;

// Eats the mouse press that follows a refused date: the person's click moved the focus away
// first, and the button it was meant for must not act on the date shown before.
class RefusedClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }
};

// An Alt combination that may press a button; Alt pressed alone is not one.
bool isShortcut(const QKeyEvent *key)
{
    return (key->modifiers() & Qt::AltModifier) && key->key() != Qt::Key_Alt && key->key() != Qt::Key_AltGr
           && key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control && key->key() != Qt::Key_Meta;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent) { setUp(); }

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent) { setUp(); }

void DateEdit::setUp()
{
    const input::DateKind range;
    setDateRange(range.first, range.last);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The section editor snaps the caret into a section and puts the old date back whenever
    // the text is not yet a whole date; a date typed as text has no sections until it is read.
    disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

input::DateKind DateEdit::kind() const { return {minimumDate(), maximumDate()}; }

QString DateEdit::field() const
{
    const QString named = property("field").toString();
    if (!named.isEmpty())
        return named;
    if (QWidget *top = window()) {
        for (const QLabel *label : top->findChildren<QLabel *>()) {
            if (label->buddy() == this)
                return captionName(label->text());
        }
    }
    return accessibleName();
}

input::Reading DateEdit::reading() const { return input::readDate(lineEdit()->displayText(), field(), kind()); }

QValidator::State DateEdit::validate(QString &text, int &) const
{
    const QString t = text.trimmed();
    if (t.size() > kLongestTyped)
        return QValidator::Invalid;
    // Only a whole date counts while typing, so "2026-05-1" on its way to "2026-05-15" never
    // becomes the box's date; the shorter forms ("2026-5-5") are read when the box is left.
    const bool whole = t.size() == kWholeDate || (t.size() == kPlainDate && t.at(4).isDigit());
    if (whole && input::readDate(t, QString(), kind()).ok)
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void DateEdit::fixup(QString &text) const
{
    const input::Reading r = input::readDate(text, QString(), kind());
    if (r.ok)
        text = input::dateText(r.value);
}

QDateTime DateEdit::dateTimeFromText(const QString &text) const
{
    const input::Reading r = input::readDate(text, QString(), kind());
    return r.ok ? QDateTime(QDate::fromJulianDay(r.value), time()) : dateTime();
}

bool DateEdit::settle()
{
    const input::Reading r = reading();
    if (r.ok) {
        setDate(QDate::fromJulianDay(r.value)); // shows it as "yyyy-mm-dd"
        return true;
    }
    error(r.message);
    setFocus();
    selectAll();
    return false;
}

bool DateEdit::event(QEvent *event)
{
    // A mnemonic or shortcut pressed while the text is no date comes to the box, which refuses
    // it, instead of pressing a button that would read the date shown before.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isShortcut(key) && !reading().ok) {
            event->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!settle()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Stepping starts from the date shown; a text that is no date stays to be corrected.
        if (reading().ok) {
            settle();
            QDateEdit::keyPressEvent(event);
        }
        event->accept();
        return;
    default:
        break;
    }
    if (isShortcut(event) && !reading().ok) {
        settle();
        event->accept();
        return;
    }
    // Plain editing of the text: the date sections' own key handling is what loses dates.
    QAbstractSpinBox::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible()) {
        // A message box, the calendar, another program or the window closing: a text that is
        // no date yet stays.
        if (reading().ok)
            QDateEdit::focusOutEvent(event);
        return;
    }
    if (!settle()) {
        if (reason == Qt::MouseFocusReason) {
            auto *swallow = new RefusedClick(this);
            qApp->installEventFilter(swallow);
            QTimer::singleShot(0, swallow, &QObject::deleteLater);
        }
        return;
    }
    QDateEdit::focusOutEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    // The section editor's focus handling rewrites the text from the date: a refused text
    // taking the focus back must stay as typed.
    QAbstractSpinBox::focusInEvent(event);
}

DateEdit *newDateBox(QWidget *parent, const QString &name, const QDate &date)
{
    auto *box = date.isValid() ? new DateEdit(date, parent) : new DateEdit(parent);
    box->setObjectName(name);
    return box;
}

bool readDateBoxes(std::initializer_list<QDateEdit *> boxes)
{
    for (QDateEdit *box : boxes) {
        auto *typed = qobject_cast<DateEdit *>(box);
        if (typed && typed->isEnabled() && !typed->settle())
            return false;
    }
    return true;
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the box instead of stepping through the date's sections.
    return QWidget::focusNextPrevChild(next);
}

} // namespace platform::ui
