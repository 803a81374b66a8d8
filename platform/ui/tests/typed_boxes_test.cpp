// Dates and one-line texts as a person types and pastes them, key by key.
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using platform::testing::clickButton;
using platform::testing::showActive;
using platform::ui::DateEdit;
using platform::ui::ScriptedPrompterGuard;

namespace {

// The date each box starts with. No case types it, so finding it afterwards means the typed text
// was not stored.
const QDate kBefore(2025, 12, 12);

// Types text key by key, or pastes it from the clipboard, over the box's whole text.
void typeOrPaste(QWidget *box, const QString &text, bool paste)
{
    // A box that is not a QLineEdit is cast to QAbstractSpinBox without a check, so callers may
    // pass only these two kinds. The date boxes take the cast.
    if (paste)
        platform::testing::pasteKeys(box, text);
    else if (auto *line = qobject_cast<QLineEdit *>(box))
        platform::testing::typeKeys(line, text);
    else
        platform::testing::typeKeys(static_cast<QAbstractSpinBox *>(box), text);
}

struct DateCase {
    const char *name;
    QString typed;
    bool paste;
    std::optional<QDate> stored; // nothing: refused, the save never runs
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const DateCase &c, std::ostream *os) { *os << c.name; }

class DateBox : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateBox, StoresTheDateItShowsOrRefusesIt)
{
    const DateCase &c = GetParam();
    // Collects the messages raised during the test. Declared before the window, it outlives the
    // window and its boxes.
    ScriptedPrompterGuard prompts;
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *box = new DateEdit(kBefore, &window);
    auto *save = new QPushButton(QStringLiteral("등록"), &window);
    // The caption also names the box in its refusal: "휴일일자:" loses its colon and the message
    // starts with "휴일일자을(를) ".
    form->addRow(platform::ui::captionFor(box, QStringLiteral("휴일일자:"), &window), box);
    form->addRow(save);
    // Set by the click handler alone, so an empty value at the end means that the save did not
    // run.
    std::optional<QDate> saved;
    QObject::connect(save, &QPushButton::clicked, &window, [&] { saved = box->date(); });
    showActive(&window);

    typeOrPaste(box, c.typed, c.paste);
    clickButton(save);
    if (c.stored) {
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->lastText().toStdString();
        EXPECT_EQ(saved, c.stored);
        // Whatever form was typed, the box rewrites it as an ISO date: 20260505 and 2026/5/5 both
        // end as 2026-05-05.
        EXPECT_EQ(box->text(), c.stored->toString(Qt::ISODate)) << "the box shows what was stored";
    } else {
        ASSERT_EQ(prompts->texts().size(), 1) << "one refusal for one click";
        // Only the start is compared, which leaves the wording after the name open between the
        // cases.
        EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("휴일일자을(를) "))) << prompts->lastText().toStdString();
        EXPECT_EQ(saved, std::nullopt) << "the click meant for the button is not taken";
        EXPECT_EQ(box->date(), kBefore);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->text().trimmed(), c.typed.trimmed()) << "the text stays to be corrected";
    }
}

// The refused cases differ in kind: 2026-02-30 has the right form but is no date, 1899-12-31 is a
// real date the box does not take, and abc is no date at all. The names become part of the test
// names, so they may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateBox,
    ::testing::Values(DateCase{"dashes", QStringLiteral("2026-05-05"), false, QDate(2026, 5, 5)},
                      DateCase{"eight_digits", QStringLiteral("20260505"), false, QDate(2026, 5, 5)},
                      DateCase{"dots", QStringLiteral("2026.05.05"), false, QDate(2026, 5, 5)},
                      DateCase{"slashes_short", QStringLiteral("2026/5/5"), false, QDate(2026, 5, 5)},
                      DateCase{"pasted_with_break", QStringLiteral("2026-05-05\n"), true, QDate(2026, 5, 5)},
                      DateCase{"pasted_digits", QStringLiteral("20261231"), true, QDate(2026, 12, 31)},
                      DateCase{"february_30", QStringLiteral("2026-02-30"), false, std::nullopt},
                      DateCase{"month_13", QStringLiteral("2026-13-01"), false, std::nullopt},
                      DateCase{"before_range", QStringLiteral("1899-12-31"), false, std::nullopt},
                      DateCase{"letters", QStringLiteral("abc"), false, std::nullopt},
                      DateCase{"pasted_impossible", QStringLiteral("20260230"), true, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A dialog with a date box under caption and a default button "등록(&S)" that counts its clicks.
struct DateDialog {
    explicit DateDialog(const QString &caption)
    {
        auto *form = new QFormLayout(&window);
        box = new DateEdit(kBefore, &window);
        save = new QPushButton(QStringLiteral("등록(&S)"), &window);
        // In a QDialog, Return pressed in a field clicks the default button, which is the way past
        // the box that the Enter test tries.
        save->setDefault(true);
        form->addRow(platform::ui::captionFor(box, caption, &window), box);
        form->addRow(save);
        QObject::connect(save, &QPushButton::clicked, &window, [this] { ++saves; });
        // Shown last, once the form is complete, so that the keys sent next reach a finished,
        // active window.
        showActive(&window);
    }
    // Owns the box and the button as its children; the pointers below are valid as long as this
    // member lives.
    QDialog window;
    DateEdit *box = nullptr;
    QPushButton *save = nullptr;
    int saves = 0;
};

TEST(DateBoxKeys, EnterAndMnemonicsDoNotGoPastARefusedDate)
{
    ScriptedPrompterGuard prompts;
    DateDialog d(QStringLiteral("사용기간 :"));
    typeOrPaste(d.box, QStringLiteral("2026-02-30"), false);
    QTest::keyClick(d.box, Qt::Key_Return);
    // Alt+S is the mnemonic that "&S" in the button's text sets up, a second way to the button
    // without a mouse.
    QTest::keyClick(d.box, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(d.saves, 0);
    // One message for each of the two keys. The caption "사용기간 :" loses both its colon and the
    // space before it.
    EXPECT_EQ(prompts->texts(), QStringList(2, QStringLiteral("사용기간을(를) 날짜로 입력하십시오.")));

    // Typing over the refused text is enough to recover: one Return then saves once, and the count
    // of 1 shows that neither earlier key was saved late.
    typeOrPaste(d.box, QStringLiteral("2026-03-01"), false);
    QTest::keyClick(d.box, Qt::Key_Return);
    EXPECT_EQ(d.saves, 1);
    EXPECT_EQ(d.box->date(), QDate(2026, 3, 1));
}

TEST(DateBoxSave, ReadsTheShownTextWhereverTheFocusWent)
{
    ScriptedPrompterGuard prompts;
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *from = platform::ui::newDateBox(&window, QStringLiteral("dtFrom"), kBefore);
    auto *to = platform::ui::newDateBox(&window, QStringLiteral("dtTo"), kBefore);
    auto *other = new QLineEdit(&window);
    auto *save = new QPushButton(QStringLiteral("등록"), &window);
    // Gives both ends one name, which the refusal of the first box uses below.
    platform::ui::nameRange(from, to, QStringLiteral("사용기간:"));
    form->addRow(from);
    form->addRow(to);
    form->addRow(other);
    form->addRow(save);
    std::optional<std::pair<QDate, QDate>> saved;
    // The dates are taken only if readDateBoxes() accepts both boxes; otherwise saved stays empty.
    QObject::connect(save, &QPushButton::clicked, &window, [&] {
        if (platform::ui::readDateBoxes({from, to}))
            saved = std::pair(from->date(), to->date());
    });
    showActive(&window);

    // A typed end that has not been left yet is what the save reads.
    typeOrPaste(to, QStringLiteral("2026.06.30"), false);
    // click() emits the signal without moving the focus, so the second box has not been left and
    // readDateBoxes() has to take in its text itself.
    save->click();
    // Stops the test here if nothing was saved, as the next line dereferences the value.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->second, QDate(2026, 6, 30));

    // A refused text whose box lost the focus without a refusal (the window was left and the
    // focus came back elsewhere) stops the save by its message.
    saved.reset();
    typeOrPaste(from, QStringLiteral("2026-02-30"), false);
    other->setFocus(Qt::ActiveWindowFocusReason);
    // Without this move of the focus the rest would test a box that had not been left.
    ASSERT_TRUE(other->hasFocus());
    clickButton(save);
    EXPECT_EQ(saved, std::nullopt);
    // Exactly one message: losing the focus to the window change raised none, and the save raised
    // this one.
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("사용기간을(를) 날짜로 입력하십시오.")});
    EXPECT_TRUE(from->hasFocus());
    EXPECT_EQ(from->date(), kBefore);
}

TEST(DateBoxKeys, ARealMessageBoxStillStopsTheClick)
{
    // Here the refusal opens a modal box in the middle of the click, with an event loop and focus
    // changes of its own, and the save must still not run.
    platform::testing::ModalPrompterGuard boxes;
    DateDialog d(QStringLiteral("휴일일자:"));
    typeOrPaste(d.box, QStringLiteral("2026-02-30"), false);
    clickButton(d.save);
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.texts();
    EXPECT_EQ(d.saves, 0);
    EXPECT_EQ(d.box->date(), kBefore);
}

TEST(DateBoxKeys, TheCalendarStillPicksADate)
{
    ScriptedPrompterGuard prompts;
    QWidget window;
    auto *box = new DateEdit(kBefore, &window);
    showActive(&window);
    // A half-typed date, which the pick has to replace without a refusal.
    typeOrPaste(box, QStringLiteral("2026-05"), false);
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2026, 5, 15));
    // setSelectedDate() does not emit clicked, so the signal a mouse pick would send is raised by
    // hand.
    emit calendar->clicked(QDate(2026, 5, 15));
    EXPECT_EQ(box->date(), QDate(2026, 5, 15));
    EXPECT_EQ(box->text(), QStringLiteral("2026-05-15"));
    EXPECT_TRUE(prompts->texts().isEmpty());
}

struct LineCase {
    const char *name;
    QString pasted;
    QString stored;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class OneLineBox : public ::testing::TestWithParam<LineCase> {};

// A plain box, a digits-only box, a password box and a grid text cell take the same paste.
TEST_P(OneLineBox, HoldsWhatItShows)
{
    const LineCase &c = GetParam();
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *name = new QLineEdit(&window);
    auto *digits = new QLineEdit(&window);
    // The space has to be allowed besides the digits, because a break inside the paste becomes
    // one: "12\n34" is held as "12 34".
    digits->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), digits));
    auto *password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    auto *grid = new platform::ui::Grid(&window);
    grid->setMaxCols(1);
    grid->setMaxRows(1);
    form->addRow(name);
    form->addRow(digits);
    form->addRow(password);
    form->addRow(grid);
    showActive(&window);

    for (QLineEdit *box : {name, digits, password}) {
        typeOrPaste(box, c.pasted, true);
        // The password box is expected to drop the space as well, so "12 34" becomes "1234". The
        // copy is needed because remove() changes the string in place.
        EXPECT_EQ(box->text(), box == password ? QString(c.stored).remove(QLatin1Char(' ')) : c.stored)
            << box->echoMode();
    }
    QLineEdit *cell = platform::testing::openCellEditor(grid, 1, 1);
    ASSERT_NE(cell, nullptr);
    typeOrPaste(cell, c.pasted, true);
    // Return closes the cell's editor and hands its text to the grid, which is read next.
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(grid->text(1, 1), c.stored);
}

// Breaks and tabs at the ends vanish and those between digits turn into one space: "\t12\t34\t"
// gives "12 34", and "5678\r\n" gives "5678" with no space left behind.
INSTANTIATE_TEST_SUITE_P(Cases, OneLineBox,
                         ::testing::Values(LineCase{"trailing_break", QStringLiteral("5678\r\n"), QStringLiteral("5678")},
                                           LineCase{"inner_break", QStringLiteral("12\n34"), QStringLiteral("12 34")},
                                           LineCase{"tabs", QStringLiteral("\t12\t34\t"), QStringLiteral("12 34")}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
