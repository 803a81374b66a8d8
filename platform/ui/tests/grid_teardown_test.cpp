// A grid taken down while it holds the focus: the focus leaves a grid that is being destroyed,
// and no slot of that grid, nor one connected to its signals, may run on it then.
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace grid_teardown {

using platform::ui::Grid;
using platform::ui::OperationMode;

// A grid that notes when its destruction begins.
class WatchedGrid : public Grid {
public:
    WatchedGrid(QWidget *parent, bool &tornDown) : Grid(parent), m_tornDown(tornDown) {}
    ~WatchedGrid() override { m_tornDown = true; }

private:
    bool &m_tornDown;
};

// What is taken down while the grid holds the focus: the grid alone, its dialog shown, or its
// dialog while it runs modally.
enum class TakenDown { Grid, Dialog, ModalDialog };
// Where the focus is then: on the grid, or in a cell's editor with the person's keys in it.
enum class FocusIn { Grid, CellEditor };

TEST(GridTeardown, NoSlotOfTheGridRunsWhileItIsDestroyedHoldingTheFocus)
{
    for (const TakenDown what : {TakenDown::Grid, TakenDown::Dialog, TakenDown::ModalDialog})
    for (const FocusIn focus : {FocusIn::Grid, FocusIn::CellEditor}) {
        SCOPED_TRACE(int(what) * 10 + int(focus));
        // A dialog with a box and a grid that is read-only until focused, as the settings
        // dialogs are, and a watch on the grid's focus signals.
        bool tornDown = false;
        int signalsWhileTornDown = 0;
        QPointer<QDialog> dialog = new QDialog;
        auto *box = new QLineEdit(dialog);
        auto *grid = new WatchedGrid(dialog, tornDown);
        auto *layout = new QVBoxLayout(dialog);
        layout->addWidget(box);
        layout->addWidget(grid);
        grid->setMaxCols(3);
        grid->setMaxRows(3);
        grid->setOperationMode(OperationMode::ReadOnly);
        platform::ui::readOnlyUntilFocused(grid, OperationMode::Normal);
        for (const auto signal : {&Grid::gotFocus, &Grid::lostFocus})
            QObject::connect(grid, signal, [&] { signalsWhileTornDown += tornDown ? 1 : 0; });
        QObject::connect(grid, &Grid::valueChanged, [&] { signalsWhileTornDown += tornDown ? 1 : 0; });

        const auto focusAndDestroy = [&] {
            // Under a window manager the modal dialog takes the focus only once it is active.
            if (what == TakenDown::ModalDialog) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            }
            box->setFocus();
            grid->setFocus();
            QApplication::processEvents();
            // Not ASSERT: the dialog must still be taken down, or its modal run never ends.
            EXPECT_EQ(QApplication::focusWidget(), grid);
            EXPECT_EQ(grid->operationMode(), OperationMode::Normal);
            if (focus == FocusIn::CellEditor) {
                EXPECT_NE(platform::testing::typeIntoCell(grid, 2, 2, QStringLiteral("typed")), nullptr);
                EXPECT_NE(QApplication::focusWidget(), grid);
            }
            if (what == TakenDown::Grid)
                delete grid;
            else
                delete dialog.data();
        };
        if (what == TakenDown::ModalDialog) {
            QTimer::singleShot(0, focusAndDestroy);
            dialog->exec();
        } else {
            platform::testing::showActive(dialog);
            focusAndDestroy();
        }
        QApplication::processEvents();
        EXPECT_TRUE(tornDown);
        EXPECT_EQ(signalsWhileTornDown, 0);
        delete dialog.data();
    }
}

} // namespace grid_teardown
