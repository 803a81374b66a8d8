/*
 * Lists attendance records over a period with subtotals by employee or by day, and counts the days
 * for each reason per department. GetData checks the dates, takes one filter, reads the entries
 * and lets modEGabDuty::Group turn them into display lines. Those lines become plain rows of text
 * that the grid receives in one step, after which each row gets its height and style. The
 * constructor must have set up the columns and row styles before that, and the column numbers used
 * there and in GetData have to agree.
 */
#include "desk/attendscreens/ui/frmEGabDuty.h"

#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendscreens/ui/calcdialogs.h"
#include "desk/attendscreens/ui/dutygrid.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/listscreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString EGabDutyCaption = QStringLiteral("기간별 근무관리");
// Background of the subtotal rows.
const QColor kGrey(240, 240, 240);

} // namespace

// buildUi creates the widgets that the rest works on. The column set-up needs the switches from
// the database, so it runs inside modError::Trap together with the filling of the code filters.
frmEGabDuty::frmEGabDuty(QWidget *parent) : ListScreenBase(QStringLiteral("frmEGabDuty"), EGabDutyCaption, parent)
{
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch2, cmbSearch3);
        const auto switches = modDutyRows::ColumnSwitches(modMain::DbConn());
        const auto minuteWidths = dutygrid::minuteWidths(switches);
        // An index here equals a column number, with 0 the row header. Columns 1 to 8 lead from
        // the employee number to the departure time, the minutes take 9 to 17, the reason 18 and
        // the row key 19, which has width 0.
        std::vector<double> widths{4, 10, 13, 10, 4, 8.5, 8, dutygrid::endDateWidth(switches), 8};
        widths.insert(widths.end(), minuteWidths.begin(), minuteWidths.end());
        widths.insert(widths.end(), {12, 0});
        QStringList headers{QStringLiteral(" "),        QStringLiteral("사원번호"), QStringLiteral("부서구분"),
                            QStringLiteral("사원이름"), QStringLiteral("타임"),     QStringLiteral("출근일자"),
                            QStringLiteral("출근시간"), QStringLiteral("퇴근일자"), QStringLiteral("퇴근시간")};
        headers << dutygrid::minuteHeaders() << QStringLiteral("비 고") << QString();
        dutygrid::setUpGrid(fpSpread1, headers, widths, {2, 3});
        dutygrid::setUpGrid(fpSpread2, {QStringLiteral(" "), QStringLiteral("부서구분"), QStringLiteral("구    분"),
                                        QStringLiteral("인원수"), QString()},
                            {3, 13, 12, 6, 0}, {1, 2});
        // The 6 is the arrival column and must match the one given to putRecord: the departure
        // date is then at 7 and the minutes start at 9. The styles are made once and reused by
        // every search.
        m_rowStyles = dutygrid::addRowStyles(fpSpread1, 6, kGrey);
    });
}

void frmEGabDuty::buildUi()
{
    // filter() casts the position of an entry to modEGabDuty::Kind, so the order must follow that
    // enum. Unlike the daily screen there is no blank entry, so 0 is already a real choice.
    cmbSearch1 = attendui::comboBox(this, "cmbSearch1", {QStringLiteral("출근사원"), QStringLiteral("조출사원"), QStringLiteral("지각사원"),
                          modMain::AliasOvertime + QStringLiteral("사원"), modMain::AliasNight + QStringLiteral("사원"),
                          modMain::AliasHoliday + QStringLiteral("사원"), QStringLiteral("휴무사원"),
                          QStringLiteral("결근사원")});
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    cmbSearch3 = attendui::codeCombo(this, "cmbSearch3");
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {QStringLiteral("사원별 집계"), QStringLiteral("일자별 집계")});
    cmbSearch5 = attendui::comboBox(this, "cmbSearch5", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    // The period starts out as the whole month of the login day: a day in the middle of April
    // gives 1 to 30 April.
    const QString today = modError::DateText(attendui::loginDay());
    dtInsdate = attendui::dateBox(this, "dtInsdate", modError::ParseDate(modError::FirstDayOfMonth(today)));
    dtEnddate = attendui::dateBox(this, "dtEnddate", modError::ParseDate(modError::LastDayOfMonth(today)));
    desk::printing::keepPeriod(dtInsdate, dtEnddate, desk::printing::PeriodRule::MonthEnd);
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);

    attendui::SearchFrame search(this);
    search.frame()->setObjectName(QStringLiteral("Frame8"));
    search.addRow(QStringLiteral("기록구분:"), cmbSearch1);
    search.addRow(QStringLiteral("부서구분:"), cmbSearch2);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch3);
    search.addRow(QStringLiteral("집계구분:"), cmbSearch4);
    search.addRow(QStringLiteral("시간형식:"), cmbSearch5);
    search.addRow(QStringLiteral("근무기간:"), dtInsdate);
    // The end date sits under the start date without a label of its own; nameRange below gives the
    // pair its name.
    search.addRow(QString(), dtEnddate);
    platform::ui::nameRange(dtInsdate, dtEnddate, QStringLiteral("근무기간"));
    search.addRow(QStringLiteral("사원이름:"), txtSearch1);

    cmdDate = attendui::button(this, QStringLiteral("근무계산"), "cmdDate");
    connect(cmdDate, &QPushButton::clicked, this, [this] {
        modMain::Proceed = false;
        calcdialogs::runDutyCell(this);
        modMain::Proceed = true;
    });
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        modError::Trap([&] { GetData(); });
        // Takes the default state away after a search, so that Enter does not go on triggering the
        // button until something makes it the default again.
        cmdOK->setDefault(false);
    });
    attendui::defaultOnFocus(txtSearch1, cmdOK);

    Pic = new QFrame(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    auto *picLayout = new QHBoxLayout(Pic);
    picLayout->setContentsMargins(0, 0, 0, 0);
    pB = new QProgressBar(Pic);
    pB->setObjectName(QStringLiteral("pB"));
    picLayout->addWidget(pB);
    // Stays hidden until GetData shows it for the time the list is being filled.
    Pic->hide();
    fpSpread1 = attendui::grid(this, "fpSpread1");
    fpSpread2 = attendui::grid(this, "fpSpread2");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDate);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    attendui::layOutScreen(this, 280, {{search.frame()}, {buttons}, {fpSpread2, 1}}, {{Pic}, {fpSpread1, 1}});
}

QSet<desk::ListOp> frmEGabDuty::operations() const
{
    // Insertion and deletion are left out, since this class overrides neither.
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

modEGabDuty::Filter frmEGabDuty::filter() const
{
    modEGabDuty::Filter f;
    f.from = attendui::dayText(dtInsdate);
    f.to = attendui::dayText(dtEnddate);
    // No selection, index -1, becomes 0; 7 is the last of the eight entries.
    f.kind = static_cast<modEGabDuty::Kind>(qBound(0, cmbSearch1->currentIndex(), 7));
    f.staff = attendui::chosenCode(cmbSearch2);
    f.service = attendui::chosenCode(cmbSearch3);
    f.name = txtSearch1->text();
    f.byDay = cmbSearch4->currentIndex() == 1;
    return f;
}

// Can be called directly as well as from cmdOK, so it checks the date boxes itself. It does not
// trap errors; the button's handler does that around the call.
void frmEGabDuty::GetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // Taken once, so that the list, the reasons and the grouping all work from the same
    // conditions.
    const auto f = filter();
    // Clearing comes before the query, so a search that finds nothing leaves both grids empty at
    // the early return below.
    clearLists({fpSpread1, fpSpread2});
    std::vector<modEGabDuty::Entry> entries;
    std::vector<modEGabDuty::ReasonCount> reasons;
    {
        const auto one = modMain::DbRead();
        entries = modEGabDuty::List(one, f);
        // Without entries the method returns before showing reasons, so that second query is
        // spared.
        if (!entries.empty())
            reasons = modEGabDuty::Reasons(one, f);
    }
    if (entries.empty())
        return;
    const auto lines = modEGabDuty::Group(entries, f.byDay);
    fpSpread1->setRedraw(false);
    // Set on every search, because the grouping may have changed since the last one.
    for (int c = 1; c <= fpSpread1->maxCols(); ++c)
        fpSpread1->setColMerge(c, c <= 2 || (c == 3 && !f.byDay) || (c == 4 && f.byDay));
    pB->setMaximum(int(entries.size()));
    pB->setValue(0);
    Pic->show();
    std::vector<std::vector<QString>> rows;
    rows.reserve(lines.size());
    const size_t width = size_t(fpSpread1->maxCols());
    // Holds the repeated texts for this search only. Index 1 is the "00.00" format, so a change of
    // format shows up with the next search.
    dutygrid::ListTexts shared(cmbSearch5->currentIndex() == 1);
    for (const auto &line : lines) {
        // The vector index is the column number minus 1: texts[0] is column 1 and texts[4] the
        // work date in column 5. Cells not set below stay empty.
        std::vector<QString> &texts = rows.emplace_back(width);
        if (line.subtotal) {
            texts[0] = QStringLiteral("( 소   계 )");
            // A subtotal shows its number of worked days in the name column. It has its own sums,
            // and line.entry is not touched for it.
            texts[2] = QString::number(line.workedDays);
            dutygrid::putMinutes(texts, 9, line.sums, shared);
            continue;
        }
        const auto &e = *line.entry;
        // When showKeys is false the number, department and name stay blank in the row.
        if (line.showKeys) {
            texts[0] = e.empid;
            texts[1] = e.staffname;
            texts[2] = e.name;
        }
        texts[4] = shared.shortDate(e.record.attdate);
        dutygrid::putRecord(texts, 4, 6, e.record, shared);
    }
    // The rows are moved into the grid, so rows must not be read afterwards. Heights and styles
    // come after this step because they are set on rows the grid now has.
    fpSpread1->setRows(std::move(rows));
    const double height = fpSpread1->rowHeight(0);
    for (int row = 1; row <= int(lines.size()); ++row) {
        // Grid rows count from 1 and lines from 0. The subtotal test comes first, so that entry is
        // followed only for record lines.
        const auto &line = lines[size_t(row - 1)];
        fpSpread1->setRowHeight(row, height);
        fpSpread1->setRowStyle(row, line.subtotal ? m_rowStyles.subtotal : m_rowStyles.styleOf(line.entry->record));
    }
    pB->setValue(pB->maximum());
    GetSumData(reasons);
    Pic->hide();
    fpSpread1->setRedraw(true);
}

// Runs no query of its own: it replaces the contents of fpSpread2 with the counts GetData has
// already read.
void frmEGabDuty::GetSumData(const std::vector<modEGabDuty::ReasonCount> &reasons)
{
    fpSpread2->setMaxRows(0);
    for (const auto &r : reasons) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setText(1, row, r.staffname);
        fpSpread2->setText(2, row, r.reason);
        fpSpread2->setText(3, row, QString::number(r.days));
    }
}

void frmEGabDuty::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // Only the attendance list is printed; the reason counts in fpSpread2 are not passed on.
    previewGrid(*fpSpread1, QStringLiteral("A"), QStringLiteral("A"),
                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("근무기간")},
                {cmbSearch2->currentText(), cmbSearch3->currentText(),
                 attendui::periodText(dtInsdate, dtEnddate, 3, QStringLiteral(" - "))});
}

void frmEGabDuty::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    modError::Trap([&] {
        // Exports the list alone, and adds the grouping to the conditions that Print_View shows.
        exportGrid(*fpSpread1, {windowTitle(),
                                {QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                 QStringLiteral("집계구분"), QStringLiteral("근무기간")},
                                {cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 cmbSearch4->currentText(), attendui::periodText(dtInsdate, dtEnddate)},
                                20}, desk::printing::Workbook::Summary);
    });
}
