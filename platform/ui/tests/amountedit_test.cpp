/*
 * Types real keystrokes into AmountEdit, alone and as the editor of a Grid cell, and checks the
 * text shown, the number read and the refusals. A ScriptedPrompterGuard stands in each test that
 * can be refused, so a refusal becomes a recorded text instead of a modal box that would block the
 * run. The box tests call take() directly; the cell tests end an edit by Return, by commitEdit()
 * or by moving the active cell. Case tables supply the input, and an empty optional in them means
 * that the text must be refused.
 */
#include "platform/testing/typing.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using platform::ui::AmountEdit;
using platform::ui::Grid;
using platform::ui::ScriptedPrompterGuard;
namespace input = platform::input;

namespace {

struct BoxCase {
    const char *name;
    input::NumberRule rule;
    int maxDigits;
    QString typed;
    QString shown;
    std::optional<qint64> stored; // nothing: refused
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

const input::NumberRule boxPay = input::amountRule(QStringLiteral("기본급여"));

class AmountBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(AmountBox, ShowsAndReadsWhatIsTyped)
{
    const BoxCase &c = GetParam();
    ScriptedPrompterGuard prompts;
    QWidget window;
    auto *box = new AmountEdit(&window);
    box->setRule(c.rule);
    // Set before typing, because the limit acts on the keys as they come: the digit_limit case
    // types twenty nines and only eight of them arrive.
    box->setMaxDigits(c.maxDigits);
    window.show();
    box->setFocus();

    QTest::keyClicks(box, c.typed);
    // Compared before take(), so the separators must come from the typing itself and not from the
    // reading.
    EXPECT_EQ(box->text(), c.shown);
    const std::optional<qint64> taken = box->take();
    EXPECT_EQ(taken, c.stored);
    if (c.stored) {
        EXPECT_TRUE(prompts->texts().isEmpty());
    } else {
        // Exactly one message for each refusal. The label opens it, so the user learns which box
        // is meant.
        ASSERT_EQ(prompts->texts().size(), 1);
        EXPECT_TRUE(prompts->lastText().startsWith(c.rule.label)) << prompts->lastText().toStdString();
        EXPECT_EQ(box->selectedText(), box->text()) << "the box is selected for a new try";
    }
}

// An empty box reads as 0 and is no refusal. With maxDigits 0 the digits are not limited: all
// twenty nines stay visible, grouped, and take() refuses them. Text that is no number stays as
// typed, without separators. Whether a minus is taken depends on the rule: -5 is refused under
// boxPay, while -12000 passes where the rule allows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountBox,
    ::testing::Values(
        BoxCase{"grouped_as_typed", boxPay, 10, QStringLiteral("2500000"), QStringLiteral("2,500,000"), 2500000},
        BoxCase{"typed_separators", boxPay, 10, QStringLiteral("1,2345"), QStringLiteral("12,345"), 12345},
        BoxCase{"empty", boxPay, 10, QString(), QString(), 0},
        BoxCase{"letters", boxPay, 10, QStringLiteral("abc"), QStringLiteral("abc"), std::nullopt},
        BoxCase{"digits_then_letters", boxPay, 10, QStringLiteral("12abc"), QStringLiteral("12abc"), std::nullopt},
        BoxCase{"exponent", boxPay, 10, QStringLiteral("1e20"), QStringLiteral("1e20"), std::nullopt},
        BoxCase{"digit_limit", boxPay, 8, QStringLiteral("99999999999999999999"), QStringLiteral("99,999,999"),
                99999999},
        BoxCase{"beyond_32_bits", boxPay, 0, QStringLiteral("99999999999999999999"),
                QStringLiteral("99,999,999,999,999,999,999"), std::nullopt},
        BoxCase{"minus_refused", boxPay, 10, QStringLiteral("-5"), QStringLiteral("-5"), std::nullopt},
        BoxCase{"minus_allowed", input::amountDigitsRule(QStringLiteral("소득세액"), 12, true), 12,
                QStringLiteral("-12000"), QStringLiteral("-12,000"), -12000},
        BoxCase{"rate_percent", input::rateRule(QStringLiteral("잔업수당"), 300), 0, QStringLiteral("150%"),
                QStringLiteral("150%"), 150}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AmountBox, EditsInsideTheNumberKeepTheCaretAmongTheDigits)
{
    AmountEdit box;
    box.show();
    QTest::keyClicks(&box, QStringLiteral("12345"));
    EXPECT_EQ(box.text(), QStringLiteral("12,345"));
    // Grouping rewrites the text after each key, so the caret has to be placed anew: the 9 typed
    // after the 1 gives 192,345 with the caret at 2, right behind the 9.
    box.setCursorPosition(1); // after the 1
    QTest::keyClicks(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QStringLiteral("192,345"));
    EXPECT_EQ(box.cursorPosition(), 2);
    // Position 4 in 192,345 lies behind the comma. Removing the comma alone would change nothing,
    // as grouping puts it back, so the 2 goes and 19,345 remains.
    box.setCursorPosition(4); // after the separator
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("19,345")) << "Backspace on a separator takes the digit before it";
    // From the end the 5 goes, and the separator moves: 19,345 becomes 1,934.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("1,934"));
}

// A grid with an amount column and a plain box beside it, shown and active as a window is.
class AmountCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new Grid(&window);
        other = new QPushButton(QStringLiteral("저장"), &window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        grid->setColInputKind(1, platform::ui::numberKind(input::amountRule(QStringLiteral("식대금액"))));
        grid->setText(1, 1, QStringLiteral("5,000"));
        window.show();
        window.activateWindow();
        // Focus and QApplication::focusWidget() work only in an active window, and openEditor()
        // depends on both.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the cell's editor and returns it through the focus, or null if no line edit has the
    // focus. Grid counts rows from 1 and the model from 0, while the column passes unchanged: cell
    // (1, 2) is model row 1, column 1.
    QLineEdit *openEditor(int col, int row)
    {
        grid->setFocus();
        grid->setActiveCell(col, row);
        static_cast<QAbstractItemView *>(grid)->edit(grid->model()->index(row - 1, col));
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }

    // Declared before window and so destroyed after it: a refusal raised while the window is torn
    // down is still recorded.
    ScriptedPrompterGuard prompts;
    QWidget window;
    Grid *grid = nullptr;
    QPushButton *other = nullptr;
};

TEST_F(AmountCells, TakeWhatTheKindReadsAndShowItGrouped)
{
    int changes = 0;
    QObject::connect(grid, &Grid::valueChanged, grid, [&] { ++changes; });
    QLineEdit *editor = openEditor(1, 2);
    ASSERT_NE(qobject_cast<AmountEdit *>(editor), nullptr) << "the kind's editor";
    // Selected first, so that the typed digits replace the old content instead of joining it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2500000"));
    EXPECT_EQ(editor->text(), QStringLiteral("2,500,000"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->text(1, 2), QStringLiteral("2,500,000"));
    EXPECT_EQ(grid->reading(1, 2).value, 2500000);
    // One entry gives one valueChanged, although the text was regrouped several times while
    // typing.
    EXPECT_EQ(changes, 1);
    // Return has already ended the edit, so commitEdit() finds nothing to refuse and reports
    // success.
    EXPECT_TRUE(grid->commitEdit());
    EXPECT_TRUE(prompts->texts().isEmpty());
}

// Takes one editor through several refusals to an accepted value. The cell must hold 5,000 and
// changes must stay 0 until 6000 is taken.
TEST_F(AmountCells, RefuseByNameAndKeepTheOldValue)
{
    int changes = 0;
    QObject::connect(grid, &Grid::valueChanged, grid, [&] { ++changes; });
    QLineEdit *editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("식대금액을(를) 숫자로 입력하십시오.")});
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("5,000"));
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the editor keeps the text and the focus";
    EXPECT_EQ(editor->text(), QStringLiteral("12abc"));

    // Clicking the save button: the save reads the cell and stops with the refusal's one
    // message; the editor keeps the text and gets the focus back.
    prompts->clear();
    // The click takes the focus from the editor without a message. The refusal comes from
    // commitEdit(), which the test calls in place of a save action; two messages for one click
    // would fail here.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(prompts->texts().isEmpty()) << "the button's own action speaks";
    EXPECT_FALSE(grid->commitEdit());
    EXPECT_EQ(prompts->texts().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("5,000"));
    EXPECT_EQ(changes, 0);

    // Corrected, the same save goes through.
    editor->selectAll();
    // -5 is a number, so the refusal names the permitted range, where 12abc was told to enter a
    // number.
    QTest::keyClicks(editor, QStringLiteral("-5"));
    EXPECT_FALSE(grid->commitEdit());
    EXPECT_EQ(prompts->lastText(), QStringLiteral("식대금액을(를) 0~2,147,483,647 사이의 숫자로 입력하십시오."));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("6000"));
    EXPECT_TRUE(grid->commitEdit());
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("6,000"));
    EXPECT_EQ(changes, 1);
}

TEST_F(AmountCells, AnEditTheGridClosesIsRefusedAndReportedToTheSave)
{
    QLineEdit *editor = openEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1e20"));
    // Here the editor closes with its refused text, unlike after Return, where it stays open. The
    // cell keeps 5,000 and the first message appears at once.
    grid->setActiveCell(2, 2); // the grid moves on and closes the editor
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("5,000"));
    EXPECT_EQ(prompts->texts().size(), 1);
    // No editor is open any more, yet commitEdit() must still fail once, or a save would go on
    // with the old value unnoticed. It repeats the message and brings the active cell back to (1,
    // 1).
    EXPECT_FALSE(grid->commitEdit()) << "the save learns of it";
    EXPECT_EQ(prompts->texts().size(), 2);
    EXPECT_EQ(grid->activeRow(), 1);
    EXPECT_EQ(grid->activeCol(), 1);
    // The refusal has been reported, so the next call passes with the old value in place.
    EXPECT_TRUE(grid->commitEdit());
}

// Typed into a cell of a kind, then Enter: what the cell shows and reads, or a refusal that
// leaves the cell as it was.
struct CellCase {
    const char *name;
    QString typed;
    QString shown;
    std::optional<qint64> stored; // nothing: refused
};

void PrintTo(const CellCase &c, std::ostream *os) { *os << c.name; }

// Runs one case in a fresh grid of one cell. The cell starts with 7, a value no case types, so a 7
// afterwards proves that the refusal left it alone.
void typeIntoKindCell(const platform::ui::InputKind &kind, const CellCase &c)
{
    ScriptedPrompterGuard prompts;
    QWidget window;
    auto *grid = new Grid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->setMaxCols(1);
    grid->setMaxRows(1);
    grid->setColInputKind(1, kind);
    grid->setText(1, 1, QStringLiteral("7"));
    platform::testing::showActive(&window);

    QLineEdit *editor = platform::testing::typeIntoCell(grid, 1, 1, c.typed);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    if (c.stored) {
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->lastText().toStdString();
        EXPECT_EQ(grid->text(1, 1), c.shown);
        EXPECT_EQ(grid->reading(1, 1).value, *c.stored);
    } else {
        EXPECT_EQ(prompts->texts().size(), 1);
        EXPECT_EQ(grid->text(1, 1), QStringLiteral("7"));
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // The editor is still open with the refused text, so a save is stopped as well.
        EXPECT_FALSE(grid->commitEdit());
    }
}

class RateCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(RateCell, TakesPercentOrRefuses)
{
    typeIntoKindCell(platform::ui::numberKind(input::rateRule(QStringLiteral("잔업수당"), 300)), GetParam());
}

// The cell shows 150 for a typed 150%, where the plain box keeps the sign. 12.5 is rounded to 13,
// an emptied cell reads as 0, and 301 is just over the limit of 300. Refused cases leave shown
// empty because it is not compared.
INSTANTIATE_TEST_SUITE_P(Cases, RateCell,
                         ::testing::Values(CellCase{"percent_sign", QStringLiteral("150%"), QStringLiteral("150"), 150},
                                           CellCase{"fraction_rounds", QStringLiteral("12.5"), QStringLiteral("13"), 13},
                                           CellCase{"zero", QStringLiteral("0"), QStringLiteral("0"), 0},
                                           CellCase{"emptied", QString(), QString(), 0},
                                           CellCase{"letters", QStringLiteral("abc"), QString(), std::nullopt},
                                           CellCase{"minus", QStringLiteral("-5"), QString(), std::nullopt},
                                           CellCase{"over_range", QStringLiteral("301"), QString(), std::nullopt},
                                           CellCase{"two_signs", QStringLiteral("15%%"), QString(), std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

class CountCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(CountCell, TakesAWholeNumberInRangeOrRefuses)
{
    typeIntoKindCell(platform::ui::numberKind(input::countRule(QStringLiteral("월 기준일수"), 1, 30)), GetParam());
}

// Both ends of 1 to 30 count as inside: 30 passes, 0 and 31 do not. Unlike the rate, a count
// refuses an emptied cell, and 1.5 is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(Cases, CountCell,
                         ::testing::Values(CellCase{"in_range", QStringLiteral("22"), QStringLiteral("22"), 22},
                                           CellCase{"highest", QStringLiteral("30"), QStringLiteral("30"), 30},
                                           CellCase{"zero", QStringLiteral("0"), QString(), std::nullopt},
                                           CellCase{"over", QStringLiteral("31"), QString(), std::nullopt},
                                           CellCase{"emptied", QString(), QString(), std::nullopt},
                                           CellCase{"letter", QStringLiteral("2a"), QString(), std::nullopt},
                                           CellCase{"fraction", QStringLiteral("1.5"), QString(), std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
