#include "desk/frame/ui/frmMain.h"

#include "core/menu_rights.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "core/screens.h"
#include "platform/db/damage.h"
#include "platform/settings/settings.h"
#include "platform/testing/sharing.h"
#include "platform/testing/testing.h"
#include "core/ui/modError.h"
#include "platform/db/schema.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStatusBar>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

using desk::ListOp;

// A list screen that records which operations reached it.
class FakeList : public QWidget, public desk::ListScreen {
public:
    FakeList(QSet<ListOp> ops, QStringList *log, const QString &caption, bool throws = false)
        : m_ops(std::move(ops)), m_log(log), m_throws(throws)
    {
        setWindowTitle(caption);
        resize(520, 320);
    }
    QSet<ListOp> operations() const override { return m_ops; }
    void GetData() override { m_log->append(QStringLiteral("GetData")); }
    void Ins_Data() override { m_log->append(QStringLiteral("Ins_Data")); }
    void DelRow() override { m_log->append(QStringLiteral("DelRow")); }
    void Print_View() override { m_log->append(QStringLiteral("Print_View")); }
    void Excel_View() override
    {
        if (m_throws)
            throw platform::db::DbError(1, 1, QStringLiteral("no such table: TFAttend"));
        m_log->append(QStringLiteral("Excel_View"));
    }

private:
    QSet<ListOp> m_ops;
    QStringList *m_log;
    bool m_throws;
};

QStringList listLog;
int absenceCreated = 0;
QWidget *callerSeen = nullptr;
int downloadsOpened = 0;
int ownedCreated = 0;
QString switchTo;

// Registered again before every test: another test of this program may have put the real
// windows under the same names.
void registerTestScreens()
{
    auto &registry = desk::ScreenRegistry::instance();
    registry.add(QStringLiteral("mnuEAbsence"), desk::ScreenKind::Child, [](QWidget *) {
        ++absenceCreated;
        return new FakeList({ListOp::GetData, ListOp::Ins_Data, ListOp::DelRow}, &listLog,
                            QStringLiteral("휴무기록 관리"));
    });
    registry.add(QStringLiteral("mnuNWolAttend"), desk::ScreenKind::Child, [](QWidget *) {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("사원별 근무집계표"));
        w->resize(520, 320);
        return w;
    });
    // A modeless window owned by the frame (registered as a child, made as a dialog).
    registry.add(QStringLiteral("mnuEPayU"), desk::ScreenKind::Child, [](QWidget *parent) {
        ++ownedCreated;
        return new QDialog(parent);
    });
    // A screen whose export fails without trapping its own error.
    registry.add(QStringLiteral("mnuMDayFood"), desk::ScreenKind::Child, [](QWidget *) {
        return new FakeList({ListOp::Excel_View}, &listLog, QStringLiteral("일일별 식수기록관리"), true);
    });
    registry.add(QStringLiteral("mnuEPay"), desk::ScreenKind::Child, [](QWidget *) {
        return new FakeList({ListOp::GetData}, &listLog, QStringLiteral("사원별 급여관리"));
    });
    // The login under another name: switches to the meals administrator and closes, or is
    // cancelled when there is nobody to switch to.
    registry.add(QStringLiteral("mnuLLogin"), desk::ScreenKind::Modal, [](QWidget *parent) {
        auto *dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [dialog] {
            if (switchTo.isEmpty()) {
                dialog->reject();
                return;
            }
            modMain::UserId = switchTo;
            modMain::UserLevel = QStringLiteral("S21340");
            dialog->accept();
        });
        return dialog;
    });
    registry.add(desk::menus::DownloadScreen30, desk::ScreenKind::Modal, [](QWidget *parent) {
        ++downloadsOpened;
        callerSeen = modMain::CallerForm;
        auto *dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [dialog] {
            if (auto *caller = dynamic_cast<desk::ListScreen *>(modMain::CallerForm))
                caller->run(ListOp::GetData);
            dialog->accept();
        });
        return dialog;
    });
}

class MainWindowTest : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        registerTestScreens();
        desk::mainwin::ExitStep = nullptr;
        listLog.clear();
        absenceCreated = 0;
        callerSeen = nullptr;
        downloadsOpened = 0;
        switchTo = QStringLiteral("2001");
        modMain::UserId = QStringLiteral("1001");
        modMain::UserName = QStringLiteral("김관리");
        modMain::UserLevel = QStringLiteral("E05001");
        modMain::UserLevelName = QStringLiteral("전체관리자");
        modMain::LastLogin = QStringLiteral("2006-04-20 09:05:00");
        modMain::DeviceCode = QStringLiteral("30");
        modMain::CompCode = QStringLiteral("00001");
        modMain::LoginTime = QDateTime::currentDateTime();
    }
    void TearDown() override
    {
        m_main.reset();
        modMain::CloseDatabase();
        modMain::UserLevel.clear();
        modMain::DeviceCode.clear();
        AppFixture::TearDown();
    }

    frmMain &window()
    {
        if (!m_main) {
            m_main = std::make_unique<frmMain>();
            // Child windows become active only in a shown, active frame.
            m_main->show();
            QApplication::setActiveWindow(m_main.get());
        }
        return *m_main;
    }
    QAction *item(const char *name) { return window().findChild<QAction *>(QString::fromLatin1(name)); }
    QMenu *group(const char *name) { return window().findChild<QMenu *>(QString::fromLatin1(name)); }
    bool groupOn(const char *name) { return group(name)->menuAction()->isEnabled(); }
    QToolBar *toolBar() { return window().findChild<QToolBar *>(QStringLiteral("tbToolBar")); }
    bool buttonUsable(const char *key) { return toolBar()->isEnabled() && item(key)->isEnabled(); }

    std::unique_ptr<frmMain> m_main;
};

TEST_F(MainWindowTest, MenusFollowTheLevel)
{
    struct Case {
        const char *level;
        std::vector<const char *> on;
        std::vector<const char *> off;
    };
    const Case cases[] = {
        {"E05001", {"mnuE", "mnuA", "mnuS", "mnuM", "mnuC", "mnuL"}, {}},
        {"S21340", {"mnuM", "mnuC", "mnuL", "mnuN", "mnuF"}, {"mnuE", "mnuA", "mnuS"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        modMain::UserLevel = QString::fromLatin1(c.level);
        window().applyRights();
        for (const char *name : c.on)
            EXPECT_TRUE(groupOn(name)) << name;
        for (const char *name : c.off)
            EXPECT_FALSE(groupOn(name)) << name;
    }
    // Meals level: the items of a disabled menu go with it, so their shortcuts do not reach
    // the screens; the administrator item stays off though its menu is on.
    EXPECT_FALSE(item("mnuEList")->isEnabled());
    EXPECT_FALSE(item("mnuLManager")->isEnabled());
    EXPECT_FALSE(buttonUsable("TimeSet"));
    EXPECT_FALSE(buttonUsable("Manager"));
    EXPECT_TRUE(buttonUsable("Register"));
    // Family 30 has no enrolment item; the connect item waits for a dropped connection.
    EXPECT_FALSE(item("mnuEFinger")->isVisible());
    EXPECT_FALSE(item("mnuFileDBConn")->isEnabled());
    // After login the program's title is the workplace's name.
    const QString before = platform::ui::messageTitle();
    platform::ui::setMessageTitle(QStringLiteral("본사"));
    window().applyRights();
    platform::ui::setMessageTitle(before);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("본사 "));
    EXPECT_EQ(window().statusText(2), QStringLiteral("관리자: 김관리"));
    EXPECT_EQ(window().statusText(4), QStringLiteral("최근로그: 2006년 4월 20일 9시 5분"));
}

TEST_F(MainWindowTest, UnknownLevelDoesNotOutliveTheNextLogin)
{
    modMain::UserLevel = QStringLiteral("E05099");
    window();
    EXPECT_FALSE(toolBar()->isEnabled());
    EXPECT_FALSE(groupOn("mnuA"));
    EXPECT_FALSE(groupOn("mnuL"));
    EXPECT_TRUE(groupOn("mnuN"));

    modMain::UserLevel = QStringLiteral("E05003");
    window().applyRights();
    EXPECT_TRUE(toolBar()->isEnabled());
    EXPECT_TRUE(groupOn("mnuA"));
    EXPECT_TRUE(buttonUsable("Floor"));
}

TEST_F(MainWindowTest, ScreensOpenOnceAndUnregisteredOnesAreDisabled)
{
    EXPECT_TRUE(item("mnuNGabFoods")->isVisible());
    EXPECT_FALSE(item("mnuNGabFoods")->isEnabled());
    EXPECT_FALSE(window().openScreen(QStringLiteral("mnuNGabFoods")));
    ASSERT_TRUE(item("mnuEAbsence")->isEnabled());

    item("mnuEAbsence")->trigger();
    QMdiSubWindow *absence = window().mdiArea()->currentSubWindow();
    ASSERT_NE(absence, nullptr);
    item("mnuNWolAttend")->trigger();
    EXPECT_NE(window().mdiArea()->currentSubWindow(), absence);

    item("mnuEAbsence")->trigger();
    EXPECT_EQ(absenceCreated, 1);
    EXPECT_EQ(window().mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(window().mdiArea()->currentSubWindow(), absence);

    // Closed, it is created afresh on the next choice.
    item("Floor")->trigger();
    item("mnuEAbsence")->trigger();
    EXPECT_EQ(absenceCreated, 2);

    item("mnuViewMain")->trigger();
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());

    // A dialog opened from the menu stays a window of its own, once.
    ownedCreated = 0;
    item("mnuEPayU")->trigger();
    item("mnuEPayU")->trigger();
    EXPECT_EQ(ownedCreated, 1);
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, WindowMenuArrangesAndListsTheChildren)
{
    window().showNormal();
    window().resize(1000, 700);
    item("mnuEAbsence")->trigger();
    item("mnuNWolAttend")->trigger();
    const QList<QMdiSubWindow *> subs = window().mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    const QRect area = window().mdiArea()->viewport()->rect();

    item("mnuWindowTileVertical")->trigger();
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));
    item("mnuWindowTileHorizontal")->trigger();
    EXPECT_EQ(subs[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));

    QMenu *menu = group("mnuW");
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->objectName().isEmpty())
            entries << a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("&1 휴무기록 관리"), QStringLiteral("&2 사원별 근무집계표")}));
    emit menu->aboutToShow();   // filled afresh, not twice
    EXPECT_EQ(menu->actions().size(), 3 + 1 + 2);
}

TEST_F(MainWindowTest, ToolbarOperationsReachTheActiveListOnly)
{
    for (const char *key : {"Register", "Delete", "Printer", "Excel", "Floor"})
        item(key)->trigger();   // no child window: nothing happens
    EXPECT_TRUE(listLog.isEmpty());

    item("mnuEAbsence")->trigger();
    for (const char *key : {"Register", "Delete", "Printer", "Excel"})
        item(key)->trigger();
    EXPECT_EQ(listLog, (QStringList{QStringLiteral("Ins_Data"), QStringLiteral("DelRow")}));

    // A summary window without the operations is left alone.
    listLog.clear();
    item("mnuNWolAttend")->trigger();
    for (const char *key : {"Register", "Delete", "Printer", "Excel"})
        item(key)->trigger();
    EXPECT_TRUE(listLog.isEmpty());
    EXPECT_TRUE(prompts().entries().empty());

    // An operation that fails ends in the error box, and the frame goes on.
    item("mnuMDayFood")->trigger();
    item("Excel")->trigger();
    ASSERT_EQ(prompts().entries().size(), 1u);
    EXPECT_TRUE(prompts().lastText().contains(platform::db::resultText(1))) << prompts().lastText().toStdString();
    item("Register")->trigger();
    EXPECT_EQ(prompts().entries().size(), 1u);
}

TEST_F(MainWindowTest, CtrlWOpensTheBrowserAndNothingElseHoldsIt)
{
    int browsers = 0;
    desk::ScreenRegistry::instance().add(QStringLiteral("mnuViewWebBrowser"), desk::ScreenKind::Child,
                                         [&browsers](QWidget *) {
                                             ++browsers;
                                             auto *w = new QWidget;
                                             w->setWindowTitle(QStringLiteral("웹 브라우저"));
                                             return w;
                                         });
    window().applyRights();
    // With a child window open, whose frame brings actions of its own.
    item("mnuEAbsence")->trigger();
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    QStringList holders;
    for (QWidget *w : QApplication::allWidgets())
        for (QAction *a : w->actions())
            if (a->shortcuts().contains(ctrlW) && !holders.contains(a->objectName() + a->text()))
                holders << a->objectName() + a->text();
    EXPECT_EQ(holders, QStringList{QStringLiteral("mnuViewWebBrowser웹 브라우저")});

    QTest::keyClick(window().mdiArea()->currentSubWindow()->widget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(window().mdiArea()->subWindowList().size(), 2) << "the child window stays open";
}

// X11's platform gives a child frame's close item Ctrl+W alone, which the frame keeps for the
// browser: the close item holds Ctrl+F4 whatever the platform gave it.
TEST_F(MainWindowTest, CtrlF4ClosesTheActiveChildWindowOnEveryPlatform)
{
    window().applyRights();
    item("mnuEAbsence")->trigger();
    QMdiSubWindow *child = window().mdiArea()->currentSubWindow();
    ASSERT_NE(child, nullptr);
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    QAction *close = nullptr;
    for (QAction *a : child->systemMenu()->actions())
        if (a->shortcuts().contains(ctrlF4))
            close = a;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcuts(), QList<QKeySequence> {ctrlF4});

    close->setShortcuts({ctrlW});   // as the xcb platform sets it
    window().fitChildFrameKeys(child);
    EXPECT_EQ(close->shortcuts(), QList<QKeySequence> {ctrlF4});

    QTest::keyClick(child->widget(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, ActionsWaitWhileAModalDialogIsOpen)
{
    item("mnuEAbsence")->trigger();
    QMdiSubWindow *sub = window().mdiArea()->currentSubWindow();
    ASSERT_NE(sub, nullptr);
    QPointer<QWidget> screen(sub->widget());
    {
        // A screen's modal dialog, as the attendance calculation opens it.
        QDialog modal(screen);
        QTimer::singleShot(0, &modal, [&] {
            // Straight to the actions, as a screen reader or a shortcut sends them.
            for (const char *name : {"Main", "Floor", "mnuViewMain", "mnuFileClose", "mnuNWolAttend", "Register"})
                item(name)->trigger();
            QApplication::processEvents();
            modal.accept();
        });
        modal.exec();
        EXPECT_TRUE(screen);
    }
    QApplication::processEvents();
    EXPECT_TRUE(screen);
    EXPECT_EQ(window().mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(listLog.isEmpty());
    // Once the dialog is gone the actions work again.
    item("Main")->trigger();
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, LoginUnderAnotherNameAppliesTheNewRights)
{
    ASSERT_TRUE(groupOn("mnuA"));
    ASSERT_TRUE(item("mnuLLogin")->isEnabled());
    item("mnuLLogin")->trigger();
    EXPECT_FALSE(groupOn("mnuA"));
    EXPECT_TRUE(groupOn("mnuM"));
}

// The screens the previous administrator opened go with him: a meals administrator who takes
// over finds neither the pay list nor a modeless pay window still open.
TEST_F(MainWindowTest, LoginUnderAnotherNameClosesTheOpenScreens)
{
    const auto openScreens = [this] {
        item("mnuEPay")->trigger();
        item("mnuNWolAttend")->trigger();
        item("mnuEPayU")->trigger();
    };
    const auto ownedOpen = [this] {
        for (QDialog *d : window().findChildren<QDialog *>())
            if (d->isVisible())
                return true;
        return false;
    };
    openScreens();
    ASSERT_EQ(window().mdiArea()->subWindowList().size(), 2);
    ASSERT_TRUE(ownedOpen());

    // Cancelled: the same administrator goes on with his screens.
    switchTo.clear();
    item("mnuLLogin")->trigger();
    EXPECT_EQ(window().mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(ownedOpen());

    switchTo = QStringLiteral("2001");
    item("mnuLLogin")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window().mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(ownedOpen());
    EXPECT_FALSE(groupOn("mnuS"));
    EXPECT_FALSE(buttonUsable("PayList"));
    listLog.clear();
    item("Register")->trigger();
    EXPECT_TRUE(listLog.isEmpty()) << "nothing is left to answer the toolbar";
}

TEST_F(MainWindowTest, DownloadRecordsTheCallerAndReloadsIt)
{
    item("mnuEAbsence")->trigger();
    QWidget *history = window().activeChild();
    desk::mainwin::RunModelCommand(QStringLiteral("HIST"));
    EXPECT_EQ(downloadsOpened, 1);
    EXPECT_EQ(callerSeen, history);
    EXPECT_EQ(listLog, QStringList{QStringLiteral("GetData")});
    EXPECT_EQ(modMain::CallerForm, nullptr);

    // Family 10 has no download window.
    modMain::DeviceCode = QStringLiteral("10");
    window().RunModelCommand(QStringLiteral("hist"));
    EXPECT_EQ(downloadsOpened, 1);
    EXPECT_TRUE(item("mnuEFinger")->isVisible());
}

TEST_F(MainWindowTest, StatusBarHasTheKeyStatePanelsAndTheFrameItsPicture)
{
    window().show();
    QStatusBar *bar = window().statusBar();
    QStringList order;
    for (QLabel *label : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->objectName().startsWith(QLatin1String("sb")))
            order << label->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("sbPanel1"), QStringLiteral("sbPanel2"), QStringLiteral("sbPanel3"),
                                  QStringLiteral("sbPanel4"), QStringLiteral("sbPanel5"), QStringLiteral("sbNumLock"),
                                  QStringLiteral("sbCapsLock"), QStringLiteral("sbScrollLock"), QStringLiteral("sbInsert"),
                                  QStringLiteral("sbDate"), QStringLiteral("sbTime")}));
    // The insert mode starts on and changes with each press of Insert.
    auto *insert = bar->findChild<QLabel *>(QStringLiteral("sbInsert"));
    EXPECT_TRUE(insert->isEnabled());
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    focus->setFocus();
    QApplication::sendEvent(focus, &press);
    QApplication::sendEvent(focus, &release);
    EXPECT_FALSE(insert->isEnabled());
    // The frame shows a picture behind the child windows, not a plain colour.
    const auto *area = window().findChild<QMdiArea *>(QStringLiteral("mdiMain"));
    EXPECT_EQ(area->background().style(), Qt::TexturePattern);
}

TEST_F(MainWindowTest, TimerShowsTheConnectionAndOffersToReconnect)
{
    modMain::DbPath = dbPath();
    window();
    EXPECT_EQ(window().statusText(1), QStringLiteral("자료 전송완료"));
    window().onTimer();
    EXPECT_EQ(window().statusText(1), QStringLiteral("연결끊김"));
    EXPECT_TRUE(item("mnuFileDBConn")->isEnabled());
    EXPECT_TRUE(window().statusText(5).endsWith(QStringLiteral(" 사용중")));

    item("mnuFileDBConn")->trigger();
    EXPECT_TRUE(modMain::DbConn().isOpen());
    EXPECT_FALSE(item("mnuFileDBConn")->isEnabled());
    window().onTimer();
    EXPECT_EQ(window().statusText(1), QStringLiteral("연결완료"));

    // Lost, and back by another road than the connect command (a restore opens the file again):
    // the tick after says so, and the connect command is no longer offered.
    modMain::CloseDatabase();
    window().onTimer();
    EXPECT_EQ(window().statusText(1), QStringLiteral("연결끊김"));
    ASSERT_TRUE(modMain::OpenDatabase());
    window().onTimer();
    EXPECT_EQ(window().statusText(1), QStringLiteral("연결완료"));
    EXPECT_FALSE(item("mnuFileDBConn")->isEnabled());
}

// A save that waits past the connection's wait for another PC or program holding the file is told
// once, as that (the file in use, nothing of the save written, to try again), never as a network
// failure: the connection is sound and stays open, so the status bar says so at every tick, and the
// save goes through as soon as the other lets go, with no reconnect. On the local disk, on the
// share's road and through a real share (two FUSE views of the data folder, one PC's each).
TEST_F(MainWindowTest, ASaveMeetingTheFileHeldPastTheWaitIsToldOnceAndLeavesTheConnectionAsItIs)
{
    enum class Road { Local, ShareRoad, FuseMount };
    for (const Road road : {Road::Local, Road::ShareRoad, Road::FuseMount}) {
        SCOPED_TRACE(int(road));
        modMain::CloseDatabase();
        modMain::DbConn().setShareRoad(road == Road::ShareRoad);
        modMain::DbPath = dbPath();
        QString other = dbPath();
        std::vector<std::unique_ptr<platform::testing::FuseView>> views;
        if (road == Road::FuseMount) {
            for (const char *pc : {"/pc1", "/pc2"}) {
                QDir().mkpath(homePath() + QLatin1String(pc));
                views.push_back(std::make_unique<platform::testing::FuseView>(QFileInfo(dbPath()).absolutePath(),
                                                                              homePath() + QLatin1String(pc), true));
            }
            if (!views.front()->mounted() || !views.back()->mounted()) {
                std::cout << "no share through FUSE here: " << views.back()->why << '\n';
                continue;
            }
            modMain::DbPath = homePath() + QStringLiteral("/pc1/") + QFileInfo(dbPath()).fileName();
            other = homePath() + QStringLiteral("/pc2/") + QFileInfo(dbPath()).fileName();
        }
        modMain::ConnTimeout = QStringLiteral("1");
        ASSERT_TRUE(modMain::OpenDatabase());
        window().onTimer();
        const auto save = [] {
            return modError::Trap([] {
                platform::db::Transaction tx(modMain::DbConn());
                modMain::DbConn().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('T98', 'held', '저장')"));
                tx.commit();
            });
        };
        const auto saved = [] {
            return modMain::DbConn().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE scode = 'held'")).toInt();
        };
        platform::testing::HoldingPc holder(other);
        holder.take();
        ASSERT_TRUE(holder.held()) << holder.failure().toStdString();
        prompts().clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(prompts().texts(), QStringList{platform::db::heldText()});
        EXPECT_TRUE(modMain::DbConn().isOpen());
        window().onTimer();
        EXPECT_EQ(window().statusText(1), QStringLiteral("연결완료"));
        holder.release();
        window().onTimer();
        EXPECT_EQ(window().statusText(1), QStringLiteral("연결완료"));
        prompts().clear();
        EXPECT_TRUE(save());
        EXPECT_EQ(prompts().texts(), QStringList());
        EXPECT_EQ(saved(), 1);
        modMain::DbConn().exec(QStringLiteral("DELETE FROM TCode WHERE scode = 'held'"));
        modMain::CloseDatabase();
        modMain::DbConn().setShareRoad(false);
    }
}

// A suspicion that the whole check of a reopen during the session clears (the file opened again
// after a commit was lost) is told by the frame's next tick, once.
TEST_F(MainWindowTest, ASuspicionAReopenClearsIsToldOnceByTheFrame)
{
    modMain::DbPath = dbPath();
    window();
    ASSERT_TRUE(platform::db::markSuspect(dbPath(), QStringLiteral("replaced while a commit wrote"), QStringLiteral("근무계산")));
    const QString when = platform::db::suspectWrite(dbPath()).when;
    ASSERT_TRUE(modMain::OpenDatabase());
    EXPECT_FALSE(platform::db::damageMark(dbPath()).has_value());
    prompts().clear();
    window().onTimer();
    window().onTimer();
    ASSERT_EQ(prompts().texts().size(), 1) << prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts().lastText().startsWith(modDamage::ClearedSuspicionText.arg(when, QStringLiteral("근무계산"))))
        << prompts().lastText().toStdString();
}

TEST_F(MainWindowTest, ExitSavesPlacementRunsTheExitStepAndClosesTheConnection)
{
    const platform::settings::UserStore store(QStringLiteral("Horadesk"));
    store.setValue(QStringLiteral("MainLeft"), QStringLiteral("1500"));
    store.setValue(QStringLiteral("MainTop"), QStringLiteral("750"));
    store.setValue(QStringLiteral("MainWidth"), QStringLiteral("12000"));
    store.setValue(QStringLiteral("MainHeight"), QStringLiteral("9000"));
    modMain::DbPath = dbPath();
    ASSERT_TRUE(modMain::OpenDatabase());
    int exitSteps = 0;
    desk::mainwin::ExitStep = [&] { ++exitSteps; };

    EXPECT_FALSE(window().isMaximized());
    EXPECT_EQ(window().size(), QSize(800, 600));
    window().move(200, 100);
    window().close();
    desk::mainwin::ExitStep = nullptr;

    EXPECT_EQ(exitSteps, 1);
    EXPECT_FALSE(modMain::DbConn().isOpen());
    EXPECT_EQ(store.value(QStringLiteral("MainLeft")), QStringLiteral("3000"));
    EXPECT_EQ(store.value(QStringLiteral("MainTop")), QStringLiteral("1500"));
    EXPECT_EQ(store.value(QStringLiteral("MainWidth")), QStringLiteral("12000"));
}

TEST_F(MainWindowTest, FirstStartOpensMaximisedAndSoDoesTheNext)
{
    EXPECT_TRUE(window().isMaximized());
    window().close();
    const platform::settings::UserStore store(QStringLiteral("Horadesk"));
    ASSERT_FALSE(store.value(QStringLiteral("MainLeft")).isEmpty());
    EXPECT_LE(store.value(QStringLiteral("MainLeft")).toInt(), 0);
    EXPECT_TRUE(store.value(QStringLiteral("MainTop")).isEmpty());
}

TEST_F(MainWindowTest, LooksRightForTwoAdministrators)
{
    for (const char *level : {"E05001", "S21340"}) {
        modMain::UserLevel = QString::fromLatin1(level);
        modMain::UserLevelName = modMain::UserLevel == QLatin1String("E05001") ? QStringLiteral("전체관리자")
                                                                              : QStringLiteral("식수관리자");
        m_main.reset();
        window().showNormal();
        window().resize(1100, 650);
        item("mnuEAbsence")->trigger();
        item("mnuNWolAttend")->trigger();
        const QString name = QStringLiteral("main_window_%1").arg(QString::fromLatin1(level));
        platform::testing::grabToPng(&window(), name);
        // The level shows in the status bar, and the items the level may use open their screens.
        EXPECT_EQ(window().statusText(3), QStringLiteral("레벨: ") + modMain::UserLevelName);
        const auto *area = window().findChild<QMdiArea *>(QStringLiteral("mdiMain"));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->subWindowList().size(), int(item("mnuEAbsence")->isEnabled()) + int(item("mnuNWolAttend")->isEnabled()));
        QMenu *admin = group("mnuL");
        admin->popup(window().mapToGlobal(QPoint(300, 30)));
        EXPECT_TRUE(admin->isVisible());
        platform::testing::grabToPng(admin, name + QStringLiteral("_menuL"));
        admin->hide();
    }
}

TEST(MainWindowFileDialogs, ThePhotoChooserOffersPicturesFirst)
{
    EXPECT_TRUE(desk::mainwin::photoFileFilters().front().startsWith(QStringLiteral("그림파일(*.BMP,*.JPG,*.GIF)")));
}

} // namespace
