/*
 * Holds what the meal record windows share: building the search panel, filling and reading its
 * boxes, laying out grids by meal kind and writing result lines into them. A derived window
 * creates its inputs through comboRow, newDate and newNameBox, places its parts with finishLayout,
 * and calls loadMealKinds before setUpGrid because the kinds decide the columns. The search button
 * and the grid keys lead back into the derived window's own GetData, Ins_Data and DelRow.
 */
#include "desk/mealrecords/ui/mealWindow.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace mealwin {

using modMealSum::RowKind;

Qt::Alignment measureAlignment(modMealKinds::Measure m)
{
    return m == modMealKinds::Measure::Count ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter);
}

// Writes each line to one row, at the columns given in at. Data lines use the key alignment of
// their column and cellText for figures; the other lines centre their keys and use formatNumber.
void writeLines(Grid *grid, const std::vector<modMealSum::Line> &lines, const LineColumns &at,
                Qt::Alignment valueAlign, Qt::Alignment headAlign)
{
    grid->setMaxRows(int(lines.size()));
    int row = 0;
    bool afterSubtotal = false;
    for (const auto &l : lines) {
        ++row;
        grid->setRowHeight(row, grid->rowHeight(0));
        if (afterSubtotal)
            grid->setRowBackColor(row, QColor(240, 240, 240));
        const bool data = l.kind == RowKind::Data;
        const int keyCols[4] = {at.key1, at.key2, at.key3, at.key4};
        const QString keys[4] = {l.key1, l.key2, l.key3, l.key4};
        for (int i = 0; i < 4; ++i) {
            // A key column of 0 or less means that the window does not show this key.
            if (keyCols[i] <= 0)
                continue;
            grid->setText(keyCols[i], row, keys[i]);
            grid->setAlignment(keyCols[i], row, data ? at.keyAlign[i] : Qt::AlignCenter);
        }
        // The head figure may share its column with key4. In that case data lines keep the key and
        // only the other lines are overwritten, as in the period window, where column 4 holds the
        // meal day or the head figure.
        if (at.head > 0 && (!data || at.head != at.key4)) {
            grid->setText(at.head, row, modMealKinds::formatNumber(l.head));
            grid->setAlignment(at.head, row, headAlign);
        }
        for (int k = 0; k < modMealKinds::kSlots; ++k) {
            const qint64 v = l.values.slot[std::size_t(k)];
            grid->setText(at.firstKind + k, row, data ? modMealKinds::cellText(v) : modMealKinds::formatNumber(v));
            grid->setAlignment(at.firstKind + k, row, valueAlign);
        }
        const qint64 t = l.values.total();
        grid->setText(at.total, row, data ? modMealKinds::cellText(t) : modMealKinds::formatNumber(t));
        grid->setAlignment(at.total, row, valueAlign);
        afterSubtotal = l.kind == RowKind::Subtotal;
    }
}

QString slashDate(const QDateEdit *box)
{
    return modError::FormatDateParts(modError::DateText(box->date()), 3, QStringLiteral("/"));
}

// Puts the columns together as those before the kinds, one per kind slot, then those after. Since
// numbering starts at 0, the first kind gets the number spec.before.size(): three leading columns
// put it at column 3. Slots without a code keep their column at width 0, so column numbers do not
// depend on which kinds are in use.
void setUpGrid(Grid *grid, const modMealKinds::Kinds &kinds, const HeaderSpec &spec)
{
    QStringList headers;
    std::vector<double> widths;
    for (const auto &[h, w] : spec.before) {
        headers << h;
        widths.push_back(w);
    }
    for (const auto &slot : kinds) {
        headers << slot.name;
        widths.push_back(slot.code.isEmpty() ? 0 : spec.kindWidth);
    }
    for (const auto &[h, w] : spec.after) {
        headers << h;
        widths.push_back(w);
    }
    // Column 0 is among the headers but not in the count passed on: 3 leading, 9 kind and 3
    // trailing columns make 15 headers and a count of 14.
    modSpread::InitListGrid(grid, headers, widths, int(headers.size()) - 1);
    // A kind whose name is empty still takes its column while it is in use.
    for (int i = 0; i < modMealKinds::kSlots; ++i)
        if (!kinds[std::size_t(i)].code.isEmpty() && kinds[std::size_t(i)].name.isEmpty())
            grid->setColWidth(int(spec.before.size()) + i, spec.kindWidth);
    grid->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

// Finds the first column of width 1 or less, or the number after the last column if there is none.
// In the employee window with every kind in use that is 13; if the fourth kind has no code, its
// column 6 is found first.
int firstNarrowColumn(const Grid *grid)
{
    for (int col = 1; col <= grid->maxCols(); ++col)
        if (grid->colWidth(col) <= 1)
            return col;
    return grid->maxCols() + 1;
}

QString columnLetter(int n)
{
    static const char *letters[] = {"A", "B", "C", "D", "E", "F", "G", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                                    "R", "S"};
    if (n < 2 || n > 19)
        return QString();
    return QString::fromLatin1(letters[n - 2]);
}

MealWindow::MealWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : ListScreenBase(objectName, caption, parent)
{
    // Frame8 and cmdOK are made here, before any derived constructor runs, because newNameBox and
    // finishLayout use them.
    Frame8 = makeSearchFrame(QStringLiteral("Frame8"), QStringLiteral("검색"), desk::printing::SecondInput::Below);
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
}

void MealWindow::addSearchRow(const QString &caption, QWidget *input, QWidget *second)
{
    ListScreenBase::addSearchRow(caption, input, second);
}

CodeCombo *MealWindow::newCombo(const char *name) { return newCodeCombo(name); }

CodeCombo *MealWindow::comboRow(const QString &caption)
{
    // The counter names the boxes cmbSearch1, cmbSearch2 and so on in call order. The name passed
    // is a temporary that ends with this statement, so newCombo must not keep the pointer.
    CodeCombo *box = newCombo(QStringLiteral("cmbSearch%1").arg(++m_combos).toLatin1().constData());
    addSearchRow(caption, box);
    return box;
}

QDateEdit *MealWindow::newDate(const char *name, const QDate &date) { return newDateBox(name, date); }

QLineEdit *MealWindow::newNameBox()
{
    auto *box = new QLineEdit(Frame8);
    box->setObjectName(QStringLiteral("txtSearch1"));
    box->setMaxLength(50);
    // Enter in the name box goes through the button, so it starts the same search as a click.
    connect(box, &QLineEdit::returnPressed, this, [this] { cmdOK->click(); });
    return box;
}

void MealWindow::loadMealKinds(CodeCombo *combo)
{
    // The blank entry at index 0 stands for no choice; chosenCode turns it into an empty string.
    // Unused slots are left out below, so an index in the box is not a slot number in m_kinds.
    combo->addEntry(QString(), 0);
    m_kinds = modMealKinds::load();
    for (const auto &slot : m_kinds)
        if (!slot.code.isEmpty())
            combo->addEntry(slot.name, slot.code.toLongLong());
    combo->setCurrentIndex(0);
}

void MealWindow::fillMenus(CodeCombo *combo)
{
    combo->addEntry(QString(), 0);
    for (const auto &m : modMealSum::menus())
        combo->addEntry(m.name, m.code.toLongLong());
    combo->setCurrentIndex(0);
}

void MealWindow::fillCodes(CodeCombo *combo, const char *group, modCdLt::CodeOrder order)
{
    ListScreenBase::fillCodes(combo, QLatin1String(group), order);
}

// Rebuilds the text code from the number stored in the box, where leading zeros were lost: 7 with
// width 2 becomes "07". Longer numbers are not cut. The blank entry, or no selection at all, gives
// an empty string.
QString MealWindow::chosenCode(const CodeCombo *combo, int width)
{
    if (combo->currentIndex() <= 0)
        return QString();
    return QStringLiteral("%1").arg(combo->currentNumber(), width, 10, QLatin1Char('0'));
}

QString MealWindow::chosenTCode(const CodeCombo *combo)
{
    return combo->currentIndex() > 0 ? modError::GetComboCode(combo) : QString();
}

void MealWindow::keepPeriod(QDateEdit *from, QDateEdit *to)
{
    desk::printing::keepPeriod(from, to, desk::printing::PeriodRule::WithinMonth);
}

void MealWindow::connectRecordList(Grid *list, std::function<void(int)> open)
{
    // Double-clicks on the heading row, row 0, are ignored. Only this path passes a row on: Enter
    // and Delete call Ins_Data and DelRow without one, so those have to ask the grid for its
    // active row.
    connect(list, &Grid::doubleClickedAt, this, [open](int, int row) {
        if (row >= 1)
            open(row);
    });
    connect(list, &Grid::enterPressed, this, [this](int, int) { Ins_Data(); });
    connect(list, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            DelRow();
    });
}

void MealWindow::selectRowsOnFocus(Grid *grid)
{
    connect(grid, &Grid::gotFocus, this, [this, grid] {
        // While the grid has the focus the search button must not be the default, or Enter in a
        // dialog could start a search instead of opening the row.
        cmdOK->setDefault(false);
        grid->setOperationMode(platform::ui::OperationMode::SingleRow);
    });
}

Grid *MealWindow::newGrid(const char *name, const QString &accessibleName)
{
    auto *grid = new Grid(this);
    grid->setObjectName(QLatin1String(name));
    grid->setAccessibleName(accessibleName);
    return grid;
}

void MealWindow::previewGrid(const Grid &grid, const std::array<QString, 3> &labels,
                             const std::array<QString, 3> &values, const QString &key1, const QString &key2,
                             bool openWhenEmpty)
{
    ListScreenBase::previewGrid(grid, key1, key2, labels, values, openWhenEmpty);
}

QString MealWindow::periodText(const QDateEdit *from, const QDateEdit *to, const QString &between)
{
    return desk::printing::periodText(from, to, 3, between);
}

// Has to be called once, at the end of building the window: it installs the window's layout and
// connects the search button, and a second call would make each click search twice.
void MealWindow::finishLayout(QWidget *content, QWidget *belowButton)
{
    Frame8->setFixedWidth(230);
    auto *left = new QVBoxLayout;
    left->addWidget(Frame8);
    auto *button = new QHBoxLayout;
    button->addStretch(1);
    button->addWidget(cmdOK);
    left->addLayout(button);
    // The widget below the button takes the remaining height; without one, a stretch keeps the
    // search panel at the top.
    if (belowButton)
        left->addWidget(belowButton, 1);
    else
        left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(content, 1);
    platform::ui::installInputBehaviour(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { run(desk::ListOp::GetData); });
}

} // namespace mealwin
