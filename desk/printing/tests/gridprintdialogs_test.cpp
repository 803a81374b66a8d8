// The grid's own preview and its dialogs, offscreen.
#include "core/modMain.h"
#include "desk/printing/ui/gridprintdialogs.h"
#include "desk/printing/ui/gridsource.h"
#include "platform/print/printer.h"
#include "platform/testing/testing.h"
#include "platform/ui/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace desk::printing;

// Builds a grid of three columns and 150 rows, publishes it through the globals PrintSpread and
// modMain::ReportForm, and drives the preview, range printing, page setup and header editing on
// it. The dialogs are not handed a grid, so both globals are set before a dialog is constructed.
// What a dialog changes is read back with printSettingsOf(m_grid). Tear-down clears both pointers
// and the shared PreviewZoomIndex, so one test's grid or preset does not reach the next.
class GridPrintDialogs : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_screen.setWindowTitle(QStringLiteral("근무형태목록"));
        // The screen is the grid's Qt parent and deletes it, so TearDown has nothing to free.
        m_grid = new platform::ui::Grid(&m_screen);
        m_grid->setMaxCols(3);
        // Enough rows for at least three pages, which the range test needs in order to print pages
        // 2 to 3.
        m_grid->setMaxRows(150);
        // Columns and data rows count from 1; row 0 holds the headings.
        for (int c = 1; c <= 3; ++c) {
            m_grid->setColWidth(c, 12);
            m_grid->setText(c, 0, QStringLiteral("열%1").arg(c));
        }
        for (int r = 1; r <= 150; ++r)
            m_grid->setText(1, r, QStringLiteral("r%1").arg(r));
        PrintSpread = m_grid;
        modMain::ReportForm = &m_screen;
    }
    void TearDown() override
    {
        // The grid itself lives until the fixture object goes, so the globals are cleared while
        // they still point at something valid.
        PrintSpread = nullptr;
        modMain::ReportForm = nullptr;
        PreviewZoomIndex = 0;
        AppFixture::TearDown();
    }
    // Data rows on one page of the grid's print-out.
    int rowsPerPage()
    {
        const int rows = m_grid->maxRows();
        int perPage = 1;
        // Grows the grid a row at a time until the print-out needs a second page: when perPage + 1
        // rows no longer fit on one page, perPage is what a page holds. The bound of 200 merely
        // ends the search.
        for (; perPage < 200; ++perPage) {
            m_grid->setMaxRows(perPage + 1);
            if (gridPrintPages(tableOf(*m_grid), printSettingsOf(m_grid, m_screen.windowTitle()),
                               QDateTime::currentDateTime())
                    .size() > 1)
                break;
        }
        // The search has resized the grid under test, so its row count is put back before
        // returning.
        m_grid->setMaxRows(rows);
        return perPage;
    }
    QWidget m_screen;
    platform::ui::Grid *m_grid = nullptr;
};

TEST_F(GridPrintDialogs, PreviewPagesAndPrintsARange)
{
    spPreview preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("근무형태목록"));
    const int count = preview.preview()->pageCount();
    // Fatal, because the range typed further down ends at page 3.
    ASSERT_GE(count, 3);
    auto *next = preview.findChild<QToolButton *>(QStringLiteral("cmdNext"));
    auto *previous = preview.findChild<QToolButton *>(QStringLiteral("cmdPrevious"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text(), QStringLiteral("Page 1 of %1").arg(count));
    next->click();
    EXPECT_EQ(preview.preview()->currentPage(), 2);
    EXPECT_TRUE(previous->isEnabled());
    // The test has set no footer itself: opening the preview has put one into the grid's settings.
    EXPECT_EQ(printSettingsOf(m_grid).footer, previewFooter(9));

    const QString pdf = homePath() + QStringLiteral("/range.pdf");
    // Stands in for the printer dialog: it points the printer at a PDF file and returns true as if
    // the user had accepted, so printing runs unattended. The chooser it replaces is kept and put
    // back after the click.
    auto previous_chooser = platform::print::setPrinterChooser([pdf](QPrinter &p, QWidget *) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    });
    spPrintDlg dlg(&preview);
    preview.show();
    platform::testing::grabToPng(&preview, QStringLiteral("spPreview"));
    dlg.show();
    platform::testing::grabToPng(&dlg, QStringLiteral("spPrintDlg"));
    // The page range has to be chosen as well as typed; the last check shows that this choice
    // stays in the grid's settings after printing.
    dlg.findChild<QRadioButton *>(QStringLiteral("optPages"))->setChecked(true);
    dlg.findChild<QLineEdit *>(QStringLiteral("txtFrom"))->setText(QStringLiteral("2"));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtTo"))->setText(QStringLiteral("3"));
    dlg.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    platform::print::setPrinterChooser(std::move(previous_chooser));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    // Pages 2 to 3 inclusive make two pages. The padding belongs to pdfinfo's column layout and
    // has to match exactly; if the tool cannot be run, the output is empty and this check fails.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Pages:           2")));
    EXPECT_EQ(printSettingsOf(m_grid).range, PrintRange::PageRange);
}

// Stopping five rows short of ten full pages leaves the tenth page partly filled. If a page held
// 40 rows, there would be 395: nine full pages and one of 35.
TEST_F(GridPrintDialogs, MultiPagePresetsShowAndStepThatManyPages)
{
    // Rows for a print-out of ten pages.
    m_grid->setMaxRows(10 * rowsPerPage() - 5);
    struct Case {
        int preset;
        int across, down;
        std::vector<int> nextPages;   // the first page shown, Next after Next until it is disabled
    };
    // Next moves on by as many pages as are shown and stops once the last page is in view. Three
    // pages at a time give 1, 4, 7 and 10, the last step showing page 10 alone; 2 by 2 gives 1, 5
    // and 9.
    const Case cases[] = {
        {10, 2, 1, {1, 3, 5, 7, 9}},
        {11, 3, 1, {1, 4, 7, 10}},
        {12, 2, 2, {1, 5, 9}},
        {13, 3, 2, {1, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        // Set before the preview is constructed, so that it opens with this preset.
        PreviewZoomIndex = c.preset;
        spPreview preview;
        preview.show();
        ASSERT_EQ(preview.pageCount(), 10);
        EXPECT_EQ(preview.pagesShown(), c.across * c.down);
        // With several pages shown, the QPrintPreviewWidget is hidden and something else draws the
        // pages.
        EXPECT_FALSE(preview.preview()->isVisible());
        auto *next = preview.findChild<QToolButton *>(QStringLiteral("cmdNext"));
        auto *previous = preview.findChild<QToolButton *>(QStringLiteral("cmdPrevious"));
        std::vector<int> pages{preview.currentPage()};
        // The limit of 12 ends the loop if Next never becomes disabled; the list is then too long
        // and the comparison below fails instead of the test hanging.
        while (next->isEnabled() && pages.size() < 12) {
            next->click();
            pages.push_back(preview.currentPage());
        }
        EXPECT_EQ(pages, c.nextPages);
        EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text(),
                  QStringLiteral("Page %1 of 10").arg(pages.back()));
        if (c.preset == 12) {
            // Back to a normal window first, so that the fixed size applies to the picture.
            preview.setWindowState(Qt::WindowNoState);
            preview.resize(1000, 760);
            platform::testing::grabToPng(&preview, QStringLiteral("spPreview_four_pages"));
        }
        // Previous goes back by as many pages, down to the first.
        while (previous->isEnabled())
            previous->click();
        EXPECT_EQ(preview.currentPage(), 1);
        EXPECT_TRUE(next->isEnabled());
    }
    // A single-page preset shows the preview again.
    PreviewZoomIndex = 2;
    spPreview preview;
    preview.show();
    EXPECT_EQ(preview.pagesShown(), 1);
    EXPECT_TRUE(preview.preview()->isVisible());
}

TEST_F(GridPrintDialogs, PageSetupWritesMarginsAndOrientation)
{
    spPreview preview;
    spPagesetup setup(&preview);
    setup.show();
    platform::testing::grabToPng(&setup, QStringLiteral("spPagesetup"));
    // Nothing has set a margin yet, so this is the default the dialog starts from.
    EXPECT_EQ(setup.findChild<QLineEdit *>(QStringLiteral("txtTop"))->text(), QStringLiteral("0.75"));
    setup.findChild<QLineEdit *>(QStringLiteral("txtLeft"))->setText(QStringLiteral("0.5"));
    setup.findChild<QRadioButton *>(QStringLiteral("optLandscape"))->setChecked(true);
    setup.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    // The settings hold 1440 units for each unit typed: 0.5 * 1440 = 720.
    EXPECT_EQ(printSettingsOf(m_grid).marginLeft, 720);
    EXPECT_EQ(printSettingsOf(m_grid).orientation, platform::print::Orientation::Landscape);
}

TEST_F(GridPrintDialogs, HeaderEditorSavesWhatItLoaded)
{
    // Built before the editor although it is not used again: opening a preview gives the grid's
    // settings a footer, so the editor has text to load.
    spPreview preview;
    spHeaderfooter editor;
    EXPECT_EQ(editor.grid()->text(3, 1), QStringLiteral("근무형태목록"));
    // Header and footer share one editor grid; this click replaces its contents with the footer's.
    editor.findChild<QRadioButton *>(QStringLiteral("optFooter"))->click();
    EXPECT_EQ(editor.grid()->text(5, 1), QStringLiteral("출력일자: <Date> <Time>"));
    EXPECT_EQ(editor.grid()->text(3, 1), kPagePlaceholder);
    editor.grid()->setText(1, 2, QStringLiteral("비고"));
    editor.show();
    platform::testing::grabToPng(&editor, QStringLiteral("spHeaderfooter"));
    editor.SaveConfiguration();
    HeaderGrid back;
    // The stored string is parsed back rather than compared as text, which checks that what the
    // editor writes can be read again.
    ASSERT_TRUE(parseHeaderString(printSettingsOf(m_grid).footer, back));
    EXPECT_EQ(back.at(1, 5).text, QStringLiteral("출력일자: <Date> <Time>"));
    // The parsed grid is addressed by row and then column, the editor's grid by column and then
    // row: setText(1, 2) comes back as at(2, 1).
    EXPECT_EQ(back.at(2, 1).text, QStringLiteral("비고"));

    // The answer is queued before the click, since Reset asks for confirmation while the click is
    // still being handled.
    prompts().answer(true);
    editor.findChild<QPushButton *>(QStringLiteral("cmdReset"))->click();
    EXPECT_TRUE(printSettingsOf(m_grid).footer.isEmpty());
    EXPECT_TRUE(editor.grid()->text(5, 1).isEmpty());
}
