/*
 * Lists the meal authentication log of a period in a grid, narrowed by department, terminal, key,
 * result and name. The constructor builds the controls and fills the choices, and filter() turns
 * their state into the Filter that GetData passes to modMealHistory::load. Preview and export do
 * not load again: they take the grid as it stands and caption it from the search boxes. Loading,
 * previewing and exporting first have the date boxes read and stop if that fails. The download
 * button only hands a command to the main window.
 */
#include "desk/meals/ui/frmMAHistoryList.h"

#include "core/modMain.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/printing/ui/printing.h"
#include "terminals/modTransper_Ext.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The position in this list is the grid's column number, starting with the row header at 0, so
// GetData's setText calls must follow the same order. Columns 7 and 9 have width 0: they carry the
// raw result and the record number.
const std::vector<modSpread::ListColumn> &columns()
{
    static const std::vector<modSpread::ListColumn> list = {
        {" ", 4, kCentre},         {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},     {"사원이름", 10, kLeft},
        {"기록일자 및 시간", 19, kCentre}, {"단말기명", 10, kCentre}, {"인증번호", 10, kCentre}, {"결 과 값", 0, kCentre},
        {"비    고", 20, kLeft},   {"", 0, kCentre},
    };
    return list;
}

} // namespace

frmMAHistoryList::frmMAHistoryList(QWidget *parent)
    : ListScreenBase(QStringLiteral("frmMAHistoryList"), QStringLiteral("식수인증 기록관리"), parent)
{
    QGroupBox *frame = makeSearchFrame(QStringLiteral("Frame1"), QStringLiteral("검색"), desk::printing::SecondInput::Below);
    cmbSearch1 = newCodeCombo("cmbSearch1");
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = new QComboBox(frame);
    cmbSearch3->setObjectName(QStringLiteral("cmbSearch3"));
    cmbSearch4 = new QComboBox(frame);
    cmbSearch4->setObjectName(QStringLiteral("cmbSearch4"));
    dtInsDate = newDateBox("dtInsDate", modError::ParseDate(modMain::Today));
    dtEndDate = newDateBox("dtEndDate", modError::ParseDate(modMain::Today));
    txtSearch1 = new QLineEdit(frame);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(40);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("단말기명:"), cmbSearch2);
    addSearchRow(QStringLiteral("인증번호:"), cmbSearch3);
    addSearchRow(QStringLiteral("전송결과:"), cmbSearch4);
    addSearchRow(QStringLiteral("식수일자:"), dtInsDate, dtEndDate);
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);
    frame->setFixedWidth(230);

    cmdSend = new QPushButton(QStringLiteral("내려받기"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    // Auto-default buttons in a dialog react to Enter by themselves. Return in the name box
    // already clicks the search button through the connection below.
    cmdSend->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdOK);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(windowTitle());
    // The progress bar sits in a widget of its own, so that showing or hiding the strip during a
    // load is a single call.
    Pic = new QWidget(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    pB = new QProgressBar(Pic);
    pB->setObjectName(QStringLiteral("pB"));
    auto *picLayout = new QHBoxLayout(Pic);
    picLayout->setContentsMargins(0, 0, 0, 0);
    picLayout->addWidget(pB);
    Pic->hide();
    lblCount = new QLabel(QStringLiteral("0"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    // The label is in no layout; it only holds the row count as text. If it were visible it would
    // lie over the corner of the screen.
    lblCount->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(frame);
    left->addLayout(buttons);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(Pic);
    right->addWidget(fpSpread1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { GetData(); });
    connect(cmdSend, &QPushButton::clicked, this, &frmMAHistoryList::cmdSend_Click);
    desk::printing::keepPeriod(dtInsDate, dtEndDate, desk::printing::PeriodRule::SameDay);
    // Goes through the button instead of calling GetData, so Return does nothing while the button
    // is disabled.
    connect(txtSearch1, &QLineEdit::returnPressed, this, [this] { cmdOK->click(); });
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        // The meal terminals offered for the search follow the outside terminal database.
        modTransper_Att::RefreshTerminalsFromTerminalDb();
        // Must come after the terminal refresh above, or the terminal box would be filled from the
        // list as it was before.
        fillBoxes();
        modSpread::InitListGrid(fpSpread1, columns());
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
}

// Entry 0 of each box means no restriction, and filter() relies on that by testing for an index
// above 0. That is why the two plain boxes get an empty first entry.
void frmMAHistoryList::fillBoxes()
{
    fillCodes(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    modCdLt::FillTerminalCombo(cmbSearch2, 1, 1);
    cmbSearch3->addItem(QString());
    // The key's number is kept as item data and read back from there. Choosing "F2", for example,
    // gives 17, whatever text is shown.
    for (int key : {10, 16, 17, 18, 19})
        cmbSearch3->addItem(modMealHistory::keyName(key), key);
    // filter() reads this box by position, 1 for success and 2 for failure, so the order of the
    // entries must not change.
    cmbSearch4->addItems({QString(), QStringLiteral("인증성공"), QStringLiteral("인증실패")});
    // The casts give all four pointers one type, without which the loop's braced list would not
    // compile.
    for (QComboBox *box : {static_cast<QComboBox *>(cmbSearch1), static_cast<QComboBox *>(cmbSearch2), cmbSearch3,
                           cmbSearch4})
        box->setCurrentIndex(0);
}

QSet<desk::ListOp> frmMAHistoryList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

// A box left at its first entry leaves the field at the default of Filter, which means no
// condition. The dates are always set, and the name is passed on as typed, without trimming.
modMealHistory::Filter frmMAHistoryList::filter() const
{
    modMealHistory::Filter f;
    f.from = modError::DateText(dtInsDate->date());
    f.to = modError::DateText(dtEndDate->date());
    if (cmbSearch1->currentIndex() > 0)
        f.staff = modError::GetComboCode(cmbSearch1);
    if (cmbSearch2->currentIndex() > 0)
        f.terminal = cmbSearch2->currentNumber();
    if (cmbSearch3->currentIndex() > 0)
        f.funcKey = cmbSearch3->currentData().toInt();
    if (cmbSearch4->currentIndex() == 1)
        f.result = modMealHistory::ResultFilter::Registered;
    else if (cmbSearch4->currentIndex() == 2)
        f.result = modMealHistory::ResultFilter::NotRegistered;
    f.name = txtSearch1->text();
    return f;
}

void frmMAHistoryList::GetData()
{
    // Stops before the grid is touched, so the rows already shown stay when a date cannot be read.
    if (!platform::ui::readDateBoxes({dtInsDate, dtEndDate}))
        return;
    fpSpread1->setMaxRows(0);
    // Drawing is off while rows are added one by one, and goes on again after the Trap call,
    // outside the lambda, so it does not depend on the load reaching its end.
    fpSpread1->setRedraw(false);
    Pic->show();
    pB->setValue(0);
    modError::Trap([this] {
        const auto rows = modMealHistory::load(modMain::DbRead(), 1, filter());
        // With no rows the maximum would be 0, and a progress bar running from 0 to 0 shows a busy
        // animation; hence at least 1.
        pB->setMaximum(std::max<int>(1, int(rows.size())));
        int n = 0;
        for (const auto &r : rows) {
            // The grid grows by one row per record. Rows count from 1, because row 0 is the
            // header, whose height the next line copies.
            fpSpread1->setMaxRows(++n);
            fpSpread1->setRowHeight(n, fpSpread1->rowHeight(0));
            fpSpread1->setText(1, n, r.empid);
            fpSpread1->setText(2, n, r.staffName);
            fpSpread1->setText(3, n, r.name);
            fpSpread1->setText(4, n, r.hisdate + QLatin1Char(' ') + r.histime);
            fpSpread1->setText(5, n, r.terminal);
            fpSpread1->setText(6, n, modMealHistory::keyName(r.funcKey));
            fpSpread1->setText(7, n, r.attoption);
            fpSpread1->setText(8, n, r.etc);
            fpSpread1->setText(9, n, QString::number(r.num));
            modSpread::AlignListRow(fpSpread1, n, columns());
            lblCount->setText(QString::number(n));
            pB->setValue(n);
        }
    });
    fpSpread1->setRedraw(true);
    Pic->hide();
}

void frmMAHistoryList::cmdSend_Click()
{
    // The argument travels in a global, so it has to be set before the command runs.
    modMain::PopupArg = QStringLiteral("1");
    desk::mainwin::RunModelCommand(QStringLiteral("hist"));
}

QString frmMAHistoryList::periodText() const
{
    return desk::printing::periodText(dtInsDate, dtEndDate);
}

void frmMAHistoryList::Print_View()
{
    // Has the date boxes read first, because periodText() builds the caption from them.
    if (!platform::ui::readDateBoxes({dtInsDate, dtEndDate}))
        return;
    // Captions and values are paired by position, so both lists need the same length and order.
    previewGrid(*fpSpread1, QStringLiteral("A"), QString(),
                {QStringLiteral("부서구분"), QStringLiteral("단말기명"), QStringLiteral("식수일자")},
                {cmbSearch1->currentText(), cmbSearch2->currentText(), periodText()});
}

void frmMAHistoryList::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsDate, dtEndDate}))
        return;
    // Unlike the preview, the export also names the chosen key, so its two lists have four entries
    // each.
    exportGrid(*fpSpread1, {QString(),
                            {QStringLiteral("부서구분"), QStringLiteral("단말기명"), QStringLiteral("인증번호"),
                             QStringLiteral("식수일자")},
                            {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                             periodText()},
                            20});
}
