/*
 * Shows printable pages in a dialog with paging, zoom and scrolling, and prints them. Pages come
 * either from a grid, laid out anew whenever one is drawn or printed, or from a document handed
 * in; m_givenPages tells which, and m_model holds the page count and orientation for both. Drawing
 * runs through DrawPage, reached from the paging buttons or through GetZoomIn, which sets the
 * scroll ranges for a zoom level and returns to the first page. The constructors only build the
 * widgets and fill m_model; the first page is drawn when the dialog is shown.
 */
#include "desk/printing/ui/frmDutyView.h"

#include "core/ui/modError.h"
#include "platform/print/printer.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One scroll step moves the page by 50 twips.
constexpr double kStepPixels = 50.0 / 15.0;

// A page scale with the scroll bar maximums that go with it, counted in steps of kStepPixels: at
// factor 2.0 the vertical maximum of 500 moves the page up by 1666 pixels. A maximum of 0 keeps
// the page fixed in that direction.
struct ZoomLevel {
    double factor;
    int hMax;
    int vMax;
};
// Indexed by zoom level minus one. GetZoomIn and zoomClicked repeat the highest level, 5, so a
// change in the number of entries has to reach them too.
constexpr ZoomLevel kZoom[5] = {{0.5, 0, 0}, {0.75, 0, 100}, {1.0, 100, 200}, {1.25, 200, 300}, {2.0, 300, 500}};

// The toolbar pictures are the program's own files (preview.qrc).
QToolButton *makeButton(QWidget *parent, const char *name, const QString &text, const char *picture,
                        Qt::ToolButtonStyle style)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setIcon(QIcon(QStringLiteral(":/preview/pictures/%1.png").arg(QLatin1String(picture))));
    b->setToolButtonStyle(style);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The pictures live in this static library: register them before the first window uses them.
static void initPreviewPictures() { Q_INIT_RESOURCE(preview); }

// The moment is taken once here, so paging and zooming do not change the time given to the
// previewed pages.
frmDutyView::frmDutyView(desk::printing::GridTable grid, desk::printing::PrintRequest request, QWidget *parent)
    : QDialog(parent)
    , m_grid(std::move(grid))
    , m_request(std::move(request))
    , m_printedAt(QDateTime::currentDateTime())
{
    setWindowTitle(m_request.title.isEmpty() ? QStringLiteral("미리보기") : m_request.title);
    build();
    m_model = desk::printing::previewModel(m_grid);
}

frmDutyView::frmDutyView(platform::print::Document document, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_printedAt(QDateTime::currentDateTime())
    , m_document(std::move(document))
    , m_givenPages(true)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("미리보기") : title);
    build();
    m_model.pageCount = m_document.count;
    // The first page's orientation stands for the whole document when it is printed. An empty
    // document has no page 0 to ask and keeps the model's default.
    if (m_document.count > 0)
        m_model.orientation = m_document.page(0).orientation;
}

frmDutyView::frmDutyView(std::vector<platform::print::Page> pages, const QString &title, QWidget *parent)
    : frmDutyView(platform::print::documentOf(std::move(pages)), title, parent)
{
}

void frmDutyView::build()
{
    // This goes through a function at file scope because Q_INIT_RESOURCE cannot be used inside a
    // namespace.
    initPreviewPictures();
    setObjectName(QStringLiteral("frmDutyView"));
    // 12600 x 10000 twips at 15 twips to the pixel.
    setMinimumSize(840, 667);
    resize(840, 667);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 3, 10, 10);
    // Creates fpSpread1, so it has to run before that widget is added to the layout.
    SetupToolbar();
    root->addWidget(fpSpread1);

    PbBg = new QFrame(this);
    PbBg->setObjectName(QStringLiteral("PbBg"));
    PbBg->setAutoFillBackground(true);
    QPalette bg = PbBg->palette();
    bg.setColor(QPalette::Window, palette().color(QPalette::Dark));
    PbBg->setPalette(bg);
    PbBg->setFrameShape(QFrame::StyledPanel);
    root->addWidget(PbBg, 1);

    // The children of PbBg have no layout: layoutPageArea places the scroll bars and the corner,
    // and movePicture places the page.
    PbPrn = new QLabel(PbBg);
    PbPrn->setObjectName(QStringLiteral("PbPrn"));
    PbPrn->setAutoFillBackground(true);
    VScroll1 = new QScrollBar(Qt::Vertical, PbBg);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, PbBg);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    PbEtc = new QWidget(PbBg);
    PbEtc->setObjectName(QStringLiteral("PbEtc"));
    VScroll1->setMinimum(0);
    HScroll1->setMinimum(0);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmDutyView::movePicture);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmDutyView::movePicture);
    // Installed last, so that a resize finds the scroll bars and PbEtc already created.
    PbBg->installEventFilter(this);
}

void frmDutyView::SetupToolbar()
{
    fpSpread1 = new QWidget(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAutoFillBackground(true);
    QPalette pal = fpSpread1->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    pal.setColor(QPalette::ButtonText, Qt::black);
    // setColor without a group sets every group, so the grey for disabled buttons has to come
    // after the black.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    fpSpread1->setPalette(pal);
    auto *bar = new QHBoxLayout(fpSpread1);
    bar->setContentsMargins(4, 2, 4, 2);
    cmdNext = makeButton(fpSpread1, "cmdNext", QStringLiteral("Next"), "next", Qt::ToolButtonTextBesideIcon);
    cmdNext->setLayoutDirection(Qt::RightToLeft);   // its text stands left of its picture
    cmdPrevious = makeButton(fpSpread1, "cmdPrevious", QStringLiteral("Previous"), "previous",
                             Qt::ToolButtonTextBesideIcon);
    cmdZoom = makeButton(fpSpread1, "cmdZoom", QStringLiteral("Zoom"), "zoom",
                         Qt::ToolButtonTextBesideIcon);
    cmdPrint = makeButton(fpSpread1, "cmdPrint", QStringLiteral("Print"), "print",
                          Qt::ToolButtonTextBesideIcon);
    cmdSetup = makeButton(fpSpread1, "cmdSetup", QStringLiteral("Setup"), "setup",
                          Qt::ToolButtonTextBesideIcon);
    cmdClose = makeButton(fpSpread1, "cmdClose", QStringLiteral("Close"), "close",
                          Qt::ToolButtonTextBesideIcon);
    lblPage = new QLabel(fpSpread1);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    for (QWidget *w : {static_cast<QWidget *>(cmdNext), static_cast<QWidget *>(cmdPrevious),
                       static_cast<QWidget *>(cmdZoom), static_cast<QWidget *>(cmdPrint),
                       static_cast<QWidget *>(cmdSetup), static_cast<QWidget *>(cmdClose)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(lblPage);

    connect(cmdNext, &QToolButton::clicked, this, &frmDutyView::nextClicked);
    connect(cmdPrevious, &QToolButton::clicked, this, &frmDutyView::previousClicked);
    connect(cmdZoom, &QToolButton::clicked, this, &frmDutyView::zoomClicked);
    connect(cmdPrint, &QToolButton::clicked, this, &frmDutyView::printClicked);
    // Close rejects the dialog while a completed print accepts it, so the caller can tell the two
    // apart by the dialog's result.
    connect(cmdClose, &QToolButton::clicked, this, &QDialog::reject);
}

double frmDutyView::zoomFactor() const
{
    // The index is valid only for levels 1 to 5; GetZoomIn clamps the level before it draws.
    return kZoom[m_zoomLevel - 1].factor;
}

void frmDutyView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GetZoomIn(m_zoomLevel);
}

// The zoom level survives an activation, but the page number does not, because GetZoomIn sets it
// back to 0.
bool frmDutyView::event(QEvent *event)
{
    // Every later activation draws the first page again, as the first display does.
    if (event->type() == QEvent::WindowActivate && isVisible())
        GetZoomIn(m_zoomLevel);
    return QDialog::event(event);
}

bool frmDutyView::eventFilter(QObject *watched, QEvent *event)
{
    // The frame already has its new size when this event arrives, so its width and height can be
    // read at once.
    if (watched == PbBg && event->type() == QEvent::Resize)
        layoutPageArea();
    return QDialog::eventFilter(watched, event);
}

void frmDutyView::layoutPageArea()
{
    const int w = PbBg->width();
    const int h = PbBg->height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bars stop short of each other and PbEtc fills the corner between them. In a frame of 800
    // x 600 with bars 16 wide, the vertical bar is 584 high, the horizontal one 784 wide, and the
    // corner starts at 784, 584.
    VScroll1->setGeometry(w - bar, 0, bar, h - bar);
    HScroll1->setGeometry(0, h - bar, w - bar, bar);
    PbEtc->setGeometry(w - bar, h - bar, bar, bar);
    // The page can be larger than the frame and has to pass beneath the bars and the corner.
    VScroll1->raise();
    HScroll1->raise();
    PbEtc->raise();
}

void frmDutyView::movePicture()
{
    // The page moves against the scroll direction, and the fraction is cut off: a vertical value
    // of 200 puts its top at -666.
    PbPrn->move(int(-kStepPixels * HScroll1->value()), int(-kStepPixels * VScroll1->value()));
}

void frmDutyView::GetZoomIn(int level)
{
    m_zoomLevel = std::clamp(level, 1, 5);
    const ZoomLevel &z = kZoom[m_zoomLevel - 1];
    // Lowering a maximum pulls the bar's value down with it: going from 500 at level 5 to level 1
    // sets it to 0 and moves the page back. A value inside the new range stays, so the scroll
    // position can outlast a zoom.
    HScroll1->setMaximum(z.hMax);
    VScroll1->setMaximum(z.vMax);
    HScroll1->setMinimum(0);
    VScroll1->setMinimum(0);
    // The first page is shown again, and paging goes on from it.
    m_currentPage = 0;
    DrawPage(0);
}

void frmDutyView::UpdatePageCount(int pageNumber, int pageCount)
{
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(pageNumber).arg(pageCount));
}

void frmDutyView::DrawPage(int pageIndex)
{
    // An index past the end gives an empty page, so a document without pages still draws and its
    // label reads Page 1 of 0.
    if (m_givenPages)
        m_shown = pageIndex < m_document.count ? m_document.page(pageIndex) : platform::print::Page{};
    else
        m_shown = desk::printing::previewPage(m_grid, m_request, m_model, pageIndex, m_printedAt);
    const QImage image = platform::print::renderPage(m_shown, zoomFactor());
    PbPrn->setPixmap(QPixmap::fromImage(image));
    // No layout sizes the label, so it takes the picture's size here.
    PbPrn->resize(image.size());
    movePicture();
    // With three pages, index 2 enables Previous and disables Next, because 2 + 1 is not below 3.
    cmdPrevious->setEnabled(pageIndex >= 1);
    cmdNext->setEnabled(pageIndex + 1 < m_model.pageCount);
    UpdatePageCount(pageIndex + 1, m_model.pageCount);
}

void frmDutyView::nextClicked()
{
    ++m_currentPage;
    // Going past the end returns to the last page. Without pages the index becomes 0, where
    // pageCount - 1 would give -1.
    if (m_currentPage >= m_model.pageCount)
        m_currentPage = m_model.pageCount > 0 ? m_model.pageCount - 1 : 0;
    DrawPage(m_currentPage);
}

void frmDutyView::previousClicked()
{
    --m_currentPage;
    if (m_currentPage < 0)
        m_currentPage = 0;
    DrawPage(m_currentPage);
}

void frmDutyView::zoomClicked()
{
    // Repeated clicks swing between the ends: 3, 4, 5, 4, 3, 2, 1, 2. Past an end the direction
    // turns and the level goes straight to the neighbour, so no level is shown twice running: 5 +
    // 1 gives 6, which becomes 4.
    m_zoomLevel += m_zoomStep;
    if (m_zoomStep > 0 && m_zoomLevel > 5) {
        m_zoomStep = -1;
        m_zoomLevel = 4;
    } else if (m_zoomStep <= 0 && m_zoomLevel < 1) {
        m_zoomStep = 1;
        m_zoomLevel = 2;
    }
    GetZoomIn(m_zoomLevel);
}

void frmDutyView::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    // The orientation is handed over before the printer is chosen; cancelling the choice leaves
    // the preview open.
    platform::print::preparePrinter(printer, m_model.orientation);
    if (!platform::print::choosePrinter(printer, this))
        return;
    // The pages carry the moment they are printed, not the moment the preview opened.
    const QDateTime printedAt = m_now();
    // Each page is laid out as it is printed.
    const platform::print::Document document =
        m_givenPages ? m_document
                     : platform::print::Document{m_model.pageCount, [this, printedAt](int p) {
                           // The function uses this dialog's grid and model, so it must not be
                           // called after the dialog is gone. printedAt is captured by value,
                           // which gives all pages of the print the same moment.
                           return desk::printing::previewPage(m_grid, m_request, m_model, p, printedAt);
                       }};
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = platform::print::printDocumentAsJobs(printer, document, &error);
    // Restored before the error is shown, or the wait cursor would stay over the message.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        modError::ShowError(error, 0);
        return;
    }
    // Reached only when printing succeeded; after an error the preview stays open for another
    // attempt.
    accept();
}
