// Shared input widgets and behaviour of every dialog: Enter moving on like Tab, select-all on
// focus, one-line boxes that stay on one line, the required-field checks, the code combo, and the
// time and minute edits and clock-time cells with the check of what a box read.
#pragma once

#include "platform/input/clocktime.h"
#include "platform/input/date.h"
#include "platform/ui/inputkind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

#include <QLabel>

class QApplication;
class QMdiArea;

namespace platform::ui {

// Enter in a text box, combo box or date/spin box moves the focus on like Tab, unless the
// window has an enabled default button, which Enter then presses; text boxes select their whole
// text when they get the focus. Install once on a window after its controls exist.
void installInputBehaviour(QWidget *window);

// While the focus is in one of host's child windows, Alt and the mnemonic of one of that window's
// shown, enabled buttons presses the button, whatever else of host's window claims the key: a
// menu title of the frame with the same letter would make it ambiguous, and an ambiguous mnemonic
// presses nothing. Of several such buttons the one drawn over the others is pressed, so a pane
// laid over its screen has the keys of its captions while it is shown. A control that claims the
// key for itself (a date box holding no date) keeps it; a key that no button of the child window
// claims goes to the frame (its menus). One filter serves every child window of host.
void keepButtonMnemonics(QMdiArea *host);

// Every one-line box of the program keeps its text on one line, whatever is pasted, dropped or
// set into it (platform/input oneLineText): what a box shows is what it holds. A box's own
// validator then judges the cleaned text, so "5678⏎" pasted into a digits-only box is 5678.
// Install once on the application, before the first window.
void installOneLineBoxes(QApplication &app);

// Selects the whole text of a line edit, combo box or spin box; other widgets are left alone.
void selectAllText(QWidget *control);

// Required text: writes the box's text back trimmed; when it is empty shows
// "<label>을(를) 입력하십시오." (error icon), focuses the box and returns false.
bool requireText(QLineEdit *box, const QString &label);
// A whole number from min to max, read as platform/input readNumber reads it: the box shows the
// number read; otherwise its refusal (error icon), the box focused and selected, and false.
bool requireWholeNumber(QLineEdit *box, const QString &label, qint64 min, qint64 max);
// Required choice: index 0 (the blank or all entry) and no selection count as no choice;
// then shows "<label>을(를) 선택하십시요." (error icon), focuses the combo and returns false.
bool requireChoice(QComboBox *combo, const QString &label);

// Makes a line edit read-only and shows it so: its field takes the window's colour, the way a
// disabled field looks, while its text stays readable and selectable.
void showLocked(QLineEdit *box);

// A caption label for an input: its buddy is the input, so its mnemonic and screen readers
// lead to the field.
QLabel *captionFor(QWidget *input, const QString &caption, QWidget *parent = nullptr);
// A caption as messages and screen readers name its field: without the mnemonic's "&", the
// trailing colon and blanks ("사용기간 :" gives "사용기간").
QString captionName(const QString &caption);
// The second field of a range ("접속기간: [from] ~ [to]") has no label of its own: screen
// readers announce it by the range's caption followed by "까지", the first by "부터"; refusals
// name both by the caption (their "field" property).
void nameRange(QWidget *from, QWidget *to, const QString &caption);

// A combo box whose entries carry a whole number; when filled from the code table its group
// ("E01") is its tag, and the chosen code is the group followed by the number in three digits.
class CodeCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag WRITE setTag)

public:
    explicit CodeCombo(QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    void addEntry(const QString &text, qint64 number);
    // The number of entry index (of the current entry without an argument); 0 when none.
    qint64 number(int index) const;
    qint64 currentNumber() const { return number(currentIndex()); }
    // Tag followed by the current number in three digits ("E01" and 3 give "E01003").
    QString currentCode() const;
    // Selects the first entry whose number is number; the first entry when none is.
    void selectNumber(qint64 number);

private:
    QString m_tag;
};

// Checks what a box read: a refusal is shown (error icon) with its message, the focus goes back
// to the box with its text selected, and false is returned; an accepted reading returns true.
bool acceptReading(QLineEdit *box, const input::Reading &reading);

// A clock time typed into the mask "__:__": a time of day (hours 00-23) unless the field takes
// next-day hours up to a limit it sets. Keys are not filtered beyond the mask's digits: what
// cannot be read is refused when the window reads the box.
class TimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeEdit(QWidget *parent = nullptr);
    void setMaxHour(int hour) { m_kind.maxHour = hour; }
    // Minutes since midnight, or the refusal naming field; nothing typed is refused as not
    // entered (check isEmptyTime first where the field may stay empty).
    input::Reading reading(const QString &field) const;
    // The minutes read, -1 when nothing is typed or the text is no time.
    int minutes() const;
    // Shows the minutes as "HH:MM"; a negative value empties the box.
    void setMinutes(int minutes);
    bool isEmptyTime() const;

private:
    input::ClockKind m_kind;
};

// A duration in minutes shown as "HH:MM" (up to three hour digits) or as decimal hours "0.0",
// as the screens' display box chooses. Empty reads as 0; a negative or unreadable text is
// refused when the window reads the box.
class MinutesEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MinutesEdit(QWidget *parent = nullptr);
    bool decimalHours() const { return m_kind.decimalHours; }
    // Switches the form; the value stays.
    void setDecimalHours(bool decimal);
    // The minutes, or the refusal naming field.
    input::Reading reading(const QString &field) const;
    // The minutes read, 0 when the text cannot be read.
    int minutes() const;
    void setMinutes(int minutes);

private:
    input::DurationKind m_kind;
};

// The grid kind of a clock-time cell: reads "hh:mm" (or "hhmm") under kind, refusing by field,
// and shows the time as "hh:mm".
InputKind clockKind(const QString &field, const input::ClockKind &kind = {});
// The grid kind of a date cell: reads the forms of every date box, refusing by field, and shows
// the date as "yyyy-mm-dd". An empty cell stays empty: the save judges a date left out.
InputKind dateKind(const QString &field, const input::DateKind &kind = {});

} // namespace platform::ui
