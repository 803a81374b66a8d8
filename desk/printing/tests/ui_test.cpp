// The preview window, the printing and workbook entry points the screens call, and the
// text-export window, run offscreen. Printed output goes to PDF files read back with poppler.
#include "core/modMain.h"
#include "core/tests/desk_fixture.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/frmDutyView.h"
#include "desk/printing/ui/frmLFileCreate.h"
#include "desk/printing/ui/gridsource.h"
#include "core/screens.h"
#include "desk/printing/ui/printing.h"
#include "desk/printing/ui/register.h"
#include "platform/print/printer.h"
#include "platform/testing/testing.h"
#include "platform/ui/grid.h"
#include "platform/xlsx/readback.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace desk::printing;

namespace {

// Returns what the program wrote to its standard output within 30 seconds. A program that cannot
// be started gives an empty string and no failure here, so the helpers below must cope with empty
// text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number behind the "Pages:" label, which is six characters long. The result is -1 when
// there is no such line, for example when the PDF was not written, so a missing file cannot pass
// for one with a certain number of pages.
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// After the label of ten characters the line reads like "595 x 842 pts", so parts 0 and 2 are
// width and height. False also means that no size was found; the tests that expect portrait check
// the page count as well.
bool pdfLandscape(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList parts = line.mid(10).trimmed().split(QLatin1Char(' '));
            return parts.size() >= 3 && parts[0].toDouble() > parts[2].toDouble();
        }
    }
    return false;
}

// The text of one page with every blank removed, so that the extraction's spacing between
// words does not matter (see has()).
QString pdfText(const QString &pdf, int page)
{
    // The same number as first and last page limits the extraction to that one page.
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                     QString::number(page), pdf, QStringLiteral("-")});
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Takes the expected text by value, since remove() changes it. Only plain spaces are taken out of
// it, while the page text has lost all white space, so an expected text with a tab or line break
// could not match.
bool has(const QString &pageText, QString expected)
{
    return pageText.contains(expected.remove(QLatin1Char(' ')));
}

// A list grid as the list screens set it up: header row, data rows, a blank filler column.
void fillGrid(platform::ui::Grid &g, const std::vector<double> &widths, int rows)
{
    // One column more than the widths, for the filler. Grid columns count from 1 and the vector
    // from 0, hence the c - 1 below. Row 0 is the header, so with rows at 0 the grid has headings
    // and no data.
    const int cols = int(widths.size()) + 1;
    g.setMaxCols(cols);
    g.setMaxRows(rows);
    for (int c = 1; c < cols; ++c) {
        g.setColWidth(c, widths[std::size_t(c - 1)]);
        g.setText(c, 0, QStringLiteral("항목%1").arg(c));
    }
    g.setText(cols, 0, QStringLiteral(" "));
    g.setColWidth(cols, 2);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c < cols; ++c)
            g.setText(c, r, QStringLiteral("%1-%2").arg(r).arg(c));
}

// Labels and values belong together by position: the first pair is printed as "재직구분 : 재직".
PrintRequest listRequest()
{
    return {QStringLiteral("사원명부목록"),
            {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분")},
            {QStringLiteral("재직"), QStringLiteral("전체"), QStringLiteral("정규직")},
            HeaderVariant::Keyed};
}

// Points every print at a PDF file, or cancels.
class PdfChooser {
public:
    // Installs the chooser for as long as the object lives. The path is captured by value because
    // the chooser outlives the constructor's argument. With accept false the printer is still set
    // up, but the answer is that of a user who cancelled.
    explicit PdfChooser(QString path, bool accept = true)
    {
        m_previous = platform::print::setPrinterChooser([path, accept](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return accept;
        });
    }
    // Puts back the chooser found at construction. Two of these must end in the reverse order of
    // their creation, which nested blocks give; otherwise the older chooser would be restored too
    // early.
    ~PdfChooser() { platform::print::setPrinterChooser(std::move(m_previous)); }

private:
    platform::print::PrinterChooser m_previous;
};

} // namespace

class PrintingUi : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Switched off so that workbooks made by these tests are not opened in a desktop program.
        // The call returns the former setting, which TearDown puts back.
        m_wasOpening = setOpenReports(false);
    }
    void TearDown() override
    {
        setOpenReports(m_wasOpening);
        AppFixture::TearDown();
    }
    bool m_wasOpening = true;
};

TEST_F(PrintingUi, PreviewPagesThroughAndZooms)
{
    platform::ui::Grid grid;
    // 100 rows make three pages, enough for a first, a middle and a last one.
    fillGrid(grid, {20, 30, 40}, 100);
    frmDutyView view(tableOf(grid), listRequest());
    view.show();
    auto *next = view.findChild<QToolButton *>(QStringLiteral("cmdNext"));
    auto *previous = view.findChild<QToolButton *>(QStringLiteral("cmdPrevious"));
    auto *zoom = view.findChild<QToolButton *>(QStringLiteral("cmdZoom"));
    auto *page = view.findChild<QLabel *>(QStringLiteral("lblPage"));
    ASSERT_TRUE(next && previous && zoom && page);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("사원명부목록"));
    // pageCount() is a count, currentPage() starts at 0 and the label at 1, so the last page is 2
    // in one and "Page 3 of 3" in the other.
    EXPECT_EQ(view.pageCount(), 3);
    EXPECT_EQ(page->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    next->click();
    next->click();
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(page->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(view.shownPage().textsInReadingOrder().contains(QStringLiteral("100-1")));
    // A click on the disabled button does nothing, so the page stays the last one. The third click
    // on previous below checks the same at the first page.
    next->click();
    EXPECT_EQ(view.currentPage(), 2);
    previous->click();
    previous->click();
    previous->click();
    EXPECT_EQ(view.currentPage(), 0);
    EXPECT_FALSE(previous->isEnabled());

    auto *h = view.findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    auto *v = view.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    std::vector<int> levels;
    // The level moves one step for each click and turns round at 5 and at 1, so eight clicks pass
    // both ends: 4, 5, 4, 3, 2, 1, 2, 3.
    for (int i = 0; i < 8; ++i) {
        zoom->click();
        levels.push_back(view.zoomLevel());
        // At the lowest level neither scroll bar has anywhere to go; at the highest they reach 300
        // across and 500 down.
        if (view.zoomLevel() == 1) {
            EXPECT_EQ(h->maximum(), 0);
            EXPECT_EQ(v->maximum(), 0);
        }
        if (view.zoomLevel() == 5) {
            EXPECT_EQ(h->maximum(), 300);
            EXPECT_EQ(v->maximum(), 500);
        }
    }
    EXPECT_EQ(levels, (std::vector<int>{4, 5, 4, 3, 2, 1, 2, 3}));
    // Lets the pending events run before the window is captured, so that the picture shows the
    // last zoom level.
    QApplication::processEvents();
    platform::testing::grabToPng(&view, QStringLiteral("frmDutyView"));
}

TEST_F(PrintingUi, PrintSendsEveryPageAndCloses)
{
    platform::ui::Grid grid;
    fillGrid(grid, {20, 30, 40}, 100);
    const QString pdf = homePath() + QStringLiteral("/preview.pdf");
    {
        // A cancelled choice leaves the preview open and writes nothing. The block ends this
        // chooser before the accepting one is installed.
        PdfChooser cancel(pdf, false);
        frmDutyView view(tableOf(grid), listRequest());
        view.show();
        view.findChild<QToolButton *>(QStringLiteral("cmdPrint"))->click();
        EXPECT_TRUE(view.isVisible());
        EXPECT_FALSE(QFile::exists(pdf));
    }
    PdfChooser chooser(pdf);
    frmDutyView view(tableOf(grid), listRequest());
    view.show();
    // The pages carry the moment of printing, not the moment the preview opened.
    const QDateTime printing(QDate(2031, 5, 6), QTime(7, 8, 9));
    // Set after show() and with a fixed moment, so the stamp found in the PDF can only come from
    // asking the clock when printing. The lambda refers to the local variable, which lives as long
    // as the view needs it.
    view.setClock([&] { return printing; });
    view.findChild<QToolButton *>(QStringLiteral("cmdPrint"))->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // Printed to a file, the report is one PDF holding every page.
    ASSERT_EQ(pdfPages(pdf), 3);
    EXPECT_FALSE(QFile::exists(homePath() + QStringLiteral("/preview-2.pdf")));
    EXPECT_FALSE(pdfLandscape(pdf));
    const QString first = pdfText(pdf, 1);
    const int at = first.indexOf(QStringLiteral("출력일자:"));   // blanks are removed from the text
    ASSERT_GE(at, 0);
    // The label with its colon is five characters. The stamp is ten for the date and eight for the
    // time, with the blank between them removed, so 18 are compared.
    EXPECT_EQ(first.mid(at + 5, 18), QStringLiteral("2031-05-0607:08:09"));
    // Title, page number, search terms, print date and column headings must be repeated on every
    // page, not only on the first.
    for (int p = 1; p <= 3; ++p) {
        const QString text = pdfText(pdf, p);
        EXPECT_TRUE(has(text, QStringLiteral("사원명부목록"))) << p;
        EXPECT_TRUE(has(text, QStringLiteral("Page : %1 of 3").arg(p))) << p;
        EXPECT_TRUE(has(text, QStringLiteral("재직구분 : 재직"))) << p;
        EXPECT_TRUE(has(text, QStringLiteral("출력일자 : "))) << p;
        EXPECT_TRUE(has(text, QStringLiteral("항목3"))) << p;
    }
    EXPECT_TRUE(has(pdfText(pdf, 3), QStringLiteral("100-3")));
    // Row 90 belongs to an earlier page, so the last page must not carry it as well.
    EXPECT_FALSE(has(pdfText(pdf, 3), QStringLiteral("90-3")));
    // Makes a picture to look at. The exit code is not used, so the test does not depend on this
    // step.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), pdf,
                                                   QStringLiteral(HORALUX_BINARY_DIR "/screenshots/preview_portrait")});
}

TEST_F(PrintingUi, WideGridPrintsLandscapeAtTheThreshold)
{
    struct Case { std::vector<double> widths; bool landscape; };
    // The data columns add up to 94.9 and to 95, without the filler's 2: the page turns to
    // landscape once the sum reaches 95.
    const Case cases[] = {{{45, 49.9}, false}, {{45, 50}, true}};
    for (const Case &c : cases) {
        platform::ui::Grid grid;
        fillGrid(grid, c.widths, 33);
        // The flag becomes 0 or 1 in the name, so each case has its own file and cannot read the
        // other's.
        const QString pdf = homePath() + QStringLiteral("/wide%1.pdf").arg(c.landscape);
        PdfChooser chooser(pdf);
        frmDutyView view(tableOf(grid), listRequest());
        view.show();
        view.findChild<QToolButton *>(QStringLiteral("cmdPrint"))->click();
        EXPECT_EQ(pdfLandscape(pdf), c.landscape);
        // 33 rows fill one portrait page and run onto a second landscape one, in the same file.
        EXPECT_EQ(pdfPages(pdf), c.landscape ? 2 : 1);
        EXPECT_FALSE(QFile::exists(homePath() + QStringLiteral("/wide%1-2.pdf").arg(c.landscape)));
        if (c.landscape)
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                               QStringLiteral(HORALUX_BINARY_DIR "/screenshots/preview_landscape")});
    }
}

TEST_F(PrintingUi, PrintViewOpensOnlyWithRows)
{
    platform::ui::Grid grid;
    fillGrid(grid, {20}, 0);
    bool opened = false;
    // Queued before the call because a modal preview blocks until it is closed: the timer can only
    // run inside the dialog's own event loop. With no rows no dialog opens, so printView returns
    // at once and the flag is still false at the check.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            w->reject();
        }
    });
    printView(nullptr, grid, listRequest());
    EXPECT_FALSE(opened);

    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<frmDutyView *>(QApplication::activeModalWidget())) {
            opened = true;
            EXPECT_EQ(w->pageCount(), 0);
            EXPECT_EQ(modMain::ReportForm, nullptr);
            w->reject();
        }
    });
    // With openWhenEmpty the preview opens although the grid has no rows.
    printView(nullptr, grid, listRequest(), {.openWhenEmpty = true});
    EXPECT_TRUE(opened);
}

TEST_F(PrintingUi, DirectPrintingMakesOneDocumentPerCall)
{
    platform::ui::Grid grid;
    // The widths add up to 94.6, just below the 95 at which the preview turns to landscape, and
    // the page is expected to stay portrait. 46 rows run onto a second page.
    fillGrid(grid, {10, 20, 64.6}, 46);
    const QString pdf = homePath() + QStringLiteral("/direct.pdf");
    // Lives outside the block below: the choice of a PDF file is kept in this object, so the
    // printing works after the chooser has gone and without asking again.
    QPrinter printer(QPrinter::HighResolution);
    {
        PdfChooser chooser(pdf);
        ASSERT_TRUE(choosePrinter(nullptr, printer));
    }
    const DirectRequest req{QStringLiteral("사원별근무기록"),
                            {QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("근무기간")},
                            {QStringLiteral("1001"), QStringLiteral("홍길동"), QStringLiteral("2006-04-01 ~ 2006-04-30")}};
    ASSERT_TRUE(printGridToPrinter(grid, req, printer));
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_FALSE(pdfLandscape(pdf));
    EXPECT_TRUE(has(pdfText(pdf, 1), QStringLiteral("사원별근무기록")));
    EXPECT_TRUE(has(pdfText(pdf, 1), QStringLiteral("근무기간 : 2006-04-01 ~ 2006-04-30")));
    EXPECT_TRUE(has(pdfText(pdf, 2), QStringLiteral("출력쪽수 : 2")));
    // Here the title stands on the first page only, unlike in the preview's print, where each page
    // repeats it.
    EXPECT_FALSE(has(pdfText(pdf, 2), QStringLiteral("사원별근무기록")));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), pdf,
                                                   QStringLiteral(HORALUX_BINARY_DIR "/screenshots/direct_portrait")});
}

TEST_F(PrintingUi, WorkbookOfAScreenGridLandsInFiles)
{
    platform::ui::Grid grid;
    fillGrid(grid, {3, 8, 10, 12}, 2);
    // Alignment, colour and hiding are each set on a different column, so that each check further
    // down points to one of them.
    grid.setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    grid.setForeColor(2, 1, QColor(0, 0, 255));
    grid.setColHidden(3, true);
    // The last search term has no value, so a label without a value must be accepted too.
    const QString path = excelList(grid, {QStringLiteral("사원명부목록"),
                                          {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                           QStringLiteral("입사일자")},
                                          {QStringLiteral("재직"), QStringLiteral("전체"), QStringLiteral("정규직"), QString()},
                                          15});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(homePath() + QStringLiteral("/Files/")));
    const auto s = platform::xlsx::readFirstSheet(path);
    ASSERT_TRUE(s);
    // Cells are read by row and then column, the other way round than in the grid's setText. The
    // title is in row 1, the headings in row 7, and grid row r in row 7 + r, so grid row 1 is
    // sheet row 8.
    EXPECT_EQ(s->text(1, 2), QStringLiteral("사원명부목록"));
    EXPECT_EQ(s->text(7, 2), QStringLiteral("항목2"));
    EXPECT_EQ(s->text(8, 2), QStringLiteral("1-2"));
    // The hidden column keeps its place but its text is left out. Column 4 therefore stays column
    // 4 in the sheet.
    EXPECT_EQ(s->text(8, 3), QString());
    EXPECT_EQ(s->text(8, 4), QStringLiteral("1-4"));
    EXPECT_EQ(s->format(8, 4).hAlign, QStringLiteral("right"));
    // Alpha comes first in the colour: FF for opaque, then 0000FF for the blue set above.
    EXPECT_EQ(s->format(8, 2).fontColor, QStringLiteral("FF0000FF"));
    EXPECT_TRUE(s->columns.at(3).hidden);
    // Row 9 is the second and last data row, so the border must reach the end of the table.
    EXPECT_TRUE(s->format(9, 4).border);
    EXPECT_FALSE(s->format(9, 5).border);   // the filler column is outside the table
}

class FileCreateUi : public desktest::DeskFixture<PrintingUi> {
protected:
    void SetUp() override
    {
        modMain::ConnTimeout = QStringLiteral("5");
        DeskFixture::SetUp();
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        // These are globals of the program and would otherwise carry over into the next test,
        // where the window reads them again.
        modMain::UserId.clear();
        modMain::Today.clear();
    }
    // The same folder that exportFolder falls back to when none is stored, so a new window lists
    // the files written here without any settings.
    QString folder() const { return homePath() + QStringLiteral("/LogFile/"); }
    // The folder is made on first use. A failed ASSERT leaves only this helper and not the calling
    // test, which goes on without the file.
    void writeFile(const QString &name, int bytes)
    {
        QDir().mkpath(folder());
        QFile f(folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
};

TEST_F(FileCreateUi, OpensWithDefaultsAndListsExportedFiles)
{
    modMain::UserId = QStringLiteral("admin1");
    modMain::Today = QStringLiteral("2006-02-10");
    // The sizes lie around the rounding steps and the names mix the case of their endings. d.log
    // has another ending and sub.txt is a folder; neither may be listed.
    writeFile(QStringLiteral("a.txt"), 0);
    writeFile(QStringLiteral("b.Txt"), 1000);
    writeFile(QStringLiteral("c.DAT"), 1001);
    writeFile(QStringLiteral("Log_01.txt"), 2500);
    writeFile(QStringLiteral("d.log"), 10);
    QDir().mkpath(folder() + QStringLiteral("sub.txt"));

    frmLFileCreate w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("일자별 파일저장"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("txtBackUp"))->text(), folder());
    // Opening the window is enough to store the default folder. Section and key are in capitals
    // here and in mixed case elsewhere, as the settings are found in either spelling.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("FILEUP"), QStringLiteral("F_PATH")), folder());
    EXPECT_EQ(w.findChild<QDateEdit *>(QStringLiteral("dtInsDate"))->date(), QDate(2006, 2, 10));
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbSearch2_0"))->currentText(), QStringLiteral("6"));
    // The unused seventh slot shows as no choice at all (index -1).
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbSearch1_6"))->currentIndex(), -1);
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbSearch1_3"))->currentText(), QStringLiteral("기록시간"));

    auto *grid = w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"));
    ASSERT_EQ(grid->maxRows(), 4);
    // Collected in a map by name, so the test does not depend on the order of the list. Column 2
    // holds the full path, from which the folder is cut off.
    std::map<QString, QString> sizes;
    for (int r = 1; r <= 4; ++r)
        sizes[grid->text(2, r).mid(folder().size())] = grid->text(3, r);
    // Sizes are in units of 1000 bytes, rounded up: 1000 is 1 K, 1001 is 2 K and 2500 is 3 K. An
    // empty file stays at 0 K.
    EXPECT_EQ(sizes, (std::map<QString, QString>{{QStringLiteral("a.txt"), QStringLiteral("0 K")},
                                                 {QStringLiteral("b.Txt"), QStringLiteral("1 K")},
                                                 {QStringLiteral("c.DAT"), QStringLiteral("2 K")},
                                                 {QStringLiteral("Log_01.txt"), QStringLiteral("3 K")}}));
    EXPECT_TRUE(w.findChild<QPushButton *>(QStringLiteral("cmdDel"))->isEnabled());

    auto *first = w.findChild<QDateEdit *>(QStringLiteral("dtInsDate"));
    // Setting the first day moves the last day to the end of its month. The step through January
    // is needed because the field already shows 10 February, and setting the same date again would
    // not count as a change.
    first->setDate(QDate(2006, 1, 31));
    EXPECT_EQ(w.findChild<QDateEdit *>(QStringLiteral("dtEndDate"))->date(), QDate(2006, 1, 31));
    first->setDate(QDate(2006, 2, 10));
    EXPECT_EQ(w.findChild<QDateEdit *>(QStringLiteral("dtEndDate"))->date(), QDate(2006, 2, 28));
    w.show();
    platform::testing::grabToPng(&w, QStringLiteral("frmLFileCreate"));
}

TEST_F(FileCreateUi, TicksAndDeletesFiles)
{
    writeFile(QStringLiteral("a.txt"), 1);
    writeFile(QStringLiteral("b.txt"), 1);
    writeFile(QStringLiteral("c.txt"), 1);
    frmLFileCreate w;
    auto *grid = w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"));
    auto *del = w.findChild<QPushButton *>(QStringLiteral("cmdDel"));

    // With nothing ticked the button only tells the user so and asks no question.
    del->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));

    // A click in the path column must not tick the row; only column 1 does.
    emit grid->clickedAt(2, 1);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("0"));
    // A real mouse click on the tick cell.
    w.show();
    // Model columns have the same numbers as grid columns, so only the row is shifted by one.
    const QRect cellRect = grid->visualRect(grid->model()->index(0, 1));   // grid row 1 is model row 0
    // Press and release are both sent, as a click is made of the two. On release no button is held
    // any more, hence NoButton for the state.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(cellRect.center()), grid->viewport()->mapToGlobal(QPointF(cellRect.center())),
                          Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &click);
    }
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("1"));
    // A ticked row is shaded grey and turns white again when the tick is taken away.
    EXPECT_EQ(grid->backColor(2, 1), QColor(240, 240, 240));
    emit grid->clickedAt(1, 1);
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("0"));
    EXPECT_EQ(grid->backColor(2, 1), QColor(255, 255, 255));

    w.findChild<QCheckBox *>(QStringLiteral("chkAll"))->click();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid->text(1, r), QStringLiteral("1"));
    // Takes the tick off the second row again, so that two of three files are deleted and the one
    // that stays is known by its path.
    emit grid->clickedAt(1, 2);
    const QString kept = grid->text(2, 2);

    // Answering no must leave all three rows in the list.
    prompts().answer(false);
    del->click();
    EXPECT_EQ(grid->maxRows(), 3);
    prompts().answer(true);
    // Forgets the earlier prompts so that the entries counted below are those of this one
    // deletion: the question and then the result.
    prompts().clear();
    del->click();
    ASSERT_EQ(prompts().entries().size(), 2u);
    EXPECT_EQ(prompts().entries()[0].text, QStringLiteral("선택한 데이터 파일을 삭제하시겠습니까? "));
    // Two files deleted out of two that were ticked; the third file is not counted.
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("데이터 파일[ 2 / 2 ]이 정상적으로 삭제하였습니다. "));
    EXPECT_EQ(prompts().entries()[1].title, QStringLiteral("일자별 파일저장"));
    // The list is read again after the deletion and holds just the file without a tick.
    ASSERT_EQ(grid->maxRows(), 1);
    EXPECT_EQ(grid->text(2, 1), kept);
    // The tick-all box is cleared, as it would otherwise claim ticks that the new list does not
    // have.
    EXPECT_FALSE(w.findChild<QCheckBox *>(QStringLiteral("chkAll"))->isChecked());
}

// Deleting every file empties the list: its tick-all box is cleared with it.
TEST_F(FileCreateUi, TickAllIsClearedWhenTheLastFilesGo)
{
    writeFile(QStringLiteral("a.txt"), 1);
    frmLFileCreate w;
    auto *all = w.findChild<QCheckBox *>(QStringLiteral("chkAll"));
    all->click();
    // The box has to be ticked first, or the last check would pass without any clearing.
    ASSERT_TRUE(all->isChecked());
    prompts().answer(true);
    w.findChild<QPushButton *>(QStringLiteral("cmdDel"))->click();
    EXPECT_EQ(w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"))->maxRows(), 0);
    EXPECT_FALSE(all->isChecked());
}

TEST_F(FileCreateUi, ExportRunsFromTheWindow)
{
    db().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, isview) "
                             "values ('1234', '2006-04-20', '08:05:30', 16, 0, 1)"));
    modMain::UserId = QStringLiteral("admin1");
    frmLFileCreate w;
    // With the second entry chosen the run takes its records from TEHistory, where the row above
    // is the only one. The entry's index is what gets stored, as the check of FileParts1 shows.
    w.findChild<QComboBox *>(QStringLiteral("cmbSearch3_1"))->setCurrentIndex(1);
    auto *first = w.findChild<QDateEdit *>(QStringLiteral("dtInsDate"));
    auto *last = w.findChild<QDateEdit *>(QStringLiteral("dtEndDate"));
    first->setDate(QDate(2006, 4, 20));
    // Has to come after the first day is set, because that moves the last day to the end of the
    // month. The 19th then lies before the 20th, and the run is refused.
    last->setDate(QDate(2006, 4, 19));
    w.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("파일로 저장 할 일자를 다시 확인 하십시오. "));
    // The layout was saved before the run, as it had never been.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("FileUpSet"), QStringLiteral("FileParts1")), QStringLiteral("1"));

    last->setDate(QDate(2006, 4, 21));
    w.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    // The message counts both days of the range but only the one line.
    EXPECT_EQ(prompts().lastText(), QStringLiteral("2일 동안 1열의 근무기록이 저장되었습니다."));
    // The 21st has no records and gets no file of its own.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("20060420.TXT")});
    QFile f(folder() + QStringLiteral("20060420.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The default layout is at work: six digits of the number, eight of the date, six of the time
    // and the code "0".
    EXPECT_EQ(f.readAll(), QByteArray("001234200604200805300\r\n"));
    // The window lists the new file after the run without being opened again.
    EXPECT_EQ(w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"))->maxRows(), 1);
}

TEST_F(FileCreateUi, FolderChoiceMovesTheList)
{
    const QString other = homePath() + QStringLiteral("/other");
    QDir().mkpath(other);
    // The unnamed file object is closed at the end of the statement and leaves an empty file,
    // which is enough to be listed.
    QFile(other + QStringLiteral("/x.dat")).open(QIODevice::WriteOnly);
    frmLFileCreate w;
    // An empty answer means the choice was cancelled: the folder stays as it was. The chooser
    // found here is kept and put back below, as it is shared by all windows of this class.
    auto previous = frmLFileCreate::setFolderChooser([](QWidget *, const QString &) { return QString(); });
    w.findChild<QPushButton *>(QStringLiteral("cmdBackup"))->click();
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("txtBackUp"))->text(), folder());
    // The answer is the path of a file, and the window takes the folder it lies in. The file
    // itself does not exist.
    frmLFileCreate::setFolderChooser([other](QWidget *, const QString &) { return other + QStringLiteral("/any.txt"); });
    w.findChild<QPushButton *>(QStringLiteral("cmdBackup"))->click();
    frmLFileCreate::setFolderChooser(std::move(previous));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("txtBackUp"))->text(), other + QStringLiteral("/"));
    // The new folder is stored at once, with its slash at the end, without a separate step of
    // saving.
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("fileup"), QStringLiteral("f_path")), other + QStringLiteral("/"));
    EXPECT_EQ(w.findChild<platform::ui::Grid *>(QStringLiteral("fpSpread1"))->maxRows(), 1);
}

TEST_F(FileCreateUi, MenuItemOpensTheWindowModally)
{
    registerPrintingScreens();
    const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(QStringLiteral("mnuViewFtp"));
    // Stops here if the menu name is not registered, since the entry is used right after.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, desk::ScreenKind::Modal);
    // Created without a parent, so nothing else would delete the window; the pointer owns it.
    std::unique_ptr<QWidget> w(entry->create(nullptr));
    EXPECT_EQ(w->objectName(), QStringLiteral("frmLFileCreate"));
}

// Without a desktop program for workbooks nothing would happen on screen: the user is told
// where the file is instead.
TEST_F(PrintingUi, AWorkbookNothingCanOpenIsNamedWithItsPlace)
{
    platform::ui::Grid grid;
    fillGrid(grid, {3, 8}, 1);
    // The fixture switches opening off; this test needs it on so that the program runner is called
    // at all.
    setOpenReports(true);
    QStringList opened;
    // Stands in for the desktop: it notes each path it is asked to open and reports that nothing
    // could open it.
    modUtil::SetProgramRunner([&](const QString &path) {
        opened << path;
        return false;
    });
    const QString path = excelList(grid, {QStringLiteral("목록"), {}, {}, 1});
    // Taken out before the first ASSERT, which may leave the test early. The runner refers to the
    // local list, which would be gone by the time a later test caused a call.
    modUtil::SetProgramRunner({});
    setOpenReports(false);
    ASSERT_FALSE(path.isEmpty());
    // The file was tried exactly once, and with the same path that excelList returned.
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(prompts().lastText().endsWith(path)) << prompts().lastText().toStdString();
}
