/*
 * Shows the attendance of one day in three grids: the employees, the counts per department and the
 * totals for the workplace. A search checks the date box, copies it to SearchDate and runs
 * GetData, which reads the list and the counts together. Reloads from the edit pane and the
 * recount after a deletion go on using SearchDate and not the date box. Double click or Enter on a
 * row leads through openRow to the pane, which learns about the list from the Host filled in
 * buildUi.
 */
#include "desk/attendscreens/ui/frmEDayDuty.h"

#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendscreens/ui/DutyPane.h"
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

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString Caption = QStringLiteral("일일별 근무관리");
// Last column of fpSpread1, of zero width, holding the attdate of the row's record. It is empty
// for an employee without a record, and DelRow and the pane's rowInfo both depend on that.
constexpr int kDayCol = 20;

} // namespace

// The widgets must exist before anything else here runs, so buildUi comes first. The steps that
// read the database, and the grid set-up that needs the column switches, run inside
// modError::Trap.
frmEDayDuty::frmEDayDuty(QWidget *parent) : ListScreenBase(QStringLiteral("frmEDayDuty"), Caption, parent)
{
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch2, cmbSearch3);
        spMain->SetUp();
        const auto switches = modDutyRows::ColumnSwitches(modMain::DbConn());
        const auto minuteWidths = dutygrid::minuteWidths(switches);
        // Entry 0 is the row header, so an index here equals a column number: 0 to 8 in this line,
        // the nine minute columns at 9 to 17, then the reason at 18, the row key at 19 and the day
        // at 20. The last two have width 0 and only carry data. GetData and kDayCol rely on these
        // positions.
        std::vector<double> widths{3, 10, 14, 10, 8, 4, 8, dutygrid::endDateWidth(switches), 8};
        widths.insert(widths.end(), minuteWidths.begin(), minuteWidths.end());
        widths.insert(widths.end(), {12, 0, 0});
        QStringList listHeaders{QStringLiteral(" "),        QStringLiteral("사원번호"), QStringLiteral("부서구분"),
                                QStringLiteral("사원이름"), QStringLiteral("직급구분"), QStringLiteral("타임"),
                                QStringLiteral("출근시간"), QStringLiteral("퇴근일자"), QStringLiteral("퇴근시간")};
        listHeaders << dutygrid::minuteHeaders() << QStringLiteral("비 고") << QString() << QString();
        dutygrid::setUpGrid(fpSpread1, listHeaders, widths, {2, 3});
        // This grid reuses the widths above, so it needs the same 21 entries, and its minute
        // columns line up with those of the employee list. Column 5 has a blank heading and
        // showCounts leaves it empty.
        QStringList deptHeaders{QStringLiteral(" "),     QStringLiteral("구    분"), QStringLiteral("부서구분"),
                                QStringLiteral("부서인원"), QStringLiteral("결근 "),  QStringLiteral(" "),
                                QStringLiteral("출근"),  QStringLiteral("퇴근"),     QStringLiteral("휴무")};
        deptHeaders << dutygrid::minuteHeaders() << QStringLiteral("비 고") << QString() << QString();
        dutygrid::setUpGrid(fpSpread2, deptHeaders, widths, {2});
        // The workplace counts: labels in column 1, totals in column 2.
        const QStringList labels{QStringLiteral("정직원수"), QStringLiteral("출근인원"), QStringLiteral("퇴근인원"),
                                 QStringLiteral("미출인원"), QStringLiteral("지각인원"), QStringLiteral("조퇴인원"),
                                 QStringLiteral("외근인원"), QStringLiteral("조출인원"),
                                 modMain::AliasOvertime + QStringLiteral("인원"),
                                 modMain::AliasNight + QStringLiteral("인원"),
                                 modMain::AliasHoliday + QStringLiteral("인원"), QStringLiteral("휴무인원"),
                                 QStringLiteral("결근인원")};
        dutygrid::setUpGrid(fpSpread3, {QStringLiteral(" "), QStringLiteral("구    분"), QStringLiteral("인 원 수")},
                            {3, 12, 11.6});
        // The rows are fixed, one for each label. showCounts later fills only column 2, putting
        // totals[0] in row 1 and totals[12] in row 13, so the labels must keep the order of
        // modEDayDuty::Totals.
        fpSpread3->setMaxRows(13);
        for (int row = 1; row <= 13; ++row) {
            fpSpread3->setRowHeight(row, fpSpread3->rowHeight(0));
            fpSpread3->setText(1, row, labels[row - 1]);
            fpSpread3->setAlignment(1, row, Qt::AlignRight | Qt::AlignVCenter);
        }
    });
}

// The order matters: the grid set-up is handed cmdOK, and the pane's Host is handed fpSpread1, so
// buttons come before grids and grids before the pane.
void frmEDayDuty::buildUi()
{
    // filter() casts the position of an entry to modEDayDuty::Kind, so the entries must stay in
    // the order of that enum, with the blank one as value 0.
    cmbSearch1 = attendui::comboBox(this, "cmbSearch1", {QString(), QStringLiteral("출근인원"), QStringLiteral("미출인원"), QStringLiteral("조출인원"),
                          QStringLiteral("지각인원"), modMain::AliasOvertime + QStringLiteral("인원"),
                          modMain::AliasNight + QStringLiteral("인원"), QStringLiteral("휴무인원"),
                          QStringLiteral("결근인원")});
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    cmbSearch3 = attendui::codeCombo(this, "cmbSearch3");
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    dtDate = attendui::dateBox(this, "dtDate", attendui::loginDay());
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);

    attendui::SearchFrame search(this);
    search.addRow(QStringLiteral("기록구분:"), cmbSearch1);
    search.addRow(QStringLiteral("부서구분:"), cmbSearch2);
    search.addRow(QStringLiteral("근무구분:"), cmbSearch3);
    search.addRow(QStringLiteral("시간형식:"), cmbSearch4);
    search.addRow(QStringLiteral("근무일자:"), dtDate);
    search.addRow(QStringLiteral("사원이름:"), txtSearch1);

    cmdDate = attendui::button(this, QStringLiteral("근무계산"), "cmdDate");
    cmdDuty = attendui::button(this, QStringLiteral("일괄처리"), "cmdDuty");
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, &frmEDayDuty::onSearch);
    connect(cmdDate, &QPushButton::clicked, this, [this] {
        modMain::Proceed = false;
        calcdialogs::runDutyCell(this);
        modMain::Proceed = true;
    });
    connect(cmdDuty, &QPushButton::clicked, this, [this] {
        modMain::Proceed = false;
        // Searches again only when the dialog returns true, and does so while Proceed is still
        // false.
        if (calcdialogs::runDutyAdd(this))
            onSearch();
        modMain::Proceed = true;
    });
    attendui::defaultOnFocus(txtSearch1, cmdOK);

    fpSpread1 = attendui::grid(this, "fpSpread1");
    fpSpread2 = attendui::grid(this, "fpSpread2");
    fpSpread3 = attendui::grid(this, "fpSpread3");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { openRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openRow(row); });
    auto *note = attendui::noteLabel(this, QStringLiteral("※ 퇴근시간이 [파란글자]는 익일시간임."));

    DutyPane::Host host;
    host.window = this;
    host.list = fpSpread1;
    // A callback rather than a number, because the row count changes with every search.
    host.lastRow = [this] { return fpSpread1->maxRows(); };
    // Gives the pane the employee and day of a row; false means that the row has no employee
    // number.
    host.rowInfo = [this](int row, QString &empid, QString &name, QString &day) {
        empid = fpSpread1->text(1, row);
        name = fpSpread1->text(3, row);
        day = fpSpread1->text(kDayCol, row);
        // An employee without a record has no day in the row, so the searched day stands in and
        // the pane still gets a day to work on.
        if (day.isEmpty())
            day = SearchDate;
        return !empid.isEmpty();
    };
    // Runs GetData without onSearch, so the pane is not hidden and the day stays that of the last
    // search even if the date box has changed since.
    host.reload = [this] { GetData(); };
    // Columns 1 to 4 describe the employee and the day record starts at 5; DelRow blanks from the
    // same column.
    host.blankFrom = 5;
    host.noEmployeeTitle = Caption;
    host.showFieldsOnOpen = true;
    spMain = new DutyPane(host, this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDate);
    buttons->addWidget(cmdDuty);
    buttons->addWidget(cmdOK);
    attendui::layOutScreen(this, 240, {{search.frame()}, {buttons}, {fpSpread3, 1}},
                           {{note}, {fpSpread1, 3}, {fpSpread2, 1}});
}

QSet<desk::ListOp> frmEDayDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::DelRow, desk::ListOp::Print_View,
            desk::ListOp::Excel_View};
}

// Index 1 is the "00.00" entry; any other index, also -1 for no selection, means "00:00".
bool frmEDayDuty::decimal() const { return cmbSearch4->currentIndex() == 1; }

// Only the day comes from the last search. The other conditions are read from the controls at the
// time of the call, so a reload picks up changes made to them since.
modEDayDuty::Filter frmEDayDuty::filter() const
{
    modEDayDuty::Filter f;
    f.day = SearchDate;
    // currentIndex is -1 when nothing is selected, which becomes 0; 8 is the last of the nine
    // entries.
    f.kind = static_cast<modEDayDuty::Kind>(qBound(0, cmbSearch1->currentIndex(), 8));
    f.staff = attendui::chosenCode(cmbSearch2);
    f.service = attendui::chosenCode(cmbSearch3);
    f.name = txtSearch1->text();
    return f;
}

void frmEDayDuty::onSearch()
{
    // An unreadable date ends the search here, with the list, the pane and SearchDate unchanged.
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    spMain->hide();
    spMain->spAType->hide();
    SearchDate = attendui::dayText(dtDate);
    modError::Trap([&] { GetData(); });
}

void frmEDayDuty::GetData()
{
    clearLists({fpSpread1, fpSpread2});
    std::vector<modEDayDuty::Line> lines;
    std::vector<modEDayDuty::DeptCount> counts;
    {
        // One handle serves both queries and lives only in this block, so it is gone before the
        // grids are filled.
        const auto one = modMain::DbRead();
        lines = modEDayDuty::List(one, filter());
        counts = modEDayDuty::Counts(one, SearchDate);
    }
    fpSpread1->setRedraw(false);
    const bool dec = decimal();
    for (const auto &l : lines) {
        const int row = attendui::appendRow(fpSpread1);
        fpSpread1->setText(1, row, l.empid);
        fpSpread1->setText(2, row, l.staffname);
        fpSpread1->setText(3, row, l.name);
        fpSpread1->setText(4, row, l.statname);
        if (l.hasRecord) {
            // With the symbol at 5 and the arrival at 6, the record runs on to the row key at 19,
            // which leaves 20 free for the day.
            dutygrid::writeRecord(fpSpread1, row, 5, 6, l.record, dec);
            fpSpread1->setText(kDayCol, row, l.record.attdate);
        } else {
            // Without a record writeRecord is not called, so the two columns it would colour red,
            // 16 and 17, are coloured here.
            for (int c = 16; c <= 17; ++c)
                fpSpread1->setForeColor(c, row, QColor(255, 0, 0));
        }
    }
    fpSpread1->setRedraw(true);
    showCounts(counts);
}

// Queries the counts again and leaves the employee list as it is, which is enough after a single
// record is deleted.
void frmEDayDuty::GetSumData() { showCounts(modEDayDuty::Counts(modMain::DbRead(), SearchDate)); }

void frmEDayDuty::showCounts(const std::vector<modEDayDuty::DeptCount> &counts)
{
    fpSpread2->setMaxRows(0);
    fpSpread2->setRedraw(false);
    int n = 0;
    for (const auto &c : counts) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setText(1, row, QString::number(++n));
        fpSpread2->setText(2, row, c.staffname);
        const auto cells = modEDayDuty::DeptCells(c);
        // Cell i goes to column 3 + i, so the fifteen cells span columns 3 to 17. Cell 2 would
        // land in column 5, the one without a heading, and is skipped.
        for (int i = 0; i < 15; ++i)
            if (i != 2)
                fpSpread2->setText(3 + i, row, QString::number(cells[size_t(i)]));
    }
    fpSpread2->setRedraw(true);
    const auto totals = modEDayDuty::Totals(counts);
    for (int row = 1; row <= 13; ++row)
        fpSpread3->setText(2, row, QString::number(totals[size_t(row - 1)]));
}

void frmEDayDuty::openRow(int row)
{
    // Rows count from 1, so a smaller number is no employee row.
    if (fpSpread1->maxRows() == 0 || row < 1)
        return;
    // Carries out any pending layout now, so that the widgets have their final geometry before the
    // pane opens.
    if (layout())
        layout()->activate();
    spMain->openRow(row);
}

// Searches again whatever the dialog returns, unlike the cmdDuty button.
void frmEDayDuty::Ins_Data()
{
    calcdialogs::runDutyAdd(this);
    onSearch();
}

void frmEDayDuty::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (fpSpread1->maxRows() == 0 || row < 1 || row > fpSpread1->maxRows())
        return;
    const QString empid = fpSpread1->text(1, row);
    const QString day = fpSpread1->text(kDayCol, row);
    // An empty day means that there is no record to delete, as for an employee who has none or a
    // row already blanked below.
    if (empid.isEmpty() || day.isEmpty())
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 ") + fpSpread1->text(3, row) + QStringLiteral("님의 ") + day +
                                QStringLiteral(" 근무기록을 삭제 하시겠습니까? "),
                            2))
        return;
    modError::Trap([&] {
        modEAbsence::DeleteDay(modMain::DbConn(), empid, day);
        // The employee stays listed in columns 1 to 4. Blanking through kDayCol also removes the
        // day, so a second deletion on this row stops at the check above.
        dutygrid::blankRow(fpSpread1, row, 5, kDayCol);
        GetSumData();
    });
}

void frmEDayDuty::Print_View()
{
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    previewGrid(*fpSpread1, QString(), QString(),
                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("근무일자")},
                {cmbSearch2->currentText(), cmbSearch3->currentText(),
                 modError::FormatDateParts(attendui::dayText(dtDate), 3, QStringLiteral("/"))});
}

void frmEDayDuty::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtDate}))
        return;
    modError::Trap([&] {
        // Takes the department counts along with the employee list, whereas Print_View passes only
        // the list.
        desk::printing::excelDaily(*fpSpread1, *fpSpread2,
                                   {windowTitle(),
                                    {QStringLiteral("기록구분"), QStringLiteral("부서구분"), QStringLiteral("근무구분"),
                                     QStringLiteral("근무일자")},
                                    {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                     modError::FormatDateParts(attendui::dayText(dtDate), 3, QStringLiteral("/"))},
                                    20});
    });
}
