// The date box of every window: a whole date typed key by key, pasted, or picked from the
// calendar pop-up, read by the date kind of platform/input.
#pragma once

#include "platform/input/date.h"

#include <QDateEdit>

#include <initializer_list>
#include <optional>

namespace platform::ui {

// A QDateEdit that takes free text instead of editing the shown date section by section
// (which turns a typed "2026-05-05" into another date). What the box shows is what date()
// returns: a text that reads as a date becomes the box's date as "yyyy-mm-dd" when the person
// leaves the box or presses Enter; one that does not ("2026-02-30", month 13, a date outside
// the box's range) is refused by name (the caption whose buddy the box is) and keeps the focus,
// and the click or shortcut that would have gone on to a button is not taken, so nothing is
// stored. The range is 1900-01-01 to 9999-12-31 unless set otherwise.
class DateEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(const QDate &date, QWidget *parent = nullptr);

    // The field's name in messages: its "field" property (an end of a range, nameRange), else
    // the caption label whose buddy the box is, else the box's accessible name.
    QString field() const;
    // The shown text read as a date of the box's range.
    input::Reading reading() const;

    // Makes what the box shows its date (a readable text becomes "yyyy-mm-dd"); false after the
    // refusal was shown, the focus put back and the text selected.
    bool settle();

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

protected:
    QDateTime dateTimeFromText(const QString &text) const override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setUp();
    input::DateKind kind() const;
};

// A date box named name (windows and tests find it so), showing date when it is valid.
DateEdit *newDateBox(QWidget *parent, const QString &name, const QDate &date = QDate());

// What a save or search calls first with the date boxes it uses: each box is read from the text
// it shows, whatever has the focus and wherever the focus went after a refusal, and takes that
// date. At the first box that shows no date of its range the refusal is shown, the box gets the
// focus with its text selected and false is returned: the save stops. A disabled box, which
// cannot be corrected, and a plain QDateEdit read as their date.
bool readDateBoxes(std::initializer_list<QDateEdit *> boxes);

} // namespace platform::ui
