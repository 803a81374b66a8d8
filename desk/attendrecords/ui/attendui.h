// Pieces the attendance record and attendance screens share: date boxes, the search frame's
// rows, list rows, progress strips and the texts a batch run writes for a failed row.
#pragma once

#include "core/ui/modSpread.h"
#include "desk/attendrecords/modEGoesDuty.h"
#include "desk/employees/modEmpList.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/tickcolumn.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDate;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace platform::ui {
class CodeCombo;
class Grid;
class MinutesEdit;
class TimeEdit;
}

namespace attendui {

// The login day (modMain::Today), or the system date when it is not set.
QDate loginDay();

// A date picker "yyyy-MM-dd" with a calendar, named name.
QDateEdit *dateBox(QWidget *parent, const char *name, const QDate &date);
// Its day as "yyyy-mm-dd".
QString dayText(const QDateEdit *box);

// A search frame "검색" whose rows are caption + input (+ a second input beside it); the
// list-screen base's search strip, its inputs column taking the spare width.
class SearchFrame {
public:
    explicit SearchFrame(QWidget *parent, const QString &title = QStringLiteral("검색"));
    void addRow(const QString &caption, QWidget *input, QWidget *second = nullptr, const QString &between = QString());
    // A row of a range from `from` to `to`: screen readers name each end by the caption.
    void addRange(const QString &caption, QWidget *from, QWidget *to, const QString &between = QStringLiteral("~"));
    QGroupBox *frame() const { return m_strip.frame(); }

private:
    desk::printing::SearchStrip m_strip;
};

// The period of two date boxes for print and workbook headers: each day by
// modError::FormatDateParts(mode, "/"), joined by joiner.
QString periodText(const QDateEdit *from, const QDateEdit *to, int mode = 3, const QString &joiner = QStringLiteral("-"));

// A read-only list grid from a column table, each column aligned as the table says.
void setUpListGrid(platform::ui::Grid *grid, const std::vector<modSpread::ListColumn> &columns);

// Fills the department (E01, by name) and employee-type (E06, by code) filters, each with an
// empty first entry that stands for all, and selects it. Either may be null.
void fillCodeFilters(platform::ui::CodeCombo *department, platform::ui::CodeCombo *service);
// A code combo, a plain combo with fixed entries, and a grid, named name.
platform::ui::CodeCombo *codeCombo(QWidget *parent, const char *name);
QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items = {}, bool editable = false);
platform::ui::Grid *grid(QWidget *parent, const char *name);

// The six-character code of a code combo's entry, or empty text on its first (all) entry.
QString chosenCode(const platform::ui::CodeCombo *combo);

// The employee list's filter of a dialog: state (1 employed, 0 retired), part of the name, and
// the department and employee-type combos (their first entry: all).
modEmpList::Filter employeeFilter(int state, const QString &name, const platform::ui::CodeCombo *department,
                                  const platform::ui::CodeCombo *service);

// One item of a screen column: a widget or a layout, with its stretch.
struct Slot {
    QObject *item;
    int stretch = 0;
};
// Lays a list screen out as a column of fixed width at the left (search, buttons, a small grid)
// and a column that takes the rest (notes or progress strip, the list).
void layOutScreen(QWidget *screen, int leftWidth, const std::vector<Slot> &left, const std::vector<Slot> &right);

// Appends one row as high as the header row and returns its number.
int appendRow(platform::ui::Grid *grid);

// The counters beside the lists.
using platform::ui::fourDigits;

// The result text of a row that failed in a batch run (modError::FailureRemark); spaced false
// writes it without the blank.
QString failureText(const std::exception &error, bool spaced = true);

// While input has the focus, button is the window's default button (Enter in the box presses
// it); with clear the box is emptied each time it gets the focus.
void defaultOnFocus(QWidget *input, QPushButton *button, bool clear = false);

// A time box's time as "hh:mm:ss", empty when nothing is typed; nullopt when the text is no time
// of day, after the refusal naming field was shown and the focus went back to the box.
std::optional<QString> typedTime(platform::ui::TimeEdit *box, const QString &field);
// A minutes box's minutes (empty is 0); nullopt after the refusal naming field was shown and
// the focus went back to the box.
std::optional<int> typedMinutes(platform::ui::MinutesEdit *box, const QString &field);
// The go-out and return times and the settled minutes of an outing's boxes into in; false after
// the refusal of one of them was shown (the focus back on that box).
bool typedOuting(platform::ui::TimeEdit *out, platform::ui::TimeEdit *back, platform::ui::MinutesEdit *minutes,
                 modEGoesDuty::OutingInput &in);
// Shows "hh:mm:ss" (or "hh:mm") in a time box; empty text empties it.
void setTimeText(platform::ui::TimeEdit *box, const QString &time);

// The progress counters of a batch dialog: caption, done "/" planned, both bold blue and four
// digits; the labels are named lblCount1 and lblCount2. Returns the row to place.
QHBoxLayout *counterRow(QWidget *parent, const QString &caption, QLabel *&done, QLabel *&planned);
// A button named name that is never pressed by Enter elsewhere in the window.
QPushButton *button(QWidget *parent, const QString &text, const char *name);

// A blue note label.
QLabel *noteLabel(QWidget *parent, const QString &text, const char *name = nullptr);

} // namespace attendui
