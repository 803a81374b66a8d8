/*
 * Previews and prints a grid through four windows that share one GridPrintSettings per grid,
 * obtained from printSettingsOf. spPreview lays the grid out afresh when pages are asked for and
 * shows one page in Qt's preview widget or several in PageTiles. spPrintDlg writes its switches
 * and range into the settings and prints; spPagesetup writes margins, orientation and scaling and
 * refreshes the preview; spHeaderfooter edits the header and footer text. The three dialogs reach
 * the grid through desk::printing::PrintSpread, so it must be set before they open. A changed
 * setting shows on the pages at the next layout.
 */
#include "desk/printing/ui/gridprintdialogs.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/printing/ui/gridsource.h"
#include "platform/print/printer.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

using namespace desk::printing;

namespace desk::printing {

// Returns the one settings record of a grid, made from previewSettings on first use and kept for
// the life of the program. The title matters only at that moment; later calls may leave it out.
// Callers hold a reference and write straight into the record, which works because entries of a
// std::map do not move. Without a grid there is no lasting record: each call starts again from
// defaults.
GridPrintSettings &printSettingsOf(platform::ui::Grid *grid, const QString &title)
{
    static std::map<platform::ui::Grid *, std::pair<QPointer<platform::ui::Grid>, GridPrintSettings>> settings;
    auto it = settings.find(grid);
    // The address alone does not identify a grid, since a new one may be created where a destroyed
    // one was. The QPointer turns null when its grid dies, and the stale settings are then
    // replaced instead of being passed on to the newcomer.
    if (it == settings.end() || it->second.first.isNull()) {
        GridPrintSettings s = grid ? previewSettings(viewOf(*grid), title) : GridPrintSettings{};
        it = settings.insert_or_assign(grid, std::make_pair(QPointer<platform::ui::Grid>(grid), s)).first;
    }
    return it->second.second;
}

// Applies an entry of the zoom list: 0 to 6 are fixed percentages, 7 fits the width, 8 and 9 fit
// the whole page, 10 to 13 show several pages. Preset 3 gives 75 percent, a factor of 0.75; preset
// 11 gives multi[1], three pages across and one down. A number outside 0 to 13 changes nothing.
void SetPreviewZoom(spPreview *spreadPreview, int preset)
{
    static const int percents[] = {200, 150, 100, 75, 50, 25, 10};
    // Pages across and down of "Two Pages", "Three Pages", "Four Pages" and "Six Pages".
    static const int multi[4][2] = {{2, 1}, {3, 1}, {2, 2}, {3, 2}};
    QPrintPreviewWidget *preview = spreadPreview->preview();
    // Leaves the tiles first, because the zoom calls below act on the single-page widget, which is
    // hidden while several pages are shown.
    if (preset >= 0 && preset <= 9)
        spreadPreview->setPagesAtOnce(1, 1);
    if (preset >= 0 && preset <= 6) {
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(percents[preset] / 100.0);
    } else if (preset == 7) {
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->fitToWidth();
    } else if (preset == 8 || preset == 9) {
        preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        preview->fitInView();
    } else if (preset >= 10 && preset <= 13) {
        spreadPreview->setPagesAtOnce(multi[preset - 10][0], multi[preset - 10][1]);
    }
}

// Shows several sheets side by side, scaled to the space available. spPreview hands it a new set
// of pages through setPages whenever the page, the count or the arrangement changes; painting
// works only from the images kept here and never touches the grid.
class PageTiles : public QWidget {
public:
    explicit PageTiles(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageTiles"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        // The Dark colour is used as background so that the white sheets stand out;
        // autoFillBackground makes the widget paint it.
        pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
        setPalette(pal);
    }
    // first counts from 1, as in the page label, while the document counts from 0. With first 3, a
    // 2 by 2 arrangement and 5 pages, indexes 2, 3 and 4 are kept and index 5 ends the loop,
    // leaving the fourth place empty.
    void setPages(const platform::print::Document &document, int first, int across, int down)
    {
        m_across = across;
        m_down = down;
        // Only the pages shown are laid out and kept, each drawn once at screen size; a repaint
        // scales them.
        m_shown.clear();
        for (int i = 0; i < across * down; ++i) {
            const int index = first - 1 + i;
            if (index < 0 || index >= document.count)
                break;
            const platform::print::Page page = document.page(index);
            m_shown.push_back({platform::print::a4Size(page.orientation), platform::print::renderPage(page, 1.0)});
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        constexpr int gap = 12;
        // The gap lies between the cells and also at both outer edges, so there is one more gap
        // than cells: a width of 636 with two across leaves (636 - 36) / 2 = 300 for each cell.
        const double cellW = double(width() - gap * (m_across + 1)) / m_across;
        const double cellH = double(height() - gap * (m_down + 1)) / m_down;
        // A window too small for the gaps has no room for a sheet, and a scale worked out from it
        // would be zero or negative.
        if (cellW <= 0 || cellH <= 0)
            return;
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            const QSizeF mm = m_shown[i].sizeMm;
            // The smaller of the two ratios lets the whole sheet fit without distortion. For a 300
            // by 400 cell and an upright A4 sheet of 210 by 297 mm, the ratios are 1.43 and 1.35;
            // 1.35 wins, so the height is filled and the sheet is about 283 wide, centred in the
            // cell by x below.
            const double pxPerMm = std::min(cellW / mm.width(), cellH / mm.height());
            const int col = int(i) % m_across;
            const int line = int(i) / m_across;
            const double x = gap + col * (cellW + gap) + (cellW - mm.width() * pxPerMm) / 2;
            const double y = gap + line * (cellH + gap) + (cellH - mm.height() * pxPerMm) / 2;
            const QRectF sheet(x, y, mm.width() * pxPerMm, mm.height() * pxPerMm);
            painter.drawImage(sheet, m_shown[i].image);
            painter.setPen(Qt::black);
            painter.drawRect(sheet);
        }
    }

private:
    // A sheet keeps its own size in millimetres, since its proportions depend on the orientation
    // of its page.
    struct Shown {
        QSizeF sizeMm;
        QImage image;   // the page drawn whole at screen size, so that texts keep their place
    };
    // In page order, at most across times down entries; fewer at the end of the document.
    std::vector<Shown> m_shown;
    int m_across = 1;
    int m_down = 1;
};

} // namespace desk::printing

namespace {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// Empty when no report form is set; spPreview then falls back to a fixed title.
QString reportCaption()
{
    return modMain::ReportForm ? modMain::ReportForm->windowTitle() : QString();
}

QLineEdit *numberBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// There are 1440 twips to the inch, so 720 gives "0.50". Two decimals match the input mask of the
// margin boxes.
QString inches(int twips)
{
    return QString::number(twips / 1440.0, 'f', 2);
}

// A margin box: an unfilled position counts as 0.
int twipsOf(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    // Rounded rather than cut off: 0.29 inch is 417.6 twips and is stored as 418, which inches
    // shows as 0.29 again. Text that is not a number gives 0.
    return int(std::lround(t.toDouble() * 1440));
}

} // namespace

// ---- spPreview ----

spPreview::spPreview(QWidget *parent)
    : QDialog(parent)
    , m_grid(desk::printing::PrintSpread)
{
    // The grid is taken from PrintSpread once, as the window is made, and kept in m_grid; later
    // changes of PrintSpread do not alter what this preview shows.
    setObjectName(QStringLiteral("spPreview"));
    // The title is set this early because GetHeader below builds the page header from it.
    setWindowTitle(reportCaption().isEmpty() ? QStringLiteral("Grid Print Preview") : reportCaption());
    setWindowState(Qt::WindowMaximized);
    // A QPrinter is no QObject, so no parent will delete it; the destructor does. It must exist
    // before the preview widget, which is built on it.
    m_printer = new QPrinter(QPrinter::HighResolution);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("fpSpread1"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    bar->setPalette(pal);
    auto *row = new QHBoxLayout(bar);
    cmdNext = toolButton(bar, "cmdNext", QStringLiteral("Next"), QStyle::SP_ArrowRight);
    cmdPrevious = toolButton(bar, "cmdPrevious", QStringLiteral("Previous"), QStyle::SP_ArrowLeft);
    cmdZoom = toolButton(bar, "cmdZoom", QStringLiteral("Zoom"), QStyle::SP_FileDialogContentsView);
    cmdPrint = toolButton(bar, "cmdPrint", QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    cmdSetup = toolButton(bar, "cmdSetup", QStringLiteral("Setup"), QStyle::SP_FileDialogDetailedView);
    cmdClose = toolButton(bar, "cmdClose", QStringLiteral("Close"), QStyle::SP_DialogCloseButton);
    lblPage = new QLabel(bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    for (QToolButton *b : {cmdNext, cmdPrevious, cmdZoom, cmdPrint, cmdSetup, cmdClose})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(lblPage);

    fpSpreadPreview1 = new QPrintPreviewWidget(m_printer, this);
    fpSpreadPreview1->setObjectName(QStringLiteral("fpSpreadPreview1"));
    // The tiles share the space of the preview widget, and setPagesAtOnce shows one of the two at
    // a time.
    m_tiles = new PageTiles(this);
    m_tiles->hide();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(bar);
    root->addWidget(fpSpreadPreview1, 1);
    root->addWidget(m_tiles, 1);

    // Header and footer go into the settings before refresh runs at the end, so that the first
    // layout already has them. The connections must also come before refresh, because
    // updatePreview asks for the pages through paintRequested.
    GetHeader();
    connect(fpSpreadPreview1, &QPrintPreviewWidget::paintRequested, this, &spPreview::paintPages);
    connect(fpSpreadPreview1, &QPrintPreviewWidget::previewChanged, this, &spPreview::UpdatePageCount);
    connect(cmdNext, &QToolButton::clicked, this, [this] { step(1); });
    connect(cmdPrevious, &QToolButton::clicked, this, [this] { step(-1); });
    // Goes back to one page, fitted whole into the window. PreviewZoomIndex is left alone, so the
    // next refresh applies the stored zoom again.
    connect(cmdZoom, &QToolButton::clicked, this, [this] {
        setPagesAtOnce(1, 1);
        fpSpreadPreview1->setViewMode(QPrintPreviewWidget::SinglePageView);
        fpSpreadPreview1->fitInView();
    });
    connect(cmdPrint, &QToolButton::clicked, this, [this] {
        // The print dialog is not modal and deletes itself on closing, so it has to be on the
        // heap. The page setup below is modal and can live on the stack.
        auto *dlg = new spPrintDlg(this, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    });
    connect(cmdSetup, &QToolButton::clicked, this, [this] { spPagesetup(this, this).exec(); });
    connect(cmdClose, &QToolButton::clicked, this, &QDialog::reject);
    refresh();
}

spPreview::~spPreview()
{
    // The preview widget goes before its printer. Left to the parent, it would be deleted only
    // after this body, when the printer it uses is already gone.
    delete fpSpreadPreview1;
    delete m_printer;
}

// Runs once for each preview opened and replaces the header and footer stored for the grid,
// including texts edited in an earlier preview.
void spPreview::GetHeader()
{
    GridPrintSettings &s = printSettingsOf(m_grid, windowTitle());
    s.header = previewHeader(windowTitle());
    s.footer = previewFooter(8);
}

// Draws the whole document when the preview widget asks for it. Settings and grid are read anew
// here, so updatePreview is enough to make a changed setting visible. Without a grid nothing is
// drawn.
void spPreview::paintPages(QPrinter *printer)
{
    if (!m_grid)
        return;
    const GridPrintSettings &s = printSettingsOf(m_grid, windowTitle());
    const GridTable table = viewOf(*m_grid);
    const platform::print::Document document = gridPrintDocument(table, s, QDateTime::currentDateTime());
    QPainter painter(printer);
    for (int i = 0; i < document.count; ++i) {
        // The painter starts on the first page, so a new page is begun only from the second one
        // on; otherwise the output would open with a blank sheet.
        if (i > 0)
            printer->newPage();
        // Pages are laid out in millimetres, and the last argument is the dots per millimetre: at
        // 600 dots per inch, 600 / 25.4 is about 23.6.
        platform::print::drawPage(painter, document.page(i), printer->resolution() / 25.4);
    }
}

// Rebuilds the preview after a change of settings and goes back to page 1. The orientation is
// given to the printer before updatePreview, because the widget takes its sheet size from that
// printer.
void spPreview::refresh()
{
    const GridPrintSettings &s = printSettingsOf(m_grid, windowTitle());
    platform::print::preparePrinter(*m_printer, s.orientation);
    fpSpreadPreview1->updatePreview();
    // Reset before SetPreviewZoom, since setPagesAtOnce turns the widget to m_page when a single
    // page is shown.
    m_page = 1;
    fpSpreadPreview1->setCurrentPage(1);
    SetPreviewZoom(this, desk::printing::PreviewZoomIndex);
    // Needed for a zoom index outside the presets, where SetPreviewZoom returns without updating
    // the label and buttons.
    UpdatePageCount();
}

int spPreview::pagesShown() const
{
    return m_across * m_down;
}

// Taken from the preview widget even while the tiles are shown, so the hidden widget still has to
// be kept up to date.
int spPreview::pageCount() const
{
    return fpSpreadPreview1->pageCount();
}

// Switches between the single-page widget and the tiles. Values below 1 are raised to 1, so
// pagesShown never gives 0.
void spPreview::setPagesAtOnce(int across, int down)
{
    m_across = std::max(1, across);
    m_down = std::max(1, down);
    const bool several = pagesShown() > 1;
    fpSpreadPreview1->setVisible(!several);
    m_tiles->setVisible(several);
    // On the way back from the tiles the widget still stands where it was left, so it is turned to
    // the page reached meanwhile.
    if (!several)
        fpSpreadPreview1->setCurrentPage(m_page);
    UpdatePageCount();
}

// Moves by a whole screenful and keeps the result between 1 and the page count. With 10 pages
// shown four at a time, page 5 steps on to 9; from page 3 a step back would give -1 and becomes 1.
void spPreview::step(int direction)
{
    const int shown = pagesShown();
    const int count = pageCount();
    int page = m_page;
    if (direction > 0 && page < count)
        page += shown;
    else if (direction < 0 && page > 1)
        page -= shown;
    // The inner max keeps the upper limit from falling below the lower one when there are no pages
    // yet, which std::clamp does not allow.
    m_page = std::clamp(page, 1, std::max(1, count));
    if (shown == 1)
        fpSpreadPreview1->setCurrentPage(m_page);
    // Stored before UpdatePageCount, which lays out the tiles, so that tiles drawn by this step
    // already carry this footer.
    printSettingsOf(m_grid).footer = previewFooter(9);
    UpdatePageCount();
}

// Falls back to m_page with several pages on show, and also while the widget reports no valid
// page. The label, the buttons and printing of the current page all rely on this value.
int spPreview::currentPage() const
{
    // One page at a time, the preview's own scrolling moves the current page as well.
    return pagesShown() == 1 && fpSpreadPreview1->currentPage() >= 1 ? fpSpreadPreview1->currentPage() : m_page;
}

// Brings label, buttons and tiles in line with the current page. It is connected to previewChanged
// as well as called directly, so scrolling in the widget also ends up here.
void spPreview::UpdatePageCount()
{
    m_page = currentPage();
    const int count = pageCount();
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(m_page).arg(count));
    cmdPrevious->setEnabled(m_page > 1);
    // Next goes off once the last page is on show: with 10 pages, four at a time, that is from
    // page 7, since 7 < 10 - 4 + 1 is false. With one page at a time it is off on page 10.
    cmdNext->setEnabled(m_page < count - pagesShown() + 1);
    // The tiles are laid out again on each update, with the settings as they are now; in
    // single-page mode that work is skipped.
    if (pagesShown() > 1 && m_grid) {
        const GridTable table = viewOf(*m_grid);
        m_tiles->setPages(gridPrintDocument(table, printSettingsOf(m_grid, windowTitle()), QDateTime::currentDateTime()),
                          m_page, m_across, m_down);
    }
}

// ---- spPrintDlg ----

spPrintDlg::spPrintDlg(spPreview *preview, QWidget *parent)
    : QDialog(parent)
    , m_preview(preview)
{
    setObjectName(QStringLiteral("spPrintDlg"));
    setWindowTitle(QStringLiteral("인쇄"));
    const auto check = [this](const char *name, const QString &text, bool on) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    // The boxes open in these fixed states rather than from the grid's stored settings, which
    // writeSwitches then overwrites.
    chkColHeaders = check("chkColHeaders", QStringLiteral("Column Headers"), true);
    chkRowHeaders = check("chkRowHeaders", QStringLiteral("Row Headers"), true);
    chkGrid = check("chkGrid", QStringLiteral("Grid Lines"), true);
    chkBorder = check("chkBorder", QStringLiteral("Border"), true);
    chkDataOnly = check("chkDataOnly", QStringLiteral("Data Cells Only"), true);
    chkColor = check("chkColor", QStringLiteral("Color"), true);
    chkShadows = check("chkShadows", QStringLiteral("Shadows"), true);
    chkCenterH = check("chkCenterH", QStringLiteral("Center (H)"), false);
    chkCenterV = check("chkCenterV", QStringLiteral("Center (V)"), false);
    // Hidden from the user but still written by writeSwitches, which therefore stores it as off
    // unless code ticks it.
    chkCenterV->hide();
    optAll = new QRadioButton(QStringLiteral("전체"), this);
    optAll->setObjectName(QStringLiteral("optAll"));
    optAll->setChecked(true);
    optSelection = new QRadioButton(QStringLiteral("선택된 영역"), this);
    optSelection->setObjectName(QStringLiteral("optSelection"));
    optCurrent = new QRadioButton(QStringLiteral("현재 페이지"), this);
    optCurrent->setObjectName(QStringLiteral("optCurrent"));
    optPages = new QRadioButton(QStringLiteral("페이지 지정"), this);
    optPages->setObjectName(QStringLiteral("optPages"));
    txtFrom = numberBox(this, "txtFrom", QStringLiteral("1"));
    txtTo = numberBox(this, "txtTo", QStringLiteral("1"));
    for (QLineEdit *box : {txtFrom, txtTo}) {
        box->setEnabled(false);
        // Replaces an entry that is not a whole number, an emptied box included, by 1. textEdited
        // fires only for typing, so setText here does not call the handler again.
        connect(box, &QLineEdit::textEdited, box, [box](const QString &t) {
            bool ok = false;
            t.toInt(&ok);
            if (!ok)
                box->setText(QStringLiteral("1"));
        });
    }
    // The page numbers can be typed only while the page range is the chosen option.
    connect(optPages, &QRadioButton::toggled, this, [this](bool on) {
        txtFrom->setEnabled(on);
        txtTo->setEnabled(on);
        if (on)
            txtFrom->setFocus();
    });
    // The two centring switches reach the settings as soon as they are toggled; the others wait
    // for writeSwitches.
    connect(chkCenterH, &QCheckBox::toggled, this, [](bool on) { printSettingsOf(desk::printing::PrintSpread).centreH = on; });
    connect(chkCenterV, &QCheckBox::toggled, this, [](bool on) { printSettingsOf(desk::printing::PrintSpread).centreV = on; });

    auto *cmdPrint = new QPushButton(QStringLiteral("인쇄"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    auto *cmdSetupPrinter = new QPushButton(QStringLiteral("프린터 셋업"), this);
    cmdSetupPrinter->setObjectName(QStringLiteral("cmdSetupPrinter"));
    auto *cmdPageSetup = new QPushButton(QStringLiteral("설정"), this);
    cmdPageSetup->setObjectName(QStringLiteral("cmdPageSetup"));
    auto *cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *options = new QGroupBox(this);
    auto *ol = new QVBoxLayout(options);
    for (QCheckBox *c : {chkColHeaders, chkRowHeaders, chkGrid, chkBorder, chkDataOnly, chkColor, chkShadows, chkCenterH,
                         chkCenterV})
        ol->addWidget(c);
    auto *range = new QGroupBox(this);
    auto *rl = new QVBoxLayout(range);
    for (QRadioButton *o : {optAll, optSelection, optCurrent, optPages})
        rl->addWidget(o);
    auto *pages = new QHBoxLayout;
    pages->addWidget(txtFrom);
    pages->addWidget(new QLabel(QStringLiteral("~"), this));
    pages->addWidget(txtTo);
    rl->addLayout(pages);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdPrint, cmdSetupPrinter, cmdPageSetup, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->addWidget(options);
    root->addWidget(range);
    root->addLayout(buttons);

    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        // Cancelling the printer choice leaves this dialog open and the settings untouched,
        // because they are written only after it.
        if (!platform::print::choosePrinter(printer, this))
            return;
        // This is the member function. Inside the class its name hides the grid pointer of the
        // same name, which is why the pointer is written out as desk::printing::PrintSpread.
        PrintSpread();
        GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
        if (desk::printing::PrintSpread) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The orientation must be set before printing starts, since the pages are laid out for
            // it.
            platform::print::preparePrinter(printer, s.orientation);
            const GridTable table = viewOf(*desk::printing::PrintSpread);
            // The grid is laid out in full first, and rangedDocument then narrows the document to
            // the range that PrintSpread put into the settings.
            const auto document = rangedDocument(gridPrintDocument(table, s, QDateTime::currentDateTime()), s);
            QString error;
            const bool ok = platform::print::printDocument(printer, document, &error);
            // Restored before the error message, which would otherwise appear under the wait
            // cursor.
            QApplication::restoreOverrideCursor();
            if (!ok)
                modError::ShowError(error, 0);
        }
        // Both windows close once a printer was chosen, also when printing failed; the failure has
        // been reported by then.
        if (m_preview)
            m_preview->close();
        close();
    });
    connect(cmdSetupPrinter, &QPushButton::clicked, this, [this] {
        writeSwitches();
        close();
    });
    connect(cmdPageSetup, &QPushButton::clicked, this, [this] {
        // The preview is passed on so that apply can refresh it while this dialog stays open.
        auto *setup = new spPagesetup(m_preview, this);
        setup->setAttribute(Qt::WA_DeleteOnClose);
        setup->show();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

// Copies the check boxes into the grid's settings. The page range is not part of it; PrintSpread
// adds that.
void spPrintDlg::writeSwitches()
{
    GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
    s.colHeaders = chkColHeaders->isChecked();
    s.rowHeaders = chkRowHeaders->isChecked();
    s.gridLines = chkGrid->isChecked();
    s.border = chkBorder->isChecked();
    s.useDataMax = chkDataOnly->isChecked();
    s.colour = chkColor->isChecked();
    s.shadows = chkShadows->isChecked();
    s.centreH = chkCenterH->isChecked();
    s.centreV = chkCenterV->isChecked();
}

// Stores everything the print run needs but prints nothing itself; the handler of the print button
// does that afterwards. Only the fields of the chosen range are set, and s.range tells which of
// them count.
void spPrintDlg::PrintSpread()
{
    writeSwitches();
    GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
    if (optAll->isChecked()) {
        s.range = PrintRange::All;
    } else if (optSelection->isChecked()) {
        s.range = PrintRange::CellRange;
        if (platform::ui::Grid *g = desk::printing::PrintSpread) {
            // Takes a single block from the first to the last entry of the selection: 3, 4 and 7
            // give rows 3 to 7. With nothing selected, the active row alone is used, or row 1 if
            // there is none.
            const auto rows = g->selectedRows();
            s.row = rows.empty() ? std::max(1, g->activeRow()) : rows.front();
            s.row2 = rows.empty() ? s.row : rows.back();
            // A selection is by rows, so the full width of the grid is printed.
            s.col = 1;
            s.col2 = g->maxCols();
        }
    } else if (optCurrent->isChecked()) {
        s.range = PrintRange::CurrentPage;
        // The page the dialog shows, also when it shows several at once.
        s.currentPage = m_preview ? m_preview->currentPage() : 1;
    } else {
        s.range = PrintRange::PageRange;
        s.pageStart = txtFrom->text().toInt();
        s.pageEnd = txtTo->text().toInt();
    }
}

// ---- spPagesetup ----

spPagesetup::spPagesetup(spPreview *preview, QWidget *parent)
    : QDialog(parent)
    , m_preview(preview)
{
    setObjectName(QStringLiteral("spPagesetup"));
    setWindowTitle(QStringLiteral("미리보기 설정"));
    // The boxes are filled from the settings before the signals are connected, so filling them
    // writes nothing back.
    const GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
    txtLeft = numberBox(this, "txtLeft", inches(s.marginLeft));
    txtRight = numberBox(this, "txtRight", inches(s.marginRight));
    txtTop = numberBox(this, "txtTop", inches(s.marginTop));
    txtBottom = numberBox(this, "txtBottom", inches(s.marginBottom));
    // The mask allows one digit before the point and two after it, which limits a margin to 9.99
    // inches.
    for (QLineEdit *box : {txtLeft, txtRight, txtTop, txtBottom})
        box->setInputMask(QStringLiteral("9.99;_"));
    optPortrait = new QRadioButton(QStringLiteral("세로(R)"), this);
    optPortrait->setObjectName(QStringLiteral("optPortrait"));
    optLandscape = new QRadioButton(QStringLiteral("가로(L)"), this);
    optLandscape->setObjectName(QStringLiteral("optLandscape"));
    (s.orientation == platform::print::Orientation::Landscape ? optLandscape : optPortrait)->setChecked(true);
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->addItems(previewZoomTexts());
    cmbZoom->setCurrentIndex(desk::printing::PreviewZoomIndex);
    cmbScaling = new QComboBox(this);
    cmbScaling->setObjectName(QStringLiteral("cmbScaling"));
    cmbScaling->addItems({QStringLiteral("None"), QStringLiteral("SmartPrint"), QStringLiteral("Zoom"), QStringLiteral("Best Fit")});
    // The list index is used as the PrintScaling value, here and in the handler below, so the
    // entries must stay in the order of that enumeration.
    cmbScaling->setCurrentIndex(int(s.scaling));
    txtZoomFactor = numberBox(this, "txtZoomFactor", QString::number(s.zoomFactor, 'f', 2));
    txtPagesTall = numberBox(this, "txtPagesTall", QString::number(s.bestFitTall));
    txtPagesWide = numberBox(this, "txtPagesWide", QString::number(s.bestFitWide));

    auto *margins = new QGroupBox(QStringLiteral("페이지 설정(Inch)"), this);
    auto *ml = new QFormLayout(margins);
    // Returns the label so that showScalingBoxes can hide it together with its field.
    const auto row = [this](QFormLayout *form, const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        form->addRow(label, field);
        return label;
    };
    row(ml, QStringLiteral("왼쪽여백:"), txtLeft);
    row(ml, QStringLiteral("오른쪽여백:"), txtRight);
    row(ml, QStringLiteral("상단여백:"), txtTop);
    row(ml, QStringLiteral("하단여백:"), txtBottom);
    auto *orientation = new QGroupBox(QStringLiteral("페이지 방향"), this);
    auto *orl = new QVBoxLayout(orientation);
    orl->addWidget(optPortrait);
    orl->addWidget(optLandscape);
    auto *zoom = new QGroupBox(QStringLiteral("미리보기 형태"), this);
    auto *zl = new QFormLayout(zoom);
    row(zl, QStringLiteral("배율:"), cmbZoom);
    auto *scaling = new QGroupBox(QStringLiteral("인쇄보기"), this);
    auto *sl = new QFormLayout(scaling);
    row(sl, QStringLiteral("구분:"), cmbScaling);
    lblZoomFactor = row(sl, QStringLiteral("배율:"), txtZoomFactor);
    lblPagesTall = row(sl, QStringLiteral("페이지 고:"), txtPagesTall);
    lblPagesWide = row(sl, QStringLiteral("페이지 폭:"), txtPagesWide);

    auto *cmdOk = new QPushButton(QStringLiteral("설정"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    auto *cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *cmdHeader = new QPushButton(QStringLiteral("Change Header/Footer Attributes"), this);
    cmdHeader->setObjectName(QStringLiteral("cmdHeader"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(margins, 0, 0);
    grid->addWidget(orientation, 0, 1);
    grid->addWidget(zoom, 1, 0);
    grid->addWidget(scaling, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdHeader);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // The scaling is stored as soon as it is picked, while the other values wait for apply. The
    // clamp turns -1, an empty choice, into 0.
    connect(cmbScaling, &QComboBox::currentIndexChanged, this, [this](int index) {
        printSettingsOf(desk::printing::PrintSpread).scaling = PrintScaling(std::clamp(index, 0, 3));
        showScalingBoxes();
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHeader, &QPushButton::clicked, this, [this] { spHeaderfooter(this).exec(); });
    // The index was set before the signal was connected, so the first showing or hiding has to be
    // done by hand.
    showScalingBoxes();
}

// Shows only the fields that the scaling uses: entry 2, "Zoom", has a factor and entry 3, "Best
// Fit", has pages tall and wide. Entries 0 and 1 show neither.
void spPagesetup::showScalingBoxes()
{
    const int i = cmbScaling->currentIndex();
    lblZoomFactor->setVisible(i == 2);
    txtZoomFactor->setVisible(i == 2);
    for (QWidget *w : {static_cast<QWidget *>(lblPagesTall), static_cast<QWidget *>(txtPagesTall),
                       static_cast<QWidget *>(lblPagesWide), static_cast<QWidget *>(txtPagesWide)})
        w->setVisible(i == 3);
}

// Moves all boxes into the settings, hidden ones included, so their values survive a change of
// scaling. Numbers that cannot be read become 0.
void spPagesetup::apply()
{
    GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
    s.marginLeft = twipsOf(txtLeft->text());
    s.marginRight = twipsOf(txtRight->text());
    s.marginTop = twipsOf(txtTop->text());
    s.marginBottom = twipsOf(txtBottom->text());
    s.orientation = optLandscape->isChecked() ? platform::print::Orientation::Landscape
                                              : platform::print::Orientation::Portrait;
    // Shared by all previews rather than kept per grid. It must be set before refresh below, which
    // reads it to choose the zoom.
    desk::printing::PreviewZoomIndex = cmbZoom->currentIndex();
    s.bestFitTall = txtPagesTall->text().toInt();
    s.bestFitWide = txtPagesWide->text().toInt();
    s.zoomFactor = txtZoomFactor->text().toDouble();
    // Without a preview the values are only stored and serve the next layout.
    if (m_preview)
        m_preview->refresh();
}

// ---- spHeaderfooter ----

spHeaderfooter::spHeaderfooter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("spHeaderfooter"));
    setWindowTitle(QStringLiteral("Change Header/Footer Attributes"));
    optHeader = new QRadioButton(QStringLiteral("Header Text"), this);
    optHeader->setObjectName(QStringLiteral("optHeader"));
    optFooter = new QRadioButton(QStringLiteral("FooterText"), this);
    optFooter->setObjectName(QStringLiteral("optFooter"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setMinimumSize(640, 260);   // every column without scrolling
    cmdSave = new QPushButton(QStringLiteral("Save Header Text"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto *cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    auto *cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *cmdReset = new QPushButton(QStringLiteral("Reset Text"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    auto *hint = new QLabel(
        QStringLiteral("Press the Save button before changing the 'Apply to' to avoid losing your changes"), this);
    hint->setWordWrap(true);

    auto *root = new QVBoxLayout(this);
    auto *apply = new QHBoxLayout;
    apply->addWidget(optHeader);
    apply->addWidget(optFooter);
    apply->addWidget(hint, 1);
    root->addLayout(apply);
    root->addWidget(fpSpread1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch(1);
    for (QPushButton *b : {cmdSave, cmdOk, cmdCancel})
        buttons->addWidget(b);
    root->addLayout(buttons);

    // The grid is set up and filled before valueChanged is connected, so loading the header does
    // not count as an edit and Save starts out disabled.
    InitSpread();
    optHeader->setChecked(true);
    optHeader->setStyleSheet(QStringLiteral("font-weight: bold"));
    GetHeaderDetail(printSettingsOf(desk::printing::PrintSpread).header);
    cmdSave->setEnabled(false);

    // Loads the other text from the settings into the same grid. What was typed and not saved is
    // overwritten, as the hint in the window warns.
    const auto choose = [this](bool header) {
        optHeader->setStyleSheet(header ? QStringLiteral("font-weight: bold") : QString());
        optFooter->setStyleSheet(header ? QString() : QStringLiteral("font-weight: bold"));
        const GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
        GetHeaderDetail(header ? s.header : s.footer);
        cmdSave->setText(header ? QStringLiteral("Save Header Text") : QStringLiteral("Save Footer Text"));
    };
    // clicked reports only the user's choice, so the setChecked above does not set off a second
    // load.
    connect(optHeader, &QRadioButton::clicked, this, [choose] { choose(true); });
    connect(optFooter, &QRadioButton::clicked, this, [choose] { choose(false); });
    connect(fpSpread1, &platform::ui::Grid::valueChanged, this, [this](int, int) { cmdSave->setEnabled(true); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        cmdSave->setEnabled(false);
    });
    // Saves the text on show, header or footer, even if Save was not pressed.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        if (!platform::ui::prompter().ask(
                QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
                QStringLiteral("Clear Text"), false, platform::ui::MessageIcon::Question))
            return;
        // The stored text is cleared at once, and only the one being edited; cancelling the dialog
        // afterwards does not bring it back.
        GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
        (editingHeader() ? s.header : s.footer).clear();
        GetHeaderDetail(QString());
    });
    // Columns 2, 4 and 6 act as buttons for the text column to their left, hence col - 1. Row 0
    // holds the headings.
    connect(fpSpread1, &platform::ui::Grid::clickedAt, this, [this](int col, int row) {
        if (row >= 1 && (col == 2 || col == 4 || col == 6))
            chooseFont(col - 1, row);
    });
    // Without this policy the grid would not send customContextMenuRequested.
    fpSpread1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fpSpread1, &QWidget::customContextMenuRequested, this, &spHeaderfooter::showMenu);
}

void spHeaderfooter::InitSpread()
{
    fpSpread1->setMaxCols(6);
    fpSpread1->setMaxRows(HeaderGrid::kRows);
    fpSpread1->setColWidth(0, 6.5);   // room for "Line 9"
    const QString heads[] = {QStringLiteral("Left Justify"), QStringLiteral("Center"), QStringLiteral("Right Justify")};
    for (int i = 0; i < 3; ++i) {
        // Each of the three positions takes a text column and a narrow button column: 0, 1 and 2
        // give text columns 1, 3 and 5, with buttons in 2, 4 and 6. The other methods rely on this
        // layout.
        const int text = i * 2 + 1;
        fpSpread1->setColWidth(text, 20);
        fpSpread1->setText(text, 0, heads[i]);
        fpSpread1->setColWidth(text + 1, 3);
        fpSpread1->setText(text + 1, 0, QString());
        // Locked so that the "..." cannot be typed over; a click still opens the font dialog.
        fpSpread1->setColLocked(text + 1, true);
    }
    for (int r = 1; r <= HeaderGrid::kRows; ++r) {
        fpSpread1->setText(0, r, QStringLiteral("Line %1").arg(r));
        for (int c : {2, 4, 6})
            fpSpread1->setText(c, r, QStringLiteral("..."));
    }
}

bool spHeaderfooter::editingHeader() const
{
    return optHeader->isChecked();
}

// Splits a header string into the cells of the grid. Only the text is visible there, so the whole
// parsed table is kept in m_fonts as well; fonts and placeholder marks would otherwise be lost on
// saving.
void spHeaderfooter::GetHeaderDetail(const QString &control)
{
    QString error;
    HeaderGrid parsed;
    const bool ok = parseHeaderString(control, parsed, &error);
    m_fonts = parsed;
    for (int r = 1; r <= HeaderGrid::kRows; ++r) {
        for (int c : {1, 3, 5}) {
            const HeaderCell &cell = parsed.at(r, c);
            fpSpread1->setText(c, r, cell.text);
            // Cells with a placeholder are grey and locked, so that they can be changed only
            // through the menu and not broken by typing.
            fpSpread1->setLocked(c, r, cell.placeholder);
            fpSpread1->setForeColor(c, r, cell.placeholder ? QColor(128, 128, 128) : QColor(Qt::black));
        }
    }
    // Told last, when the grid already shows what the parser returned.
    if (!ok)
        platform::ui::prompter().message(error, platform::ui::MessageIcon::Information, QStringLiteral("GetHeaderDetail"));
}

// Joins the two halves again: fonts and placeholder marks from m_fonts, the text from the grid,
// where the user may have changed it.
HeaderGrid spHeaderfooter::table() const
{
    HeaderGrid t = m_fonts;
    for (int r = 1; r <= HeaderGrid::kRows; ++r)
        for (int c : {1, 3, 5})
            t.at(r, c).text = fpSpread1->text(c, r);
    return t;
}

// Writes the grid back as one string, into the header or the footer according to the chosen
// option.
void spHeaderfooter::SaveConfiguration()
{
    GridPrintSettings &s = printSettingsOf(desk::printing::PrintSpread);
    (editingHeader() ? s.header : s.footer) = headerString(table());
}

void spHeaderfooter::chooseFont(int col, int row)
{
    // A reference into m_fonts, so the assignment at the end is the only store needed. Cancelling
    // leaves the cell as it was.
    HeaderCell &cell = m_fonts.at(row, col);
    QFont font(cell.font.face.isEmpty() ? QStringLiteral("NanumGothic") : cell.font.face);
    font.setPointSize(cell.font.size > 0 ? cell.font.size : 8);
    font.setBold(cell.font.bold);
    font.setItalic(cell.font.italic);
    font.setUnderline(cell.font.underline);
    font.setStrikeOut(cell.font.strike);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (!ok)
        return;
    // A fractional size is rounded to whole points, since the cell keeps an int: 10.5 becomes 11.
    cell.font = {chosen.family(), int(std::lround(chosen.pointSizeF())), chosen.bold(), chosen.italic(),
                 chosen.underline(), chosen.strikeOut()};
    // A new font changes no text in the grid, so valueChanged cannot be counted on to enable Save.
    cmdSave->setEnabled(true);
}

// Adds the placeholder at the end of the active cell, or removes it if it is there. A cell may
// hold several: choosing page and then date gives both, and choosing page again leaves the date.
void spHeaderfooter::togglePlaceholder(const QString &placeholder)
{
    const int col = fpSpread1->activeCol();
    const int row = fpSpread1->activeRow();
    if (row < 1 || (col != 1 && col != 3 && col != 5))
        return;
    QString text = fpSpread1->text(col, row);
    if (text.contains(placeholder))
        text.remove(placeholder);
    else
        text += placeholder;
    // The "<" is the mark of a placeholder. It is tested after the change, so a cell stays locked
    // while another placeholder remains and opens for typing when the last one is gone.
    const bool holds = text.contains(QLatin1Char('<'));
    fpSpread1->setText(col, row, text);
    fpSpread1->setLocked(col, row, holds);
    fpSpread1->setForeColor(col, row, holds ? QColor(128, 128, 128) : QColor(Qt::black));
    // Kept in step with the lock, because table takes this mark from m_fonts and not from the
    // grid.
    m_fonts.at(row, col).placeholder = holds;
    cmdSave->setEnabled(true);
}

// Works on the active cell, not on the one under the pointer; pos only says where the menu opens.
void spHeaderfooter::showMenu(const QPoint &pos)
{
    const int col = fpSpread1->activeCol();
    const int row = fpSpread1->activeRow();
    if (row < 1 || (col != 1 && col != 3 && col != 5))
        return;
    const QString text = fpSpread1->text(col, row);
    // Typed text and placeholders do not share a cell. Text without a "<" has to be given up
    // first, and a refusal ends here with the cell unchanged.
    if (!text.isEmpty() && !text.contains(QLatin1Char('<'))) {
        if (!platform::ui::prompter().ask(
                QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  Do you want to "
                               "replace the existing text with page numbers?"),
                QStringLiteral("Replace Existing Text"), false, platform::ui::MessageIcon::Question))
            return;
        fpSpread1->setText(col, row, QString());
    }
    QMenu menu(this);
    const QString current = fpSpread1->text(col, row);
    for (const auto &[caption, placeholder] : {std::pair{QStringLiteral("Page"), kPagePlaceholder},
                                               std::pair{QStringLiteral("Date"), kDatePlaceholder},
                                               std::pair{QStringLiteral("Time"), kTimePlaceholder}}) {
        QAction *a = menu.addAction(caption);
        a->setCheckable(true);
        // The tick shows what the cell holds already, so choosing a ticked entry takes the
        // placeholder out again.
        a->setChecked(current.contains(placeholder));
        // Gives the handler a string of its own, which outlives this pass of the loop.
        const QString p = placeholder;
        connect(a, &QAction::triggered, this, [this, p] { togglePlaceholder(p); });
    }
    // exec returns only when the menu has closed, so the menu and its actions are still alive when
    // a handler runs.
    menu.exec(fpSpread1->viewport()->mapToGlobal(pos));
}
