/*
 * Runs the whole firmware update from one dialog on the GUI thread. Browsing stores a path; the
 * update then asks for confirmation, checks that the file can be read, opens the port, makes one
 * blocking upgrade call and reports the outcome. The m_busy flag ties the methods together: while
 * it is set, controls are disabled, closing is refused and each progress step is painted at once.
 * It has to be set before the first progress step, because painting and pausing let queued events
 * run in the middle of the update.
 */
#include "termflash/termflashdlg.h"

#include "termflash/prompts.h"
#include "vexcom/client/vexclient.h"
#include "vexcom/vexcom.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// The window icon and the picture beside the instructions: a terminal with a downward arrow.
QPixmap terminalPicture(int size, bool arrow)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a 32-unit square and scaled by u: at size 16, u is 0.5 and the
    // body spans 2.5 to 13.5 pixels across.
    const qreal u = size / 32.0;
    p.setPen(QPen(QColor(40, 40, 60), 1.2 * u));
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(QRectF(5 * u, 3 * u, 22 * u, 26 * u), 3 * u, 3 * u);
    p.setBrush(QColor(210, 235, 220));
    p.drawRect(QRectF(8 * u, 6 * u, 16 * u, 9 * u));
    p.setBrush(QColor(230, 230, 230));
    // Keys start at x 8, 14 and 20 and are 4 wide, so the last one ends at 24, level with the
    // screen's right edge.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF((8 + col * 6) * u, (18 + row * 5) * u, 4 * u, 3 * u));
    if (arrow) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 60, 40));
        // The head starts at y 10 while the shaft runs to 10.5, and this overlap leaves no gap
        // between them.
        const QPointF head[] = {{16 * u, 14 * u}, {12 * u, 10 * u}, {20 * u, 10 * u}};
        p.drawRect(QRectF(14.5 * u, 6.5 * u, 3 * u, 4 * u));
        p.drawPolygon(head, 3);
    }
    return pixmap;
}

QIcon makeWindowIcon()
{
    // Each size is drawn on its own instead of scaled from one bitmap, which keeps the outlines
    // sharp.
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(terminalPicture(size, false));
    return icon;
}

} // namespace

// A null prompts selects the real message boxes; a caller that passes its own object gives up
// ownership of it.
CTermflashDlg::CTermflashDlg(std::unique_ptr<termflash::Prompts> prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_prompts(prompts ? std::move(prompts) : std::make_unique<termflash::BoxPrompts>())
    , m_hIcon(makeWindowIcon())
{
    setObjectName(QStringLiteral("CTermflashDlg"));
    setWindowTitle(QStringLiteral("Termflash 1.02"));
    setWindowIcon(m_hIcon);
    QFont dialogFont = font();
    dialogFont.setFamilies({text("굴림"), QStringLiteral("Gulim"), QStringLiteral("Noto Sans CJK KR"),
                            QStringLiteral("NanumGothic")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    buildControls();

    // Desktops here have no window system menu to extend; the About entry lives in the
    // dialog's context menu instead, under the same caption and mnemonic.
    auto *about = new QAction(text("Termflash 정보(&A)..."), this);
    about->setObjectName(QStringLiteral("actAbout"));
    connect(about, &QAction::triggered, this, &CTermflashDlg::OnAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

CTermflashDlg::~CTermflashDlg() = default;

void CTermflashDlg::buildControls()
{
    // One grid: the picture and the file caption share the left column, so the instructions,
    // the path box and the bar start on one line, and the buttons end with the path box.
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(terminalPicture(32, true));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *intro = new QVBoxLayout;
    intro->setSpacing(3);
    for (const char *line : {"스탬포라의 펌웨어을 업데이트 합니다.", "저장되어 있는 기존 데이터는 변경되지 않습니다.",
                             "PC와 스탬포라을 USB 케이블로  연결하십시오.",
                             "펌웨어 화일을 선택하신 후에 업데이트 버튼을 누르십시오."})
        intro->addWidget(new QLabel(text(line), this));

    auto *caption = new QLabel(text("펌웨어 화일:"), this);
    caption->setObjectName(QStringLiteral("lblPath"));
    m_editPath = new QLineEdit(this);
    m_editPath->setObjectName(QStringLiteral("txtPath"));
    m_editPath->setMinimumWidth(310);
    caption->setBuddy(m_editPath);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("cmdBrowse"));
    // Without this the button would become the default whenever it had focus, and Enter would open
    // the file dialog instead of starting the update.
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(28);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("m_progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    m_upgrade = new QPushButton(text("업데이트"), this);
    m_upgrade->setObjectName(QStringLiteral("cmdUpgrade"));
    m_upgrade->setDefault(true);
    m_cancel = new QPushButton(text("취소"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_upgrade);
    buttons->addWidget(m_cancel);

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    grid->addWidget(picture, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addLayout(intro, 0, 1);
    // Row 1 holds no widget; its minimum height is the gap between the instructions and the path.
    grid->setRowMinimumHeight(1, 10);
    grid->addWidget(caption, 2, 0, Qt::AlignRight);
    grid->addWidget(m_editPath, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->addWidget(m_progress, 3, 1);
    grid->addLayout(buttons, 4, 1);
    grid->setColumnStretch(1, 1);
    // The window takes its size from the layout, so the operator can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_browse, &QPushButton::clicked, this, &CTermflashDlg::OnBrowse);
    connect(m_upgrade, &QPushButton::clicked, this, &CTermflashDlg::OnUpgradeFirmware);
    connect(m_cancel, &QPushButton::clicked, this, &CTermflashDlg::reject);
}

// Cancelling keeps the earlier path, but the bar goes back to zero either way, clearing what the
// last update left there.
void CTermflashDlg::OnBrowse()
{
    const QString chosen = m_prompts->openFirmwareFile(this, QDir::currentPath());
    if (!chosen.isEmpty()) {
        m_strPath = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
        m_editPath->setText(m_strPath);
    }
    setProgress(0);
}

void CTermflashDlg::OnUpgradeFirmware()
{
    // Progress steps and pauses process events, so this slot could otherwise be entered again
    // during a run.
    if (m_busy)
        return;
    const QString question = text("펌웨어를 업데이트 합니다.\n\n"
                                  "- 업데이터 중에 프로그램을 중단하거나 연결 케이블을 뽑으면   \n"
                                  "  단말기에 심각한 문제가 발생할 수 있습니다.\n\n"
                                  "- 예상 소요 시간: 20초");
    if (!m_prompts->confirm(this, question))
        return;
    repaint();

    // Only the file chosen with "..." counts; text typed into the box is not read.
    const QByteArray path = QFile::encodeName(m_strPath);
    // The file is tried before the port is touched, so a missing or unreadable one ends here with
    // the controls and the bar unchanged.
    QFile probe(m_strPath);
    if (m_strPath.isEmpty() || !probe.open(QIODevice::ReadOnly)) {
        m_prompts->message(this, text("펌웨어 화일을 찾을 수 없습니다."), termflash::Prompts::Icon::Error);
        return;
    }
    probe.close();

    setBusy(true);
    setProgress(5);
    // On failure the port never opened, so this return skips VEX_ClosePort; the controls are
    // enabled again first, and the bar stays at 5.
    if (VEX_OpenPort() != 0) {
        setBusy(false);
        m_prompts->message(this, vexclient::WithPortFailure(text("USB 포트를 열 수 없습니다.\n연결을 확인하십시오.")),
                           termflash::Prompts::Icon::Error);
        return;
    }
    // No work happens between these steps; the pauses just let the operator see the bar move
    // before the long call, during which it stands at 40.
    setProgress(20);
    pause();
    setProgress(30);
    pause();
    setProgress(40);

    // Starts at zero so that a failure that sets no detail gets the general message; a value of 1
    // selects the one about the model name.
    std::int32_t detail = 0;
    const std::int32_t result = VEX_UpgradeFirmware(path.constData(), &detail);
    if (result == 0) {
        // Must come before setBusy(false), since setProgress repaints at once only while busy.
        setProgress(100);
        pause();
        setBusy(false);
        m_prompts->message(this, text("펌웨어 업데이트를 완료하였습니다."), termflash::Prompts::Icon::Information);
    } else {
        setBusy(false);
        m_prompts->message(this,
                           detail == 1 ? text("모델명이 기록되어 있지 않습니다.\n업데이트를 중단합니다.")
                                       : text("펌웨어를 업데이트를 할 수 없습니다."),
                           termflash::Prompts::Icon::Error);
    }
    // Success and failure both arrive here, so each port that was opened gets closed.
    VEX_ClosePort();
}

void CTermflashDlg::OnAbout()
{
    CAboutDlg about(m_hIcon, this);
    about.exec();
}

// Esc, the title bar's close button and the cancel button all end up here, so this one test covers
// every way of closing the dialog by hand.
void CTermflashDlg::reject()
{
    // Closing in the middle of an upgrade would leave the terminal's flash half written.
    if (!m_busy)
        QDialog::reject();
}

void CTermflashDlg::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(m_editPath), static_cast<QWidget *>(m_browse),
                       static_cast<QWidget *>(m_upgrade), static_cast<QWidget *>(m_cancel)})
        w->setEnabled(!busy);
    // The About action lives in the context menu, not among the widgets above, so it has to be
    // switched off separately.
    for (QAction *action : actions())
        action->setEnabled(!busy);
}

void CTermflashDlg::setProgress(int value)
{
    m_progress->setValue(value);
    if (m_busy) {
        // The upgrade blocks this thread; show each step before the next wait.
        m_progress->repaint();
        // This also delivers waiting clicks and key presses, which is why m_busy must already be
        // set.
        QCoreApplication::processEvents();
    }
}

// Waits in a nested event loop rather than sleeping, so the window keeps repainting. A delay of
// zero or less skips the wait.
void CTermflashDlg::pause()
{
    if (m_pauseMs <= 0)
        return;
    QEventLoop loop;
    // With the loop as its context, the timer can't fire into a loop that has been destroyed.
    QTimer::singleShot(m_pauseMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the version beside the caller's icon, taken at 32 pixels, one of the sizes makeWindowIcon
// draws.
CAboutDlg::CAboutDlg(const QIcon &icon, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(text("Termflash 정보"));
    auto *picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    auto *version = new QLabel(text("Termflash 버전 1.02"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *ok = new QPushButton(text("확인"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Picture lower left of the version line, OK at the top right, as a short wide box.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 24);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addSpacing(12);
    layout->addWidget(version, 1, Qt::AlignTop);
    layout->addSpacing(60);
    layout->addWidget(ok, 0, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Both items are aligned to the top, so this margin is what sets the picture 10 pixels below
    // the version line.
    picture->setContentsMargins(0, 10, 0, 0);
}
