/*
 * Shows the persons of the database next to the user counts of a terminal and offers the transfers
 * between them. The constructor builds the widgets, shows the window, opens the terminal and then
 * starts the clock. GetDataList reads persons from the database and, when cmbSearch4 asks for it,
 * keeps those the terminal knows or does not know. Both uses of the terminal here follow one
 * pattern: term30ui::OpenTerminal first, then a modDevice30::LinkGuard held while term30::link()
 * is used.
 */
#include "enrol/frame/ui/frmDeviceFinger_30.h"

#include "core/modMain.h"
#include "core/ui/frmLPwdChg.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "enrol/frame/enrolShared.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/ui/frmLDataSync_30.h"
#include "enrol/frame/ui/frmLDataSync_71.h"
#include "enrol/frame/ui/frmLOption.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace {

using platform::ui::Grid;

// Column 0 and row 0 hold captions, so the highest column number is one less than the count:
// eleven captions give columns 0 to 10. widths is indexed without a check and needs at least as
// many entries as captions.
void setUpGrid(Grid *grid, const QStringList &captions, const std::vector<double> &widths)
{
    grid->setSelBackColor(QColor(240, 240, 240));
    grid->setGridLocked(true);
    grid->setOperationMode(platform::ui::OperationMode::SingleRow);
    grid->setMaxCols(int(captions.size()) - 1);
    grid->setMaxRows(0);
    grid->setRowHeight(0, 13);
    grid->setDefaultAlignment(Qt::AlignCenter);
    for (int col = 0; col < captions.size(); ++col) {
        grid->setText(col, 0, captions[col]);
        grid->setColWidth(col, widths[std::size_t(col)]);
    }
}

QComboBox *combo(QWidget *parent, const char *name, std::initializer_list<const char *> items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const char *item : items)
        c->addItem(QString::fromUtf8(item));
    return c;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

frmDeviceFinger_30::frmDeviceFinger_30(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDeviceFinger_30"));
    setWindowTitle(QStringLiteral("사용자 동기화"));
    auto *central = new QWidget(this);
    setCentralWidget(central);

    fpSpread1 = new Grid(central);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread2 = new Grid(central);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    cmbSearch1 = new platform::ui::CodeCombo(central);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = combo(central, "cmbSearch2", {"", "대기 사원", "등록 사원"});
    cmbSearch3 = combo(central, "cmbSearch3", {"사용자", "관리자"});
    cmbSearch4 = combo(central, "cmbSearch4", {"", "단말기에 미등록 사원", "단말기에 등록된 사원"});
    txtSearch1 = new QLineEdit(central);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    cmdOK = button(central, "cmdOK", "검색");
    lblCount = new QLabel(QStringLiteral("0"), central);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    chkAll = new QCheckBox(QStringLiteral("전체선택"), central);
    chkAll->setObjectName(QStringLiteral("chkAll"));

    spTime = new QGroupBox(central);
    spTime->setObjectName(QStringLiteral("spTime"));
    lblTime = new QLabel(spTime);
    lblTime->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(spTime))->addWidget(lblTime);
    spDevice = new QGroupBox(central);
    spDevice->setObjectName(QStringLiteral("spDevice"));
    lblCount1 = new QLabel(QStringLiteral("0"), spDevice);
    lblCount1->setObjectName(QStringLiteral("lblCount1"));
    lblCount2 = new QLabel(QStringLiteral("0"), spDevice);
    lblCount2->setObjectName(QStringLiteral("lblCount2"));
    for (QLabel *l : {lblCount1, lblCount2})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *counter = new QHBoxLayout(spDevice);
    counter->addStretch();
    counter->addWidget(lblCount1);
    counter->addWidget(new QLabel(QStringLiteral("/"), spDevice));
    counter->addWidget(lblCount2);
    counter->addStretch();

    cmbOutTool = combo(central, "cmbOutTool", {"사용자정보", "관리자정보"});
    cmdOutTool = button(central, "cmdOutTool", "내보내기(&O)");
    cmbInsTool = combo(central, "cmbInsTool", {"사용자정보", "관리자정보 "});
    cmdInsTool = button(central, "cmdInsTool", "가져오기(&I)");
    cmbDelete = combo(central, "cmbDelete", {"지문정보", "사원정보"});
    cmdDelete = button(central, "cmdDelete", "삭제하기(&D)");
    pB1 = new QProgressBar(central);
    pB1->setObjectName(QStringLiteral("pB1"));
    pB1->hide();
    cmdExt = button(central, "cmdExt", "닫기(&X)");

    auto *search = new QGroupBox(central);
    auto *s = new QGridLayout(search);
    s->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("부서구분:"), search), 0, 0);
    s->addWidget(cmbSearch1, 0, 1);
    s->addWidget(platform::ui::captionFor(cmbSearch2, QStringLiteral("등록구분:"), search), 0, 2);
    s->addWidget(cmbSearch2, 0, 3);
    s->addWidget(platform::ui::captionFor(cmbSearch3, QStringLiteral("관리구분:"), search), 1, 0);
    s->addWidget(cmbSearch3, 1, 1);
    s->addWidget(platform::ui::captionFor(cmbSearch4, QStringLiteral("등록구분:"), search), 1, 2);
    s->addWidget(cmbSearch4, 1, 3);
    s->addWidget(platform::ui::captionFor(txtSearch1, QStringLiteral("사원이름:"), search), 2, 0);
    s->addWidget(txtSearch1, 2, 1, 1, 2);
    s->addWidget(cmdOK, 2, 3);
    cmbSearch1->setMinimumWidth(140);
    cmbSearch4->setMinimumWidth(160);

    auto *left = new QVBoxLayout;
    left->addWidget(search);
    left->addWidget(fpSpread1, 1);
    auto *under = new QHBoxLayout;
    under->addWidget(chkAll);
    under->addStretch();
    under->addWidget(new QLabel(QStringLiteral("검색인원:"), central));
    under->addWidget(lblCount);
    left->addLayout(under);

    auto *right = new QVBoxLayout;
    right->addWidget(spTime);
    right->addWidget(spDevice);
    right->addWidget(fpSpread2);
    // Appends to right, so the calls below fix the order on screen. Adding the combo and button to
    // the box's layout also makes them children of the box, though they were created under
    // central.
    const auto port = [&](const char *name, const char *caption, QComboBox *c, QPushButton *b) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), central);
        box->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(box);
        row->addWidget(c, 1);
        row->addWidget(b);
        right->addWidget(box);
    };
    port("spPort1", "- 내보내기(서버PC로 부터 단말기로 인사정보 내보내기)", cmbOutTool, cmdOutTool);
    port("spPort2", "- 가져오기(단말기로 부터 서버PC로 정보 가져오기)", cmbInsTool, cmdInsTool);
    port("spPort3", "- 삭제하기(단말기의 사용자 또는 지문정보 삭제)", cmbDelete, cmdDelete);
    right->addWidget(pB1);
    right->addStretch();
    auto *close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(cmdExt);
    right->addLayout(close);

    auto *layout = new QHBoxLayout(central);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    // Columns of width 0 hold data that is kept per row but not displayed: GetDataList puts the
    // finger count in 6, empcd in 8 and the numeric authentication mode in 9, while the label of
    // that mode stands in 5.
    setUpGrid(fpSpread1, {QStringLiteral(" "), QStringLiteral("CK"), QStringLiteral("사원번호"), QStringLiteral("부서이름"),
                          QStringLiteral("사원이름"), QStringLiteral("인증방식"), QString(), QStringLiteral("M"), QString(),
                          QString(), QString()},
              {3, 3, 9, 14, 10, 7, 0, 2.8, 0, 0, 0});
    fpSpread1->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->setColAlignment(4, Qt::AlignLeft | Qt::AlignVCenter);
    setUpGrid(fpSpread2, {QStringLiteral(" "), QStringLiteral("구    분"), QStringLiteral("최대인원"),
                          QStringLiteral("현재인원"), QStringLiteral("가능인원"), QStringLiteral(" ")},
              {3, 10, 8.5, 8.5, 8.5, 0});
    fpSpread2->setFixedHeight(80);
    resize(1100, 620);

    buildMenus();
    connect(cmdOK, &QPushButton::clicked, this, &frmDeviceFinger_30::GetDataList);
    platform::ui::installTickColumn(fpSpread1, chkAll, {1, false, {1}});
    // activated fires for a choice by the user, not for setCurrentIndex. The export and import
    // combos have the same order of items, users then administrators, so the index carries over; a
    // later change there does not alter the search.
    connect(cmbSearch3, &QComboBox::activated, this, [this](int index) {
        cmbInsTool->setCurrentIndex(index);
        cmbOutTool->setCurrentIndex(index);
    });
    connect(cmdOutTool, &QPushButton::clicked, this, &frmDeviceFinger_30::cmdOutTool_Click);
    connect(cmdInsTool, &QPushButton::clicked, this, &frmDeviceFinger_30::cmdInsTool_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeviceFinger_30::cmdDelete_Click);
    connect(cmdExt, &QPushButton::clicked, this, &QWidget::close);
    platform::ui::installInputBehaviour(this);

    Timer1 = new QTimer(this);
    // Ten ticks a second for a clock that shows whole seconds keep its lag to about a tenth of a
    // second.
    Timer1->setInterval(100);
    const auto tick = [this] {
        lblTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    };
    connect(Timer1, &QTimer::timeout, this, tick);
    // Fills the clock at once; the timer starts at the very end, after the terminal has been
    // tried.
    tick();
    modError::Trap([this] {
        if (!modMain::DbConn().isOpen())
            modMain::OpenDatabase();
        modCdLt::FillCodeCombo(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
    });
    // Shown from within the constructor, so the window is already there while the terminal is
    // opened. The show() in RunModelCommand then finds it visible.
    show();
    GetInitDevice();
    QApplication::processEvents();
    Timer1->start();
}

frmDeviceFinger_30::~frmDeviceFinger_30() = default;

void frmDeviceFinger_30::buildMenus()
{
    // Family 71 also keeps its users in the outside terminal database.
    std::function<void()> outsideSync;
    // For other codes outsideSync stays empty, and the empty function is what AddEnrolMenus
    // receives.
    if (modMain::DeviceCode.left(2) == QLatin1String("71"))
        outsideSync = [this] {
            frmLDataSync_71 dialog(this);
            dialog.exec();
        };
    term30ui::AddEnrolMenus(
        this,
        [this] {
            term30ui::frmLOption dialog(this);
            dialog.exec();
        },
        [this] {
            frmLDataSync_30 dialog(this);
            dialog.exec();
        },
        outsideSync);
}

void frmDeviceFinger_30::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    // The link is reached through global functions, not through this window, so it is closed here
    // explicitly.
    modDevice30::CloseTerminal();
    event->accept();
}

void frmDeviceFinger_30::GetInitDevice()
{
    // Without a terminal the title and the counts stay empty, but the window remains open and can
    // still search the database.
    if (!term30ui::OpenTerminal(false))
        return;
    // Named, because an unnamed guard would end in the same statement. It has to last over
    // GetUserCount_300, which uses the link without a guard of its own.
    const modDevice30::LinkGuard guard;
    spDevice->setTitle(modDevice30::GetTerminalTime());
    GetUserCount_300();
}

void frmDeviceFinger_30::GetUserCount_300()
{
    fpSpread2->setMaxRows(0);
    // The arguments are current then maximum, but the columns show maximum, current and the room
    // left: 120 of 1000 gives 1000, 120, 880. Rows count from 1, below the captions.
    const auto addRow = [this](const char *caption, std::int32_t current, std::int32_t maximum) {
        const int row = fpSpread2->maxRows() + 1;
        fpSpread2->setMaxRows(row);
        fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
        fpSpread2->setText(1, row, QString::fromUtf8(caption));
        fpSpread2->setText(2, row, QString::number(maximum));
        fpSpread2->setText(3, row, QString::number(current));
        fpSpread2->setText(4, row, QString::number(maximum - current));
    };
    std::int32_t current = 0, maximum = 0;
    // A failure here leaves the table empty; one at the second question leaves the users row
    // standing.
    if (term30::link().userCount(current, maximum) != term30::Done) {
        term30ui::WarnNoLink(windowTitle());
        return;
    }
    addRow("사용자", current, maximum);
    if (term30::link().masterCount(current, maximum) != term30::Done) {
        term30ui::WarnNoLink(windowTitle());
        return;
    }
    addRow("관리자", current, maximum);
}

void frmDeviceFinger_30::GetDataList()
{
    modError::Trap([this] {
        if (!modMain::DbConn().isOpen())
            modMain::OpenDatabase();
        modFingers::ListQuery query = term30ui::SearchQuery(cmbSearch1, cmbSearch2, cmbSearch3);
        query.namePart = txtSearch1->text();
        const auto persons = modFingers::ListPersons(query);
        const int filter = cmbSearch4->currentIndex();
        // An optional lets the guard start inside the if and yet last through the loop, while a
        // search that does not need the terminal takes none.
        std::optional<modDevice30::LinkGuard> guard;
        if (filter > 0) {
            // Leaves the lambda before the grid is emptied, so the old list stays.
            if (!term30ui::OpenTerminal(true))
                return;
            guard.emplace();
        }
        fpSpread1->setMaxRows(0);
        chkAll->setChecked(false);
        for (const auto &p : persons) {
            if (filter > 0) {
                bool ok = false;
                const qint64 id = p.empId.toLongLong(&ok);
                term30::UserRecord record;
                // The terminal takes a 32-bit number, so the employee number must parse and lie
                // from 1 to INT32_MAX. "0012" is asked as 12; "A12" and "2147483648" are not asked
                // and count as Refused, that is, as not on the terminal.
                const int answer = ok && id > 0 && id <= INT32_MAX ? term30::link().userInfo(std::int32_t(id), record)
                                                                   : int(term30::Refused);
                // Filter 1 keeps persons the terminal refuses, filter 2 those it returns. Another
                // answer, neither Done nor Refused, proves neither, so the person is left out
                // under both filters.
                if (!((filter == 1 && answer == term30::Refused) || (filter == 2 && answer == term30::Done)))
                    continue;
            }
            term30ui::AppendPersonRow(fpSpread1, {p.empId, p.staffName, p.name, enrolShared::GetAuthTypeLabel(p.plusf1),
                                                  QString::number(p.finger), p.admin.isEmpty() ? QString() : QStringLiteral("M"),
                                                  p.empcd, QString::number(p.plusf1)});
        }
        // Counts the rows kept, not the persons read.
        lblCount->setText(QString::number(fpSpread1->maxRows()));
    });
}

// The search is locked along with the three transfer buttons because GetDataList can use the
// terminal too. SetBusy(true) has to be followed by SetBusy(false), or the buttons and the menus
// stay locked.
void frmDeviceFinger_30::SetBusy(bool busy)
{
    const QList<QWidget *> controls {cmdOutTool, cmdInsTool, cmdDelete, cmdOK, menuBar()};
    for (QWidget *w : controls)
        w->setEnabled(!busy);
}

void frmDeviceFinger_30::PlaceProgress(QComboBox *, int maximum)
{
    // A QProgressBar whose range is 0 to 0 shows a moving busy bar, so an empty job gets a maximum
    // of 1 and stands at 0.
    pB1->setMaximum(qMax(maximum, 1));
    pB1->setValue(0);
    pB1->show();
}
