/*
 * Drives the windows for groups, codes and postal addresses as a user would, and checks what they
 * show, ask and store. Widgets are looked up by object name, grid clicks are emitted as signals,
 * and messages are read from the recorded prompts. CodesWindowTest sets workplace 1 and model 30
 * before each test, and some tests change these globals while a window is open to reach a refusal.
 * One test also swaps the database file during a save.
 */
#include "desk/codes/ui/frmBodCode.h"
#include "desk/codes/ui/frmCodeList.h"
#include "desk/codes/ui/frmZipSearch.h"
#include "desk/codes/ui/register.h"

#include "codes_fixture.h"
#include "core/screens.h"
#include "platform/db/damage.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

#include <QFile>
#include <QKeyEvent>
#include <QPushButton>

#include <cstdio>

namespace {

using platform::ui::Grid;

// Grid rows count from 1, so 0 means the text was not found. Callers pass the result straight into
// a click signal, so a missing text shows up as a click on row 0 and not as an error here.
int rowOf(Grid *grid, int col, const QString &text)
{
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (grid->text(col, r) == text)
            return r;
    return 0;
}

// The screens have to be registered before the registry, a single shared instance, is asked for
// them. For mnuCodeD only its presence is checked, not its kind.
TEST(CodesRegistry, MenuItemsOpenTheirScreens)
{
    registerCodesScreens();
    auto &registry = desk::ScreenRegistry::instance();
    for (const char *item : {"mnuLManager", "mnuLCompany", "mnuCHoliday", "mnuCodeB"}) {
        ASSERT_TRUE(registry.contains(QString::fromLatin1(item))) << item;
        EXPECT_EQ(registry.find(QString::fromLatin1(item))->kind, desk::ScreenKind::Modal) << item;
    }
    ASSERT_TRUE(registry.contains(QStringLiteral("mnuCodeD")));
}

using CodeGroupWindow = CodesWindowTest;

TEST_F(CodeGroupWindow, AddAndRenameGroups)
{
    frmBodCode w;
    auto *categories = child<Grid>(&w, "fpSpread1");
    auto *groups = child<Grid>(&w, "fpSpread2");
    ASSERT_GE(categories->maxRows(), 3);
    // Opening the category fills the group grid, so the row count must be taken after this signal.
    emit categories->doubleClickedAt(1, rowOf(categories, 1, QStringLiteral("M")));
    EXPECT_EQ(child<QLineEdit>(&w, "txtCode1")->text(), QStringLiteral("식수관리"));
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("추가등록"));
    const int before = groups->maxRows();

    type(&w, "txtCode2", QStringLiteral("식권구분"));
    click(&w, "cmdSave");
    ASSERT_EQ(groups->maxRows(), before + 1);
    // The new group is the last row. M11 follows from the numbering rule, highest plus one, so
    // this line depends on the test database ending at M10.
    EXPECT_EQ(groups->text(1, before + 1), QStringLiteral("M11"));
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("추가"));
    platform::testing::grabToPng(&w, QStringLiteral("frmBodCode"));

    // Clicking a group switches the same button from adding to changing, as its caption shows.
    // Without this click the next save would add another group.
    emit groups->clickedAt(2, before + 1);
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("코드변경"));
    type(&w, "txtCode2", QStringLiteral("식권종류"));
    // Index 0 means not in use. The window goes on listing such a group, marked X, whereas Groups
    // leaves it out.
    child<QComboBox>(&w, "cmbUse")->setCurrentIndex(0);
    click(&w, "cmdSave");
    EXPECT_EQ(groups->text(2, before + 1), QStringLiteral("식권종류"));
    EXPECT_EQ(groups->text(3, before + 1), QStringLiteral("X"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT isview FROM TBodCode WHERE bod = 'M' AND code = '11'")).toInt(), 0);
}

TEST_F(CodeGroupWindow, Refusals)
{
    frmBodCode w;
    auto *categories = child<Grid>(&w, "fpSpread1");
    // Counted once before the first attempt, so the check at the end covers all the refusals
    // together.
    const int groups = db().scalar(QStringLiteral("SELECT count(*) FROM TBodCode")).toInt();

    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("대분류를 먼저 선택해 주십시오"));
    emit categories->doubleClickedAt(1, 1);
    type(&w, "txtCode2", QStringLiteral(" "));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("소분류 이름을(를) 입력하십시오."));
    // Uses the category's own name, which no group in it may take.
    type(&w, "txtCode2", categories->text(2, 1));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("소분류의 이름이 중복 되었습니다. 다시 확인하여 주십시오. "));

    // Changed after the window was built, so the save must look at the current workplace and not
    // at one remembered from opening. SetUp puts the value back for the next test.
    modMain::CompCode = QStringLiteral("00002");
    type(&w, "txtCode2", QStringLiteral("새그룹"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("죄송합니다. 운영의 코드를 변경 하거나 수정 하실 수 없습니다.\n"
                                                   "추가사항이나 변경 사항이 있으시면 (주)벨토리스로 문의 하여 주십시요."));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TBodCode")).toInt(), groups);
}

// A group saved while a backup is put in the file's place during the save's own commit (after its
// first write of the file): copied over it in place, or moved over its name. The save is not told
// done: the window says that the file was replaced while it saved and that what it saved may be
// lost, lists no new group, and the file at the name is remembered as suspect or checks whole.
TEST_F(CodeGroupWindow, ASaveWhoseFileWasReplacedWhileItWroteIsNotToldDone)
{
    // An untouched copy that both rounds start from, since the first round leaves the file in an
    // uncertain state.
    const QString start = dbPath() + QStringLiteral(".start");
    ASSERT_TRUE(QFile::copy(dbPath(), start));
    int n = 0;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved over the name" : "copied in place");
        // The connection is closed before its file is removed and put back; otherwise it would go
        // on with the old file. The damage mark is cleared too, so that the second round does not
        // inherit it from the first.
        modMain::CloseDatabase();
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(start, dbPath()));
        platform::db::clearDamageMark(dbPath());
        ASSERT_TRUE(modMain::OpenDatabase()) << modMain::LastOpenErrorMessage().toStdString();
        // Taken before the save, so the backup lacks the new group. Each round uses its own name.
        const QString backup = dbPath() + QStringLiteral(".backup%1").arg(++n);
        ASSERT_TRUE(QFile::copy(dbPath(), backup));
        frmBodCode w;
        auto *categories = child<Grid>(&w, "fpSpread1");
        auto *groups = child<Grid>(&w, "fpSpread2");
        emit categories->doubleClickedAt(1, rowOf(categories, 1, QStringLiteral("M")));
        const int before = groups->maxRows();
        type(&w, "txtCode2", QStringLiteral("식권구분"));
        int put = 0;
        // Acts only after the first write of the file, and only once, as put shows. An ASSERT in
        // here leaves just the lambda, not the test.
        modMain::DbConn().setWriteSeam([&](platform::db::WriteStep step, int count) {
            if (put || step != platform::db::WriteStep::AfterWrite || count != 1)
                return;
            ++put;
            if (moved) {
                // The name now leads to another file, while the open connection still holds the
                // one it had.
                ASSERT_EQ(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(dbPath()).constData()), 0);
            } else {
                // Truncating and rewriting keeps the same file, so its content changes beneath the
                // open connection.
                const QByteArray bytes = platform::testing::fileBytes(backup);
                QFile at(dbPath());
                ASSERT_TRUE(at.open(QIODevice::WriteOnly | QIODevice::Truncate) && at.write(bytes) == bytes.size());
            }
        });
        // Emptied so that the message of the first round cannot satisfy the check of the second.
        prompts().clear();
        click(&w, "cmdSave");
        // The seam refers to local variables of this round and must be gone before they are.
        modMain::DbConn().setWriteSeam({});
        // Without this check a save that never reached the file would make the rest of the round
        // meaningless.
        ASSERT_EQ(put, 1) << "the save wrote nothing";
        EXPECT_TRUE(prompts().texts().contains(platform::db::replacedInCommitText(modMain::DbPath)))
            << prompts().texts().join(u'\n').toStdString();
        EXPECT_EQ(groups->maxRows(), before) << "the window listed the group as saved";
        // Remembered as suspect until a whole check (the program's reopen makes one) passes, or as
        // damaged when it finds the file so.
        if (!platform::db::damageMark(dbPath())) {
            EXPECT_TRUE(platform::db::wholeCheck(dbPath()).whole()) << "neither whole nor remembered";
        }
    }
}

// Adds the way to a group's codes, which takes two steps in this window: a category button, then a
// double click on the group.
class CodeListWindow : public CodesWindowTest {
protected:
    // Returns the grid of codes, already filled. The group must be one of category E.
    Grid *openGroup(frmCodeList &w, const QString &group)
    {
        click(&w, "cmdCategoryE");
        auto *groups = child<Grid>(&w, "fpSpread2");
        emit groups->doubleClickedAt(1, rowOf(groups, 1, group));
        return child<Grid>(&w, "fpSpread3");
    }
};

TEST_F(CodeListWindow, AddCodeAndRenameADepartment)
{
    frmCodeList w;
    auto *codes = openGroup(w, QStringLiteral("E01"));
    EXPECT_EQ(child<QLineEdit>(&w, "txtCode1")->text(), QStringLiteral("부서"));
    EXPECT_FALSE(child<QPushButton>(&w, "cmdCategoryE")->isEnabled());
    const int before = codes->maxRows();

    type(&w, "txtCode2", QStringLiteral("전산실"));
    type(&w, "txtCode3", QStringLiteral("it"));
    click(&w, "cmdSave");
    ASSERT_EQ(codes->maxRows(), before + 1);
    // Pads the number to three digits: with 4 codes before, the new one is E01005. This equals
    // highest plus one only while the department numbers run without gaps.
    EXPECT_EQ(codes->text(1, before + 1), QStringLiteral("E01%1").arg(before + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(codes->text(5, before + 1), QStringLiteral("IT"));
    EXPECT_EQ(codes->text(3, before + 1), QStringLiteral("유동"));
    platform::testing::grabToPng(&w, QStringLiteral("frmCodeList"));

    // The employee is added behind the window's back; the rename below must reach him through the
    // database.
    db().exec(QStringLiteral("INSERT INTO Temp (empid, staff, staffname) VALUES ('1', 'E01001', '관리부')"));
    emit codes->clickedAt(2, 1);
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("수정(&A)"));
    type(&w, "txtCode2", QStringLiteral("경영관리부"));
    click(&w, "cmdSave");
    EXPECT_EQ(codes->text(2, 1), QStringLiteral("경영관리부"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT staffname FROM Temp WHERE empid = '1'")).toString(),
              QStringLiteral("경영관리부"));
}

TEST_F(CodeListWindow, ArrowKeysLoadTheCodeTheyMoveTo)
{
    frmCodeList w;
    w.show();
    auto *codes = openGroup(w, QStringLiteral("E01"));
    ASSERT_GE(codes->maxRows(), 2);
    // The emitted click only runs the connected slots, so the active row is set by hand to give
    // the arrow key its starting point.
    codes->setActiveRow(1);
    emit codes->clickedAt(2, 1);
    EXPECT_EQ(child<QLineEdit>(&w, "txtCode2")->text(), codes->text(2, 1));

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(codes, &down);
    QApplication::processEvents();
    EXPECT_EQ(codes->activeRow(), 2);
    // No click was emitted for row 2, so the box can only have been filled by the move itself.
    EXPECT_EQ(child<QLineEdit>(&w, "txtCode2")->text(), codes->text(2, 2));
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), QStringLiteral("수정(&A)"));
}

TEST_F(CodeListWindow, RefusalsKeepTheCode)
{
    frmCodeList w;
    // Nothing has been chosen yet, and the missing category is what the window asks for.
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("대분류을(를) 입력하십시오."));

    auto *codes = openGroup(w, QStringLiteral("E05"));
    emit codes->clickedAt(2, 1);
    child<QComboBox>(&w, "cmbUse")->setCurrentIndex(0);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 코드는 기본설정 코드이므로 사용안함으로 전환 할 수 없습니다."));
    // This refusal appears under the general title, the duplicate name below under the window's
    // own.
    EXPECT_EQ(prompts().entries().back().title, platform::ui::messageTitle());
    EXPECT_EQ(codes->text(4, 1), QStringLiteral("O"));

    // Back in use first, so that the next save is refused for its name and not again for the flag.
    child<QComboBox>(&w, "cmbUse")->setCurrentIndex(1);
    type(&w, "txtCode2", codes->text(2, 2));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("소분류 이름이 중복되었습니다. 다시 확인하여 주십시오. "));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("기본코드 관리"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM TCode WHERE mcode = 'E05' AND scode = '001'")).toString(),
              QStringLiteral("전체관리자"));

    // Switched while the window is open: the same window must now refuse to rename a department.
    modMain::DeviceCode = QStringLiteral("71");
    codes = openGroup(w, QStringLiteral("E01"));
    emit codes->clickedAt(2, 1);
    type(&w, "txtCode2", QStringLiteral("바뀐부서"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(),
              QStringLiteral("부서이름 변경은 Orvena에서 바꾸면 자동으로 변경 됩니다. 다시 확인 하십시오. "));
}

using ZipWindow = CodesWindowTest;

TEST_F(ZipWindow, ChosenAddressReachesTheCaller)
{
    // Stands in for the window that asked for an address. It is found through PopupArg by its
    // object name, and its boxes by theirs, so these names must match what frmZipSearch looks for.
    QWidget caller;
    caller.setObjectName(QStringLiteral("frmEmpNew"));
    auto *zip = new QLineEdit(&caller);
    zip->setObjectName(QStringLiteral("txtZip"));
    auto *address = new QLineEdit(&caller);
    address->setObjectName(QStringLiteral("txtAddress0"));
    // Filled beforehand to show that the choice leaves the detailed address alone.
    auto *details = new QLineEdit(QStringLiteral("101호"), &caller);
    details->setObjectName(QStringLiteral("txtAddress1"));
    modMain::PopupArg = QStringLiteral("frmEmpNew");

    frmZipSearch w;
    auto *grid = child<Grid>(&w, "MsGrid");
    // Searching without clicking into the box looks for the prompt text.
    click(&w, "cmdSearch");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("검색결과 값이 없습니다."));

    type(&w, "txtName", QStringLiteral("삼성"));
    click(&w, "cmdSearch");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("서울특별시 강남구 삼성동"));
    platform::testing::grabToPng(&w, QStringLiteral("frmZipSearch"));

    // A search without result keeps the previous result.
    type(&w, "txtName", QStringLiteral("없는동"));
    // The row from the earlier search stays, and it is the one chosen by the double click below.
    click(&w, "cmdSearch");
    EXPECT_EQ(grid->maxRows(), 1);

    emit grid->doubleClickedAt(2, 1);
    EXPECT_EQ(zip->text(), QStringLiteral("135-090"));
    EXPECT_EQ(address->text(), QStringLiteral("서울특별시 강남구 삼성동"));
    EXPECT_EQ(details->text(), QStringLiteral("101호"));
    // The double click also closes the dialog as accepted, so the caller can tell a choice from a
    // cancel.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // PopupArg is global and CodesWindowTest does not set it, so it is emptied here for the tests
    // that follow.
    modMain::PopupArg.clear();
}

} // namespace
