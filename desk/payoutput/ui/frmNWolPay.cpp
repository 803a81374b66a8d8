#include "desk/payoutput/ui/frmNWolPay.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/modCdLt.h"
#include "desk/core/ui/modError.h"
#include "desk/core/ui/modUtil.h"
#include "desk/payoutput/modPaySummary.h"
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
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using modSpread::ListColumn;
using platform::ui::CodeCombo;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

const std::vector<ListColumn> &columns()
{
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},        {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},  {"사원이름", 10, kLeft},
        {"급여구분", 9, kCentre}, {"입사일자", 10.5, kCentre}, {"퇴사일자", 10.5, kCentre}, {"일수", 6, kRight},
        {"기본합계", 9, kRight},  {"작업수당", 9, kRight},   {"일반수당", 9, kRight},  {"일반공제", 9, kRight},
        {"세금공제", 9, kRight},  {"지급합계", 9, kRight},   {"비    고", 11, kLeft},  {"", 0, kLeft},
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

frmNWolPay::frmNWolPay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNWolPay"));
    setWindowTitle(QStringLiteral("사원별 급여집계표"));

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
    cmdOK = new QPushButton(QStringLiteral("검색"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto *grid = new QGridLayout(frame);
    payScreen::addRow(grid, 0, QStringLiteral("업장구분:"), cmbSearch1);
    payScreen::addRow(grid, 1, QStringLiteral("부서구분:"), cmbSearch2);
    payScreen::addRow(grid, 2, QStringLiteral("사원구분:"), cmbSearch3);
    payScreen::addRow(grid, 3, QStringLiteral("급여구분:"), cmbSearch4);
    payScreen::addRow(grid, 4, QStringLiteral("지급일자:"), cmbyear, cmbmonth);
    payScreen::addRow(grid, 5, QStringLiteral("사원이름:"), txtSearch1);
    grid->addWidget(cmdOK, 6, 1);
    frame->setFixedWidth(220);

    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(windowTitle());
    auto *left = new QVBoxLayout;
    left->addWidget(frame);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(fpSpread1, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        modError::Trap([this] { GetData(); });
        cmdOK->setDefault(false);
    });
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
    connect(fpSpread1, &platform::ui::Grid::gotFocus, this, [this] {
        cmdOK->setDefault(false);
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
    });
    connect(fpSpread1, &platform::ui::Grid::lostFocus, this,
            [this] { fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly); });
    modUtil::InstallInputBehaviour(this);

    modError::Trap([this] {
        modCdLt::FillComboFromTable(cmbSearch1, QStringLiteral("TLOffice"), QStringLiteral("code"), QStringLiteral("name"),
                                    QStringLiteral("isview=1"), {}, QStringLiteral("code"), 1, QString());
        modCdLt::FillSubCodeCombo(cmbSearch2, QStringLiteral("E01"), QStringLiteral("isview=1"), QStringLiteral("name"), 1);
        modCdLt::FillSubCodeCombo(cmbSearch3, QStringLiteral("E06"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        modCdLt::FillSubCodeCombo(cmbSearch4, QStringLiteral("E04"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        payScreen::fillMonthCombos(cmbyear, cmbmonth, 5, 0, true);
        modSpread::InitListGrid(fpSpread1, columns());
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
}

QSet<desk::ListOp> frmNWolPay::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmNWolPay::GetData()
{
    m_searchMonth = payScreen::chosenMonth(cmbyear, cmbmonth);
    modPayList::PayFilter filter;
    filter.month = m_searchMonth;
    if (cmbSearch1->currentIndex() > 0)
        filter.compcode = modError::GetComboItemDataPadded(cmbSearch1, 5);
    if (cmbSearch2->currentIndex() > 0)
        filter.staff = cmbSearch2->currentCode();
    if (cmbSearch3->currentIndex() > 0)
        filter.service = cmbSearch3->currentCode();
    if (cmbSearch4->currentIndex() > 0)
        filter.paytype = cmbSearch4->currentCode();
    filter.name = txtSearch1->text();
    const auto rows = modPaySummary::byEmployee(filter);

    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    qint64 days = 0;
    std::array<payMoney::Tenths, 7> totals{};
    for (const auto &r : rows) {
        QStringList texts{r.empid, r.staffname, r.name, r.payname, r.indate, r.endate,
                          payMoney::blankZero(payMoney::fromWon(r.workdate))};
        for (int k = 1; k <= 6; ++k) {
            texts << payMoney::blankZero(r.sumpay[k]);
            totals[k] += r.sumpay[k];
        }
        texts << r.memo;
        payScreen::appendRow(fpSpread1, columns(), texts);
        days += r.workdate;
    }
    QStringList total{QStringLiteral("( 소  계 )"), QString(), QString(), QString(), QString(), QString(),
                      payMoney::blankZero(payMoney::fromWon(days))};
    for (int k = 1; k <= 6; ++k)
        total << payMoney::blankZero(totals[k]);
    payScreen::shadeRow(fpSpread1, payScreen::appendRow(fpSpread1, columns(), total));
    fpSpread1->setRedraw(true);
}

void frmNWolPay::Print_View()
{
    modError::Trap([this] {
        QPrinter printer;
        if (!desk::printing::choosePrinter(this, printer))
            return;
        desk::printing::DirectRequest request;
        request.title = payScreen::monthLabel(cmbyear, cmbmonth) + windowTitle();
        request.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("급여구분")};
        request.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), cmbSearch4->currentText()};
        desk::printing::printGridToPrinter(*fpSpread1, request, printer);
    });
}

void frmNWolPay::Excel_View()
{
    desk::printing::ExcelReport report;
    report.title = windowTitle();
    report.labels = {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("급여구분"),
                     QStringLiteral("지급일자")};
    report.values = {cmbSearch2->currentText(), cmbSearch3->currentText(), cmbSearch4->currentText(),
                     modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))};
    report.keyColumns = 14;
    desk::printing::excelSummary(*fpSpread1, report);
}
