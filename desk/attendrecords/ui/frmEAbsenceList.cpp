/*
 * Searches days off and absences by period, department, employee type, kind, reason and name, and
 * shows the matching days together with a count of days per reason. One filter built from the
 * search boxes feeds both queries, so the two grids describe the same selection. The employee
 * number and day shown in a row are also the key for correcting or deleting it, which ties the
 * column order to the row actions. Registration reports back through the shared flag
 * modMain::Proceed, while correction receives its key through the shared popup arguments.
 */
#include "desk/attendrecords/ui/frmEAbsenceList.h"

#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendrecords/ui/frmEAbsCell.h"
#include "desk/attendrecords/ui/frmEAbsMod.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString EAbsenceListCaption = QStringLiteral("휴무기록 관리");
constexpr Qt::Alignment kEAbsenceListLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEAbsenceListCentre = Qt::AlignCenter;

// Positions count from 0, so the texts GetData writes to columns 1 to 6 land under the six named
// headings. openEdit and DelRow read columns 1, 3 and 4 by number, so moving a heading means
// changing those methods too.
const std::vector<modSpread::ListColumn> &listColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 4, kEAbsenceListCentre},         {"사원번호", 10, kEAbsenceListCentre}, {"부서구분", 13, kEAbsenceListLeft}, {"사원이름", 10, kEAbsenceListLeft},
        {"근무일자", 10.5, kEAbsenceListCentre}, {"근무구분", 10, kEAbsenceListCentre}, {"사유구분", 15, kEAbsenceListLeft}, {" ", 0, kEAbsenceListCentre},
    };
    return c;
}

// GetSumData fills positions 1 and 2 only; the outer two entries have width 0.
const std::vector<modSpread::ListColumn> &sumColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 0, kEAbsenceListCentre}, {"구    분", 15, kEAbsenceListLeft}, {"근무일수", 9, kEAbsenceListCentre}, {" ", 0, kEAbsenceListCentre}};
    return c;
}


} // namespace

frmEAbsenceList::frmEAbsenceList(QWidget *parent) : ListScreenBase(QStringLiteral("frmEAbsenceList"), EAbsenceListCaption, parent)
{
    // The widgets must exist before the steps below, which reach them through the member pointers.
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        attendui::fillCodeFilters(cmbSearch1, cmbSearch2);
        modCdLt::FillEarlierTextsCombo(cmbSearch4, modCdLt::EarlierTexts::AbsenceReasons);
        // Entry 0 stands for no reason condition, because filter() accepts a reason only from an
        // index above 0.
        cmbSearch4->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, listColumns());
        attendui::setUpListGrid(fpSpread2, sumColumns());
    });
}

void frmEAbsenceList::buildUi()
{
    cmbSearch1 = attendui::codeCombo(this, "cmbSearch1");
    cmbSearch2 = attendui::codeCombo(this, "cmbSearch2");
    // filter() casts the position of the chosen entry to modEAbsence::Kind, so this order must
    // stay in step with that enum: empty is 0, 휴무 is 1, 결근 is 2.
    cmbSearch3 = attendui::comboBox(this, "cmbSearch3", {QString(), QStringLiteral("휴무"), QStringLiteral("결근")});
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {}, true);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(40);
    // The month helpers take and return text, hence the conversion to text and back. A login day
    // of 10 February in a leap year opens the period as 1 to 29 February.
    const QString today = modError::DateText(attendui::loginDay());
    dtInsdate = attendui::dateBox(this, "dtInsdate", modError::ParseDate(modError::FirstDayOfMonth(today)));
    dtEnddate = attendui::dateBox(this, "dtEnddate", modError::ParseDate(modError::LastDayOfMonth(today)));
    desk::printing::keepPeriod(dtInsdate, dtEnddate, desk::printing::PeriodRule::MonthEnd);

    attendui::SearchFrame search(this);
    search.addRow(QStringLiteral("부서구분:"), cmbSearch1);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch2);
    search.addRow(QStringLiteral("근무구분:"), cmbSearch3);
    search.addRow(QStringLiteral("사유구분:"), cmbSearch4);
    search.addRow(QStringLiteral("사원이름:"), txtName);
    search.addRange(QStringLiteral("휴무일자:"), dtInsdate, dtEnddate);

    // Created before the calls further down that take its pointer; moved below them, it would
    // reach them as null.
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, [this] { modError::Trap([&] { GetData(); }); });
    attendui::defaultOnFocus(txtName, cmdOK);

    fpSpread1 = attendui::grid(this, "fpSpread1");
    fpSpread2 = attendui::grid(this, "fpSpread2");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    // A double click and the Enter key take the same path to the correction dialog.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { openEdit(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openEdit(row); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    attendui::layOutScreen(this, 300, {{search.frame()}, {buttons}, {fpSpread2, 1}}, {{fpSpread1, 1}});
}

QSet<desk::ListOp> frmEAbsenceList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::DelRow, desk::ListOp::Print_View,
            desk::ListOp::Excel_View};
}

modEAbsence::ListFilter frmEAbsenceList::filter() const
{
    modEAbsence::ListFilter f;
    f.from = attendui::dayText(dtInsdate);
    f.to = attendui::dayText(dtEnddate);
    f.staff = attendui::chosenCode(cmbSearch1);
    f.service = attendui::chosenCode(cmbSearch2);
    // currentIndex() is -1 when nothing is selected. The bound turns that into 0, the empty entry,
    // so the cast gets a number from 0 to 2.
    f.kind = static_cast<modEAbsence::Kind>(qBound(0, cmbSearch3->currentIndex(), 2));
    // A reason filters only when it was chosen from the list, not typed.
    if (cmbSearch4->currentIndex() > 0 && cmbSearch4->currentText() == cmbSearch4->itemText(cmbSearch4->currentIndex()))
        f.reason = cmbSearch4->currentText();
    f.name = txtName->text().trimmed();
    return f;
}

// Sets no error trap of its own; the search button, Ins_Data and DelRow each call it inside
// modError::Trap. When a date box cannot be read it returns before touching the grid, so the
// previous result stays visible.
void frmEAbsenceList::GetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    m_lastFilter = filter();
    clearLists({fpSpread1});
    // Both results are declared outside the block so that they outlive the read handle, which goes
    // out of scope before the grid is filled.
    std::vector<modEAbsence::Entry> entries;
    std::vector<modEAbsence::ReasonCount> totals;
    {
        const auto one = modMain::DbRead();
        entries = modEAbsence::List(one, m_lastFilter);
        totals = modEAbsence::Totals(one, m_lastFilter);
    }
    // Redrawing is held back while the rows are added and has to be switched on again after the
    // loop.
    fpSpread1->setRedraw(false);
    for (const auto &e : entries) {
        const int row = attendui::appendRow(fpSpread1);
        // The array order is the column order, shifted by one: empid goes to column 1, attdate to
        // column 4 and attetc to column 6.
        const QString cells[] = {e.empid, e.staffname, e.name, e.attdate, e.kindText, e.attetc};
        for (int c = 0; c < 6; ++c)
            fpSpread1->setText(c + 1, row, cells[c]);
    }
    fpSpread1->setRedraw(true);
    GetSumData(totals);
}

void frmEAbsenceList::GetSumData(const std::vector<modEAbsence::ReasonCount> &totals)
{
    // Dropping the rows here is what empties the totals grid, since GetData clears only the list.
    // With no totals the grid simply stays empty.
    fpSpread2->setMaxRows(0);
    for (const auto &t : totals) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setText(1, row, t.reason);
        fpSpread2->setText(2, row, QString::number(t.days));
    }
}

void frmEAbsenceList::Ins_Data()
{
    // Cleared first so that a value left by an earlier dialog cannot cause a reload. The list is
    // read again only if the flag is set by the time the dialog closes.
    modMain::Proceed = false;
    {
        frmEAbsCell dialog(modMain::MainForm ? modMain::MainForm : this);
        dialog.exec();
    }
    if (modMain::Proceed)
        modError::Trap([&] { GetData(); });
}

void frmEAbsenceList::openEdit(int row)
{
    // Rows count from 1, so a signal for row 0 or for a row past the end opens nothing.
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    // Both arguments must be set before the dialog is constructed, because its constructor takes
    // them and empties them.
    modMain::PopupArg = fpSpread1->text(1, row);
    modMain::PopupArg2 = fpSpread1->text(4, row);
    frmEAbsMod dialog(modMain::MainForm ? modMain::MainForm : this);
    dialog.exec();
}

void frmEAbsenceList::DelRow()
{
    const int row = fpSpread1->activeRow();
    if (fpSpread1->maxRows() == 0 || row < 1 || row > fpSpread1->maxRows())
        return;
    // The key is copied out of the grid before the question and the reload. The day belongs to it
    // because one employee can fill several rows, one per day.
    const QString empid = fpSpread1->text(1, row);
    const QString day = fpSpread1->text(4, row);
    if (!modError::AskYesNo(QStringLiteral("선택한 ") + fpSpread1->text(3, row) +
                                QStringLiteral("님의 휴무내용을 삭제 하시겠습니까? "),
                            2))
        return;
    // The reload follows the deletion in the same trap, so an error while deleting skips it and
    // leaves the list as it was.
    modError::Trap([&] {
        modEAbsence::DeleteDay(modMain::DbConn(), empid, day);
        GetData();
    });
}

// Previews the rows already in the grid without a new query. The captions and the values are
// parallel lists, so an entry added to one needs its partner in the other.
void frmEAbsenceList::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    previewGrid(*fpSpread1, QStringLiteral("A"), QString(),
                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("휴무일자")},
                {cmbSearch1->currentText(), cmbSearch2->currentText(), attendui::periodText(dtInsdate, dtEnddate)});
}

// Carries the kind of absence as a fourth condition, which the preview leaves out.
void frmEAbsenceList::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    modError::Trap([&] {
        exportGrid(*fpSpread1, {QString(),
                                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("근무구분"),
                                 QStringLiteral("휴무일자")},
                                {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 attendui::periodText(dtInsdate, dtEnddate)},
                                6});
    });
}
