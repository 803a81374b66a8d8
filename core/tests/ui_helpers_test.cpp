// The helpers windows call: error box, yes/no box, required fields, code combos, Enter as Tab,
// the list-grid set-up (from headers or a column table) and the count of ticked rows.
#include "core/tests/core_fixture.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/db/sharing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using coretest::CoreFixture;
using platform::db::DbError;
using platform::ui::MessageIcon;

using UiHelpers = CoreFixture;

// Sends a full press and release of Return straight to the given widget. sendEvent delivers
// synchronously, so the event filters and handlers called for the key have run when this returns.
// Work they post for later still needs processEvents.
void pressEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// ShowError returns false for a lost connection, after trying to open it again, and true for any
// other failure here. The database is closed before each of the first two calls, so that isOpen
// afterwards shows what the call itself did.
TEST_F(UiHelpers, ErrorBoxSortsFailuresAndReopensAfterANetworkError)
{
    modMain::CloseDatabase();
    // 522 is SQLite's extended code for a short read: the primary I/O error 10 plus 2 * 256. It
    // counts as the network case.
    EXPECT_FALSE(modError::ShowError(DbError(10, 522, QStringLiteral("disk I/O error"))));
    EXPECT_TRUE(modMain::DbConn().isOpen()) << "the network case reopens the connection";
    EXPECT_EQ(prompts().lastText(), modError::NetworkErrorText);
    EXPECT_EQ(prompts().entries().back().icon, MessageIcon::Error);

    // The call above left the connection open, so it is closed again. Otherwise the check that
    // code 26, a file that is not a database, brings no reconnection could not hold.
    modMain::CloseDatabase();
    EXPECT_TRUE(modError::ShowError(DbError(26, 26, QStringLiteral("file is not a database"))));
    EXPECT_FALSE(modMain::DbConn().isOpen()) << "no reconnection outside the network case";
    EXPECT_EQ(prompts().lastText(), modError::ServerErrorText);

    // An exception that carries no engine code is shown with its own what() text and the code 0.
    EXPECT_TRUE(modError::ShowError(std::runtime_error("bad value")));
    EXPECT_TRUE(prompts().lastText().endsWith(QStringLiteral("오류내용 : bad value\r\n오류코드 : 0")));
}

// The file held whole by another PC's upgrade: the reconnection after the busy error says so and
// the error box returns, instead of throwing out of the window's handler.
TEST_F(UiHelpers, AReconnectionMeetingAnotherPcsUpgradeSaysSo)
{
    // Set before the error box reconnects. The lock below is held by this same thread for the
    // whole call, so no waiting could ever outlast it.
    modMain::ConnTimeout = QStringLiteral("1");
    platform::db::Connection upgrading;
    upgrading.open(modMain::DbPath, 1);
    // An assertion rather than an expectation, because the next line goes through the pointer.
    ASSERT_NE(upgrading.share(), nullptr);
    // Two things stand for the other PC here: the upgrading flag on the share and the exclusive
    // transaction on the file. Both must be in place before the reconnection is tried and last
    // until it has returned.
    upgrading.share()->setUpgrading(true);
    upgrading.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    modMain::CloseDatabase();
    // The busy code 5 takes the reconnecting path as well. The result is false although the
    // reconnection fails, so false does not promise an open connection; callers have to ask
    // isOpen.
    EXPECT_FALSE(modError::ShowError(DbError(5, 5, QStringLiteral("database is locked"))));
    EXPECT_FALSE(modMain::DbConn().isOpen());
    EXPECT_EQ(prompts().lastText(), QStringLiteral("다른 PC에서 데이터 파일을 새 버전으로 바꾸고 있습니다. 잠시 기다린 후 "
                                                   "프로그램을 다시 실행 하십시오."));
    // Ends the exclusive transaction before the connection goes out of scope, so that the file is
    // not left locked.
    upgrading.execScript(QStringLiteral("COMMIT"));
}

// ReopenAfterLoss reports in the opposite sense to ShowError: true means that the connection was
// lost. For the other failures it shows nothing and leaves the database closed, so telling the
// user about those remains with the caller.
TEST_F(UiHelpers, BatchRunShowsALostConnectionPlainlyAndReopensOnlyThen)
{
    struct Case {
        const char *name;
        // An exception_ptr keeps the exact type of the failure, so one table can hold both DbError
        // and runtime_error.
        std::exception_ptr failure;
        bool lost;
    };
    const Case cases[] = {
        {"lost connection", std::make_exception_ptr(DbError(10, 522, QStringLiteral("disk I/O error"))), true},
        {"refused access", std::make_exception_ptr(DbError(26, 26, QStringLiteral("file is not a database"))), false},
        {"other failure", std::make_exception_ptr(std::runtime_error("bad value")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case ends with an open connection, so each round closes it to start from the
        // same state.
        modMain::CloseDatabase();
        // Entries pile up over the rounds, so each case is measured against the count before it:
        // one more for the lost connection, none for the other two.
        const std::size_t before = prompts().entries().size();
        // The failure is thrown again and caught as std::exception, so ReopenAfterLoss has to find
        // out from a base reference whether it holds a DbError.
        try {
            std::rethrow_exception(c.failure);
        } catch (const std::exception &e) {
            EXPECT_EQ(modError::ReopenAfterLoss(e), c.lost);
        }
        EXPECT_EQ(modMain::DbConn().isOpen(), c.lost);
        ASSERT_EQ(prompts().entries().size(), before + (c.lost ? 1 : 0));
        if (c.lost) {
            const auto &shown = prompts().entries().back();
            EXPECT_EQ(shown.text, QStringLiteral("디스크에 읽거나 쓸 수 없습니다")) << "the engine's failure, in Korean";
            EXPECT_EQ(shown.icon, MessageIcon::None);
            EXPECT_EQ(shown.title, platform::ui::messageTitle());
        }
    }
}

// Trap runs the function it is given and returns true if that ends normally. An exception does not
// leave Trap: it becomes the error box and a false result. In both cases no override cursor may
// remain, or the whole program would keep showing it.
TEST_F(UiHelpers, TrapRestoresTheCursorAndReportsTheFailure)
{
    EXPECT_TRUE(modError::Trap([] {}));
    EXPECT_FALSE(modError::Trap([] { modMain::DbConn().exec(QStringLiteral("select * from NoSuchTable")); }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The engine's failure in Korean with its code; its English words reach nobody.
    EXPECT_TRUE(prompts().lastText().endsWith(QStringLiteral("오류내용 : 데이터 파일의 자료를 처리할 수 없습니다\r\n오류코드 : 1")))
        << prompts().lastText().toStdString();
}

// The answer is given before the box is asked for, since no user is there to press a button. The
// result follows that answer, true with 1 as the last argument and false with 2.
TEST_F(UiHelpers, YesNoBoxDefaultButton)
{
    prompts().answer(true);
    EXPECT_TRUE(modError::AskYesNo(QStringLiteral("삭제 하시겠습니까?"), 1));
    prompts().answer(false);
    EXPECT_FALSE(modError::AskYesNo(QStringLiteral("삭제 하시겠습니까?"), 2));
    EXPECT_EQ(prompts().entries().size(), 2u);
    EXPECT_TRUE(prompts().entries().back().question);
}

// The text check trims the field and writes the trimmed text back before it judges it. Three
// blanks become an empty text and fail; " 1001 " becomes "1001" and passes. Callers can therefore
// read the field directly after a true result.
TEST_F(UiHelpers, RequiredFieldsNameTheFieldAndTakeTheFocus)
{
    QWidget w;
    auto *box = new QLineEdit(QStringLiteral("   "), &w);
    auto *combo = new QComboBox(&w);
    // The entry with no text and the number 0 stands for nothing chosen. The combo check refuses
    // it and accepts the entry with the number 1.
    combo->addItem(QString(), 0);
    combo->addItem(QStringLiteral("총무부"), 1);
    w.show();

    EXPECT_FALSE(modUtil::CheckRequiredText(box, QStringLiteral("사원번호")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("사원번호을(를) 입력하십시오."));
    EXPECT_EQ(prompts().entries().back().icon, MessageIcon::Error);
    EXPECT_TRUE(box->text().isEmpty());
    box->setText(QStringLiteral(" 1001 "));
    EXPECT_TRUE(modUtil::CheckRequiredText(box, QStringLiteral("사원번호")));
    EXPECT_EQ(box->text(), QStringLiteral("1001"));

    combo->setCurrentIndex(0);
    EXPECT_FALSE(modUtil::CheckRequiredCombo(combo, QStringLiteral("부서")));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("부서을(를) 선택하십시요."));
    combo->setCurrentIndex(1);
    EXPECT_TRUE(modUtil::CheckRequiredCombo(combo, QStringLiteral("부서")));
}

// A sub-code is the combo's tag followed by the entry's number in three digits. With the tag A03,
// the number 0 of the leading "전체" entry gives A03000, and a number 7 would give A03007.
TEST_F(UiHelpers, CodeCombosFillSelectAndReadBack)
{
    platform::ui::CodeCombo combo;
    modCdLt::FillSubCodeCombo(&combo, QStringLiteral("A03"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1,
                              QStringLiteral("전체"));
    ASSERT_GT(combo.count(), 2);
    EXPECT_EQ(combo.tag(), QStringLiteral("A03"));
    EXPECT_EQ(combo.itemText(0), QStringLiteral("전체"));
    EXPECT_EQ(modError::GetComboCode(&combo), QStringLiteral("A03000"));
    combo.setCurrentIndex(2);
    EXPECT_EQ(modError::GetComboCode(&combo), QStringLiteral("A03") + QStringLiteral("%1").arg(combo.currentNumber(), 3, 10, QLatin1Char('0')));

    QComboBox workplaces;
    db().exec(QStringLiteral("insert into TLOffice(code,name,paydate) values('00007','본사',25),('00012','공장',25)"));
    // The condition's placeholder is filled from the list of values that follows it. The two rows
    // were inserted without isview, so a count of 2 also relies on that column's default being 1.
    modCdLt::FillComboFromTable(&workplaces, QStringLiteral("TLOffice"), QStringLiteral("code"), QStringLiteral("name"),
                                QStringLiteral("isview=?"), {1}, QStringLiteral("code"));
    ASSERT_EQ(workplaces.count(), 2);
    // The second argument chooses what is compared: 1 looks for the code, 0 further down looks for
    // the shown text. The code is held as a number, so reading it back needs the width: 12 padded
    // to 5 digits is "00012" again.
    modError::SelectComboItem(&workplaces, 1, QStringLiteral("00012"));
    EXPECT_EQ(workplaces.currentText(), QStringLiteral("공장"));
    EXPECT_EQ(modError::GetComboItemDataPadded(&workplaces, 5), QStringLiteral("00012"));
    modError::SelectComboItem(&workplaces, 0, QStringLiteral("본사"));
    EXPECT_EQ(workplaces.currentIndex(), 0);
    // Starts from the second entry, so that falling back to the first one is a visible change.
    workplaces.setCurrentIndex(1);
    modError::SelectComboItem(&workplaces, 1, QStringLiteral("00099"));
    EXPECT_EQ(workplaces.currentIndex(), 0) << "no match leaves the first entry selected";
}

// Enter acts as Tab as long as the window has no default button. Once it has one, Enter in a field
// clicks that button instead.
TEST_F(UiHelpers, EnterMovesOnUnlessTheWindowHasADefaultButton)
{
    QDialog dlg;
    auto *layout = new QVBoxLayout(&dlg);
    auto *first = new QLineEdit(&dlg);
    auto *second = new QLineEdit(QStringLiteral("abc"), &dlg);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dlg);
    // A push button inside a QDialog is auto-default unless told otherwise, and Qt could then
    // treat it as the default button. The first half of the test needs a window without one.
    ok->setAutoDefault(false);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(ok);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    platform::ui::installInputBehaviour(&dlg);
    dlg.show();
    // The window is activated and the pending events are run before the focus is set, because the
    // test relies on real focus changes between the fields.
    dlg.activateWindow();
    QApplication::setActiveWindow(&dlg);
    QApplication::processEvents();
    first->setFocus();
    pressEnter(first);
    EXPECT_EQ(dlg.focusWidget(), second);
    // Lets pending events run before the selection is read. The field reached by Enter must have
    // its whole text selected, so that typing replaces it.
    QApplication::processEvents();
    EXPECT_EQ(second->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(clicks, 0);

    ok->setDefault(true);
    pressEnter(second);
    EXPECT_EQ(clicks, 1);
}

// Header 0 belongs to the row-header column, so four headers give three data columns. An empty
// header hides its column, while a single blank keeps it: column 2 stays 10 wide. Cells are
// addressed with the column first, so text(1, 0) is the header of column 1.
TEST_F(UiHelpers, ListGridSetUpAndTickedRows)
{
    platform::ui::Grid grid;
    modSpread::InitListGrid(&grid, {QString(), QStringLiteral("사번"), QStringLiteral(" "), QString()}, {4, 8, 10, 6}, 3);
    EXPECT_EQ(grid.maxCols(), 3);
    EXPECT_EQ(grid.maxRows(), 0);
    EXPECT_EQ(grid.rowHeight(0), 13);
    EXPECT_EQ(grid.colWidth(0), 0) << "an empty first header hides the row-header column";
    EXPECT_EQ(grid.colWidth(1), 8);
    EXPECT_EQ(grid.colWidth(2), 10) << "a blank header is not empty";
    EXPECT_TRUE(grid.isColHidden(3));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("사번"));
    EXPECT_EQ(grid.operationMode(), platform::ui::OperationMode::SingleRow);
    // The set-up leaves no data rows, so rows are added before a cell's lock can be checked.
    grid.setMaxRows(2);
    EXPECT_TRUE(grid.isLocked(1, 1));

    QLineEdit search;
    // A count of 0 has two different messages: one for a list without rows, shown here, and one
    // for a list with rows of which none is ticked, shown below.
    grid.setMaxRows(0);
    EXPECT_EQ(modTransper_Att::CountCheckedRows(&grid, 1, &search, QStringLiteral("사원정보관리")), 0);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "));
    EXPECT_EQ(prompts().entries().back().title, QStringLiteral("사원정보관리"));

    grid.setMaxRows(7);
    grid.setColType(1, platform::ui::CellType::Check);
    EXPECT_EQ(modTransper_Att::CountCheckedRows(&grid, 1, &search, QStringLiteral("사원정보관리")), 0);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    // A check cell counts as ticked when its text is "1". Rows 2 and 5 are ticked, so the count is
    // 2 out of 7 rows.
    grid.setText(1, 2, QStringLiteral("1"));
    grid.setText(1, 5, QStringLiteral("1"));
    // Drops the two earlier messages, so that an empty list afterwards proves that a successful
    // count shows nothing.
    prompts().clear();
    EXPECT_EQ(modTransper_Att::CountCheckedRows(&grid, 1, &search, QStringLiteral("사원정보관리")), 2);
    EXPECT_TRUE(prompts().entries().empty());
}

// Here one table gives the header, width and alignment of each column. The widths may be
// fractions, as the 10.5 of the last entry.
TEST_F(UiHelpers, ListGridFromAColumnTable)
{
    const std::vector<modSpread::ListColumn> columns = {
        {" ", 3, Qt::AlignCenter},
        {"사원이름", 10, Qt::AlignLeft | Qt::AlignVCenter},
        {"", 7, Qt::AlignRight | Qt::AlignVCenter},
        {"입사일자", 10.5, Qt::AlignCenter},
    };
    platform::ui::Grid grid;
    modSpread::InitListGrid(&grid, columns);
    EXPECT_EQ(grid.maxCols(), 3) << "entry 0 is the row-header column";
    EXPECT_EQ(grid.colWidth(0), 3);
    EXPECT_EQ(grid.colWidth(1), 10);
    EXPECT_TRUE(grid.isColHidden(2)) << "an empty header hides its column whatever its width";
    EXPECT_EQ(grid.colWidth(3), 10.5);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("사원이름"));

    grid.setMaxRows(2);
    // Alignment is applied to one row at a time, so it has to be called for each row that is
    // filled. Entry n of the table goes to column n, as in the set-up, and the hidden column 2 is
    // aligned too.
    modSpread::AlignListRow(&grid, 2, columns);
    EXPECT_EQ(grid.alignment(1, 2), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(grid.alignment(2, 2), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.alignment(3, 2), Qt::AlignCenter);
    EXPECT_EQ(grid.alignment(1, 1), Qt::AlignCenter) << "other rows keep the grid's default";
}

// The two pictures are told apart by size alone: the stored photo is 30 by 40, the default picture
// 120 by 150.
TEST_F(UiHelpers, EmployeePhotoFromItsStoredBytesOrTheDefaultPicture)
{
    QImage image(30, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Bytes past psize are not part of the picture file.
    db().exec(QStringLiteral("insert into TPhoto(empid, photo, psize) values('100001', ?, ?)"),
              {bytes + QByteArray(20000, 'z'), bytes.size()});
    const QString defaultPicture = homePath() + QStringLiteral("/Files/empimg.jpg");
    // The file must be absent at first, or its existence later would not show that the call made
    // it. It is made even by a call that finds a stored photo.
    ASSERT_FALSE(QFile::exists(defaultPicture));
    QLabel label;
    modError::LoadEmployeePhoto(&label, QStringLiteral("100001"));
    EXPECT_EQ(label.pixmap().size(), QSize(30, 40));
    // Without a stored photo the box shows our default picture, created when missing.
    EXPECT_TRUE(QFile::exists(defaultPicture));
    // With 0 as the last argument the default picture is shown although this employee has a stored
    // photo. The next call reaches the same picture through an employee without one.
    modError::LoadEmployeePhoto(&label, QStringLiteral("100001"), 0);
    EXPECT_EQ(label.pixmap().size(), QSize(120, 150));
    modError::LoadEmployeePhoto(&label, QStringLiteral("999999"));
    EXPECT_EQ(label.pixmap().size(), QSize(120, 150));
}

// The default picture is made and shown only through the user's own Files/ in the checked program
// folder: with the program folder left open, another local user's link at Files/ or at the
// picture's name (to the user's own folder or file), or his own Files/, gets nothing made and
// nothing shown through it; the user's own Files/ left open is closed to others.
TEST_F(UiHelpers, TheDefaultPictureIsMadeOnlyInTheUsersOwnFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    const QString files = homePath() + QStringLiteral("/Files");
    const QString picture = files + QStringLiteral("/empimg.jpg");
    QTemporaryDir mine;
    const QString kept = mine.filePath(QStringLiteral("kept.jpg"));
    // Made empty on purpose: any byte written through a link to it would show up in the comparison
    // below.
    QFile(kept).open(QIODevice::WriteOnly);
    const auto his = [](const std::function<bool()> &act) { return platform::testing::asOtherUser(act); };
    const auto linkAt = [](const QString &target, const QString &link) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
    };
    // Each leave function sets up one state of Files/ and returns whether that worked, so a failed
    // preparation stops the test instead of passing for a refusal.
    const struct {
        const char *what;
        std::function<bool()> leave;
        bool shown;
    } cases[] = {
        {"no Files/", [] { return true; }, true},
        {"his link at Files/", [&] { return his([&] { return linkAt(mine.path(), files); }); }, false},
        {"his own Files/", [&] { return his([&] { return QDir().mkdir(files); }); }, false},
        {"his link at the picture's name",
         [&] {
             // The mode is set by chmod because mkdir's own mode is cut by the umask. Files/ has
             // to be writable by others here, or the other user could not place his link in it.
             return QDir().mkdir(files) && ::chmod(QFile::encodeName(files).constData(), 0777) == 0
                    && his([&] { return linkAt(kept, picture); });
         },
         false},
        {"the user's own Files/ left open",
         [&] { return QDir().mkdir(files) && ::chmod(QFile::encodeName(files).constData(), 0777) == 0; }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters. QFile::remove takes away a link itself and fails on a real folder,
        // which removeRecursively then clears. Going first through a link at Files/, the recursive
        // removal could empty the folder it points to.
        QFile::remove(files) || QDir(files).removeRecursively();
        // The program folder is opened to everyone, since otherwise the other user could not
        // create his link or folder in it.
        ASSERT_EQ(::chmod(QFile::encodeName(homePath()).constData(), 0777), 0);
        ASSERT_TRUE(c.leave());

        // Returns the path of the picture, or an empty string when it was refused.
        const QString shown = modError::EnsureDefaultPhoto();
        EXPECT_EQ(shown, c.shown ? picture : QString());
        // Hidden entries are listed too, so that a temporary file left in the linked folder would
        // also be noticed.
        EXPECT_EQ(QDir(mine.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("kept.jpg")});
        EXPECT_EQ(platform::testing::fileBytes(kept), QByteArray());
        if (c.shown) {
            EXPECT_EQ(QImage(picture).size(), QSize(120, 150));
            // The picture and its folder end up accessible to their owner only. In the last case
            // Files/ starts as 0777 and must come back as 0700.
            EXPECT_EQ(platform::testing::fileMode(picture), 0600u);
            EXPECT_EQ(platform::testing::fileMode(files), 0700u);
        }
    }
}

// The desktop's xdg-mime and xdg-open stand-ins, as scripts first on the PATH: the first answers
// the default program for any type with $MIME_DEFAULT, the second notes the file it was given
// and ends with $OPEN_STATUS.
TEST_F(UiHelpers, AFileNoProgramTookIsShownWhereItWasSaved)
{
    const QString bin = homePath() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString opened = homePath() + QStringLiteral("/opened.txt");
    // The file is closed before it is made executable and run, because Linux refuses to execute a
    // file that is still open for writing.
    const auto script = [&](const char *name, const QString &body) {
        QFile f(bin + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    script("xdg-mime", QStringLiteral("#!/bin/sh\necho \"$MIME_DEFAULT\"\n"));
    // Only %1 is filled in now, with the path of the note. The shell variables are read when the
    // script runs, so each round can change them through the environment that the child process
    // inherits.
    script("xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" > %1\nexit $OPEN_STATUS\n").arg(opened));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    const QString report = homePath() + QStringLiteral("/Files/report.xlsx");
    struct Case {
        const char *what;
        const char *mimeDefault;
        const char *openStatus;
        bool told;
        bool openerRan;
    };
    // An empty answer from xdg-mime is enough to tell the user, and the opener is then not
    // started. With a default program named, the opener runs and its exit status decides: 0 stays
    // silent, 3 leads to the message.
    const Case cases[] = {
        {"a program took the file", "calc.desktop", "0", false, true},
        {"the desktop has no program for the type", "", "0", true, false},
        {"the opener found none", "calc.desktop", "3", true, true},
    };
    for (const Case &c : cases) {
        prompts().clear();
        // Removes the last round's note, so that its existence tells whether the opener ran in
        // this round. It is looked for right after the call, which must therefore have waited for
        // the opener to end.
        QFile::remove(opened);
        qputenv("MIME_DEFAULT", c.mimeDefault);
        qputenv("OPEN_STATUS", c.openStatus);
        modUtil::OpenOrSayWhere(report);
        EXPECT_EQ(QFile::exists(opened), c.openerRan) << c.what;
        if (c.told) {
            EXPECT_EQ(prompts().texts().size(), 1) << c.what;
            EXPECT_TRUE(prompts().lastText().endsWith(report)) << c.what;
        } else {
            EXPECT_TRUE(prompts().texts().isEmpty()) << c.what;
        }
    }
    // The environment belongs to the whole test process, so the old PATH is put back for the tests
    // that follow.
    qputenv("PATH", path);
}

// Reading a number skips the thousands separators, so "1,234,567" gives 1234567. A text that is
// not a number gives 0 and is kept, only trimmed: " 12x " becomes "12x".
TEST(TextBoxes, AmountsNumbersAndDateMasks)
{
    QLineEdit box;
    box.setText(QStringLiteral("1234567"));
    modUtil::FormatAmountTextBox(&box);
    EXPECT_EQ(box.text(), QStringLiteral("1,234,567"));
    EXPECT_EQ(box.cursorPosition(), box.text().size());
    EXPECT_DOUBLE_EQ(modUtil::TextBoxToNumber(&box), 1234567);
    box.setText(QStringLiteral(" 12x "));
    EXPECT_DOUBLE_EQ(modUtil::TextBoxToNumber(&box), 0);
    EXPECT_EQ(box.text(), QStringLiteral("12x"));

    QLineEdit date(QStringLiteral("2026-01-05"));
    modUtil::ClearDateMask(&date);
    EXPECT_EQ(date.text(), QStringLiteral("20260105"));
    modUtil::SetDateMask(&date);
    EXPECT_EQ(date.text(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(modUtil::NormalizeDateText(date.text()), QStringLiteral("2026-01-05"));
    // The mask is removed before the text is cleared, because a masked QLineEdit still returns its
    // separators when empty. SetDateMask then leaves the empty field without a mask.
    date.setInputMask(QString());
    date.clear();
    modUtil::SetDateMask(&date);
    EXPECT_TRUE(date.inputMask().isEmpty());
    EXPECT_TRUE(date.text().isEmpty());
}

// Times are minutes since midnight: 510 is 8 * 60 + 30, shown as 08:30. An empty field, or a time
// past the allowed last hour, reads as -1.
TEST(TimeEdits, MinutesInAndOut)
{
    platform::ui::TimeEdit time;
    EXPECT_EQ(time.minutes(), -1);
    time.setMinutes(510);
    EXPECT_EQ(time.text(), QStringLiteral("08:30"));
    EXPECT_EQ(time.minutes(), 510);
    time.setMinutes(1500);
    EXPECT_EQ(time.minutes(), -1) << "a time of day ends at 23:59";
    // The field kept the 25:00 it was given, so raising the limit makes the same entry readable as
    // 1500 without setting it again.
    time.setMaxHour(47);
    EXPECT_EQ(time.minutes(), 1500) << "a field that takes a time of the next day";

    platform::ui::MinutesEdit duration;
    duration.setMinutes(90);
    EXPECT_EQ(duration.text(), QStringLiteral("01:30"));
    // Only the display changes, from 01:30 to 1.5; the value is still read back as 90 minutes.
    duration.setDecimalHours(true);
    EXPECT_EQ(duration.text(), QStringLiteral("1.5"));
    EXPECT_EQ(duration.minutes(), 90);
}

} // namespace
