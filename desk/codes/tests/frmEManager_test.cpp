/*
 * Drives the administrator window through its own widgets and compares the outcome in up to three
 * places: the grid, the text of the last prompt and the row read back from the database. The
 * fixture stores one administrator, number 1 with all rights, and a test that needs others stores
 * them before it builds the window, because the first list is loaded on construction. Selecting a
 * row is done by emitting the grid's click signal, which fills the form that the next save or
 * delete works from. The parameterised refusals run on the same fixture and differ only in the
 * device code and the typed values.
 */
#include "desk/codes/ui/frmEManager.h"

#include "codes_fixture.h"
#include "desk/codes/modAdminData.h"
#include "core/modLogin.h"
#include "core/modTransper_Att.h"
#include "platform/ui/grid.h"

#include "platform/ui/inputs.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"

#include <QDateEdit>
#include <QPushButton>

#include <ostream>

namespace {

using platform::ui::Grid;

// Gives the tests exactly one stored administrator: number 1, password 1111, level E05001, with no
// end to his validity. The row counts depend on this, from the first maxRows() of 1 to the
// refusals' count of 1 in TMaster, so a second seeded row would break them.
class ManagerWindow : public CodesWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its db() is used for the seed row.
        CodesWindowTest::SetUp();
        modAdminData::Save(db(), {QStringLiteral("1"), QStringLiteral("1111"), QStringLiteral("첫관리자"), {}, {},
                                  QStringLiteral("2020-01-01"), modAdminData::NoEnd, QStringLiteral("E05001")},
                           QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("2026-01-01"));
    }
    // Finds an administrator's row by scanning column 2, so the tests need not know how the grid
    // is sorted. An unknown number gives 0, which callers pass straight on as a row; a missing
    // administrator therefore shows up in a later check, not here.
    int rowOf(Grid *grid, const QString &id)
    {
        // Rows count from 1, so the last one is maxRows() itself: with two rows the loop visits 1
        // and 2.
        for (int r = 1; r <= grid->maxRows(); ++r)
            if (grid->text(2, r) == id)
                return r;
        return 0;
    }
};

// Takes number 25 through add, select, change, declined change and delete in one window. Each
// stage works on what the one before it left, so the order matters; the grid goes from 1 row to 2
// and back to 1.
TEST_F(ManagerWindow, AddSelectChangeAndDelete)
{
    // No search is clicked before the first count, so building the window must already list the
    // valid administrators.
    frmEManager w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("전체관리자"));
    platform::testing::grabToPng(&w, QStringLiteral("frmEManager"));
    // A screen reader names both ends of the period by its caption.
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtInsdate")), QStringLiteral("사용기간 부터"));
    EXPECT_EQ(platform::testing::spokenName(&w, QStringLiteral("dtEndDate")), QStringLiteral("사용기간 까지"));

    // The password box is left alone on purpose: the check on txtEmpCd after the selection depends
    // on this add having been made without a password.
    type(&w, "txtEmpID", QStringLiteral("25"));
    type(&w, "txtName", QStringLiteral("김관리"));
    // Indexes count from 0, so 2 is the third level, 근태관리자, which the prompt and the reloaded
    // combo both name below.
    child<platform::ui::CodeCombo>(&w, "cmbAdmin")->setCurrentIndex(2);
    click(&w, "cmdSave");
    // No answer was set, yet the row is added, so a question counts as accepted unless a test says
    // otherwise. The text is compared whole, including its trailing space.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김관리님을 근태관리자으로 등록 하시겠습니까? "));
    // Stops the test here if the add failed, because the steps below need the row of number 25.
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdDelete")->isEnabled());

    // Selecting loads the boxes; the empty password shows as the default PIN.
    emit grid->clickedAt(3, rowOf(grid, QStringLiteral("25")));
    // Column 1 holds the mark of the selected row.
    EXPECT_TRUE(grid->isChecked(1, rowOf(grid, QStringLiteral("25"))));
    EXPECT_EQ(child<QLineEdit>(&w, "txtEmpCd")->text(), QStringLiteral("7395"));
    EXPECT_EQ(child<QComboBox>(&w, "cmbAdmin")->currentText(), QStringLiteral("근태관리자"));

    // The same button now asks with 수정 where the add asked with 등록, because number 25 is already
    // stored.
    type(&w, "txtName", QStringLiteral("김수정"));
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김수정님을 근태관리자으로 수정 하시겠습니까? "));
    // After a change the delete button is off, while after the add it was on. The row has to be
    // clicked again before it can be deleted.
    EXPECT_FALSE(child<QPushButton>(&w, "cmdDelete")->isEnabled());
    EXPECT_EQ(grid->text(3, rowOf(grid, QStringLiteral("25"))), QStringLiteral("김수정"));

    // A "No" writes nothing.
    type(&w, "txtName", QStringLiteral("안바뀜"));
    // The answer must be set before the click that raises the question. It covers that one
    // question only: the delete further down goes through without a new answer.
    prompts().answer(false);
    click(&w, "cmdSave");
    // Reads the stored row, since the box may still hold the declined name.
    EXPECT_EQ(modAdminData::Load(db(), QStringLiteral("25"))->name, QStringLiteral("김수정"));

    // Reloads the row from what is stored, so the delete question names 김수정 and not the declined
    // 안바뀜. This click is on column 2 and the earlier one on column 3; both select.
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("25")));
    click(&w, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김수정님을 관리자 정보에서 삭제 하시겠습니까? "));
    EXPECT_EQ(grid->maxRows(), 1);
    EXPECT_FALSE(modAdminData::Exists(db(), QStringLiteral("25")));
}

// An administrator an import added shows an empty password box that says he needs one; a save
// with the box empty gives him none, and the password typed there is the one he logs in with.
TEST_F(ManagerWindow, AnImportedAdministratorLogsInWithThePasswordGivenHere)
{
    // The import's insert takes no password argument, which is what leaves this administrator
    // waiting for one. It runs before the window is built so that he is in the first list.
    modTransper_Att::InsertImportedAdministrator(QStringLiteral("00001"), QStringLiteral("7777"), QStringLiteral("가져옴"),
                                                 modTransper_Att::AllRightsLevel, QStringLiteral("2020-01-01"));
    // True only for a full login; any other outcome counts as false, whatever its reason.
    const auto logsIn = [](const char *password) {
        return modLogin::Login(QStringLiteral("00001"), QStringLiteral("7777"), QString::fromLatin1(password))
               == modLogin::Outcome::LoggedIn;
    };
    frmEManager w;
    // The window is shown and made active because this test sends real mouse and key events.
    platform::testing::showActive(&w);
    auto *grid = child<Grid>(&w, "fpSpread1");
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("7777")));
    auto *box = child<QLineEdit>(&w, "txtEmpCd");
    EXPECT_EQ(box->text(), QString());
    // The notice is a placeholder, not text, so the box still reads as empty and a save does not
    // take the notice for a password.
    EXPECT_EQ(box->placeholderText(), modAdminData::AwaitingPasswordText);
    platform::testing::grabToPng(&w, QStringLiteral("frmEManager_awaiting"));
    QTest::mouseClick(child<QPushButton>(&w, "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("가져옴님을 전체관리자으로 수정 하시겠습니까? "));
    // An empty box gave the newly added number 25 the default PIN, but here neither 7395 nor an
    // empty password may log in. A save that filled in the default would open an imported account
    // to a PIN nobody chose for him.
    EXPECT_FALSE(logsIn("7395"));
    EXPECT_FALSE(logsIn(""));

    // Selects him again so that the password is typed into a freshly loaded form.
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("7777")));
    platform::testing::typeKeys(box, QStringLiteral("2580"));
    QTest::mouseClick(child<QPushButton>(&w, "cmdSave"), Qt::LeftButton);
    EXPECT_FALSE(logsIn("7395"));
    EXPECT_TRUE(logsIn("2580"));
    // Loading the row once more shows that the waiting state has ended in the stored data too, not
    // just in the boxes.
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("7777")));
    EXPECT_EQ(box->placeholderText(), QString());
    EXPECT_EQ(box->text(), QStringLiteral("2580"));
}

// The notice belongs to the number in the box, not to the row loaded last. Number 7777 is loaded
// and saved while still waiting, then 26 is typed over him: the notice has to go before the save,
// and the save has to store a password for 26.
TEST_F(ManagerWindow, ANumberTypedAfterAnImportedOneShowsItsOwnPassword)
{
    using platform::testing::typeKeys;
    modTransper_Att::InsertImportedAdministrator(QStringLiteral("00001"), QStringLiteral("7777"), QStringLiteral("가져옴"),
                                                 modTransper_Att::AllRightsLevel, QStringLiteral("2020-01-01"));
    frmEManager w;
    platform::testing::showActive(&w);
    auto *grid = child<Grid>(&w, "fpSpread1");
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("7777")));
    const auto pressSave = [&w] { QTest::mouseClick(child<QPushButton>(&w, "cmdSave"), Qt::LeftButton); };
    pressSave();
    auto *password = child<QLineEdit>(&w, "txtEmpCd");
    EXPECT_EQ(password->placeholderText(), modAdminData::AwaitingPasswordText) << "saved with the box empty, he still waits";

    // The next administrator typed over him: nothing says the new number cannot log in.
    typeKeys(child<QLineEdit>(&w, "txtEmpID"), QStringLiteral("26"));
    typeKeys(child<QLineEdit>(&w, "txtName"), QStringLiteral("Lee"));
    EXPECT_EQ(password->placeholderText(), QString());
    pressSave();
    // Number 26 is not stored yet, so the question says 등록. The level was not touched and is still
    // the 전체관리자 loaded with 7777.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("Lee님을 전체관리자으로 등록 하시겠습니까? "));
    const auto stored = modAdminData::Load(db(), QStringLiteral("26"));
    // The load may find nothing, so the result is tested before its fields are read.
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->awaitingPassword);
    EXPECT_EQ(password->text(), stored->password) << "the box shows the PIN the empty box stored";
    EXPECT_EQ(password->placeholderText(), QString());
}

// Number 1 is the only administrator here, so both ways of losing him, a delete and a change of
// his end date, must be refused with the same message.
TEST_F(ManagerWindow, TheOnlyValidAdministratorStays)
{
    frmEManager w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    emit grid->clickedAt(2, 1);
    click(&w, "cmdDelete");
    EXPECT_EQ(prompts().lastText(), modAdminData::LastAdminMessage());
    // The error icon tells a refusal from a question that was merely accepted or declined.
    EXPECT_EQ(prompts().entries().back().icon, platform::ui::MessageIcon::Error);
    EXPECT_TRUE(modAdminData::Exists(db(), QStringLiteral("1")));

    // Nor can a change end its validity.
    child<QDateEdit>(&w, "dtEndDate")->setDate(QDate::currentDate().addDays(-1));
    // The end date is now yesterday by the real clock, so this save would leave no valid
    // administrator.
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), modAdminData::LastAdminMessage());
    // The stored end is still open, although the picker shows yesterday.
    EXPECT_EQ(modAdminData::Load(db(), QStringLiteral("1"))->enddate, modAdminData::NoEnd);
}

// With another administrator of a lower level, the only all-rights one still stays: without him
// nobody could open this window again.
TEST_F(ManagerWindow, TheOnlyAllRightsAdministratorStays)
{
    // Number 25 is valid too but has level E05003, so a rule that only counted valid
    // administrators would let number 1 go. The refusal must therefore come from the rule about
    // all rights.
    modAdminData::Save(db(), {QStringLiteral("25"), {}, QStringLiteral("근태"), {}, {}, QStringLiteral("2020-01-01"),
                              modAdminData::NoEnd, QStringLiteral("E05003")},
                       QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("2026-01-01"));
    const QString lastAllRights = modTransper_Att::LastAllRightsText;
    frmEManager w;
    w.show();
    auto *grid = child<Grid>(&w, "fpSpread1");
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("1")));
    // Counting the prompts shows that the refusal came alone: a question followed by an error
    // would add two entries, not one.
    const size_t before = prompts().entries().size();
    click(&w, "cmdDelete");
    ASSERT_EQ(prompts().entries().size(), before + 1) << "refused before any question";
    EXPECT_EQ(prompts().lastText(), lastAllRights);
    EXPECT_EQ(prompts().entries().back().icon, platform::ui::MessageIcon::Error);
    EXPECT_TRUE(modAdminData::Exists(db(), QStringLiteral("1")));

    // Nor can a change give him a lower level.
    auto *level = child<platform::ui::CodeCombo>(&w, "cmbAdmin");
    // Index 2 is 근태관리자, as in the add test, so saving would take all rights from the only one who
    // has them.
    level->setCurrentIndex(2);
    click(&w, "cmdSave");
    EXPECT_EQ(prompts().lastText(), lastAllRights);
    // A refused change puts the focus on the level box, the one that has to be corrected.
    EXPECT_EQ(w.focusWidget(), level);
    EXPECT_EQ(modAdminData::Load(db(), QStringLiteral("1"))->level, QStringLiteral("E05001"));
}

// Both lists hold one row, number 1 in the valid list and number 9 in the ended one, so the count
// alone proves nothing and the number in column 2 decides.
TEST_F(ManagerWindow, EndedAdministratorsAreListedApart)
{
    modAdminData::Save(db(), {QStringLiteral("9"), {}, QStringLiteral("퇴직자"), {}, {}, QStringLiteral("2020-01-01"),
                              QStringLiteral("2020-12-31"), QStringLiteral("E05002")},
                       QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("2026-01-01"));
    frmEManager w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    EXPECT_EQ(grid->maxRows(), 1);
    // Choosing the other list is followed by a click on the search button, which reloads the grid.
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(1);
    click(&w, "cmdSearch");
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(2, 1), QStringLiteral("9"));
}

// 검색 changes the list, not the form: what the clerk loaded and typed stays, the list's mark goes
// with the list, and a save writes what the boxes show under the number in its box, whichever
// list is shown.
TEST_F(ManagerWindow, ASearchKeepsTheFormAndASaveWritesWhatItShows)
{
    // The password 2580 differs from the default 7395, so a form that lost it and fell back to the
    // default would be noticed.
    modAdminData::Save(db(), {QStringLiteral("25"), QStringLiteral("2580"), QStringLiteral("김관리"), {}, {},
                              QStringLiteral("2020-01-01"), modAdminData::NoEnd, QStringLiteral("E05003")},
                       QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("2026-01-01"));
    frmEManager w;
    platform::testing::showActive(&w);
    auto *grid = child<Grid>(&w, "fpSpread1");
    emit grid->clickedAt(2, rowOf(grid, QStringLiteral("25")));
    // Name and telephone are changed but not saved, so for now these values exist only in the
    // boxes.
    platform::testing::pasteKeys(child<QLineEdit>(&w, "txtName"), QStringLiteral("김수정"));
    platform::testing::typeKeys(child<QLineEdit>(&w, "txtTel"), QStringLiteral("0212345678"));
    // Joins four boxes and the level into one string, so a single comparison covers the whole form
    // and a failure prints all of it.
    const auto form = [&w] {
        QStringList boxes;
        for (const char *name : {"txtEmpID", "txtEmpCd", "txtName", "txtTel"})
            boxes << child<QLineEdit>(&w, name)->text();
        return (boxes.join(u'|') + u'|' + child<QComboBox>(&w, "cmbAdmin")->currentText()).toStdString();
    };
    const std::string typed = form();
    // Number, password and level come from the loaded row, name and telephone from the typing.
    ASSERT_EQ(typed, "25|2580|김수정|0212345678|근태관리자");

    platform::testing::chooseByKeys(child<QComboBox>(&w, "cmbSearch1"), 1);
    platform::testing::clickButton(child<QPushButton>(&w, "cmdSearch"));
    EXPECT_EQ(grid->maxRows(), 0) << "nobody's validity has ended";
    EXPECT_EQ(form(), typed);

    platform::testing::chooseByKeys(child<QComboBox>(&w, "cmbSearch1"), 0);
    platform::testing::clickButton(child<QPushButton>(&w, "cmdSearch"));
    ASSERT_EQ(grid->maxRows(), 2);
    EXPECT_FALSE(grid->isChecked(1, rowOf(grid, QStringLiteral("25")))) << "the mark went with the list";
    EXPECT_EQ(form(), typed);
    platform::testing::clickButton(child<QPushButton>(&w, "cmdSave"));
    // No row is marked now, yet the question still says 수정: the number in the box decides between
    // add and change, not the mark in the list.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김수정님을 근태관리자으로 수정 하시겠습니까? "));
    const auto saved = modAdminData::Load(db(), QStringLiteral("25"));
    ASSERT_TRUE(saved);
    EXPECT_EQ((saved->name + u'|' + saved->tel + u'|' + saved->password).toStdString(), "김수정|0212345678|2580");
}

// One refused save: the device code, the three typed values and the message expected. The strings
// are UTF-8 and are converted with fromUtf8() where they are used.
struct SaveCase {
    const char *device;
    const char *id;
    const char *password;
    const char *name;
    // Compared whole, so trailing spaces in the table count.
    const char *message;
};

const char *const kServerPasswordRefusal = "이 관리권한에는 Portico 서버 로그인이 주어집니다. 서버 로그인에 쓰일 관리암호를 "
                                           "입력 하십시오. ";
const char *const kDefaultPinRefusal = "기본 암호(7395)는 쓸 수 없습니다. 다른 암호를 입력하십시오.";

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SaveCase. The
// brackets make blanks visible: the first case prints as 30 [  ] [].
void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.device << " [" << c.id << "] [" << c.password << "]"; }

// WithParamInterface only adds the parameter. ManagerWindow already brings the test base class,
// and TestWithParam would add a second one.
class ManagerRefusal : public ManagerWindow, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ManagerRefusal, NothingIsWritten)
{
    const SaveCase &c = GetParam();
    // Set before the window is built, so construction and save both see the same device.
    modMain::DeviceCode = QString::fromUtf8(c.device);
    frmEManager w;
    type(&w, "txtEmpID", QString::fromUtf8(c.id));
    type(&w, "txtEmpCd", QString::fromUtf8(c.password));
    type(&w, "txtName", QString::fromUtf8(c.name));
    click(&w, "cmdSave");
    // Guards back() below, which must not be called on an empty list.
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_EQ(prompts().lastText(), QString::fromUtf8(c.message));
    // The last prompt must be a plain message; a question would mean the input had passed the
    // checks.
    EXPECT_FALSE(prompts().entries().back().question);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TMaster")).toInt(), 1);
}

// Blanks count as empty for number and name. The limits are passed by one: ten digits where nine
// are allowed, three where device 30 wants four, two where device 50 wants at least three. Each
// escaped character takes two UTF-16 units, so the last password has a length of 4 in a QString
// and is refused for its characters, not its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerRefusal,
    ::testing::Values(SaveCase{"30", "  ", "", "이름", "관리번호을(를) 입력하십시오."},
                      SaveCase{"30", "5", "", "  ", "관리자명을(를) 입력하십시오."},
                      SaveCase{"30", "1234567890", "", "이름",
                               "관리번호를 1-9자리 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
                      SaveCase{"30", "5", "123", "이름", "관리암호를 4자리로 입력 하십시오. "},
                      SaveCase{"70", "05", "", "이름",
                               "관리번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
                      SaveCase{"50", "5", "12", "이름", "관리암호를 입력하시려면 3자리 이상으로 입력하십시오."},
                      // The level the window opens with, all rights: on model 50 the server may hold
                      // him as its administrator, and no server login takes the default PIN.
                      SaveCase{"50", "5", "", "이름", kServerPasswordRefusal},
                      SaveCase{"50", "5", "7395", "이름", kDefaultPinRefusal},
                      // What the data file cannot keep (U+1F400 at the sixth place), and what the
                      // server's login preparation refuses, each refused with its reason.
                      SaveCase{"50", "5", "\xF0\x9F\x90\x80\xF0\x9F\x90\x80\xF0\x9F\x90\x80", "이름",
                               "암호에 데이터 파일에 그대로 저장할 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오. "},
                      SaveCase{"50", "5", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "이름",
                               "암호에 서버 로그인에 쓸 수 없는 문자가 있습니다. 다른 암호를 입력 하십시오. "}));

// On model 50 the box takes every password the server's set-up takes, up to what the login box
// holds, and the administrator logs in with it as typed.
TEST_F(ManagerWindow, OnModelFiftyThePasswordTheSetUpTakesIsGivenAndLogsIn)
{
    modMain::DeviceCode = QStringLiteral("5001");
    frmEManager w;
    auto *grid = child<Grid>(&w, "fpSpread1");
    // The first password has 15 characters; the second mixes Hangul, a hyphen and a space. The
    // second round also replaces the password given in the first.
    for (const QString &password : {QStringLiteral("Abcdefgh1234567"), QStringLiteral("암호-Ab 12")}) {
        emit grid->clickedAt(2, rowOf(grid, QStringLiteral("1")));
        auto *box = child<QLineEdit>(&w, "txtEmpCd");
        platform::testing::typeComposed(box, password);
        // A box that cut or filtered the input would store something else, so the test stops
        // before the login could fail for that reason.
        ASSERT_EQ(box->text(), password);
        QTest::mouseClick(child<QPushButton>(&w, "cmdSave"), Qt::LeftButton);
        // Logs in with the original string, not the box's text. On failure the last prompt is
        // printed, which shows whether the save was refused and why.
        EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("1"), password), modLogin::Outcome::LoggedIn)
            << prompts().lastText().toStdString();
    }
}

} // namespace
