// Driving a window as a person does: the window shown and active, keys typed into the focused box
// or the opened cell editor, buttons pressed with the mouse.
#pragma once

#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace platform::testing {

// Shows window and makes it the active one, so that focus moves as it does on a desktop.
inline void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Runs fill on the modal window named name once the program shows it (the program's exec() waits
// meanwhile); a test fails when another window, or none, is the modal one then.
inline void whenShown(const char *name, std::function<void(QWidget *)> fill)
{
    QTimer::singleShot(0, [name, fill = std::move(fill)] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << name;
        ASSERT_EQ(modal->objectName(), QLatin1String(name));
        fill(modal);
    });
}

// Puts the focus on box, selects its text and types text over it key by key (an empty text
// empties the box with Backspace).
inline void typeKeys(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace); // the person empties the box
    QTest::keyClicks(box, text);
}

// Types text into box as a person does: a key for each ASCII letter, digit or sign, and every other
// character (Hangul, a character beyond the basic plane) as the input method hands it over, each
// committed whole.
inline void typeComposed(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() < 0x80) {
            QTest::keyClicks(box, QString(text.at(i)));
            continue;
        }
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, length));
        QApplication::sendEvent(box, &commit);
        i += length - 1;
    }
}

// The same for a date or spin box: its whole text is typed over.
inline void typeKeys(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Puts the focus on box (a line edit, a date or spin box, a cell editor), selects its text and
// pastes text over it from the clipboard with Ctrl+V.
inline void pasteKeys(QWidget *box, const QString &text)
{
    box->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
        spin->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Opens the editor of a cell as a double-click does and returns it (null when the cell cannot be
// edited); its text is selected.
inline QLineEdit *openCellEditor(platform::ui::Grid *grid, int col, int row)
{
    // The cell's editor may still be open, as after a refusal: the person types over its text.
    auto *open = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (open && open->parentWidget() == grid->viewport() && grid->activeCol() == col && grid->activeRow() == row) {
        open->selectAll();
        return open;
    }
    grid->setFocus();
    grid->setActiveCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (editor && editor->parentWidget() == grid->viewport()) {
        editor->selectAll();
        return editor;
    }
    return nullptr;
}

// Types text into a cell's editor; the edit stays open, as when a person goes on to a button.
inline QLineEdit *typeIntoCell(platform::ui::Grid *grid, int col, int row, const QString &text)
{
    QLineEdit *editor = openCellEditor(grid, col, row);
    EXPECT_NE(editor, nullptr) << "cell " << col << "," << row << " opens no editor";
    if (editor && text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace); // the person empties the cell
    if (editor)
        QTest::keyClicks(editor, text);
    return editor;
}

// Picks the entry downs below the first of a drop-down list with the keys; returns the box.
inline QComboBox *chooseByKeys(QComboBox *box, int downs)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    return box;
}

// Presses a button with the mouse.
inline void clickButton(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

// Clicks the middle of a cell with the mouse, the row scrolled into view first.
inline void clickCell(platform::ui::Grid *grid, int col, int row)
{
    const QModelIndex cell = grid->model()->index(row - 1, col);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
}

// Clicks a check box on its box: a layout may make the widget wider than its caption, and a
// click beside the caption does nothing.
inline void clickCheckBox(QCheckBox *box)
{
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
}

// The tick-all box all over the tick column column of list (two rows or more), with the mouse:
// its click ticks every row; a click on row's tick cell unticks that row and the box, and a
// second click ticks both again.
inline void expectTheTickAllBoxFollowsTheRows(QCheckBox *all, platform::ui::Grid *list, int column, int row)
{
    clickCheckBox(all);
    for (int r = 1; r <= list->maxRows(); ++r)
        EXPECT_TRUE(list->isChecked(column, r)) << "row " << r;
    clickCell(list, column, row);
    EXPECT_FALSE(list->isChecked(column, row));
    EXPECT_TRUE(list->isChecked(column, row == 1 ? 2 : 1)) << "the other rows stay ticked";
    EXPECT_FALSE(all->isChecked()) << "a row is unticked";
    clickCell(list, column, row);
    EXPECT_TRUE(list->isChecked(column, row));
    EXPECT_TRUE(all->isChecked()) << "every row is ticked again";
}

} // namespace platform::testing
