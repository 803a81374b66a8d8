// What the meal record and meal summary windows share: the search frame on the left with its
// filter lists, the meal-kind columns of their grids, and the writing of summary lines.
#pragma once

#include "core/ui/modCdLt.h"
#include "desk/mealrecords/modMealSum.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace platform::ui {
class CodeCombo;
class Grid;
}

namespace mealwin {

// Where a window's grid puts the parts of a summary line; 0 leaves a part out.
struct LineColumns {
    int key1 = 1;
    int key2 = 2;
    int key3 = 3;
    int key4 = 0;
    int head = 0;
    int firstKind = 4;
    int total = 13;
    Qt::Alignment keyAlign[4] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                 Qt::AlignCenter};
};

// The alignment of meal cells: centred for counts, right for amounts.
Qt::Alignment measureAlignment(modMealKinds::Measure m);

// Writes the lines from row 1: data lines show their values when above 0, subtotal and total
// lines every value; the line after a subtotal has a light grey background.
void writeLines(platform::ui::Grid *grid, const std::vector<modMealSum::Line> &lines, const LineColumns &at,
                Qt::Alignment valueAlign, Qt::Alignment headAlign = Qt::AlignRight | Qt::AlignVCenter);

// The text of a date box as "yyyy/mm/dd".
QString slashDate(const QDateEdit *box);

// The grid header texts and widths: the fixed columns before the meal kinds, one column per
// slot (hidden when empty, width kindWidth), then the columns after them.
struct HeaderSpec {
    std::vector<std::pair<QString, double>> before;   // from column 0
    double kindWidth = 8;
    std::vector<std::pair<QString, double>> after;
};
void setUpGrid(platform::ui::Grid *grid, const modMealKinds::Kinds &kinds, const HeaderSpec &spec);

// The number of the first grid column from 1 whose width is at most 1 (one past the last
// when there is none), and the export's letter for it ("I" for 9, no "H").
int firstNarrowColumn(const platform::ui::Grid *grid);
QString columnLetter(int n);

// Base of the meal windows: a search frame at the left (caption "검색") with a button "검색"
// under it and the content at the right. Derived windows add their rows and grids.
class MealWindow : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit MealWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    const modMealKinds::Kinds &kinds() const { return m_kinds; }

protected:
    // Adds a labelled row to the search frame; with second, the row is a range from input to
    // second, and screen readers name each end by the caption.
    void addSearchRow(const QString &caption, QWidget *input, QWidget *second = nullptr);
    platform::ui::CodeCombo *newCombo(const char *name);
    // The next search list, named cmbSearch1, cmbSearch2, ... in the order of the calls, in a
    // row of its own with its caption.
    platform::ui::CodeCombo *comboRow(const QString &caption);
    QDateEdit *newDate(const char *name, const QDate &date);
    QLineEdit *newNameBox();

    // Fills the meal-kind combo (empty entry, then the kinds with their codes) and loads m_kinds.
    void loadMealKinds(platform::ui::CodeCombo *combo);
    // Empty entry, then the menus with their codes.
    static void fillMenus(platform::ui::CodeCombo *combo);
    // Empty entry, then the codes of the group in use.
    static void fillCodes(platform::ui::CodeCombo *combo, const char *group, modCdLt::CodeOrder order);
    // The chosen meal kind's code (empty for the empty entry) and menu code.
    static QString chosenCode(const platform::ui::CodeCombo *combo, int width = 5);
    static QString chosenTCode(const platform::ui::CodeCombo *combo);
    // The start box moves the end box to the end of its month when it leaves the end's month
    // or passes it.
    static void keepPeriod(QDateEdit *from, QDateEdit *to);

    // A list whose rows open the day edit pane: a double click on a data row hands that row to
    // open, Enter runs Ins_Data and Delete runs DelRow.
    void connectRecordList(platform::ui::Grid *list, std::function<void(int row)> open);
    // While the grid has the focus it selects whole rows and "검색" is not the default button.
    void selectRowsOnFocus(platform::ui::Grid *grid);
    // A grid of this window, named name.
    platform::ui::Grid *newGrid(const char *name, const QString &accessibleName);
    // The print preview of grid under the window's caption with three condition lines; the two
    // hidden key boxes take key1 and key2 (the page header's choice). Nothing without rows,
    // unless openWhenEmpty.
    void previewGrid(const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                     const std::array<QString, 3> &values, const QString &key1 = QStringLiteral("A"),
                     const QString &key2 = QStringLiteral("A"), bool openWhenEmpty = false);
    // "yyyy/mm/dd" + between + "yyyy/mm/dd" of two date boxes.
    static QString periodText(const QDateEdit *from, const QDateEdit *to, const QString &between);

    // Lays out frame, button and content; call once the rows are added.
    void finishLayout(QWidget *content, QWidget *belowButton = nullptr);

    modMealKinds::Kinds m_kinds;
    QGroupBox *Frame8;
    int m_combos = 0;
    QPushButton *cmdOK;
};

} // namespace mealwin
