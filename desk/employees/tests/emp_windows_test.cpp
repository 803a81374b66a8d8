/*
 * Works the employee windows as a user would, through boxes, buttons and keys, and checks both the
 * widgets and the rows left in the database. EmployeeWindows adds helpers to the database fixture,
 * EmployeeListWindow adds four employees, and EmployeeDetailWindow adds a list that has already
 * been searched and that the detail window steps through. Questions and messages are recorded by
 * prompts(), where a test sets the answer before the action and reads the text after it. Other
 * modal windows block their caller, so a zero timer is queued first and acts from inside the modal
 * window's event loop.
 */
#include "desk/employees/modEmpRetire.h"
#include "desk/employees/ui/empFields.h"
#include "desk/employees/ui/frmEmpList.h"
#include "desk/employees/ui/frmEmpMod.h"
#include "desk/employees/ui/frmEmpNew.h"
#include "desk/employees/ui/register.h"

#include "empFixture.h"
#include "core/modHyDroc.h"
#include "core/modTransper_Att.h"
#include "desk/printing/ui/printing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::testing::grabToPng;

// Sends one key press for each character, with the text set and the key code left at 0. Tests of
// refused characters have to go this way, since QLineEdit's setText does not apply a validator.
void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// The caption that names an input (the label whose buddy it is).
QString captionOf(QWidget *window, QWidget *input)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == input)
            return label->text();
    }
    // With no matching label the result is empty, so a comparison with the expected caption fails
    // in the normal way.
    return QString();
}

// Sends the key straight to the widget and then processes pending events, so that focus changes
// and zero timers have had their turn when it returns.
void pressKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
}

// A widget gets the keyboard focus only in the active window. Without a window manager the request
// to activate may have no effect, so the active window is also set through QApplication.
void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Selects by the visible text and fails if the list lacks it. The fatal assertion leaves only this
// helper; the calling test runs on with the old selection.
void selectText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

class EmployeeWindows : public emptest::EmpFixture {
protected:
    // Saves a real picture in the fixture's home folder. The format is passed on its own, so the
    // content does not depend on the file's extension.
    QString writeImage(const char *name, const char *format)
    {
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = homePath() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // Writes plain text under whatever name is given. Under a picture's name, only a look at the
    // content can tell that it is no picture.
    QString writeText(const char *name)
    {
        const QString path = homePath() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return path;
    }
    // Starts at row 1 because row 0 holds the headings. The default column 2 is the employee
    // number; note that the grid takes the column before the row.
    QStringList listed(platform::ui::Grid *grid, int col = 2)
    {
        QStringList out;
        for (int row = 1; row <= grid->maxRows(); ++row)
            out << grid->text(col, row);
        return out;
    }
    // Types one employee into the new-employee window.
    void typeEmployee(frmEmpNew &w, const QString &name)
    {
        EmpFields *f = w.fields();
        f->txtName->setText(name);
        // Choosing the department also fills the lists that depend on it, such as the positions,
        // which are empty in a new window.
        selectText(f->cmbStaff, QStringLiteral("총무부"));
        f->txtInsdate->setText(QStringLiteral("20260302"));
    }
};

TEST_F(EmployeeWindows, NewEmployeeWindowRegistersOneAfterAnother)
{
    addEmployee(QStringLiteral("100"), QStringLiteral("기존"));
    frmEmpNew w;
    w.show();
    EmpFields *f = w.fields();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("사원정보등록"));
    // The window proposes the next number by itself: 101 after the existing 100, and 102 once 101
    // has been saved.
    EXPECT_EQ(f->txtEmpID->text(), QStringLiteral("101"));
    EXPECT_EQ(f->cmbStation->count(), 0);
    EXPECT_EQ(f->cmbStaff->currentText(), QString());
    EXPECT_EQ(f->cmbSex->currentText(), QStringLiteral("남성"));
    EXPECT_EQ(f->cmbSec->currentText(), QStringLiteral("지문 인증"));
    // Measured with the box's own font, so the check holds whatever font the desktop uses.
    EXPECT_GE(f->txtBankNum->width(), f->txtBankNum->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))))
        << "a whole account number is in view";
    f->txtBankOwn->setText(QStringLiteral("남궁소희"));
    EXPECT_GE(f->txtBankOwn->width() - 12, f->txtBankOwn->fontMetrics().horizontalAdvance(f->txtBankOwn->text()))
        << "the holder's whole name is in view";

    // The first department fills the dependent lists, positions highest item first; a second
    // department keeps what was chosen in them.
    typeEmployee(w, QStringLiteral("김신입"));
    ASSERT_GT(f->cmbStation->count(), 1);
    EXPECT_EQ(f->cmbStation->currentText(), QStringLiteral("대표이사"));
    // Takes the last work type, so that a refill which fell back to the first entry would be
    // noticed as soon as the list has more than one.
    f->cmbTime->setCurrentIndex(f->cmbTime->count() - 1);
    const QString workType = f->cmbTime->currentText();
    selectText(f->cmbStaff, QStringLiteral("관리부"));
    EXPECT_EQ(f->cmbTime->currentText(), workType);

    ASSERT_TRUE(f->choosePhoto(writeImage("face.png", "PNG")));
    grabToPng(&w, QStringLiteral("frmEmpNew"));
    // No answer was prepared, and the row is saved all the same: the fixture answers a question
    // with yes unless told otherwise.
    w.Set_Data();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김신입님의 사원정보를 등록 하시겠습니까? "));
    // The date was typed as 20260302 and is stored with dashes, and of the photo's path only the
    // file name is kept.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='101' and staffname='관리부' "
                                   "and insdate='2026-03-02' and photo='face.png'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto where empid='101'")), 1);
    // The work type chosen before the department was changed is the one that reaches the work
    // setting.
    EXPECT_EQ(db().scalar(QStringLiteral("select codename from TEmpSet where empid='101'")).toString(), workType);

    // Cleared for the next employee, with the next number and the code choices kept.
    EXPECT_EQ(f->txtName->text(), QString());
    EXPECT_EQ(f->txtPhoto->text(), QString());
    EXPECT_EQ(f->txtEmpID->text(), QStringLiteral("102"));
    EXPECT_EQ(f->cmbStaff->currentText(), QStringLiteral("관리부"));
    EXPECT_EQ(f->cmbTime->currentText(), workType);
    EXPECT_TRUE(child<QPushButton>(&w, "cmdSave")->isEnabled());
}

TEST_F(EmployeeWindows, NewEmployeeWindowRefusesAndKeepsWhatWasTyped)
{
    addEmployee(QStringLiteral("500"), QStringLiteral("퇴직자"), 0);
    frmEmpNew w;
    w.show();
    EmpFields *f = w.fields();

    w.Set_Data();   // nothing typed
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사원이름을(를) 입력하십시오."));

    typeEmployee(w, QStringLiteral("홍"));
    // Number 500 belongs to a retired employee, whom the window refuses as a duplicate just like
    // an active one.
    f->txtEmpID->setText(QStringLiteral("500"));
    w.Set_Data();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사용 아이디가 중복적입니다. 다른 아이디를 이용하십시오."));
    EXPECT_EQ(f->txtName->text(), QStringLiteral("홍"));

    // Number 501 is free, so the save gets as far as its question. Answering no must leave the
    // single existing row, the typed name and a usable save button.
    f->txtEmpID->setText(QStringLiteral("501"));
    prompts().answer(false);
    w.Set_Data();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 1);
    EXPECT_EQ(f->txtName->text(), QStringLiteral("홍"));
    EXPECT_TRUE(child<QPushButton>(&w, "cmdSave")->isEnabled());

    // Letters never reach the number, PIN or resident-number boxes.
    f->txtEmpID->clear();
    // Only the letter is dropped; the digit typed after it still arrives, so 12a3 becomes 123.
    typeText(f->txtEmpID, QStringLiteral("12a3"));
    EXPECT_EQ(f->txtEmpID->text(), QStringLiteral("123"));
    typeText(f->txtJumin, QStringLiteral("8x0"));
    EXPECT_EQ(f->txtJumin->text(), QStringLiteral("80"));
}

TEST_F(EmployeeWindows, PastedNameAndPinStoreWhatTheBoxesShow)
{
    frmEmpNew w;
    showActive(&w);
    EmpFields *f = w.fields();
    // Fills the department and the entry date but leaves the name empty, since the name is to come
    // from the paste.
    typeEmployee(w, QString());
    // A break or tab within pasted text becomes a space, and a break at its end disappears. The
    // name 김, break, 신입, break is therefore shown, asked about and stored as 김 신입.
    platform::testing::pasteKeys(f->txtName, QStringLiteral("김\n신입\r\n"));
    platform::testing::pasteKeys(f->txtEmpCD, QStringLiteral("5678\n"));
    platform::testing::pasteKeys(f->txtAddress1, QStringLiteral("중구\t101호\n"));
    // Read before saving, because a successful save moves the box on to the next number.
    const QString id = f->txtEmpID->text();
    w.Set_Data();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김 신입님의 사원정보를 등록 하시겠습니까? "));
    EXPECT_EQ(db().scalar(QStringLiteral("select name||'/'||details from Temp where empid=?"), {id}).toString(),
              QStringLiteral("김 신입/중구 101호"));
    // The PIN column is encoded, so it is decoded before the comparison. A line break kept from
    // the paste would make it differ from 5678.
    EXPECT_EQ(modHyDroc::DecodeText(db().scalar(QStringLiteral("select empcd from Temp where empid=?"), {id}).toString(),
                                    modHyDroc::PasswordKey),
              QStringLiteral("5678"))
        << "the pasted PIN, not the default";
}

TEST_F(EmployeeWindows, EnterMovesOnExceptInTheEntryDateBox)
{
    frmEmpNew w;
    showActive(&w);
    EmpFields *f = w.fields();
    // Enter must not press a button of the window (the photo or address lookup would open).
    QString opened;
    // Must be called before the key is sent. If the key opened a modal window, pressKey would not
    // return until that window closed; the timer fires in the window's loop, notes its name and
    // closes it. With no such window it does nothing and opened stays empty.
    const auto closeAnyDialog = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
    };
    f->txtName->setFocus();
    closeAnyDialog();
    pressKey(f->txtName, Qt::Key_Return);
    EXPECT_EQ(opened, QString());
    EXPECT_TRUE(f->txtEmpCD->hasFocus());

    f->txtInsdate->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f->txtInsdate->hasFocus());
    closeAnyDialog();
    // In the entry date box Enter leaves the focus where it is and opens nothing. The empty Temp
    // table shows that neither key press saved the form.
    pressKey(f->txtInsdate, Qt::Key_Return);
    EXPECT_EQ(opened, QString());
    EXPECT_TRUE(f->txtInsdate->hasFocus());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp")), 0);
}

TEST_F(EmployeeWindows, AddressLookupFillsPostalCodeAndAddress)
{
    frmEmpNew w;
    w.show();
    // Queued before the click, because click() returns only after the lookup has closed. The
    // lambda plays the user: it searches for 역삼 and picks the first row by emitting the grid's own
    // signal, which also has to end the lookup.
    QTimer::singleShot(0, [] {
        QWidget *lookup = QApplication::activeModalWidget();
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->objectName(), QStringLiteral("frmZipSearch"));
        lookup->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("역삼"));
        lookup->findChild<QPushButton *>(QStringLiteral("cmdSearch"))->click();
        auto *grid = lookup->findChild<platform::ui::Grid *>(QStringLiteral("MsGrid"));
        ASSERT_GE(grid->maxRows(), 1);
        emit grid->enterPressed(1, 1);
    });
    child<QPushButton>(&w, "cmdZip")->click();
    EXPECT_EQ(w.fields()->txtZip->text(), QStringLiteral("135-080"));
    EXPECT_TRUE(w.fields()->txtAddress0->text().contains(QStringLiteral("역삼동")));
    // PopupArg is global, so it must be empty again afterwards and leave nothing of this choice
    // for whatever uses it next.
    EXPECT_EQ(modMain::PopupArg, QString());
}

TEST_F(EmployeeWindows, PhotoMustBeAPicture)
{
    frmEmpNew w;
    EmpFields *f = w.fields();
    EXPECT_TRUE(f->choosePhoto(writeImage("a.bmp", "BMP")));
    EXPECT_TRUE(f->txtPhoto->text().endsWith(QStringLiteral("a.bmp")));
    // Qt handles JPEG through a plugin that an installation may lack, so this step runs only where
    // the format can be written.
    if (QImageWriter::supportedImageFormats().contains("jpeg")) {
        EXPECT_TRUE(f->choosePhoto(writeImage("b.jpg", "JPEG")));
    }
    // The last accepted picture, which is a.bmp or b.jpg depending on the step above. Both
    // refusals below must leave it in place.
    const QString kept = f->txtPhoto->text();

    // There are two separate refusals with their own messages: a file that can be read but holds
    // no picture, and a path that cannot be read at all.
    EXPECT_FALSE(f->choosePhoto(writeText("notes.jpg")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("그림 파일이 아닙니다. 그림 파일(JPG, PNG, BMP)을 선택 하십시오."));
    EXPECT_FALSE(f->choosePhoto(homePath() + QStringLiteral("/missing.png")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사진 파일을 읽을 수 없습니다. 다시 확인 하십시오."));
    EXPECT_EQ(f->txtPhoto->text(), kept);
}

// Three active employees and one retired, in two departments. They are added out of order and with
// numbers of different lengths, so 99 has to be listed before 100, whereas sorting as text would
// put it last. The tests built on this class choose rows by that order: 99 is row 1, 100 row 2 and
// 101 row 3.
class EmployeeListWindow : public EmployeeWindows {
protected:
    void SetUp() override
    {
        EmployeeWindows::SetUp();
        addEmployee(QStringLiteral("100"), QStringLiteral("김하나"), 1, QStringLiteral("E01001"));
        addEmployee(QStringLiteral("99"), QStringLiteral("이둘"), 1, QStringLiteral("E01002"));
        addEmployee(QStringLiteral("101"), QStringLiteral("박셋"), 1, QStringLiteral("E01001"));
        addEmployee(QStringLiteral("7"), QStringLiteral("퇴직"), 0, QStringLiteral("E01002"), QStringLiteral("2020-01-01"),
                    QStringLiteral("2024-12-31"));
    }
};

TEST_F(EmployeeListWindow, ListsAndCountsUnderTheFilters)
{
    frmEmpList w;
    w.resize(1200, 600);
    w.show();
    auto *list = w.list();
    auto *counts = child<platform::ui::Grid>(&w, "fpSpread2");
    EXPECT_EQ(list->maxRows(), 0);   // nothing until the search

    // An account number of the full 20 characters fits its column, on screen and in print.
    for (int col = 1; col <= list->maxCols(); ++col) {
        // The column is found by its heading, so the check does not depend on the order of the
        // columns.
        if (list->text(col, 0) == QStringLiteral("계좌번호")) {
            EXPECT_GE(list->colWidth(col), 20.0);
        }
    }

    w.GetData();
    EXPECT_EQ(listed(list), (QStringList{QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("101")}));
    EXPECT_EQ(list->text(4, 1), QStringLiteral("이둘"));
    EXPECT_EQ(list->text(9, 1), QStringLiteral("정규직"));
    // One row for each department that has active employees. E01001 is 관리부 with numbers 100 and
    // 101, hence the count of 2.
    ASSERT_EQ(counts->maxRows(), 2);
    EXPECT_EQ(counts->text(1, 1), QStringLiteral("관리부"));
    EXPECT_EQ(counts->text(2, 1), QStringLiteral("2"));
    grabToPng(&w, QStringLiteral("frmEmpList"));

    child<QLineEdit>(&w, "txtSearch2")->setText(QStringLiteral("박"));
    selectText(child<QComboBox>(&w, "cmbSearch2"), QStringLiteral("관리부"));
    w.GetData();
    EXPECT_EQ(listed(list), QStringList{QStringLiteral("101")});
    EXPECT_EQ(counts->text(2, 1), QStringLiteral("2"));   // the name search does not narrow the counts

    child<QLineEdit>(&w, "txtSearch2")->clear();
    child<QComboBox>(&w, "cmbSearch2")->setCurrentIndex(0);
    // The index in this box is the same number as the isview state: 0 retired, 1 active, 2
    // waiting. The name and department filters are cleared first, as they would still narrow the
    // list.
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(0);
    w.GetData();
    EXPECT_EQ(listed(list), QStringList{QStringLiteral("7")});
    // Column 8 holds the retirement date, which only the retired employee has been given here.
    EXPECT_EQ(list->text(8, 1), QStringLiteral("2024-12-31"));
}

TEST_F(EmployeeListWindow, EnterInASearchBoxSearches)
{
    frmEmpList w;
    // Enter is sent to a box that must really have the focus, and that needs an active window.
    showActive(&w);
    auto *name = child<QLineEdit>(&w, "txtSearch2");
    name->setFocus();
    QApplication::processEvents();
    name->setText(QStringLiteral("이"));
    pressKey(name, Qt::Key_Return);
    EXPECT_EQ(listed(w.list()), QStringList{QStringLiteral("99")});
    // No default button takes the key here, so the search has to be started in some other way, and
    // Enter in a box cannot press cmdOK by accident.
    EXPECT_FALSE(child<QPushButton>(&w, "cmdOK")->isDefault());

    // A number copied with its line break finds the employee as well.
    name->clear();
    // The name box had to be emptied for this, because the filters work together and 이 does not
    // match 박셋.
    auto *number = child<QLineEdit>(&w, "txtSearch1");
    platform::testing::pasteKeys(number, QStringLiteral("101\r\n"));
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(listed(w.list()), QStringList{QStringLiteral("101")});
}

// An entry-date range typed key by key, then 검색 clicked: a date in any of the date forms bounds
// the list; a date that is impossible, half typed or of month 13 is refused by name and nothing
// is searched (the list stays empty instead of listing a wider range).
struct EntryRangeCase {
    const char *name;
    QString from;
    QString to;
    QStringList listed;   // empty: refused, naming the box refused
    // Object name of the date box that must be refused, or null for an accepted range. The null
    // decides which half of the test runs.
    const char *refused = nullptr;
};

void PrintTo(const EntryRangeCase &c, std::ostream *os) { *os << c.name; }

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// testing::Test base next to the one of the fixture.
class EntryDateSearch : public EmployeeWindows, public ::testing::WithParamInterface<EntryRangeCase> {
protected:
    // One entry in each of three months, so each accepted range in the table gives a different
    // list. Both limits are tried, and the upper one is inclusive: the range with slashes ends on
    // 2025/02/10, the very day on which 202 entered.
    void SetUp() override
    {
        EmployeeWindows::SetUp();
        addEmployee(QStringLiteral("201"), QStringLiteral("일월"), 1, QStringLiteral("E01001"), QStringLiteral("2025-01-15"));
        addEmployee(QStringLiteral("202"), QStringLiteral("이월"), 1, QStringLiteral("E01001"), QStringLiteral("2025-02-10"));
        addEmployee(QStringLiteral("203"), QStringLiteral("삼월"), 1, QStringLiteral("E01001"), QStringLiteral("2025-03-20"));
    }
};

TEST_P(EntryDateSearch, ListsTheTypedRangeOrRefusesIt)
{
    const EntryRangeCase &c = GetParam();
    frmEmpList w;
    platform::testing::showActive(&w);
    auto *from = child<QLineEdit>(&w, "MkSh1");
    auto *to = child<QLineEdit>(&w, "MkSh2");
    platform::testing::typeKeys(from, c.from);
    platform::testing::typeKeys(to, c.to);
    platform::testing::clickButton(child<QPushButton>(&w, "cmdOK"));
    // An accepted range must raise no message at all, so the whole record of prompts is checked
    // and not just the list.
    if (!c.refused) {
        EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().lastText().toStdString();
        EXPECT_EQ(listed(w.list()), c.listed);
        return;
    }
    EXPECT_EQ(prompts().texts(), QStringList{QStringLiteral("입사일자을(를) 날짜로 입력하십시오.")});
    EXPECT_EQ(w.list()->maxRows(), 0) << "nothing is searched";
    // The message is the same for both boxes, so the focus is what tells the user which date to
    // correct.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(&w, c.refused));
}

// An empty end date leaves the range open, as in digits_open_end. The lambda turns each row's name
// into part of the test name, where GoogleTest accepts only letters, digits and underscores, so
// new rows must keep to these.
INSTANTIATE_TEST_SUITE_P(
    Forms, EntryDateSearch,
    ::testing::Values(
        EntryRangeCase{"dashes", QStringLiteral("2025-02-01"), QStringLiteral("2025-03-31"),
                       {QStringLiteral("202"), QStringLiteral("203")}},
        EntryRangeCase{"dots", QStringLiteral("2025.02.01"), QStringLiteral("2025.02.28"), {QStringLiteral("202")}},
        EntryRangeCase{"slashes", QStringLiteral("2025/01/01"), QStringLiteral("2025/02/10"),
                       {QStringLiteral("201"), QStringLiteral("202")}},
        EntryRangeCase{"digits_open_end", QStringLiteral("20250301"), QString(), {QStringLiteral("203")}},
        EntryRangeCase{"impossible_day", QStringLiteral("2025-02-30"), QStringLiteral("2025-03-31"), {}, "MkSh1"},
        EntryRangeCase{"half_date", QStringLiteral("2025-01"), QString(), {}, "MkSh1"},
        EntryRangeCase{"month_13", QStringLiteral("2025-01-01"), QStringLiteral("2025-13-01"), {}, "MkSh2"}),
    [](const auto &info) { return std::string(info.param.name); });

// DelRow does one of two things, depending on the state of the active row. An active employee is
// retired on the login date and gets a career entry; a retired one is deleted together with the
// career entries. Employee 100 goes through both in turn.
TEST_F(EmployeeListWindow, DeleteRetiresActiveAndDeletesRetiredEmployees)
{
    frmEmpList w;
    w.show();
    w.GetData();
    w.list()->setActiveRow(2);   // 100 김하나
    prompts().answer(true);
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김하나님을 [2026-03-10]일자로 퇴직처리 하시겠습니까? "));
    EXPECT_EQ(listed(w.list()), (QStringList{QStringLiteral("99"), QStringLiteral("101")}));
    // With row 2 gone the selection is on row 1, so calling DelRow again would act on 99 and not
    // on 101, which has moved up.
    EXPECT_EQ(w.list()->activeRow(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select enddate from Temp where empid='100'")).toString(),
              QStringLiteral("2026-03-10"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer where empid='100' and name='퇴직처리'")), 1);

    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(0);
    w.GetData();
    // The retired employees are now 7 and 100, in that order, which puts 100 in row 2 again.
    w.list()->setActiveRow(2);   // 100, now retired
    prompts().answer(false);
    w.DelRow();
    // Only the beginning of this longer question is compared.
    EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("선택하신 사원을 삭제 하실 경우,")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='100'")), 1);
    prompts().answer(true);
    w.DelRow();
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='100'")), 0);
    // The 퇴직처리 entry written by the retirement above must disappear with the employee.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer where empid='100'")), 0);
    EXPECT_EQ(listed(w.list()), QStringList{QStringLiteral("7")});
}

TEST_F(EmployeeListWindow, RetiresOnTheLoginDateFromTheEntryDayButNotBefore)
{
    // Retired before being hired, the employee would count as employed on no day at all.
    addEmployee(QStringLiteral("200"), QStringLiteral("신입"), 1, QStringLiteral("E01001"), QStringLiteral("2026-04-01"));
    // Retired on the entry day itself, the employee was employed for that one day.
    addEmployee(QStringLiteral("201"), QStringLiteral("하루"), 1, QStringLiteral("E01001"), QStringLiteral("2026-03-10"));
    frmEmpList w;
    w.GetData();
    // With the two additions the rows run 99, 100, 101, 200, 201. DelRow acts on whatever row is
    // active, so the number is asserted before each call.
    w.list()->setActiveRow(4);
    ASSERT_EQ(w.list()->text(2, 4), QStringLiteral("200"));
    // Yes is prepared in advance, so the answer cannot be what stops the retirement: 200 enters on
    // 2026-04-01, after the login date 2026-03-10.
    prompts().answer(true);
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("퇴사일자가 입사일자보다 작습니다. 다시 확인 하십시오"));
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='200'")), 1);
    // The refused retirement must not leave a career entry either.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer")), 0);

    w.list()->setActiveRow(5);
    ASSERT_EQ(w.list()->text(2, 5), QStringLiteral("201"));
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("하루님을 [2026-03-10]일자로 퇴직처리 하시겠습니까? "));
    EXPECT_EQ(db().scalar(QStringLiteral("select enddate from Temp where empid='201'")).toString(),
              QStringLiteral("2026-03-10"));
}

// A meals administrator registers an employee under an all-rights administrator's number and
// retires or deletes him from the list: refused before the question, the login kept.
TEST_F(EmployeeListWindow, AMealsAdministratorCannotTakeAHigherLoginAway)
{
    // Logins 1 and 2 carry E05001 for all rights, while 8 carries E05005 for meals and is the one
    // logged in. The employees added below take the numbers 1 and 2, one active and one retired.
    db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) values "
                             "('1','전체','E05001','2024-01-01','9999-12-31',1), "
                             "('2','전체2','E05001','2024-01-01','9999-12-31',1), "
                             "('8','식수','E05005','2024-01-01','9999-12-31',1)"));
    modMain::UserId = QStringLiteral("8");
    addEmployee(QStringLiteral("1"), QStringLiteral("위장"), 1);
    addEmployee(QStringLiteral("2"), QStringLiteral("위장2"), 0);
    frmEmpList w;
    // State 1 covers retiring and state 0 deleting. The state also serves as the index of the
    // filter box, and 2 - state gives the matching number: 1 for the active employee, 2 for the
    // retired one.
    for (const int state : {1, 0}) {
        const QString number = QString::number(2 - state);
        SCOPED_TRACE(number.toStdString());
        child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(state);
        w.GetData();
        w.list()->setActiveRow(1);
        ASSERT_EQ(w.list()->text(2, 1), number);
        // Earlier prompts stay on record, so the count is taken first. Exactly one new entry, the
        // refusal itself, means that no question was asked, even though a yes was waiting.
        const size_t before = prompts().entries().size();
        prompts().answer(true);
        w.DelRow();
        ASSERT_EQ(prompts().entries().size(), before + 1) << "refused before any question";
        EXPECT_EQ(prompts().lastText(), modTransper_Att::HigherAccountText(number, QStringLiteral("전체관리자")));
        EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid=?1 and isview=?2"), {number, state}), 1);
        // The login must still be in force, with its state and open end date unchanged.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid=?1 and isview=1 and enddate='9999-12-31'"),
                        {number}),
                  1);
    }
}

// A terminal server that refuses everything: each operation notes the employee number and returns
// false. The list of calls belongs to the test and is held by pointer, so it has to outlive this
// object.
class RefusingSync : public modEmpRetire::TerminalUserSync {
public:
    explicit RefusingSync(QStringList *calls) : m_calls(calls) {}
    bool removeUserFromNodes(const QString &empid, const QString &) override { return note(empid); }
    bool setUserRetireDate(const QString &empid, const QString &) override { return note(empid); }
    bool deleteServerUser(const QString &empid) override { return note(empid); }

private:
    bool note(const QString &empid)
    {
        *m_calls << empid;
        return false;
    }
    QStringList *m_calls;
};

TEST_F(EmployeeListWindow, ServerRefusalChangesNothing)
{
    QStringList calls;
    // The first two digits of the device code give the family, so 5001 is family 50, as 7101 is
    // family 71 in the next test.
    modMain::DeviceCode = QStringLiteral("5001");
    // The replaced object is handed back and is put in place again below. Otherwise later tests
    // would use this one, whose pointer leads to a list that ends with this test.
    auto previous = modEmpRetire::setTerminalUserSync(std::make_unique<RefusingSync>(&calls));
    frmEmpList w;
    w.GetData();
    w.list()->setActiveRow(1);
    // The first row is 99, an active employee, so this attempt is a retirement. The second one,
    // under the filter for retired employees, is the deletion of 7.
    w.DelRow();
    child<QComboBox>(&w, "cmbSearch1")->setCurrentIndex(0);
    w.GetData();
    w.list()->setActiveRow(1);
    w.DelRow();
    modEmpRetire::setTerminalUserSync(std::move(previous));

    // One call for each attempt: after a refusal no further server operation is tried, and the
    // counts below show that the database was left alone.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("99"), QStringLiteral("7")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where isview=1")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='7'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer")), 0);
}

TEST_F(EmployeeListWindow, RegisterOpensTheNewEmployeeWindowExceptForFamily71)
{
    frmEmpList w;
    // Returns the object name of the modal window that Ins_Data opens, or an empty text if there
    // is none. In the second case the timer is still pending, so processEvents must run before
    // returning; fired later, it would write to a local variable that no longer exists.
    const auto registerOpens = [&w] {
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        w.Ins_Data();
        QApplication::processEvents();
        return opened;
    };
    EXPECT_EQ(registerOpens(), QStringLiteral("frmEmpNew"));
    modMain::DeviceCode = QStringLiteral("7101");
    EXPECT_EQ(registerOpens(), QString());
}

// Keeps a searched list window alive for the whole test. Each detail window is given its grid and
// moves the active row in it, so the list has to outlive them; as locals of the test they are
// destroyed before the fixture.
class EmployeeDetailWindow : public EmployeeListWindow {
protected:
    std::unique_ptr<frmEmpList> list;

    void SetUp() override
    {
        EmployeeListWindow::SetUp();
        list = std::make_unique<frmEmpList>();
        list->GetData();   // 99, 100, 101
    }
};

TEST_F(EmployeeDetailWindow, SteppingFollowsTheList)
{
    // The second argument is the row to show. Row 1 is 99, the first in the list, so there is
    // nothing to step back to.
    frmEmpMod w(list->list(), 1);
    auto *back = child<QPushButton>(&w, "cmdBack");
    auto *next = child<QPushButton>(&w, "cmdNext");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("이둘 등록정보"));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(child<QLabel>(&w, "lblview")->text(), QStringLiteral("정규사원정보"));
    EXPECT_EQ(child<QPushButton>(&w, "cmdRetire")->text(), QStringLiteral("퇴사처리"));
    // The window has not been shown yet, so isVisible would be false for everything in it.
    // isVisibleTo tells whether the box would appear together with the window; the work type is
    // hidden for an active employee and shown for a waiting one.
    EXPECT_FALSE(w.fields()->cmbTime->isVisibleTo(&w));
    // The number cannot change here, and its box looks it (a style sheet colour is not enough:
    // the desktop style may ignore it).
    EXPECT_TRUE(w.fields()->txtEmpID->isReadOnly());
    EXPECT_NE(w.fields()->txtEmpID->palette().color(QPalette::Base), w.fields()->txtName->palette().color(QPalette::Base));
    grabToPng(&w, QStringLiteral("frmEmpMod"));

    w.stepNext();
    EXPECT_EQ(w.employeeNumber(), QStringLiteral("100"));
    // The selection in the list moves with the detail window, from row 1 to 2 and then to 3, where
    // stepping ends.
    EXPECT_EQ(list->list()->activeRow(), 2);
    w.stepNext();
    EXPECT_EQ(w.fields()->txtName->text(), QStringLiteral("박셋"));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(list->list()->activeRow(), 3);
}

TEST_F(EmployeeDetailWindow, OneRowAndNoRow)
{
    child<QLineEdit>(list.get(), "txtSearch1")->setText(QStringLiteral("101"));
    list->GetData();
    // A single row is both first and last, so neither step button may be enabled.
    frmEmpMod one(list->list(), 1);
    EXPECT_FALSE(child<QPushButton>(&one, "cmdBack")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&one, "cmdNext")->isEnabled());

    child<QLineEdit>(list.get(), "txtSearch1")->setText(QStringLiteral("nobody"));
    list->GetData();
    // Row 0 means that no employee is shown. The title is then the general one, and the save and
    // retire buttons are off because there is no number to act on.
    frmEmpMod none(list->list(), 0);
    EXPECT_EQ(none.windowTitle(), QStringLiteral("사원등록정보"));
    EXPECT_FALSE(child<QPushButton>(&none, "cmdSave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&none, "cmdRetire")->isEnabled());
}

TEST_F(EmployeeDetailWindow, StatesShowTheirButtons)
{
    addEmployee(QStringLiteral("300"), QStringLiteral("대기자"), 2);
    child<QComboBox>(list.get(), "cmbSearch1")->setCurrentIndex(2);
    // Employee 300 was added after the search in SetUp, and the filter has changed too, so the
    // list must be read again before a window is opened on it.
    list->GetData();
    frmEmpMod waiting(list->list(), 1);
    EXPECT_EQ(child<QLabel>(&waiting, "lblview")->text(), QStringLiteral("대기사원정보"));
    // A waiting employee can be saved but not retired. For the retired one further down it is the
    // reverse: saving is off and the retire button offers re-entry.
    EXPECT_FALSE(child<QPushButton>(&waiting, "cmdRetire")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&waiting, "cmdSave")->isEnabled());
    EXPECT_TRUE(waiting.fields()->cmbTime->isVisibleTo(&waiting));
    waiting.show();
    waiting.fields()->cmdCalendar->click();
    EXPECT_EQ(waiting.fields()->monView->selectedDate(), QDate(2026, 3, 10)) << "the login date";
    grabToPng(&waiting, QStringLiteral("frmEmpMod_waiting"));
    waiting.fields()->monView->hide();

    // Saving the waiting employee makes it active with its first work setting.
    waiting.fields()->txtInsdate->setText(QStringLiteral("2026-02-01"));
    waiting.Set_Data();
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='300'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpSet where empid='300' and insdate='2026-02-01'")), 1);

    child<QComboBox>(list.get(), "cmbSearch1")->setCurrentIndex(0);
    list->GetData();
    frmEmpMod retired(list->list(), 1);
    EXPECT_EQ(child<QLabel>(&retired, "lblview")->text(), QStringLiteral("퇴사사원정보"));
    EXPECT_EQ(child<QPushButton>(&retired, "cmdRetire")->text(), QStringLiteral("재입처리"));
    EXPECT_FALSE(child<QPushButton>(&retired, "cmdSave")->isEnabled());
}

TEST_F(EmployeeDetailWindow, DefaultPinIsHiddenOnlyForFamily30)
{
    // Saved without a PIN: the default one is stored.
    modEmpData::updateEmployee(QStringLiteral("99"), validForm(QStringLiteral("99")), QString(), std::nullopt);
    // Shows 99, whose default PIN was just stored. Family 30 leaves the box empty, while family 10
    // below shows 7395.
    frmEmpMod family30(list->list(), 1);
    EXPECT_EQ(family30.fields()->txtEmpCD->text(), QString());
    EXPECT_EQ(captionOf(&family30, family30.fields()->txtEmpCD), QStringLiteral("암 호:"));
    frmEmpNew registering;
    EXPECT_EQ(captionOf(&registering, registering.fields()->txtEmpCD), QStringLiteral("사원암호:"));
    // Each window is created after the device code it is to be tested with has been set.
    modMain::DeviceCode = QStringLiteral("1001");
    frmEmpMod family10(list->list(), 1);
    EXPECT_EQ(family10.fields()->txtEmpCD->text(), QStringLiteral("7395"));
    modMain::DeviceCode = QStringLiteral("5001");
    frmEmpMod family50(list->list(), 1);
    // In family 50 the name cannot be edited, and the window shows its lblInfo notice.
    EXPECT_TRUE(family50.fields()->txtName->isReadOnly());
    EXPECT_TRUE(child<QLabel>(&family50, "lblInfo")->isVisibleTo(&family50));
}

TEST_F(EmployeeDetailWindow, RetireAndReenterByDate)
{
    frmEmpMod w(list->list(), 2);   // 100, entered 2025-01-02
    // The panel with the calendar closes when it loses the focus, so the window must be active for
    // focus changes to take place.
    showActive(&w);
    auto *retireButton = child<QPushButton>(&w, "cmdRetire");
    auto *panel = child<QWidget>(&w, "spRetire");
    retireButton->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(child<QCalendarWidget>(&w, "MonthView1")->selectedDate(), QDate(2026, 3, 10));
    grabToPng(&w, QStringLiteral("frmEmpMod_retire"));
    // The panel closes when the focus leaves the calendar, and the button opens it again.
    w.fields()->txtTel->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    // The button works as a switch: a click opens the closed panel and another click closes it.
    retireButton->click();
    EXPECT_TRUE(panel->isVisible());
    retireButton->click();
    EXPECT_FALSE(panel->isVisible());
    auto *enddate = child<QLineEdit>(&w, "txtEnddate");
    // The date is passed directly, without the calendar. Here the entry day itself, 2025-01-02, is
    // refused and the day after is the first one accepted, whereas the list window does retire on
    // the entry day.
    w.GetRetire(QDate(2025, 1, 2));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("퇴사일자가 입사일자보다 작습니다. 다시 확인 하십시오"));
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='100'")), 1);

    w.GetRetire(QDate(2025, 1, 3));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("김하나님을 [2025-01-03]일자로 퇴사처리 하시겠습니까? "));
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='100'")), 0);
    EXPECT_EQ(enddate->text(), QStringLiteral("2025-01-03"));
    // The window now shows a retired employee, so the same button, and the same GetRetire, stand
    // for re-entry from here on.
    EXPECT_EQ(child<QPushButton>(&w, "cmdRetire")->text(), QStringLiteral("재입처리"));

    // Re-entry on the retirement day is refused as well. The later 2026-04-01 is accepted, makes
    // the employee active again and empties the retirement date.
    w.GetRetire(QDate(2025, 1, 3));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("재입사일자가 퇴사일자보다 작습니다. 다시 확인 하십시오"));
    w.GetRetire(QDate(2026, 4, 1));
    EXPECT_EQ(count(QStringLiteral("select isview from Temp where empid='100'")), 1);
    EXPECT_EQ(w.fields()->txtInsdate->text(), QStringLiteral("2026-04-01"));
    EXPECT_EQ(enddate->text(), QString());
    // Re-entry overwrites the employee's entry date, so the career entry is what preserves the
    // earlier one.
    EXPECT_EQ(db().scalar(QStringLiteral("select insdate from TEmpCareer where name='입사처리'")).toString(),
              QStringLiteral("2025-01-02"));
}

TEST_F(EmployeeDetailWindow, RightClickDeletesTheStoredPhoto)
{
    ASSERT_EQ(modEmpData::insertEmployee(validForm(QStringLiteral("102")),
                                         modEmpData::Photo{QStringLiteral("p.png"), QByteArray("png-bytes")},
                                         QStringLiteral("admin")),
              modEmpData::SaveResult::Saved);
    list->GetData();
    // Number 102 sorts after 101 and is therefore in row 4; the assertion below confirms it before
    // anything is deleted.
    frmEmpMod w(list->list(), 4);
    ASSERT_EQ(w.employeeNumber(), QStringLiteral("102"));
    QLabel *picture = w.fields()->imgPhoto;
    // The event goes to the picture label itself with the right button pressed, since that is
    // where the window listens for the deletion.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("홍길동 사원의 사진정보를 삭제 하시겠습니까?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPhoto where empid='102'")), 0);
    // The name stays until the next save, which writes the emptied name.
    EXPECT_EQ(db().scalar(QStringLiteral("select photo from Temp where empid='102'")).toString(),
              QStringLiteral("p.png"));
    // Deleting the picture emptied the name in the window only. This save carries the empty name
    // into Temp, so the two tables agree again.
    w.Set_Data();
    EXPECT_EQ(db().scalar(QStringLiteral("select photo from Temp where empid='102'")).toString(), QString());
}

} // namespace

namespace {

TEST_F(EmployeeWindows, ListOpensFromItsMenuItem)
{
    // Fills the shared registry of screens; the menu name can be looked up only after this.
    registerEmployeesScreens();
    const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(QStringLiteral("mnuEList"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, desk::ScreenKind::Child);
    // Created without a parent, the screen has no owner among the widgets, so the unique_ptr has
    // to delete it.
    std::unique_ptr<QWidget> screen(entry->create(nullptr));
    EXPECT_EQ(screen->objectName(), QStringLiteral("frmEmpList"));
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("사원정보관리"));
    // The screen is created as a plain QWidget; the cast proves that it also offers the ListScreen
    // interface, with its five operations.
    auto *list = dynamic_cast<desk::ListScreen *>(screen.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->operations().size(), 5);
}

} // namespace

namespace {

TEST_F(EmployeeListWindow, PreviewAndWorkbookOfTheList)
{
    frmEmpList w;
    // No timer is waiting here to close a window, so a preview opened for the empty list would
    // hold up the test.
    w.Print_View();   // no rows: nothing opens
    w.GetData();

    QString previewTitle;
    // Queued only now that the list has rows: it notes the preview's object name and title and
    // then closes it, which lets Print_View return.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            previewTitle = modal->objectName() + QLatin1Char('/') + modal->windowTitle();
            modal->close();
        }
    });
    w.Print_View();
    EXPECT_EQ(previewTitle, QStringLiteral("frmDutyView/사원정보관리"));

    // Turns off the opening of finished reports during the export. The call returns the former
    // setting, which is put back straight afterwards because it is shared.
    const bool previous = desk::printing::setOpenReports(false);
    w.Excel_View();
    desk::printing::setOpenReports(previous);
    const QStringList files = QDir(homePath() + QStringLiteral("/Files")).entryList({QStringLiteral("*.xlsx")});
    // Exactly one workbook must exist, and this is asserted before the first file name is taken.
    ASSERT_EQ(files.size(), 1);
    const auto sheet = platform::xlsx::readFirstSheet(homePath() + QStringLiteral("/Files/") + files.front());
    ASSERT_TRUE(sheet);
    QStringList texts;
    for (const auto &[at, cell] : sheet->cells)
        texts << cell.text;
    // Joins the texts of all cells, so the checks below ask whether the title, a heading, the
    // names and the state are in the sheet, not where they stand.
    const QString all = texts.join(QLatin1Char('|'));
    for (const char *expected : {"사원정보관리", "사원번호", "이둘", "박셋", "재직사원"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
