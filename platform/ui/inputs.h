// Shared input widgets and behaviour of every dialog: Enter moving on like Tab, select-all on
// focus, the required-field checks, the code combo, and the time and minute edits.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

#include <QLabel>

namespace platform::ui {

// Enter in a text box, combo box or date/spin box moves the focus on like Tab, unless the
// window has an enabled default button, which Enter then presses; text boxes select their whole
// text when they get the focus. Install once on a window after its controls exist.
void installInputBehaviour(QWidget *window);

// Selects the whole text of a line edit, combo box or spin box; other widgets are left alone.
void selectAllText(QWidget *control);

// Required text: writes the box's text back trimmed; when it is empty shows
// "<label>을(를) 입력하십시오." (error icon), focuses the box and returns false.
bool requireText(QLineEdit *box, const QString &label);
// A whole number from min to max: writes the box's text back trimmed; otherwise shows
// "<label>을(를) <min>~<max> 사이의 숫자로 입력하십시오." (error icon), focuses and selects the
// box and returns false.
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
// The second field of a range ("접속기간: [from] ~ [to]") has no label of its own: screen
// readers announce it by the range's caption followed by "까지", the first by "부터".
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

// A time of day "HH:MM" (hours 00-47, so a time of the next day can be typed); "__:__" when
// empty. Minutes since midnight in and out; -1 for an empty box.
class TimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeEdit(QWidget *parent = nullptr);
    int minutes() const;
    void setMinutes(int minutes);
    bool isEmptyTime() const;
};

// A duration in minutes shown as "HH:MM" (hours of any length) or as decimal hours "0.0",
// as the screens' display box chooses. Empty reads as 0.
class MinutesEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MinutesEdit(QWidget *parent = nullptr);
    bool decimalHours() const { return m_decimal; }
    // Switches the form; the value stays.
    void setDecimalHours(bool decimal);
    int minutes() const;
    void setMinutes(int minutes);

private:
    bool m_decimal = false;
};

} // namespace platform::ui
