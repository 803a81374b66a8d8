// Alt and a button's letter in a child window of a frame whose menu title claims the same letter.
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using platform::testing::showActive;

namespace {

// A frame with the menu 급여(&S) around one screen: a box, a date box and 찾기(&S), and a pane
// with 저장(&S) laid over the screen while it is open.
struct Frame {
    Frame()
    {
        menu = window.menuBar()->addMenu(QStringLiteral("급여(&S)"));
        host = new QMdiArea(&window);
        window.setCentralWidget(host);
        // The menu and both buttons claim S; the tests expect a shown, enabled button inside host
        // to get the key before the menu does.
        platform::ui::keepButtonMnemonics(host);

        auto *screen = new QWidget;
        auto *layout = new QVBoxLayout(screen);
        box = new QLineEdit(screen);
        date = platform::ui::newDateBox(screen, QStringLiteral("dtDate"), QDate(2026, 3, 2));
        find = new QPushButton(QStringLiteral("찾기(&S)"), screen);
        layout->addWidget(box);
        layout->addWidget(date);
        layout->addWidget(find);
        // A child of screen but in no layout, so it can lie over the other widgets.
        pane = new QFrame(screen);
        auto *paneLayout = new QVBoxLayout(pane);
        paneBox = new QLineEdit(pane);
        save = new QPushButton(QStringLiteral("저장(&S)"), pane);
        paneLayout->addWidget(paneBox);
        paneLayout->addWidget(save);
        // Hidden before the window is shown, otherwise it would appear together with its parent.
        pane->hide();
        // Both buttons write to one list, so a double press or the wrong button shows up. The
        // handlers keep this, so a Frame must stay where it was built.
        for (QPushButton *b : {find, save})
            QObject::connect(b, &QPushButton::clicked, b, [this, b] { pressed << b->text(); });
        host->addSubWindow(screen)->showMaximized();
        window.resize(640, 480);
        showActive(&window);
    }
    // Alt+S typed into control, and the captions of the buttons it pressed.
    QStringList altS(QWidget *control)
    {
        // Cleared first, so the result holds the presses of this keystroke alone.
        pressed.clear();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_S, Qt::AltModifier);
        return pressed;
    }

    QMainWindow window;
    QMenu *menu;
    QMdiArea *host;
    QLineEdit *box, *paneBox;
    platform::ui::DateEdit *date;
    QPushButton *find, *save;
    QFrame *pane;
    QStringList pressed;
};

// text() returns the caption with its ampersand, so the expected strings carry it too.
const QString kFind = QStringLiteral("찾기(&S)");
const QString kSave = QStringLiteral("저장(&S)");

TEST(ButtonMnemonics, TheScreensButtonTakesItsKeyAndAPaneOverItsScreenWinsWhileShown)
{
    Frame f;
    platform::testing::grabToPng(&f.window, QStringLiteral("button_mnemonics_frame"));
    EXPECT_EQ(f.altS(f.box), QStringList{kFind});
    EXPECT_TRUE(f.find->hasFocus());

    // Shown and then raised, to lie above its siblings.
    f.pane->show();
    f.pane->raise();
    EXPECT_EQ(f.altS(f.paneBox), QStringList{kSave});
    EXPECT_EQ(f.altS(f.box), QStringList{kSave}) << "the pane's keys hold in the whole screen while it is open";

    f.pane->hide();
    EXPECT_EQ(f.altS(f.box), QStringList{kFind});
    // The last step takes away the only button left for S: find is disabled and save is hidden
    // with its pane.
    f.find->setEnabled(false);
    EXPECT_EQ(f.altS(f.box), QStringList());
    EXPECT_TRUE(f.menu->isVisible()) << "a disabled button leaves the key to the frame's menu";
}

TEST(ButtonMnemonics, AHeldKeyPressesOnceAndARefusedDateKeepsTheKey)
{
    platform::ui::ScriptedPrompterGuard prompts;
    Frame f;
    f.box->setFocus();
    // The press may move the focus to the button, so the repeats and the release go to whatever
    // widget has it then, as from a real keyboard. The last argument of simulateEvent() marks a
    // repeat; after three of them the list must still hold one press.
    QTest::keyPress(f.box, Qt::Key_S, Qt::AltModifier);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(QApplication::focusWidget(), true, Qt::Key_S, Qt::AltModifier, QString(), true);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f.pressed, QStringList{kFind});

    // 30 February does not exist, so the date box refuses the text. Alt+S must then press nothing,
    // or the search would run with a date the user never completed.
    platform::testing::typeKeys(f.date, QStringLiteral("2026-02-30"));
    EXPECT_EQ(f.altS(f.date), QStringList());
    EXPECT_EQ(prompts->texts().size(), 1) << "the date box refuses its text instead";
}

} // namespace
