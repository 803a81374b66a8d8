// Alt and a letter in the screens inside Horadesk's frame: the frame's menu titles claim letters
// that the screens' buttons carry too (급여(&S) and 등록(&S)), and a key two controls of one window
// claim presses neither. With the focus in a screen, its own button takes the key; elsewhere the
// menus keep theirs.
#include "desk/app/register_screens.h"
#include "core/menu_rights.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/screens.h"
#include "core/tests/desk_fixture.h"
#include "desk/frame/ui/frmMain.h"
#include "platform/testing/typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace desk::menus;

class FrameKeys : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        registerAllScreens();
        modMain::UserId = QStringLiteral("1001");
        modMain::UserName = QStringLiteral("김관리");
        modMain::UserLevel = modTransper_Att::AllRightsLevel;
        modMain::DeviceCode = QStringLiteral("30");
        modMain::CompCode = QStringLiteral("00001");
        modMain::LoginTime = QDateTime::currentDateTime();
        desktest::actAsAdministrator();
        desk::mainwin::ExitStep = nullptr;
        m_frame = std::make_unique<frmMain>();
        m_frame->resize(1280, 800);
        platform::testing::showActive(m_frame.get());
    }
    void TearDown() override
    {
        m_frame.reset();
        modMain::UserLevel.clear();
        modMain::DeviceCode.clear();
        DeskFixture::TearDown();
    }

    // The first control of the screen a person types into, not a button.
    static QWidget *fieldOf(QWidget *screen)
    {
        for (QWidget *w : screen->findChildren<QWidget *>())
            if (!qobject_cast<QAbstractButton *>(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                return w;
        return nullptr;
    }

    void closeScreens()
    {
        m_frame->mdiArea()->closeAllSubWindows();
        // A screen that is a window of its own (a dialog).
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_frame.get() && w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::testing::showActive(m_frame.get());
    }
    static void closePopup()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    std::unique_ptr<frmMain> m_frame;
};

// The letters of the frame's menu titles.
QList<QKeySequence> menuTitleKeys()
{
    QList<QKeySequence> keys;
    for (const MenuGroupDef &group : menuBarDefs())
        keys << QKeySequence::mnemonic(group.caption);
    return keys;
}

// The menu items whose screens open as child windows of the frame.
QStringList childScreenItems()
{
    QStringList items;
    for (const MenuGroupDef &group : menuBarDefs())
        for (const MenuItemDef &item : group.items) {
            const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(screenKeyFor(item.name, modMain::DeviceCode));
            if (item.kind == ItemKind::Screen && entry && entry->kind == desk::ScreenKind::Child)
                items << item.name;
        }
    return items;
}

// Shows and enables, while it lives, a button that its screen shows or enables only in some state
// (an edit pane opened on a row, a row chosen), with the widgets it sits in.
class Revealed {
public:
    Revealed(QAbstractButton *button, QWidget *screen)
    {
        for (QWidget *w = button; w != screen; w = w->parentWidget()) {
            if (w->isHidden())
                m_hidden << w;
            if (w->testAttribute(Qt::WA_ForceDisabled))
                m_disabled << w;
        }
        for (QWidget *w : std::as_const(m_hidden))
            w->show();
        for (QWidget *w : std::as_const(m_disabled))
            w->setEnabled(true);
    }
    ~Revealed()
    {
        for (QWidget *w : std::as_const(m_hidden))
            w->hide();
        for (QWidget *w : std::as_const(m_disabled))
            w->setEnabled(false);
    }

private:
    QList<QWidget *> m_hidden, m_disabled;
};

TEST_F(FrameKeys, AMenuTitlesLetterPressesTheButtonOfTheScreenHoldingTheFocus)
{
    const QList<QKeySequence> titles = menuTitleKeys();
    QStringList checked;
    prompts().answer(true);
    for (const QString &item : childScreenItems()) {
        SCOPED_TRACE(item.toStdString());
        closeScreens();
        ASSERT_TRUE(m_frame->openScreen(item));
        QMdiSubWindow *sub = m_frame->mdiArea()->currentSubWindow();
        if (!sub)
            continue;   // a window of its own, which the frame's menus do not reach
        QWidget *screen = sub->widget();
        QStringList pressed;
        const QList<QAbstractButton *> buttons = screen->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            // What the screen does on a press is judged elsewhere: here a press is only recorded.
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(b, &QAbstractButton::clicked, b, [&pressed, b] { pressed << b->objectName(); });
        }
        for (QAbstractButton *b : buttons) {
            if (!titles.contains(b->shortcut()))
                continue;
            const QString name = QString::fromLatin1(screen->metaObject()->className()) + QLatin1Char('.') + b->objectName();
            SCOPED_TRACE(name.toStdString() + " " + b->text().toStdString());
            Revealed shown(b, screen);
            QWidget *field = fieldOf(screen);
            ASSERT_NE(field, nullptr);
            field->setFocus();
            pressed.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(b->shortcut()[0].key()), Qt::AltModifier);
            EXPECT_EQ(pressed, QStringList{b->objectName()});
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
            closePopup();
            checked << name;
        }
    }
    // The screens whose buttons share a menu title's letter, as they stand.
    for (const char *known : {"frmETimeList.cmdMod", "frmEGoesDuty.cmdDelete", "frmEGoesDuty.cmdSave", "frmEDayDuty.cmdDelete",
                              "frmEDayDuty.cmdSave", "frmEManDuty.cmdSave", "frmMDayDuty.cmdSave", "frmMManDuty.cmdSave"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(known))) << known << " was not tried";
}

struct MenuKey {
    const char *screen;   // the menu item of the screen holding the focus; none open when empty
    Qt::Key key;
    const char *menu;     // the menu the key opens
};

TEST_F(FrameKeys, ALetterNoButtonOfTheScreenTakesOpensTheMenu)
{
    const MenuKey cases[] = {
        {"", Qt::Key_F, "mnuF"},
        {"mnuEAttend", Qt::Key_F, "mnuF"},
        {"mnuEAttend", Qt::Key_S, "mnuS"},   // the edit pane with 수정(&S) is closed
        {"mnuETimeP", Qt::Key_A, "mnuA"},    // 수정(&A) waits for a chosen row
    };
    for (const MenuKey &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + QKeySequence(c.key).toString().toStdString());
        closeScreens();
        QWidget *focus = m_frame.get();
        if (*c.screen) {
            ASSERT_TRUE(m_frame->openScreen(QString::fromLatin1(c.screen)));
            focus = fieldOf(m_frame->activeChild());
            ASSERT_NE(focus, nullptr);
            focus->setFocus();
        }
        QTest::keyClick(focus, c.key, Qt::AltModifier);
        auto *menu = m_frame->findChild<QMenu *>(QString::fromLatin1(c.menu));
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        closePopup();
    }
}

} // namespace
