#include "desk/payoutput/ui/frmNPartPay.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/modCdLt.h"
#include "desk/core/ui/modError.h"
#include "desk/core/ui/modUtil.h"
#include "desk/payoutput/modPaySummary.h"
#include "desk/payoutput/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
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
        {" ", 3, kCentre},        {"집계구분", 15, kLeft},  {"인 원", 6, kRight},     {"일 수", 6, kRight},
        {"기본합계", 10, kRight}, {"작업수당", 10, kRight}, {"일반수당", 10, kRight}, {"일반공제", 10, kRight},
        {"세금공제", 10, kRight}, {"지급합계", 10, kRight}, {"비    고", 10, kLeft},  {"", 0, kLeft},
    };
    return c;
}

} // namespace

frmNPartPay::frmNPartPay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNPartPay"));
    setWindowTitle(QStringLiteral("부서별 급여집계표"));

    auto *frame = new QGroupBox(QStringLiteral("검색"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    cmbSearch1 = payScreen::namedCombo(frame, "cmbSearch1");
    cmbSearch2 = new CodeCombo(frame);
    cmbSearch2->setObjectName(QStringLiteral("cmbSearch2"));
    cmbSearch3 = payScreen::namedCombo(frame, "cmbSearch3");
    cmbyear = payScreen::namedCombo(frame, "cmbyear");
    cmbmonth = payScreen::namedCombo(frame, "cmbmonth");
    cmdOK = new QPushButton(QStringLiteral("검색"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    auto *grid = new QGridLayout(frame);
    payScreen::addRow(grid, 0, QStringLiteral("업장구분:"), cmbSearch1);
    payScreen::addRow(grid, 1, QStringLiteral("급여구분:"), cmbSearch2);
    payScreen::addRow(grid, 2, QStringLiteral("집계구분:"), cmbSearch3);
    payScreen::addRow(grid, 3, QStringLiteral("지급일자:"), cmbyear, cmbmonth);
    grid->addWidget(cmdOK, 4, 1);
    frame->setFixedWidth(220);

    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(windowTitle());
    nKeyName1 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName1"));
    nKeyName2 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName2"));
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
    connect(cmbyear, qOverload<int>(&QComboBox::activated), this, [this] { cmdOK->setDefault(true); });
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
        modCdLt::FillSubCodeCombo(cmbSearch2, QStringLiteral("E04"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        cmbSearch3->addItems({QStringLiteral("부서별 집계"), QStringLiteral("사원별 집계"), QStringLiteral("급여별 집계")});
        payScreen::fillMonthCombos(cmbyear, cmbmonth, 5, 0, true);
        modSpread::InitListGrid(fpSpread1, columns());
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
}

QSet<desk::ListOp> frmNPartPay::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmNPartPay::GetData()
{
    m_searchMonth = payScreen::chosenMonth(cmbyear, cmbmonth);
    modPaySummary::GroupQuery q;
    q.grouping = modPaySummary::Grouping(cmbSearch3->currentIndex());
    q.employedOn = m_searchMonth;
    q.recordsFrom = m_searchMonth;
    q.recordsBefore = modError::DateText(modError::ParseDate(m_searchMonth).addMonths(1));
    if (cmbSearch1->currentIndex() > 0)
        q.compcode = modError::GetComboItemDataPadded(cmbSearch1, 5);
    if (cmbSearch2->currentIndex() > 0)
        q.paytype = cmbSearch2->currentCode();
    const auto rows = modPaySummary::byGroup(q);

    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    const auto texts = [](const QString &caption, const modPaySummary::GroupRow &g) {
        QStringList t{caption, payMoney::withZero(payMoney::fromWon(g.count)), payMoney::withZero(payMoney::fromWon(g.workdate))};
        for (int k = 1; k <= 6; ++k)
            t << payMoney::withZero(g.sumpay[k]);
        return t;
    };
    for (const auto &g : rows) {
        const QString caption = q.grouping == modPaySummary::Grouping::PayType ? payScreen::GetCodeName(cmbSearch2, g.key)
                                                                                : g.key;
        payScreen::appendRow(fpSpread1, columns(), texts(caption, g));
    }
    payScreen::shadeRow(fpSpread1, payScreen::appendRow(fpSpread1, columns(),
                                                        texts(QStringLiteral("( 소  계 )"), modPaySummary::totalOf(rows))));
    fpSpread1->setRedraw(true);
}

void frmNPartPay::Print_View()
{
    if (fpSpread1->maxRows() <= 0)
        return;
    nKeyName1->setText(QStringLiteral("A"));
    nKeyName2->setText(QStringLiteral("A"));
    desk::printing::PrintRequest request;
    request.title = windowTitle();
    request.labels = {QStringLiteral("급여구분"), QStringLiteral("집계구분"), QStringLiteral("급여일자")};
    request.values = {cmbSearch2->currentText(), cmbSearch3->currentText(),
                      modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))};
    request.variant = desk::printing::headerVariantFor(nKeyName1->text(), nKeyName2->text());
    desk::printing::printView(this, *fpSpread1, request);
}

void frmNPartPay::Excel_View()
{
    desk::printing::ExcelReport report;
    report.title = windowTitle();
    report.labels = {QStringLiteral("업장구분"), QStringLiteral("급여구분"), QStringLiteral("집계구분"),
                     QStringLiteral("지급일자")};
    report.values = {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                     modError::ParseDate(m_searchMonth).toString(QStringLiteral("yyyy년MM월"))};
    report.keyColumns = 10;
    desk::printing::excelSummary(*fpSpread1, report);
}
