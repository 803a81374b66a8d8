#include "desk/paycalc/ui/frmEPayList.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/modCdLt.h"
#include "desk/core/ui/modError.h"
#include "desk/core/ui/modSpread.h"
#include "desk/core/ui/modUtil.h"
#include "desk/paycalc/ui/frmEPayCell.h"
#include "desk/paycalc/ui/frmEPayChoice.h"
#include "desk/paycalc/ui/frmEPayMode.h"
#include "desk/payoutput/ui/payPrint.h"
#include "desk/payoutput/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using modSpread::ListColumn;
using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr int kMonthCol = 16;
constexpr int kNumCol = 17;

const std::vector<ListColumn> &listColumns()
{
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},       {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},  {"사원이름", 10, kLeft},
        {"급여구분", 9, kCentre}, {"사원구분", 9, kCentre}, {"입사일자", 10.5, kCentre}, {"퇴사일자", 10.5, kCentre},
        {"일수", 5, kRight},     {"기본합계", 9, kRight},  {"작업수당", 9, kRight},  {"일반수당", 9, kRight},
        {"일반공제", 9, kRight}, {"세금공제", 9, kRight},  {"지급합계", 9, kRight},  {"비    고", 11, kLeft},
        {"", 0, kLeft},          {"", 0, kLeft},
    };
    return c;
}

const std::vector<ListColumn> &summaryColumns()
{
    static const std::vector<ListColumn> c = {
        {"", 0, kCentre}, {"구   분", 6, kCentre}, {"부 서 명", 12, kLeft}, {"인원수", 5.5, kCentre}, {"지불금액", 9, kRight},
        {"", 0, kLeft},
    };
    return c;
}

CodeCombo *codeCombo(QWidget *parent, const char *name)
{
    auto *box = new CodeCombo(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

frmEPayList::frmEPayList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEPayList"));
    setWindowTitle(QStringLiteral("사원별 급여관리"));
    setWindowState(Qt::WindowMaximized);

    auto *frame = new QGroupBox(QStringLiteral("검색"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    cmbSearch1 = payScreen::namedCombo(frame, "cmbSearch1");
    cmbSearch2 = codeCombo(frame, "cmbSearch2");
    cmbSearch3 = codeCombo(frame, "cmbSearch3");
    cmbSearch4 = codeCombo(frame, "cmbSearch4");
    cmbyear = payScreen::namedCombo(frame, "cmbyear");
    cmbmonth = payScreen::namedCombo(frame, "cmbmonth");
    txtSearch1 = new QLineEdit(frame);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(20);
    auto *grid = new QGridLayout(frame);
    payScreen::addRow(grid, 0, QStringLiteral("재직구분:"), cmbSearch1);
    payScreen::addRow(grid, 1, QStringLiteral("부서구분:"), cmbSearch2);
    payScreen::addRow(grid, 2, QStringLiteral("사원구분:"), cmbSearch3);
    payScreen::addRow(grid, 3, QStringLiteral("급여구분:"), cmbSearch4);
    payScreen::addRow(grid, 4, QStringLiteral("지급일자:"), cmbyear, cmbmonth);
    payScreen::addRow(grid, 5, QStringLiteral("사원이름:"), txtSearch1);
    frame->setMinimumWidth(220);

    cmdResult = new QPushButton(QStringLiteral("급여정산"), this);
    cmdResult->setObjectName(QStringLiteral("cmdResult"));
    cmdResult->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdResult);
    buttons->addWidget(cmdOK);

    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("급여 요약"));
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(windowTitle());
    nKeyName1 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName1"));
    nKeyName2 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName2"));

    auto *left = new QVBoxLayout;
    left->addWidget(frame);
    left->addLayout(buttons);
    left->addWidget(fpSpread2, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(fpSpread1, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { GetData(); });
        cmdOK->setDefault(false);
    });
    connect(cmdResult, &QPushButton::clicked, this, &frmEPayList::cmdResult_Click);
    connect(txtSearch1, &QLineEdit::returnPressed, this, [this] {
        if (cmdOK->isDefault())
            cmdOK->click();
    });
    connect(cmbyear, qOverload<int>(&QComboBox::activated), this, [this] { cmdOK->setDefault(true); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == txtSearch1) {
            cmdOK->setDefault(true);
            modUtil::SelectAllText(txtSearch1);
        }
    });
    connect(fpSpread1, &Grid::gotFocus, this, [this] {
        cmdOK->setDefault(false);
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
    });
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { openRecord(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openRecord(row); });
    modUtil::InstallInputBehaviour(this);

    modError::Trap([this] {
        cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
        cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
        modCdLt::FillSubCodeCombo(cmbSearch2, QStringLiteral("E01"), QStringLiteral("isview=1"), QStringLiteral("name"), 1);
        modCdLt::FillSubCodeCombo(cmbSearch3, QStringLiteral("E06"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        modCdLt::FillSubCodeCombo(cmbSearch4, QStringLiteral("E04"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        payScreen::fillMonthCombos(cmbyear, cmbmonth, 5, 0, true);
        modSpread::InitListGrid(fpSpread1, listColumns());
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        modSpread::InitListGrid(fpSpread2, summaryColumns());
        fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
        payScreen::fitToColumns(fpSpread2);
        cmdOK->setDefault(false);
    });
}

QSet<desk::ListOp> frmEPayList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::DelRow, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

modPayList::PayFilter frmEPayList::currentFilter() const
{
    modPayList::PayFilter f;
    f.month = payScreen::chosenMonth(cmbyear, cmbmonth);
    f.employment = cmbSearch1->currentData().toInt();
    if (cmbSearch2->currentIndex() > 0)
        f.staff = cmbSearch2->currentCode();
    if (cmbSearch3->currentIndex() > 0)
        f.service = cmbSearch3->currentCode();
    if (cmbSearch4->currentIndex() > 0)
        f.paytype = cmbSearch4->currentCode();
    f.name = txtSearch1->text();
    return f;
}

modPayList::PayFilter frmEPayList::outputFilter() const
{
    modPayList::PayFilter f = m_searched ? m_filter : currentFilter();
    f.employment = -1;
    return f;
}

QString frmEPayList::serviceName(const QString &code) const
{
    for (int i = 1; i < cmbSearch3->count(); ++i)
        if (cmbSearch3->tag() + QStringLiteral("%1").arg(cmbSearch3->number(i), 3, 10, QLatin1Char('0')) == code)
            return cmbSearch3->itemText(i);
    return QString();
}

void frmEPayList::GetData()
{
    m_filter = currentFilter();
    m_searched = true;
    const auto rows = modPayList::listRecords(m_filter);
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    fpSpread2->setMaxRows(0);
    for (const auto &r : rows) {
        QStringList texts{r.empid, r.staffname, r.name, r.payname, serviceName(r.service), r.indate, r.endate,
                          payMoney::blankZero(payMoney::fromWon(r.workdate))};
        for (int k = 1; k <= 6; ++k)
            texts << payMoney::blankZero(r.sumpay[k]);
        texts << r.memo << r.insdate << QString::number(r.num);
        payScreen::appendRow(fpSpread1, listColumns(), texts);
    }
    if (!rows.empty()) {
        const auto t = modPayList::totalsOf(rows);
        QStringList texts{QStringLiteral("( 합   계 )"), QString(), QString(), QString(), QString(), QString(), QString(),
                          payMoney::withZero(payMoney::fromWon(t.workdate))};
        for (int k = 1; k <= 6; ++k)
            texts << payMoney::withZero(t.sumpay[k]);
        const int row = payScreen::appendRow(fpSpread1, listColumns(), texts);
        fpSpread1->setAlignment(1, row, kCentre);
        payScreen::shadeRow(fpSpread1, row);
        for (const auto &s : modPayList::summarize(m_filter))
            payScreen::appendRow(fpSpread2, summaryColumns(),
                                 {s.payname, s.staffname, QString::number(s.count), payMoney::blankZero(s.basic)});
    }
    fpSpread1->setRedraw(true);
}

void frmEPayList::cmdResult_Click()
{
    modMain::Proceed = false;
    frmEPayCell *dialog = nullptr;
    if (!modError::Trap([&] { dialog = new frmEPayCell(modMain::MainForm ? modMain::MainForm : this); }))
        return;
    dialog->exec();
    delete dialog;
    if (modMain::Proceed)
        modError::Trap([this] { GetData(); });
}

void frmEPayList::openRecord(int row)
{
    if (fpSpread1->maxRows() <= 0 || row < 1 || row >= fpSpread1->maxRows())
        return;
    modMain::SelRow = row;
    frmEPayMode editor(fpSpread1, modMain::MainForm ? modMain::MainForm : this);
    editor.exec();
}

void frmEPayList::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    const QString name = fpSpread1->text(3, row);
    if (name.isEmpty())
        return;
    if (!modError::AskYesNo(name + QStringLiteral("님의 급여를 삭제 하시겠습니까?"), 2))
        return;
    modError::Trap([&] {
        modPayList::deleteRecord(fpSpread1->text(1, row), fpSpread1->text(kNumCol, row).toLongLong());
        GetData();
    });
}

void frmEPayList::Print_View()
{
    modMain::DialogChoice = 0;
    frmEPayExport choice(modMain::MainForm ? modMain::MainForm : this);
    choice.exec();
    const int answer = modMain::DialogChoice;
    if (answer == 1) {
        if (fpSpread1->maxRows() <= 0)
            return;
        nKeyName1->setText(QStringLiteral("A"));
        nKeyName2->clear();
        desk::printing::PrintRequest request;
        request.title = windowTitle();
        request.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("지급일자")};
        request.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), payScreen::monthLabel(cmbyear, cmbmonth)};
        request.variant = desk::printing::headerVariantFor(nKeyName1->text(), nKeyName2->text());
        desk::printing::printView(this, *fpSpread1, request);
    } else if (answer == 2 || answer == 3) {
        modError::Trap([&] {
            modSaleView::PrintPaySlips(this, answer - 2, payScreen::chosenMonth(cmbyear, cmbmonth), outputFilter());
        });
    }
}

void frmEPayList::Excel_View()
{
    modMain::DialogChoice = -1;
    frmEPayExcel choice(modMain::MainForm ? modMain::MainForm : this);
    choice.exec();
    const int answer = modMain::DialogChoice;
    static const char *const groups[] = {"staff", "paytype", "service", "station", "sex"};
    const int group = answer / 10 - 1;
    if (answer < 0 || group < 0 || group > 4)
        return;
    modError::Trap([&] {
        modSaleView::ExportPayLedgerToExcel(QLatin1String(groups[group]), payScreen::monthLabel(cmbyear, cmbmonth),
                                            answer % 10 == 0 ? 3 : 2, outputFilter());
    });
}
