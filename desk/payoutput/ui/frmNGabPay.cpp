/*
 * Shows pay sums month by month over a date range. search() runs GetDateData(), which reads the
 * filter widgets, asks modPaySummary::byPeriod() for one block per month and appends each block's
 * group rows followed by a shaded subtotal. The combos, date boxes and grid are the only state the
 * methods share. Print_View() and Excel_View() hand over the grid as the last search left it and
 * read their captions from the filter widgets at the moment they are called.
 */
#include "desk/payoutput/ui/frmNGabPay.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/payoutput/modPaySummary.h"
#include "desk/paycalc/ui/payScreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>

using modSpread::ListColumn;
using payScreen::kCentre;
using payScreen::kLeft;
using payScreen::kRight;

namespace {


// groupTexts() supplies ten texts in the order of the titles from 지급일자 to 지급합계, so a column moved
// or added here has to be moved or added there too.
const std::vector<ListColumn> &columns()
{
    static const std::vector<ListColumn> c = {
        {" ", 3, kCentre},       {"지급일자", 9, kCentre}, {"집계구분", 15, kLeft},  {"인 원", 7, kRight},
        {"작업일수", 7, kRight}, {"기본합계", 9, kRight},  {"작업수당", 9, kRight},  {"일반수당", 9, kRight},
        {"일반공제", 9, kRight}, {"세금공제", 9, kRight},  {"지급합계", 9, kRight},  {"비    고", 9, kLeft},
        {"", 0, kLeft},
    };
    return c;
}

// Builds the texts of a group row and of a subtotal row alike; format decides whether a zero is
// shown or left blank. The formatters take tenths, so the plain counts go through fromWon() first.
// sumpay is read from index 1 to 6, and index 0 is not shown.
QStringList groupTexts(const QString &month, const QString &caption, const modPaySummary::GroupRow &g,
                       QString (*format)(payMoney::Tenths))
{
    QStringList t{month, caption, format(payMoney::fromWon(g.count)), format(payMoney::fromWon(g.workdate))};
    for (int k = 1; k <= 6; ++k)
        t << format(g.sumpay[k]);
    return t;
}

} // namespace

frmNGabPay::frmNGabPay(QWidget *parent)
    : PaySearchScreen("frmNGabPay", QStringLiteral("기간별 급여집계표"), parent)
{
    cmbSearch1 = addWorkplaceCombo("cmbSearch1", QStringLiteral("업장구분:"));
    cmbSearch2 = addCodeCombo("cmbSearch2", QStringLiteral("급여구분:"), QStringLiteral("E04"), modCdLt::CodeOrder::Code);
    cmbSearch3 = addCombo("cmbSearch3", QStringLiteral("집계구분:"),
                          {QStringLiteral("부서별 집계"), QStringLiteral("사원별 집계"), QStringLiteral("급여별 집계")});
    dtInsdate = platform::ui::newDateBox(Frame1, QStringLiteral("dtInsdate"));
    dtEnddate = platform::ui::newDateBox(Frame1, QStringLiteral("dtEnddate"));
    addRow(QStringLiteral("지급일자:"), dtInsdate, dtEnddate);
    platform::ui::nameRange(dtInsdate, dtEnddate, QStringLiteral("지급일자"));
    // A program date that does not parse falls back to the system date, so both date boxes start
    // with a valid value.
    QDate today = modError::ParseDate(modMain::Today);
    if (!today.isValid())
        today = QDate::currentDate();
    // Both dates are set before the handler below is connected. On 2024-05-17 the period starts as
    // 2024-01-01 to 2024-05-31; with the handler already active, setting 1 January would pull the
    // end back to 2024-01-31.
    dtEnddate->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    dtInsdate->setDate(QDate(today.year(), 1, 1));
    // The end date follows a start date moved past it or into another month.
    connect(dtInsdate, &QDateEdit::dateChanged, this, [this](const QDate &start) {
        // Moving the start to 2024-03-10 while the end is 2024-05-31 sets the end to 2024-03-31. A
        // period of several months is therefore chosen by setting the start first and the end
        // afterwards.
        const QDate end = dtEnddate->date();
        if (end < start || end.year() != start.year() || end.month() != start.month())
            dtEnddate->setDate(QDate(start.year(), start.month(), start.daysInMonth()));
    });
    finish([this] { modSpread::InitListGrid(fpSpread1, columns()); });
}

void frmNGabPay::GetDateData()
{
    // Returning here, before clearLists(), leaves the previous result in the grid when the dates
    // cannot be read.
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // The combo index is cast straight to the enum, so the order of the three entries given in the
    // constructor has to match the order of Grouping.
    const auto grouping = modPaySummary::Grouping(cmbSearch3->currentIndex());
    // The first entry, index 0, passes an empty workplace code; from index 1 on the code comes
    // from the item's data.
    const QString compcode = cmbSearch1->currentIndex() > 0 ? modError::GetComboItemDataPadded(cmbSearch1, 5) : QString();
    const QString paytype = payScreen::chosenCode(cmbSearch2);
    clearLists({fpSpread1});
    const auto blocks = modPaySummary::byPeriod(modMain::DbRead(), modError::DateText(dtInsdate->date()),
                                                modError::DateText(dtEnddate->date()), grouping, compcode, paytype);
    // Redrawing is switched off only after the query has returned, so a query that throws cannot
    // leave the grid frozen.
    fpSpread1->setRedraw(false);
    // Column 1 holds the month, which is repeated on each group row of a block, so equal
    // neighbouring cells can merge into one.
    fpSpread1->setColMerge(1, true);
    for (const auto &block : blocks) {
        const QString month = modError::ParseDate(block.monthStart).toString(QStringLiteral("yy년MM월"));
        // A month without groups still gets a row with its name, and the subtotal row follows it
        // as for other months.
        if (block.rows.empty())
            payScreen::appendRow(fpSpread1, columns(), {month});
        for (const auto &g : block.rows) {
            // Only the pay type grouping has codes as keys, which are translated through the
            // entries of cmbSearch2; the other groupings show the key itself.
            const QString caption = grouping == modPaySummary::Grouping::PayType ? payScreen::GetCodeName(cmbSearch2, g.key)
                                                                                  : g.key;
            payScreen::appendRow(fpSpread1, columns(), groupTexts(month, caption, g, &payMoney::blankZero));
        }
        // The subtotal covers this month's rows alone and shows its zeros, while the group rows
        // above leave zeros blank. No total over the whole period is added.
        QStringList subtotal = groupTexts(QStringLiteral("( 소  계 )"), QString(), modPaySummary::totalOf(block.rows),
                                          &payMoney::withZero);
        payScreen::shadeRow(fpSpread1, payScreen::appendRow(fpSpread1, columns(), subtotal));
    }
    fpSpread1->setRedraw(true);
}

QString frmNGabPay::periodText() const
{
    return modError::FormatDateParts(modError::DateText(dtInsdate->date()), 3, QStringLiteral("/")) + QLatin1Char('-')
           + modError::FormatDateParts(modError::DateText(dtEnddate->date()), 3, QStringLiteral("/"));
}

void frmNGabPay::Print_View()
{
    // periodText() takes its dates from these boxes, so nothing is previewed when they cannot be
    // read.
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    previewGrid(*fpSpread1, QStringLiteral("A"), QStringLiteral("A"),
                {QStringLiteral("급여구분"), QStringLiteral("집계구분"), QStringLiteral("급여일자")},
                {cmbSearch2->currentText(), cmbSearch3->currentText(), periodText()});
}

void frmNGabPay::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    desk::printing::ExcelReport report;
    report.labels = {QStringLiteral("업장구분"), QStringLiteral("급여구분"), QStringLiteral("집계구분"),
                     QStringLiteral("지급일자")};
    report.values = {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(), periodText()};
    // Equals the number of titled columns in columns(), from 지급일자 to 비고, leaving out the blank
    // first and the zero-width last one. Keep the two in step.
    report.keyColumns = 11;
    exportGrid(*fpSpread1, report, desk::printing::Workbook::Summary);
}
