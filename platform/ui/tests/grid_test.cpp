/*
 * Drives Grid widgets through their own calls, sent mouse and key events and raised header
 * signals, then checks what they store, signal, draw and hand to printing. Helpers build a grid
 * whose texts name their own cells, play a user's clicks and typing, and record a signal's
 * arguments. Two row numberings meet throughout: the grid's own calls count data rows from 1 and
 * keep row 0 for the header, while the model and the calls inherited from the Qt view count data
 * rows from 0. Column numbers agree in both, since model column 0 is the row-header column. Each
 * test builds its own grids, so the order of tests does not matter.
 */
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QFileInfo>
#include <QHash>

#include <QImage>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::ui::CellType;
using platform::ui::Grid;
using platform::ui::GridSnapshot;
using platform::ui::GridSpan;
using platform::ui::OperationMode;

namespace {

// Records every emission of one signal, arguments as variants.
class Spy {
public:
    // A template because the signals have different argument lists; the generic lambda below takes
    // whatever the chosen signal carries and packs it in order, so a click on column 1, row 2 is
    // kept as the list {1, 2}.
    template <typename Signal>
    Spy(Grid *grid, Signal signal)
        : m_calls(std::make_shared<std::vector<QVariantList>>())
    {
        // The lambda holds its own share of the list, so an emission after the Spy has gone still
        // writes to live memory. Passing the grid as context ends the connection when the grid is
        // destroyed.
        QObject::connect(grid, signal, grid, [calls = m_calls](auto... args) {
            calls->push_back(QVariantList{QVariant::fromValue(args)...});
        });
    }
    int count() const { return int(m_calls->size()); }
    // The access is range checked: asking for a call that was not recorded throws instead of
    // reading past the end, which is why most tests assert the count first.
    const QVariantList &operator[](int i) const { return m_calls->at(i); }

private:
    std::shared_ptr<std::vector<QVariantList>> m_calls;
};

// A grid of cols x rows whose data cells read "c,r".
std::unique_ptr<Grid> filledGrid(int cols, int rows)
{
    // The columns and rows must be set before the texts are written, because a write outside the
    // grid is ignored.
    auto grid = std::make_unique<Grid>();
    grid->resize(640, 400);
    grid->setMaxCols(cols);
    grid->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            grid->setText(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    return grid;
}

// A model index whose comparisons are counted: how far a hash searches to find it.
struct CountedIndex {
    QModelIndex index;
    // One counter serves all instances, as the hash compares copies of its keys. It has to be set
    // to zero just before the lookups that are to be measured.
    static inline int compares = 0;
    friend bool operator==(const CountedIndex &a, const CountedIndex &b)
    {
        ++compares;
        return a.index == b.index;
    }
    // Passes the work to Qt's own hash of a model index, so the spread measured is the one Qt gets
    // for this model's indexes, not one made up for the test.
    friend size_t qHash(const CountedIndex &key, size_t seed) { return qHash(key.index, seed); }
};

// Reads the data rows from top to bottom without the header row, so a grid with no rows gives an
// empty list.
QStringList columnTexts(const Grid &grid, int col)
{
    QStringList texts;
    for (int r = 1; r <= grid.maxRows(); ++r)
        texts << grid.text(col, r);
    return texts;
}

void click(Grid &grid, int col, int row, bool twice = false)
{
    // The row is lowered by one for the model but the column is not: cell (3, 2) of the grid is
    // model row 1, column 3. The cell must be laid out and in view, since the click goes to the
    // middle of its rectangle.
    const QPoint at = grid.visualRect(grid.model()->index(row - 1, col)).center();
    const auto send = [&](QEvent::Type type) {
        // The last but one argument names the buttons still held after the event, so it is empty
        // on release and the left button otherwise.
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Item views take their mouse events through the viewport, in whose coordinates the point
        // is given. The call returns only once the event has been handled, so a caller can check
        // the outcome directly.
        QApplication::sendEvent(grid.viewport(), &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Qt reports the second press of a double click as a double-click event in place of a press,
    // so the whole sequence is press, release, double click, release.
    if (twice) {
        send(QEvent::MouseButtonDblClick);
        send(QEvent::MouseButtonRelease);
    }
}

// The event goes straight to the given widget whatever holds the focus, so the caller chooses
// between the grid and a cell's editor. Only the press is sent, with no release after it.
void pressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Types into a cell through its editor and ends the edit with Enter, as a user does.
bool typeInto(Grid &grid, int col, int row, const QString &text)
{
    grid.setActiveCell(col, row);
    // Calling through the base class reaches its public one-argument edit slot, whatever the grid
    // itself declares under that name.
    static_cast<QAbstractItemView &>(grid).edit(grid.model()->index(row - 1, col));
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid.viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e; // closed editors linger hidden until they are deleted
    // No visible editor means that the grid refused to open the cell. The tests of locked cells
    // and of row selection rely on this false.
    if (!editor)
        return false;
    editor->setText(text);
    // Enter goes to the editor and not to the grid, because ending the edit is what brings the
    // text into the cell.
    pressKey(editor, Qt::Key_Return);
    // Lets whatever the end of the edit has queued run before the caller reads the cell or counts
    // signals.
    QApplication::processEvents();
    return true;
}

} // namespace

TEST(Grid, AddressesCellsFromOneWithHeaderRowAndRowHeaderColumn)
{
    Grid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setText(2, 0, QStringLiteral("사원번호"));
    grid.setText(1, 1, QStringLiteral("a"));
    grid.setText(3, 2, QStringLiteral("z"));

    // Header texts are header data of the model and not a model row: grid cell (2, 0) is header
    // section 2, (1, 1) is index (0, 1) and (3, 2) is index (1, 3).
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("사원번호"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(grid.model()->index(1, 3).data().toString(), QStringLiteral("z"));
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("사원번호"));

    // Column 0 shows the row number until a screen writes its own label there.
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("2"));
    // A single space counts as a label, so a screen can blank out the row number. Clearing the
    // cell takes the label away, and the number shows again.
    grid.setText(0, 2, QStringLiteral(" "));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral(" "));
    grid.clearRange(0, 1, 3, 2);
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("2"));
    EXPECT_EQ(grid.text(1, 1), QString());

    // Cells outside the grid read empty and ignore writes.
    grid.setText(4, 1, QStringLiteral("x"));
    grid.setText(1, 3, QStringLiteral("x"));
    EXPECT_EQ(grid.text(4, 1), QString());
    EXPECT_EQ(grid.text(1, 3), QString());
    // Three data columns and the row-header column make four; the two rows do not include the
    // header row.
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(Grid, MaxRowsAndMaxColsGrowEmptyAndShrinkAway)
{
    auto grid = filledGrid(3, 5);
    // Shrinking drops the contents instead of hiding them, so rows 4 and 5 come back empty while
    // rows 1 to 3 keep their texts.
    grid->setMaxRows(3);
    grid->setMaxRows(5);
    EXPECT_EQ(columnTexts(*grid, 2),
              (QStringList{QStringLiteral("2,1"), QStringLiteral("2,2"), QStringLiteral("2,3"), QString(), QString()}));

    grid->setText(3, 0, QStringLiteral("old"));
    grid->setColWidth(3, 20);
    // Removing the column must also drop its header text and its set width, or the column grown in
    // its place would start with "old" and a width of 20.
    grid->setMaxCols(2);
    EXPECT_EQ(grid->text(3, 1), QString());
    grid->setMaxCols(3);
    EXPECT_EQ(grid->text(3, 0), QString());
    EXPECT_EQ(grid->text(3, 1), QString());
    EXPECT_EQ(grid->colWidth(3), 8) << "a regrown column starts with the default width";
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("2,1"));

    grid->setMaxRows(0);
    EXPECT_EQ(grid->maxRows(), 0);
    EXPECT_EQ(grid->text(2, 0), QString()) << "the header row stays";
}

TEST(Grid, InsertAndDeleteRowsMoveContentsAndSpans)
{
    auto grid = filledGrid(2, 4);
    // The four numbers are column, row, columns covered and rows covered, so this block starts at
    // (1, 3) and is two columns wide and one row high.
    grid->addSpan(1, 3, 2, 1);
    // Two empty rows go in before row 2. Old rows 2 to 4 become rows 4 to 6, and the block moves
    // with its row from 3 to 5.
    grid->insertRows(2, 2);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{QStringLiteral("1,1"), QString(), QString(), QStringLiteral("1,2"),
                                                  QStringLiteral("1,3"), QStringLiteral("1,4")}));
    EXPECT_EQ(grid->spans(), (std::vector<GridSpan>{{1, 5, 2, 1}}));

    // Takes out row 1 and the two empty rows after it, so rows 4 to 6 become 1 to 3 and the block
    // moves from row 5 to row 2.
    grid->deleteRows(1, 3);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{QStringLiteral("1,2"), QStringLiteral("1,3"), QStringLiteral("1,4")}));
    EXPECT_EQ(grid->spans(), (std::vector<GridSpan>{{1, 2, 2, 1}}));
    grid->deleteRows(2, 1);
    EXPECT_TRUE(grid->spans().empty()) << "a block whose row is deleted goes with it";
}

TEST(Grid, CheckCellsReadOneWhenTicked)
{
    auto grid = filledGrid(3, 3);
    grid->setColType(1, CellType::Check);
    // The texts written before the column became a check column read as unticked boxes.
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));

    struct Case {
        QString written;
        QString read;
    };
    // Only the text "1" ticks the box; an empty text and any other word tried here read back as
    // "0". The value of the cell is the number 0 or 1, not a text.
    for (const Case &c : {Case{QStringLiteral("1"), QStringLiteral("1")}, Case{QStringLiteral("0"), QStringLiteral("0")},
                          Case{QString(), QStringLiteral("0")}, Case{QStringLiteral("yes"), QStringLiteral("0")}}) {
        grid->setText(1, 2, c.written);
        EXPECT_EQ(grid->text(1, 2), c.read) << c.written.toStdString();
        EXPECT_EQ(grid->value(1, 2), QVariant(c.read.toInt()));
    }
    grid->setValue(1, 3, 1);
    EXPECT_TRUE(grid->isChecked(1, 3));
    // Changes the type of one cell only; the cell above it in the same column keeps its text.
    grid->setCellType(2, 2, CellType::Check);
    EXPECT_EQ(grid->text(2, 2), QStringLiteral("0"));
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("2,1"));
}

TEST(Grid, ClickTogglesAnUnlockedCheckOnlyInEditMode)
{
    auto grid = filledGrid(3, 3);
    grid->setColType(1, CellType::Check);
    grid->setLocked(1, 3, true);
    grid->show();
    Spy toggled(grid.get(), &Grid::checkToggled);
    Spy changed(grid.get(), &Grid::valueChanged);
    Spy clicked(grid.get(), &Grid::clickedAt);

    // A single click on an unlocked box does three things: it ticks the box, reports the change
    // with the new state, and is still reported as a plain click.
    click(*grid, 1, 2);
    EXPECT_EQ(grid->text(1, 2), QStringLiteral("1"));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled[0], (QVariantList{1, 2, true}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0], (QVariantList{1, 2}));

    click(*grid, 1, 3);
    EXPECT_EQ(grid->text(1, 3), QStringLiteral("0")) << "locked";

    // A read-only list toggles nothing itself; the screen toggles on the click it is told of.
    for (OperationMode mode : {OperationMode::ReadOnly, OperationMode::SingleRow, OperationMode::MultiRow}) {
        grid->setOperationMode(mode);
        click(*grid, 1, 1);
        EXPECT_EQ(grid->text(1, 1), QStringLiteral("0"));
    }
    EXPECT_EQ(toggled.count(), 1);
    // The click signal does not depend on the toggle: one click on the open box, one on the locked
    // box and one in each of the three modes make five, though only the first changed a tick.
    EXPECT_EQ(clicked.count(), 5);

    // The programme's own writes are not the user's.
    grid->setText(1, 1, QStringLiteral("1"));
    // The count is still the one from the first click, so a screen can write cells from its own
    // code without being told of a change by the user.
    EXPECT_EQ(changed.count(), 1);
}

TEST(Grid, NumberCellsFormatAndReadBackTheirValue)
{
    Grid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(1);
    grid.setColType(1, CellType::Number);
    struct Case {
        int decimals;
        bool separators;
        QString written;
        QString shown;
        QVariant value;
    };
    // The number of decimals rounds what is shown and not what is kept: "-12345.67" with one
    // decimal shows -12345.7 but its value stays -12345.67. Separators and outer spaces in the
    // written text are accepted. An empty text and one that is no number both give an empty cell
    // with an invalid value, not zero.
    const Case cases[] = {
        {0, true, QStringLiteral("1234567"), QStringLiteral("1,234,567"), 1234567.0},
        {2, true, QStringLiteral("1,234.5"), QStringLiteral("1,234.50"), 1234.5},
        {1, false, QStringLiteral(" -12345.67 "), QStringLiteral("-12345.7"), -12345.67},
        {0, true, QString(), QString(), QVariant()},
        {0, true, QStringLiteral("abc"), QString(), QVariant()},
    };
    for (const Case &c : cases) {
        grid.setColNumberFormat(1, c.decimals, c.separators);
        grid.setText(1, 1, c.written);
        EXPECT_EQ(grid.text(1, 1), c.shown) << c.written.toStdString();
        EXPECT_EQ(grid.value(1, 1), c.value) << c.written.toStdString();
    }
    grid.setValue(1, 1, 5000);
    // The last case left the column at no decimals with separators, which would show "5,000". The
    // one decimal set here for the cell alone gives "5,000.0".
    grid.setNumberFormat(1, 1, 1, true);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("5,000.0")) << "a cell's own format wins over its column's";
}

TEST(Grid, ComboCellsChooseAnEntryByTextOrIndex)
{
    Grid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setColType(1, CellType::Combo);
    grid.setColComboItems(1, {QStringLiteral("조식"), QStringLiteral("중식"), QStringLiteral("석식")});

    grid.setText(1, 1, QStringLiteral("중식"));
    // Entries count from 0, so the second of the three is 1, and the cell's value is that index
    // and not the text.
    EXPECT_EQ(grid.comboIndex(1, 1), 1);
    EXPECT_EQ(grid.value(1, 1), QVariant(1));
    grid.setComboIndex(1, 2, 2);
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("석식"));

    // A text that is not in the list leaves the cell without a choice: index -1 and an empty text.
    // An index past the end, such as 7 with three entries, is treated the same way and not cut
    // down to the last entry.
    grid.setText(1, 1, QStringLiteral("야식"));
    EXPECT_EQ(grid.comboIndex(1, 1), -1);
    EXPECT_EQ(grid.text(1, 1), QString());
    grid.setComboIndex(1, 2, 7);
    EXPECT_EQ(grid.comboIndex(1, 2), -1);

    // A cell's own list wins over its column's; a shorter list drops a choice beyond its end.
    grid.setComboIndex(1, 1, 2);
    // The cell had chosen index 2, which the new list of two entries does not reach, so the choice
    // is dropped. Row 2 still uses the column's three entries.
    grid.setComboItems(1, 1, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(grid.comboIndex(1, 1), -1);
    grid.setText(1, 1, QStringLiteral("B"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("B"));
    EXPECT_EQ(grid.comboItems(1, 2).size(), 3);

    // Entries given before the type leave the text alone until the cell becomes a combo cell.
    grid.setText(2, 1, QStringLiteral("석식"));
    grid.setComboItems(2, 1, {QStringLiteral("조식"), QStringLiteral("석식")});
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("석식"));
    // Becoming a combo cell looks the kept text up in the entries given earlier, where it stands
    // second, hence index 1. The order of the two calls therefore loses nothing.
    grid.setCellType(2, 1, CellType::Combo);
    EXPECT_EQ(grid.comboIndex(2, 1), 1);
}

TEST(Grid, UserChoosesAComboEntry)
{
    Grid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(1);
    grid.setColType(1, CellType::Combo);
    grid.setColComboItems(1, {QStringLiteral("조식"), QStringLiteral("중식")});
    grid.show();
    Spy chosen(&grid, &Grid::comboChosen);
    grid.setActiveCell(1, 1);
    static_cast<QAbstractItemView &>(grid).edit(grid.model()->index(0, 1));
    auto *combo = grid.viewport()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // Setting the index from code does not raise this signal, which Qt keeps for a choice made by
    // the user, so the test raises it itself.
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("중식"));
    ASSERT_EQ(chosen.count(), 1);
    // The arguments are column, row and index of the entry, in that order.
    EXPECT_EQ(chosen[0], (QVariantList{1, 1, 1}));
}

TEST(Grid, UserEditsOnlyUnlockedCellsInEditMode)
{
    auto grid = filledGrid(3, 2);
    // Sets up each level of locking: column 2 is locked as a whole, cell (3, 1) has its own lock,
    // and cell (3, 2) is unlocked explicitly, which is more than having no setting, as the lock on
    // the whole grid shows further down.
    grid->setColLocked(2, true);
    grid->setLocked(3, 1, true);
    grid->setLocked(3, 2, false);
    grid->setCellType(1, 2, CellType::Static);
    grid->show();
    Spy changed(grid.get(), &Grid::valueChanged);

    EXPECT_TRUE(typeInto(*grid, 1, 1, QStringLiteral("typed")));
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("typed"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0], (QVariantList{1, 1}));

    EXPECT_TRUE(typeInto(*grid, 3, 2, QStringLiteral("own lock off")));
    EXPECT_EQ(grid->text(3, 2), QStringLiteral("own lock off"));

    EXPECT_FALSE(typeInto(*grid, 2, 1, QStringLiteral("x"))) << "locked column";
    EXPECT_FALSE(typeInto(*grid, 3, 1, QStringLiteral("x"))) << "locked cell";
    EXPECT_FALSE(typeInto(*grid, 1, 2, QStringLiteral("x"))) << "static text";
    grid->setOperationMode(OperationMode::SingleRow);
    EXPECT_FALSE(typeInto(*grid, 1, 1, QStringLiteral("x"))) << "row selection";
    grid->setOperationMode(OperationMode::Normal);
    // Cell (1, 1) has no lock setting of its own and follows the grid. Cell (3, 2) was unlocked by
    // name, and that setting is stronger than the grid's.
    grid->setGridLocked(true);
    EXPECT_FALSE(typeInto(*grid, 1, 1, QStringLiteral("x"))) << "whole grid locked";
    EXPECT_TRUE(typeInto(*grid, 3, 2, QStringLiteral("still"))) << "a cell's own lock wins";
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("typed"));
}

TEST(Grid, KeysReachTheScreenAndEnterNamesTheActiveCell)
{
    auto grid = filledGrid(3, 3);
    grid->setOperationMode(OperationMode::SingleRow);
    grid->show();
    grid->setActiveCell(2, 3);
    Spy keys(grid.get(), &Grid::keyDown);
    Spy enter(grid.get(), &Grid::enterPressed);

    pressKey(grid.get(), Qt::Key_Return);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter[0], (QVariantList{2, 3}));
    // Enter raises the general key signal as well as its own, each once.
    EXPECT_EQ(keys.count(), 1);

    pressKey(grid.get(), Qt::Key_Up);
    EXPECT_EQ(grid->activeRow(), 2);

    // A handler that takes a key stops the grid's own move.
    QObject::connect(grid.get(), &Grid::keyDown, grid.get(), [&grid](int key) {
        if (key == Qt::Key_Up)
            grid->consumeKey();
    });
    pressKey(grid.get(), Qt::Key_Up);
    EXPECT_EQ(grid->activeRow(), 2);
    pressKey(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->activeRow(), 3);
}

// An edit grid whose cells stay in edit mode still tells the screen of Enter and the arrows,
// with the typed value already in the cell.
TEST(Grid, KeysInACellEditorReachTheScreenAfterTheValue)
{
    auto grid = filledGrid(3, 3);
    grid->setEditModePermanent(true);
    grid->show();
    Spy enter(grid.get(), &Grid::enterPressed);
    QString seen;
    QObject::connect(grid.get(), &Grid::keyDown, grid.get(), [&](int key) {
        // Reads the cell at the moment the key is reported and before the handler moves on, which
        // proves that the typed text was stored first.
        seen = grid->text(grid->activeCol(), grid->activeRow());
        if (key == Qt::Key_Return) {
            // Moves as an entry screen might, to the first column of the next row. Taking the key
            // afterwards keeps the grid from acting on Enter itself, so the active cell ends at
            // (1, 2) and the grid's own Enter signal is not raised.
            grid->setActiveCell(1, grid->activeRow() + 1);
            grid->consumeKey();
        }
    });
    // Looks the editor up afresh on each call, because moving to another cell opens another
    // editor. The cast of the null pointer gives both returns the same type, which a lambda
    // without a declared return type needs.
    const auto editor = [&] {
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return static_cast<QLineEdit *>(nullptr);
    };

    grid->setActiveCell(2, 1);
    ASSERT_NE(editor(), nullptr) << "the active cell opens for editing at once";
    editor()->setText(QStringLiteral("09:30"));
    pressKey(editor(), Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("09:30"));
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("09:30"));
    EXPECT_EQ(grid->activeRow(), 2);
    EXPECT_EQ(grid->activeCol(), 1);
    EXPECT_EQ(enter.count(), 0) << "the screen took Enter";

    ASSERT_NE(editor(), nullptr);
    editor()->setText(QStringLiteral("x"));
    // The handler does not take this key, so the grid stores the text in cell (1, 2) and then
    // makes its own move down to row 3.
    pressKey(editor(), Qt::Key_Down);
    EXPECT_EQ(grid->text(1, 2), QStringLiteral("x"));
    EXPECT_EQ(grid->activeRow(), 3);
}

TEST(Grid, SelectionFollowsTheOperationMode)
{
    auto grid = filledGrid(3, 4);
    grid->show();

    grid->setOperationMode(OperationMode::SingleRow);
    grid->setActiveCell(2, 3);
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{3}));
    // Names only the row, and the active column stays at 2.
    grid->setActiveRow(1);
    EXPECT_EQ(grid->activeCol(), 2);
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{1}));

    grid->setOperationMode(OperationMode::MultiRow);
    // This call comes from Qt and counts from 0, so it selects grid row 2. The model index in the
    // next call has row 3 and adds grid row 4.
    grid->selectRow(1);
    grid->selectionModel()->select(grid->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{2, 4}));

    // Leaving a selecting mode must drop the rows selected in it. The grid still has an active
    // cell in this mode, but selects no row for it.
    grid->setOperationMode(OperationMode::ReadOnly);
    EXPECT_TRUE(grid->selectedRows().empty());
    grid->setActiveCell(1, 2);
    EXPECT_EQ(grid->activeRow(), 2);
    grid->setActiveCell(1, 9);
    EXPECT_EQ(grid->activeRow(), 2) << "a row beyond the grid is not taken";
}

TEST(Grid, FocusSignalsCountTheCellEditorAsTheGrid)
{
    QWidget window;
    auto *grid = new Grid(&window);
    auto *other = new QLineEdit(&window);
    grid->setMaxCols(2);
    grid->setMaxRows(2);
    // Under a window manager the focus reaches a window only once it is active; it starts in
    // the other box.
    other->setFocus();
    platform::testing::showActive(&window);
    // The recorders are connected only after the window has been shown, so focus changes during
    // its activation are not counted.
    Spy got(grid, &Grid::gotFocus);
    Spy lost(grid, &Grid::lostFocus);

    other->setFocus();
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(got.count(), 1);
    EXPECT_TRUE(typeInto(*grid, 1, 1, QStringLiteral("x")));
    EXPECT_EQ(lost.count(), 0) << "the editor taking the focus is still the grid";
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);
    // The count of one also shows that the focus coming back from the closed editor was not
    // reported as the grid gaining it again.
    EXPECT_EQ(got.count(), 1);
}

TEST(Grid, DoubleClickReportsColumnAndRow)
{
    auto grid = filledGrid(3, 3);
    grid->setOperationMode(OperationMode::SingleRow);
    grid->show();
    Spy doubled(grid.get(), &Grid::doubleClickedAt);
    click(*grid, 3, 2, true);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0], (QVariantList{3, 2}));
}

TEST(Grid, ColumnWidthsAreCharactersOfTheGridFont)
{
    Grid grid;
    grid.setMaxCols(3);
    grid.setColWidth(1, 10);
    grid.setColWidth(2, 15.1);
    grid.setColWidth(3, 0);
    // The width reads back exactly as it was set, which it could not do if it were worked out
    // again from whole pixels.
    EXPECT_EQ(grid.colWidth(2), 15.1);
    // A width of 0 hides the column, and both the view's own query and the grid's agree on that.
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_TRUE(grid.isColHidden(3));

    grid.setFontSize(8);
    const int small = grid.columnWidth(1);
    grid.setFontSize(16);
    const int large = grid.columnWidth(1);
    EXPECT_GT(large, small + 40) << "ten characters of a font twice as large";
    EXPECT_EQ(grid.colWidth(1), 10) << "the unit width does not change with the font";
    const double zero = QFontMetricsF(grid.font()).horizontalAdvance(QLatin1Char('0'));
    // Ten characters should be about ten times the width of the digit 0 in the grid's font; six
    // pixels are allowed for rounding and margins.
    EXPECT_NEAR(grid.columnWidth(1), 10 * zero, 6);

    // A column dragged by the user keeps its new width in characters.
    grid.horizontalHeader()->resizeSection(1, grid.columnWidth(1) * 2);
    // Doubling the pixels of a column of ten characters should read as about twenty. One character
    // of slack covers the rounding to whole pixels.
    EXPECT_NEAR(grid.colWidth(1), 20, 1);

    grid.setColHidden(2, true);
    EXPECT_TRUE(grid.isColumnHidden(2));
    // Hiding by this call keeps the set width for later, unlike setting the width to 0, where the
    // width itself is what hides the column.
    EXPECT_EQ(grid.colWidth(2), 15.1);
    grid.setColHidden(2, false);
    EXPECT_FALSE(grid.isColumnHidden(2));
}

TEST(Grid, ColumnsWidenToShowTheirWidestCellWhole)
{
    const auto fits = &platform::testing::showsWhole;
    const QString figure = QStringLiteral("63,602,240");
    struct Case {
        const char *how;
        std::function<void(Grid &)> fill;
    };
    const Case cases[] = {
        {"a text in a total row", [&](Grid &g) { g.setText(2, 3, figure); }},
        {"a number cell with separators", [](Grid &g) {
             g.setColType(2, CellType::Number);
             g.setColNumberFormat(2, 0, true);
             g.setValue(2, 3, 63602240.0);
         }},
        {"rows filled at once", [&](Grid &g) { g.setRows({{}, {}, {QString(), figure}}); }},
        {"drawing held off while filling", [&](Grid &g) {
             // With drawing held off the text arrives while the view is not updated, so the column
             // has to be widened by the time drawing is on again.
             g.setRedraw(false);
             g.setText(2, 3, figure);
             g.setRedraw(true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Grid grid;
        grid.setMaxCols(3);
        grid.setMaxRows(3);
        for (int col = 1; col <= 3; ++col)
            grid.setColWidth(col, 7);
        // Seven characters in pixels. The figure has ten, so the column must grow to show it, and
        // this number is what it must return to afterwards.
        const int set = grid.columnWidth(2);
        ASSERT_FALSE(fits(grid, 2, figure)) << "the set width alone cuts the figure";
        c.fill(grid);
        EXPECT_EQ(grid.text(2, 3), figure);
        EXPECT_TRUE(fits(grid, 2, figure));
        // Two widths are kept apart: the one set in characters stays 7, while the pixel width on
        // screen follows the contents.
        EXPECT_EQ(grid.colWidth(2), 7) << "the set width stays as it was set";
        EXPECT_EQ(grid.columnWidth(1), set) << "a column of short texts keeps its set width";
        // Emptied and filled with short texts, the column goes back to its set width, never below.
        grid.setMaxRows(0);
        // The rows are taken away and grown again to drop the wide figure; the short text written
        // next must not leave the column at the width the figure needed.
        grid.setMaxRows(3);
        grid.setText(2, 1, QStringLiteral("1"));
        EXPECT_EQ(grid.columnWidth(2), set);
    }

    // Row headers widen column 0 too; column headers, hidden columns and ticks do not widen theirs.
    Grid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setColWidth(1, 3);
    grid.setColWidth(3, 0);
    grid.setColType(2, CellType::Check);
    // Taken before the box is ticked, to show that the "1" behind a tick does not count as a text
    // to make room for.
    const int tick = grid.columnWidth(2);
    grid.setText(0, 1, figure);
    grid.setText(1, 0, QStringLiteral("아주 긴 열 제목입니다"));
    grid.setText(3, 1, figure);
    grid.setText(2, 1, QStringLiteral("1"));
    EXPECT_TRUE(fits(grid, 0, figure));
    EXPECT_FALSE(fits(grid, 1, QStringLiteral("아주 긴 열 제목입니다")));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_EQ(grid.columnWidth(2), tick);
    // A row deleted takes its width with it.
    grid.setText(1, 2, figure);
    EXPECT_TRUE(fits(grid, 1, figure));
    grid.deleteRows(2);
    EXPECT_FALSE(fits(grid, 1, figure));
}

TEST(Grid, RowNumbersShowWholeHoweverTheRowsAreAdded)
{
    struct Case {
        const char *how;
        std::function<void(Grid &)> fill;
    };
    const Case cases[] = {
        {"all at once", [](Grid &g) { g.setMaxRows(1020); }},
        {"one by one", [](Grid &g) {
             for (int r = 1; r <= 1020; ++r) {
                 // Growing one row at a time takes the numbers from one digit to four in steps, so
                 // the width has to be looked at again as rows are added and not only on the first
                 // fill.
                 g.setMaxRows(r);
                 g.setText(1, r, QString::number(r));
             }
         }},
        {"inserted", [](Grid &g) {
             g.setMaxRows(20);
             // Twenty rows and a thousand inserted ones make 1020, the same last number as in the
             // other two cases.
             g.insertRows(5, 1000);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Grid grid;
        grid.setMaxCols(1);
        // Three characters are set for a number of four digits, so the column must widen itself,
        // while its set width still reads 3 at the end.
        grid.setColWidth(0, 3);
        c.fill(grid);
        EXPECT_EQ(grid.text(0, 1020), QStringLiteral("1020"));
        EXPECT_TRUE(platform::testing::showsWhole(grid, 0, QStringLiteral("1020")));
        EXPECT_EQ(grid.colWidth(0), 3);
    }
}

TEST(Grid, RowHeightsAndTheHeaderRow)
{
    auto grid = filledGrid(2, 3);
    grid->setRowHeight(0, 13);
    grid->setRowHeight(2, 1);
    grid->setRowHeight(3, 0);
    EXPECT_EQ(grid->rowHeight(0), 13);
    EXPECT_EQ(grid->rowHeight(2), 1);
    EXPECT_EQ(grid->rowHeight(1), 13) << "the default height";
    EXPECT_TRUE(grid->isRowHidden(3));
    EXPECT_FALSE(grid->isRowHidden(2));
    // The view's own call counts from 0 and gives pixels: its row 0 is grid row 1 at the default
    // height, and its row 1 is grid row 2 at height 1.
    EXPECT_GT(grid->QTableView::rowHeight(0), grid->QTableView::rowHeight(1));

    // Row 0 is the view's horizontal header and no row of the model, so a height of 0 has to hide
    // the header widget, and a height above 0 has to show it again.
    grid->setRowHeight(0, 0);
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_TRUE(grid->horizontalHeader()->isHidden());
    grid->setRowHeight(0, 13);
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());

    // Heights travel with their rows.
    grid->insertRows(1);
    EXPECT_EQ(grid->rowHeight(3), 1);
    EXPECT_TRUE(grid->isRowHidden(4));
}

TEST(Grid, RowBackColourShadesEveryDataCellOfTheRow)
{
    auto grid = filledGrid(4, 3);
    const QColor shade(240, 240, 240);
    grid->setRowBackColor(2, shade);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(grid->backColor(c, 2), shade) << c;
    EXPECT_NE(grid->backColor(0, 2), shade) << "the row-header column keeps its look";
    EXPECT_EQ(grid->backColor(1, 1), QColor(Qt::white));
    grid->setRowBackColor(2, Qt::white);
    EXPECT_EQ(grid->backColor(3, 2), QColor(Qt::white));

    grid->setForeColor(3, 1, Qt::blue);
    EXPECT_EQ(grid->foreColor(3, 1), QColor(Qt::blue));
    // The header row takes a text colour too, and the view finds it in the model's header data.
    grid->setForeColor(2, 0, Qt::red);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red));
}

// A row style colours the rows that name it as cell colours would, in the view, for printing
// and after a sort; a cell's own colour wins, and rows filled afresh start without a style.
TEST(Grid, RowStylesColourTheirRowsUnlessACellHasItsOwnColour)
{
    auto grid = filledGrid(4, 3);
    const QColor shade(240, 240, 240);
    const QColor plainText = grid->foreColor(1, 1);
    Grid::RowStyle total;
    total.foreColors = {{3, Qt::red}, {4, Qt::red}};
    total.backColor = shade;
    // This style names only column 2 and has an invalid background colour, which means that the
    // rows using it keep the plain white.
    const int late = grid->addRowStyle({{{2, Qt::blue}}, QColor()});
    const int sum = grid->addRowStyle(total);
    EXPECT_NE(late, sum);
    // The texts run c, b, a so that sorting swaps rows 1 and 3 and leaves row 2 in place; the
    // styles must then be found on the swapped rows.
    grid->setText(1, 1, QStringLiteral("c"));
    grid->setText(1, 2, QStringLiteral("b"));
    grid->setText(1, 3, QStringLiteral("a"));
    grid->setRowStyle(1, late);
    grid->setRowStyle(3, sum);
    // The style colours column 4 red as well, so this green shows that the cell's own colour wins.
    grid->setForeColor(4, 3, Qt::green);

    struct Case {
        int col, row;
        QColor fore, back;
    };
    // The rows are parameters because the same expectations are checked before and after the sort,
    // when the styled rows stand elsewhere. Each cell is read twice, from the grid and from its
    // snapshot, so screen and print cannot drift apart.
    const auto check = [&](const char *when, int lateRow, int sumRow, int plainRow) {
        for (const Case &c : {Case{2, lateRow, Qt::blue, Qt::white}, Case{3, lateRow, plainText, Qt::white},
                              Case{1, sumRow, plainText, shade}, Case{3, sumRow, Qt::red, shade},
                              Case{4, sumRow, Qt::green, shade}, Case{2, plainRow, plainText, Qt::white}}) {
            EXPECT_EQ(grid->foreColor(c.col, c.row), c.fore) << when << " " << c.col << "," << c.row;
            EXPECT_EQ(grid->backColor(c.col, c.row), c.back) << when << " " << c.col << "," << c.row;
            const GridSnapshot shot = grid->snapshot();
            // A snapshot lists rows from 0 and holds only the shown columns, so the column number
            // must be turned into a position first.
            const auto &cell = shot.rows[size_t(c.row - 1)].cells[size_t(shot.columnIndex(c.col))];
            EXPECT_EQ(cell.fore, c.fore) << when << " printed " << c.col << "," << c.row;
            EXPECT_EQ(cell.back, c.back) << when << " printed " << c.col << "," << c.row;
        }
        EXPECT_EQ(grid->model()->data(grid->model()->index(sumRow - 1, 3), Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::red)) << when << ": the view paints the style";
        EXPECT_NE(grid->backColor(0, sumRow), shade) << when << ": the row-header column keeps its look";
    };
    check("as set", 1, 3, 2);
    grid->setSortOnHeaderClick(true);
    emit grid->horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(grid->text(1, 1), QStringLiteral("a"));
    // The row with the blue text went from 1 to 3 and the shaded row from 3 to 1, each taking its
    // style along.
    check("sorted", 3, 1, 2);

    grid->setRows({{QStringLiteral("x")}, {QStringLiteral("y")}, {QStringLiteral("z")}});
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid->backColor(1, r), QColor(Qt::white)) << r;
        EXPECT_EQ(grid->foreColor(2, r), plainText) << r;
    }
}

TEST(Grid, ColumnMergeJoinsEqualNeighbours)
{
    Grid grid;
    grid.setMaxCols(2);
    const QStringList texts{QStringLiteral("1월"), QStringLiteral("1월"), QStringLiteral("1월"), QString(),
                            QString(),           QStringLiteral("2월"), QStringLiteral("3월"), QStringLiteral("3월")};
    grid.setMaxRows(int(texts.size()));
    for (int r = 1; r <= texts.size(); ++r)
        grid.setText(1, r, texts[r - 1]);
    grid.setText(2, 1, QStringLiteral("x"));
    grid.setText(2, 2, QStringLiteral("x"));
    EXPECT_TRUE(grid.spans().empty());

    grid.setColMerge(1, true);
    // Empty cells never merge, and column 2 was not asked to.
    EXPECT_EQ(grid.spans(), (std::vector<GridSpan>{{1, 1, 1, 3}, {1, 7, 1, 2}}));
    // The grid's own list of blocks is current at once, but the view is given its spans only when
    // events are processed.
    QApplication::processEvents();
    EXPECT_EQ(grid.rowSpan(0, 1), 3);
    EXPECT_EQ(grid.rowSpan(6, 1), 2);

    // The new text in the middle parts rows 1 and 3. They are still equal but no longer
    // neighbours, so that block goes and only rows 7 and 8 stay joined.
    grid.setText(1, 2, QStringLiteral("다른"));
    QApplication::processEvents();
    EXPECT_EQ(grid.spans(), (std::vector<GridSpan>{{1, 7, 1, 2}}));
    EXPECT_EQ(grid.rowSpan(0, 1), 1);

    // An explicit block wins over a merge it overlaps.
    grid.addSpan(1, 8, 2, 1);
    // The block set by hand covers (1, 8) and so touches the joined rows 7 and 8. The whole merge
    // gives way, not just the shared row, and it returns once the block is removed.
    EXPECT_EQ(grid.spans(), (std::vector<GridSpan>{{1, 8, 2, 1}}));
    grid.removeSpan(1, 8);
    EXPECT_EQ(grid.spans(), (std::vector<GridSpan>{{1, 7, 1, 2}}));
}

// The runs of adjacent pixel rows in which a column shows ink (text) on screen: what the window
// system holds, so pixels a scroll moved count as well as those painted anew.
static int inkRuns(Grid &grid, int col)
{
    QApplication::processEvents();
    // The grab takes the whole window, so the viewport's place in it is needed to cut out the
    // cells without headers and scroll bars.
    const QRect area(grid.viewport()->mapTo(grid.window(), QPoint(0, 0)), grid.viewport()->size());
    const QImage image = grid.screen()->grabWindow(grid.window()->winId()).copy(area).toImage();
    // Three pixels are left out on either side, so the lines at the column's edges are not taken
    // for text.
    const int x1 = grid.columnViewportPosition(col) + 3;
    const int x2 = x1 + grid.columnWidth(col) - 6;
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = x1; x < x2 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 100;
        // Counts a run at its first inked row only: rows without, with, with, without and with ink
        // give two runs. A text drawn twice at different heights therefore counts as two.
        runs += ink && !inRun;
        inRun = ink;
    }
    return runs;
}

TEST(Grid, AMergedCellTallerThanTheViewShowsItsTextOnScreenOnce)
{
    Grid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(300);
    for (int r = 1; r <= 300; ++r) {
        grid.setText(1, r, QStringLiteral("관리부"));
        grid.setText(2, r, QString::number(r));
    }
    grid.setColMerge(1, true);
    // The view is far lower than 300 rows, so at each scroll position only part of the merged
    // block can be seen.
    grid.resize(300, 240);
    grid.show();
    // The pixels are read from the screen, so the window has to be exposed before the first count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_EQ(grid.rowSpan(0, 1), 300);
    EXPECT_EQ(inkRuns(grid, 1), 1) << "at the top";
    // Scrolled a row at a time (the view moves the pixels it keeps), then far.
    const int middle = grid.verticalScrollBar()->maximum() / 2;
    for (const int value : {1, 2, 3, middle, middle + 1, grid.verticalScrollBar()->maximum()}) {
        grid.verticalScrollBar()->setValue(value);
        QApplication::processEvents();
        EXPECT_EQ(inkRuns(grid, 1), 1) << "scrolled to " << value;
    }
    // The column with a number in each row must give several runs, which also shows that the count
    // can tell separate texts apart.
    EXPECT_GT(inkRuns(grid, 2), 3) << "the plain cells beside it draw as before";
}

TEST(Grid, RedrawOffKeepsContentsAndDefersTheSpans)
{
    auto grid = filledGrid(3, 2);
    grid->show();
    grid->setColMerge(2, true);
    grid->setRedraw(false);
    EXPECT_FALSE(grid->updatesEnabled());
    grid->setMaxRows(4);
    grid->setText(2, 3, QStringLiteral("same"));
    grid->setText(2, 4, QStringLiteral("same"));
    grid->setRowBackColor(4, QColor(210, 210, 210));
    EXPECT_EQ(grid->text(2, 4), QStringLiteral("same")) << "contents read back while drawing is off";
    QApplication::processEvents();
    // View row 2 is grid row 3, the upper of the two equal cells. It still spans one row even
    // after events have run, because drawing is off.
    EXPECT_EQ(grid->rowSpan(2, 2), 1) << "spans wait for drawing";

    grid->setRedraw(true);
    EXPECT_TRUE(grid->updatesEnabled());
    // No events are processed in between: turning drawing on applies the waiting spans before the
    // call returns.
    EXPECT_EQ(grid->rowSpan(2, 2), 2);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{QStringLiteral("1,1"), QStringLiteral("1,2"), QString(), QString()}));
    EXPECT_EQ(grid->backColor(3, 4), QColor(210, 210, 210));
}

// A list fills in one step: the rows replace everything before them, cells included.
TEST(Grid, SetRowsReplacesTheRowsAndKeepsTheColumns)
{
    auto grid = filledGrid(3, 4);
    grid->setColWidth(2, 12);
    grid->setColType(3, CellType::Number);
    grid->setColNumberFormat(3, 0, true);
    grid->setColMerge(1, true);
    grid->setBackColor(2, 1, Qt::red);
    grid->setText(0, 1, QStringLiteral("*"));
    grid->addSpan(1, 3, 2, 1);

    // Each inner list starts at column 1. The first has a fourth text for a grid of three columns,
    // the second stops short and the third is empty; the cells left out become empty.
    grid->setRows({{QStringLiteral("관리부"), QStringLiteral("김철수"), QStringLiteral("1200"), QStringLiteral("surplus")},
                   {QStringLiteral("관리부"), QStringLiteral("이영희")},
                   {}});
    EXPECT_EQ(grid->maxRows(), 3);
    EXPECT_EQ(grid->maxCols(), 3);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{QStringLiteral("관리부"), QStringLiteral("관리부"), QString()}));
    EXPECT_EQ(columnTexts(*grid, 2), (QStringList{QStringLiteral("김철수"), QStringLiteral("이영희"), QString()}));
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("1,200")) << "a number column reads its texts as numbers";
    EXPECT_EQ(grid->value(3, 1).toDouble(), 1200.0);
    // A number left out reads as no value and not as zero.
    EXPECT_FALSE(grid->value(3, 2).isValid());
    EXPECT_EQ(grid->text(4, 1), QString()) << "texts beyond the last column are dropped";
    EXPECT_EQ(grid->backColor(2, 1), QColor(Qt::white)) << "the old rows' colours go with them";
    EXPECT_EQ(grid->text(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->colWidth(2), 12);
    EXPECT_EQ(grid->rowHeight(2), grid->rowHeight(0));
    // The block set by hand at row 3 went with the old rows. Rows 1 and 2 carry the same
    // department and join again, because merging is a setting of the column and columns are kept.
    EXPECT_EQ(grid->spans(), (std::vector<GridSpan>{{1, 1, 1, 2}})) << "only the merged neighbours remain";

    // Cells of the new rows take single changes as before, and an empty list empties the grid.
    grid->setText(2, 3, QStringLiteral("박민수"));
    EXPECT_EQ(grid->text(2, 3), QStringLiteral("박민수"));
    grid->setRows({});
    EXPECT_EQ(grid->maxRows(), 0);
}

// A long list's old rows are freed away from the window thread: the new rows show at once, and
// a text still held from the old list stays whole.
TEST(Grid, ALongListReplacedByAnotherShowsOnlyTheNewRows)
{
    Grid grid;
    grid.setMaxCols(2);
    const auto list = [](const QString &prefix, int count) {
        std::vector<std::vector<QString>> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({prefix + QString::number(i), QStringLiteral("%1명").arg(i)});
        return rows;
    };
    grid.setRows(list(QStringLiteral("a"), 5000));
    const QString kept = grid.text(1, 4000);
    for (const int count : {3000, 1200, 0}) {
        // The row count is part of each text, so a row left over from an earlier list would be
        // recognised: the last row of the first new list reads "n3000-3000".
        grid.setRows(list(QStringLiteral("n%1-").arg(count), count));
        ASSERT_EQ(grid.maxRows(), count);
        EXPECT_EQ(grid.model()->rowCount(), count);
        if (count > 0) {
            EXPECT_EQ(grid.text(1, count), QStringLiteral("n%1-%1").arg(count));
            EXPECT_EQ(grid.text(2, 1), QStringLiteral("1명"));
        }
    }
    // Waits until the shared thread pool is idle, so that work still running there cannot touch
    // the held text after it has been compared.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(kept, QStringLiteral("a4000"));
}

// A whole list goes in one model reset, never row by row: the view and a screen reader's cells
// then let the old rows go at once. The few rows a person adds or deletes stay inserts and
// removals, so the view keeps its current cell where they leave it.
TEST(Grid, AWholeListGoesInOneResetAndAFewRowsOneByOne)
{
    struct Case {
        const char *name;
        std::function<void(Grid &)> change;
        int resets;
        int removals;
        int insertions;
        int rowsAfter;
    };
    // The numbers count signals and not rows: cutting five rows to three is one removal. Deleting
    // rows 1 to 5 covers the whole list and so counts as a reset. Filling anew is one reset and
    // one insertion of both rows, while growing row by row gives one insertion for each of the
    // three rows.
    const Case cases[] = {
        {"emptied", [](Grid &g) { g.setMaxRows(0); }, 1, 0, 0, 0},
        {"every row deleted", [](Grid &g) { g.deleteRows(1, 5); }, 1, 0, 0, 0},
        {"filled anew", [](Grid &g) { g.setRows({{QStringLiteral("a")}, {QStringLiteral("b")}}); }, 1, 0, 1, 2},
        {"an empty list", [](Grid &g) { g.setRows({}); }, 1, 0, 0, 0},
        {"emptied and filled row by row", [](Grid &g) {
             g.setMaxRows(0);
             for (int r = 1; r <= 3; ++r)
                 g.setMaxRows(r);
         }, 1, 0, 3, 3},
        {"a row deleted", [](Grid &g) { g.deleteRows(2); }, 0, 1, 0, 4},
        {"rows set to fewer", [](Grid &g) { g.setMaxRows(3); }, 0, 1, 0, 3},
        {"a row added", [](Grid &g) { g.insertRows(2); }, 0, 0, 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = filledGrid(2, 5);
        // Row 1 is left alone by each case without a reset, as they delete or add at row 2 or cut
        // off rows 4 and 5, so the current cell must still be there afterwards.
        grid->setActiveCell(1, 1);
        int resets = 0;
        int removals = 0;
        int insertions = 0;
        QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(grid->model(), &QAbstractItemModel::rowsRemoved, [&] { ++removals; });
        QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
        c.change(*grid);
        EXPECT_EQ(resets, c.resets);
        EXPECT_EQ(removals, c.removals);
        EXPECT_EQ(insertions, c.insertions);
        EXPECT_EQ(grid->maxRows(), c.rowsAfter);
        if (c.resets == 0) {
            EXPECT_EQ(grid->activeRow(), 1) << "a few rows changed keep the current cell";
        }
    }
}

// The list that replaces another is laid out as a new one: its rows shown at the default
// height, no merged block left over, the columns as they were set; and it is used as one
// (current cell, sort, tick column).
TEST(Grid, AReplacedListBehavesAsANewOne)
{
    // Column 1 holds the tick box, so each row starts with an empty text and its key goes to
    // column 2.
    const auto rows = [](const QStringList &keys) {
        std::vector<std::vector<QString>> list;
        for (const QString &key : keys)
            list.push_back({QString(), key});
        return list;
    };
    struct Case {
        const char *how;
        std::function<void(Grid &, const std::vector<std::vector<QString>> &)> replace;
    };
    const Case cases[] = {
        {"all at once", [](Grid &g, const std::vector<std::vector<QString>> &list) { g.setRows(list); }},
        {"emptied, then row by row", [](Grid &g, const std::vector<std::vector<QString>> &list) {
             g.setMaxRows(0);
             for (const auto &texts : list) {
                 const int row = g.maxRows() + 1;
                 g.setMaxRows(row);
                 g.setText(2, row, texts[1]);
             }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Grid grid;
        grid.resize(400, 300);
        grid.setMaxCols(2);
        grid.setColType(1, CellType::Check);
        grid.setColWidth(2, 15);
        grid.setOperationMode(OperationMode::SingleRow);
        grid.setSortOnHeaderClick(true);
        QCheckBox all;
        platform::ui::installTickColumn(&grid, &all);
        grid.show();
        grid.setRows(rows({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b")}));
        // Gives the old list everything that must not pass to the new one: a hidden row, a tall
        // row, a block and a current cell.
        grid.setRowHidden(2, true);
        grid.setRowHeight(3, 30);
        grid.addSpan(2, 3, 1, 2);
        grid.setActiveCell(2, 4);
        QApplication::processEvents();
        // Makes sure that the view really showed the block, or finding a single row there later
        // would prove nothing.
        ASSERT_EQ(grid.rowSpan(2, 2), 2);

        c.replace(grid, rows({QStringLiteral("z"), QStringLiteral("x"), QStringLiteral("y")}));
        QApplication::processEvents();
        // Rows count from 1, so 0 means that no cell is current.
        EXPECT_EQ(grid.activeRow(), 0) << "the old list's current cell goes with it";
        for (int r = 1; r <= 3; ++r) {
            EXPECT_FALSE(grid.isRowHidden(r)) << r;
            EXPECT_EQ(grid.QTableView::rowHeight(r - 1), grid.QTableView::rowHeight(0)) << r;
        }
        EXPECT_EQ(grid.rowSpan(2, 2), 1);
        EXPECT_EQ(grid.colWidth(2), 15);

        grid.setActiveCell(2, 1);
        emit grid.horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(columnTexts(grid, 2), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
        // The keys z, x, y become x, y, z, so the current row with z moves from 1 to 3.
        EXPECT_EQ(grid.activeRow(), 3) << "the current cell follows its row";

        // The click lands on the text in column 2, yet it ticks the box in column 1 of that row.
        platform::testing::clickCell(&grid, 2, 2);
        EXPECT_TRUE(grid.isChecked(1, 2));
        platform::ui::tickAll(&grid, true);
        // After ticking all rows, the first click unticks row 2 and the second ticks it again.
        // Every row is then ticked, and the box outside the grid must show it.
        platform::testing::clickCell(&grid, 2, 2);
        platform::testing::clickCell(&grid, 2, 2);
        EXPECT_TRUE(all.isChecked()) << "the box follows the new list's ticks";
    }
}

// Qt finds every index held into the model (the current cell, the selection, one for each cell a
// screen reader has read) in a hash of the index, and looks each one up again whenever rows are
// added, deleted or sorted. The cells of a wide list must each find their own place there, or
// every such change costs the square of the cells read.
TEST(Grid, TheCellsOfAWideListSpreadOverAHash)
{
    Grid grid;
    // Seventeen columns and the row-header column make 18 model columns, and with 2000 rows that
    // is 36,000 indexes.
    grid.setMaxCols(17);
    grid.setMaxRows(2000);
    QHash<CountedIndex, int> held;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            held.insert({grid.model()->index(r, c)}, r * 100 + c);
    ASSERT_EQ(held.size(), 2000 * 18);
    // The insertions compared keys too; only the lookups below are to be counted.
    CountedIndex::compares = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            ASSERT_EQ(held.value({grid.model()->index(r, c)}), r * 100 + c);
    // A cell that is found costs at least one comparison, so an average below three means that few
    // others had to be passed on the way.
    EXPECT_LT(double(CountedIndex::compares) / double(held.size()), 3.0) << "cells compared per cell found";
}

TEST(Grid, HeaderClickSortsRowsWhenAsked)
{
    Grid grid;
    grid.setMaxCols(2);
    grid.setMaxRows(4);
    // Chosen so that sorting as text would show: it would put "1,200" first and "9" last. Sorted
    // as numbers, with the separator ignored, the order is 9, 10, 100, 1,200.
    const QStringList numbers{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("1,200"), QStringLiteral("100")};
    for (int r = 1; r <= 4; ++r) {
        grid.setText(1, r, numbers[r - 1]);
        grid.setText(2, r, QStringLiteral("n") + numbers[r - 1]);
    }
    Spy clicked(&grid, &Grid::clickedAt);
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(columnTexts(grid, 1), numbers) << "lists sort only when the screen asks";
    ASSERT_EQ(clicked.count(), 1);
    // A click on a column header is reported as a click on row 0 of that column, whether or not
    // the grid sorts.
    EXPECT_EQ(clicked[0], (QVariantList{1, 0}));

    grid.setSortOnHeaderClick(true);
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100"),
                                                 QStringLiteral("1,200")}));
    EXPECT_EQ(columnTexts(grid, 2), (QStringList{QStringLiteral("n9"), QStringLiteral("n10"), QStringLiteral("n100"),
                                                 QStringLiteral("n1,200")}));
    // Row numbers belong to the position and not to the row's contents, so the first row still
    // reads 1 after sorting.
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("1"));
    emit grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("1,200")) << "a second click reverses";
}

// What printing and export read: the shown columns, every row, alignments, colours, spans.
TEST(Grid, SnapshotReadsBackWhatTheGridShows)
{
    Grid grid;
    grid.setMaxCols(5);
    grid.setMaxRows(3);
    grid.setDefaultAlignment(Qt::AlignCenter);
    const QStringList headers{QStringLiteral(" "), QStringLiteral("CK"), QStringLiteral("사원번호"), QString(),
                              QStringLiteral("사원이름"), QStringLiteral(" ")};
    // Column 3 gets a width of 0 and is hidden by it, while column 0 is hidden by its own call
    // further down; the snapshot must leave out both.
    const double widths[] = {3, 3, 8, 0, 10, 2};
    for (int c = 0; c <= 5; ++c) {
        grid.setText(c, 0, headers[c]);
        grid.setColWidth(c, widths[c]);
    }
    grid.setColHidden(0, true);
    grid.setColType(1, CellType::Check);
    grid.setColAlignment(5, Qt::AlignLeft | Qt::AlignVCenter);
    for (int r = 1; r <= 3; ++r) {
        grid.setText(2, r, QString::number(100 + r));
        grid.setText(3, r, QStringLiteral("hidden"));
        grid.setText(4, r, QStringLiteral("이름%1").arg(r));
    }
    grid.setChecked(1, 2, true);
    grid.setRowBackColor(2, QColor(240, 240, 240));
    grid.setForeColor(4, 3, Qt::blue);
    grid.setAlignment(4, 3, Qt::AlignRight | Qt::AlignVCenter);
    grid.setRowHidden(3, true);
    grid.setRowHeight(1, 1);
    grid.setText(0, 3, QStringLiteral("K"));
    grid.addSpan(4, 1, 2, 1);

    const GridSnapshot snap = grid.snapshot();
    EXPECT_EQ(snap.maxCols, 5);
    EXPECT_EQ(snap.maxRows, 3);
    EXPECT_EQ(snap.headerHeight, 13);
    EXPECT_DOUBLE_EQ(snap.fontSize, grid.fontSize());

    struct ExpectedColumn {
        int col;
        QString header;
        double width;
        Qt::Alignment alignment;
    };
    const ExpectedColumn columns[] = {
        {1, QStringLiteral("CK"), 3, Qt::AlignCenter},
        {2, QStringLiteral("사원번호"), 8, Qt::AlignCenter},
        {4, QStringLiteral("사원이름"), 10, Qt::AlignCenter},
        {5, QStringLiteral(" "), 2, Qt::AlignLeft | Qt::AlignVCenter},
    };
    // Stops here on a wrong number of columns, because the loop below indexes both lists together.
    ASSERT_EQ(snap.columns.size(), std::size(columns));
    for (size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(snap.columns[i].col, columns[i].col) << i;
        EXPECT_EQ(snap.columns[i].header, columns[i].header) << i;
        EXPECT_EQ(snap.columns[i].width, columns[i].width) << i;
        EXPECT_EQ(snap.columns[i].alignment, columns[i].alignment) << i;
    }
    // Columns 1, 2, 4 and 5 are shown, so column 4 stands at position 2. Hidden columns have no
    // position and give -1.
    EXPECT_EQ(snap.columnIndex(4), 2);
    EXPECT_EQ(snap.columnIndex(3), -1);
    EXPECT_EQ(snap.columnIndex(0), -1);

    ASSERT_EQ(snap.rows.size(), 3u);
    const auto texts = [&](int r) {
        QStringList t;
        for (const GridSnapshot::Cell &cell : snap.rows[r].cells)
            t << cell.text;
        return t;
    };
    EXPECT_EQ(texts(0), (QStringList{QStringLiteral("0"), QStringLiteral("101"), QStringLiteral("이름1"), QString()}));
    EXPECT_EQ(texts(1), (QStringList{QStringLiteral("1"), QStringLiteral("102"), QStringLiteral("이름2"), QString()}));
    EXPECT_EQ(snap.rows[0].height, 1);
    // The row header is still delivered although its column is hidden: the row number here, and
    // the label K on the third row.
    EXPECT_EQ(snap.rows[0].header, QStringLiteral("1"));
    EXPECT_EQ(snap.rows[2].header, QStringLiteral("K"));
    EXPECT_TRUE(snap.rows[2].hidden) << "hidden rows are kept and marked";
    // Position 3 is column 5, the last one shown, which the shading of the whole row has to reach.
    EXPECT_EQ(snap.rows[1].cells[3].back, QColor(240, 240, 240));
    EXPECT_EQ(snap.rows[0].cells[3].back, QColor(Qt::white));
    EXPECT_EQ(snap.rows[2].cells[2].fore, QColor(Qt::blue));
    EXPECT_EQ(snap.rows[2].cells[2].alignment, Qt::AlignRight | Qt::AlignVCenter);
    // Blocks keep the grid's own column and row numbers, so a reader has to convert them to
    // positions in the shown columns.
    EXPECT_EQ(snap.spans, (std::vector<GridSpan>{{4, 1, 2, 1}}));
}

static int countPixels(const QImage &image, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

TEST(Grid, FilledListGridLooksRight)
{
    Grid grid;
    grid.resize(560, 220);
    grid.setFontSize(9);
    grid.setDefaultAlignment(Qt::AlignCenter);
    grid.setSelBackColor(QColor(240, 240, 240));
    grid.setMaxCols(6);
    const QStringList headers{QStringLiteral(" "), QStringLiteral("CK"), QStringLiteral("사원번호"),
                              QStringLiteral("부서구분"), QStringLiteral("사원이름"), QStringLiteral("금액"),
                              QStringLiteral(" ")};
    const double widths[] = {3, 3, 8, 12, 10, 10, 2};
    for (int c = 0; c <= 6; ++c) {
        grid.setText(c, 0, headers[c]);
        grid.setColWidth(c, widths[c]);
    }
    grid.setColType(1, CellType::Check);
    grid.setColType(5, CellType::Number);
    grid.setColNumberFormat(5, 0, true);
    grid.setColAlignment(4, Qt::AlignLeft | Qt::AlignVCenter);
    grid.setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    grid.setColMerge(3, true);
    grid.setRedraw(false);
    // Runs of two, three and one equal names: the first two become blocks and the single last one
    // does not.
    const char *departments[] = {"총무부", "총무부", "생산부", "생산부", "생산부", "영업부"};
    grid.setMaxRows(6);
    for (int r = 1; r <= 6; ++r) {
        grid.setText(2, r, QString::number(1000 + r));
        grid.setText(3, r, QString::fromUtf8(departments[r - 1]));
        grid.setText(4, r, QStringLiteral("홍길동%1").arg(r));
        grid.setValue(5, r, 1234567.0 * r);
    }
    grid.setChecked(1, 2, true);
    grid.setRowBackColor(2, QColor(240, 240, 240));
    grid.setForeColor(4, 4, Qt::blue);
    grid.setForeColor(5, 5, Qt::red);
    grid.setRedraw(true);
    grid.setOperationMode(OperationMode::SingleRow);
    // Row 4 is the selected row and also holds the blue text, so the blue found in the picture
    // shows that the selection keeps a cell's own text colour.
    grid.setActiveCell(2, 4);
    grid.show();
    QApplication::processEvents();
    const QString path = platform::testing::grabToPng(&grid, QStringLiteral("grid_list"));
    // Equal departments merge into one cell each; the coloured texts are painted in their colours.
    const auto spans = grid.spans();
    EXPECT_NE(std::find(spans.begin(), spans.end(), GridSpan{3, 1, 1, 2}), spans.end());
    EXPECT_NE(std::find(spans.begin(), spans.end(), GridSpan{3, 3, 1, 3}), spans.end());
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    // The limits are loose because smoothed letters blend into the background; one clearly blue
    // pixel is enough here, and one clearly red pixel below.
    EXPECT_GT(countPixels(picture, [](QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }), 0);
    EXPECT_GT(countPixels(picture, [](QColor c) { return c.red() > 180 && c.blue() < 90 && c.green() < 90; }), 0);
}

TEST(Grid, FilledEditGridLooksRight)
{
    Grid grid;
    grid.resize(420, 140);
    grid.setMaxCols(4);
    grid.setMaxRows(4);
    const QStringList headers{QString(), QStringLiteral("식사구분"), QStringLiteral("메뉴구분"),
                              QStringLiteral("식사시간"), QStringLiteral("익일")};
    for (int c = 0; c <= 4; ++c) {
        grid.setText(c, 0, headers[c]);
        grid.setColWidth(c, c == 4 ? 4 : 10);
    }
    const QStringList labels{QStringLiteral("출근시간"), QStringLiteral("휴식시작"), QStringLiteral("휴식종료"),
                             QStringLiteral("퇴근시간")};
    for (int r = 1; r <= 4; ++r)
        grid.setText(0, r, labels[r - 1]);
    grid.setColType(1, CellType::Combo);
    grid.setColComboItems(1, {QStringLiteral("조식"), QStringLiteral("중식"), QStringLiteral("석식")});
    grid.setColType(4, CellType::Check);
    grid.setColAlignment(4, Qt::AlignCenter);
    grid.setText(1, 1, QStringLiteral("중식"));
    grid.setText(2, 1, QStringLiteral("비빔밥"));
    grid.setText(3, 1, QStringLiteral("12:10"));
    grid.setChecked(4, 2, true);
    grid.setLocked(4, 1, true);
    grid.setBackColor(4, 1, QColor(192, 192, 192));
    grid.show();
    // The cell is made active after the window is shown, so the picture is taken with a current
    // cell in the time column.
    grid.setActiveCell(3, 1);
    QApplication::processEvents();
    const QImage picture(platform::testing::grabToPng(&grid, QStringLiteral("grid_edit")));
    // A picture that could not be written or read back is null, and counting its pixels would tell
    // nothing about the grid.
    ASSERT_FALSE(picture.isNull());
    // The locked cell shows its grey background.
    EXPECT_GT(countPixels(picture, [](QColor c) { return c == QColor(192, 192, 192); }), 50);
}
