/*
 * Lists outing and return records for a period with sums per department, and edits one record in a
 * pane laid over the list. Picking a row copies its key into members, loads the record afresh from
 * the database and shows the pane, whose buttons then act on that remembered key. A saved change
 * only marks the list as outdated, and closing the pane reloads it; a deletion reloads at once.
 * The settlement dialog opened from here signals through modMain::Proceed whether the list must be
 * searched again.
 */
#include "desk/attendrecords/ui/frmEGoesDuty.h"

#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendrecords/ui/frmEGoesCell.h"
#include "desk/attendrecords/ui/frmEGoesMod.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

const QString EGoesDutyCaption = QStringLiteral("외출/복귀 기록관리");
constexpr Qt::Alignment kEGoesDutyLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEGoesDutyCentre = Qt::AlignCenter;

// GetData fills positions 1 to 12. The work date at 4 and the last two entries have width 0:
// position 12 carries the record number that pickRow needs to find the record again, so it must be
// filled although it has no heading.
const std::vector<modSpread::ListColumn> &eGoesDutyListColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kEGoesDutyCentre},         {"사원번호", 9, kEGoesDutyCentre},  {"부서구분", 13, kEGoesDutyLeft},   {"사원이름", 10, kEGoesDutyLeft},
        {"근무일자", 0, kEGoesDutyCentre},  {"외근일자", 10.5, kEGoesDutyCentre},  {"외근시간", 9, kEGoesDutyCentre},  {"복귀일자", 10.5, kEGoesDutyCentre},
        {"복귀시간", 9, kEGoesDutyCentre},  {"정산시간", 9, kEGoesDutyCentre},  {"비    고", 11, kEGoesDutyCentre}, {" ", 0, kEGoesDutyCentre},
        {" ", 0, kEGoesDutyCentre}};
    return c;
}

// Positions 1 to 3 take the department, the number of records and the minutes in GetSumData.
const std::vector<modSpread::ListColumn> &eGoesDutySumColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 0, kEGoesDutyCentre}, {"구    분", 13, kEGoesDutyLeft}, {"인원수", 5.5, kEGoesDutyCentre}, {"외근계", 5.5, kEGoesDutyCentre}};
    return c;
}

void info(const QString &text) { platform::ui::prompter().message(text, MessageIcon::Information, EGoesDutyCaption); }

} // namespace

frmEGoesDuty::frmEGoesDuty(QWidget *parent)
    : ListScreenBase(QStringLiteral("frmEGoesDuty"), EGoesDutyCaption, parent)
{
    // Comes first because the code lists, the memo list and the grid columns below are put into
    // widgets it creates.
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        fillCodes(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch3, QStringLiteral("E06"));
        modCdLt::FillEarlierTextsCombo(cmbSmemo, modCdLt::EarlierTexts::OutingMemos);
        cmbSmemo->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, eGoesDutyListColumns());
        attendui::setUpListGrid(fpSpread2, eGoesDutySumColumns());
    });
}

void frmEGoesDuty::buildUi()
{
    makeSearchFrame(QStringLiteral("Frame8"), QStringLiteral("검색"), desk::printing::SecondInput::PairedWide);
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The attached number, not the position, goes into the filter: 1 for employed and 0 for those
    // who have left, the reverse of the list order.
    cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = newCodeCombo("cmbSearch3");
    // The two samples are the time formats themselves; decimal() tests for position 1, so their
    // order matters.
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {QStringLiteral("00:00"), QStringLiteral("00.00")});
    const QString today = modError::DateText(attendui::loginDay());
    dtSearch1 = attendui::dateBox(this, "dtSearch1", modError::ParseDate(modError::FirstDayOfMonth(today)));
    dtSearch2 = attendui::dateBox(this, "dtSearch2", modError::ParseDate(modError::LastDayOfMonth(today)));
    desk::printing::keepPeriod(dtSearch1, dtSearch2, desk::printing::PeriodRule::MonthEnd);
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);

    addSearchRow(QStringLiteral("재직구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("시간형식:"), cmbSearch4);
    addSearchRow(QStringLiteral("근무기간:"), dtSearch1, dtSearch2, QStringLiteral("~"));
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);

    cmdDate = attendui::button(this, QStringLiteral("외근계산"), "cmdDate");
    connect(cmdDate, &QPushButton::clicked, this, [this] {
        // Reset before the dialog opens, so that closing it without a run leaves the flag false
        // and the list untouched.
        modMain::Proceed = false;
        {
            frmEGoesCell dialog(modMain::MainForm ? modMain::MainForm : this);
            dialog.exec();
        }
        if (modMain::Proceed)
            onSearch();
        // The flag is left true whichever way the dialog ended.
        modMain::Proceed = true;
    });
    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, &frmEGoesDuty::onSearch);
    attendui::defaultOnFocus(txtSearch1, cmdOK);

    fpSpread1 = attendui::grid(this, "fpSpread1");
    fpSpread2 = attendui::grid(this, "fpSpread2");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);
    // Both signals pass the column first, which is ignored: the whole row stands for one record.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { pickRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { pickRow(row); });
    buildPane();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDate);
    buttons->addWidget(cmdOK);
    attendui::layOutScreen(this, 300, {{searchFrame()}, {buttons}, {fpSpread2, 1}}, {{fpSpread1, 1}});
}

// Builds the edit pane as a child of the screen that is never handed to the screen's layout, so it
// can float over the list. pickRow positions and shows it.
void frmEGoesDuty::buildPane()
{
    spMain = new QFrame(this);
    spMain->setObjectName(QStringLiteral("spMain"));
    spMain->setFrameShape(QFrame::Panel);
    spMain->setFrameShadow(QFrame::Raised);
    spMain->setAutoFillBackground(true);
    spName = new QLabel(spMain);
    spName->setObjectName(QStringLiteral("spName"));
    spName->setFrameShape(QFrame::Panel);
    spName->setFrameShadow(QFrame::Sunken);
    spName->setAlignment(Qt::AlignCenter);
    spName->setMinimumHeight(26);
    spAType = new QFrame(spMain);
    spAType->setObjectName(QStringLiteral("spAType"));
    spAType->setFrameShape(QFrame::Panel);
    spAType->setFrameShadow(QFrame::Sunken);

    const QDate today = attendui::loginDay();
    dtAttDate = attendui::dateBox(spAType, "dtAttDate", today);
    dtOutDate = attendui::dateBox(spAType, "dtOutDate", today);
    mkOutTime = new platform::ui::TimeEdit(spAType);
    mkOutTime->setObjectName(QStringLiteral("mkOutTime"));
    dtInsDate = attendui::dateBox(spAType, "dtInsDate", today);
    mkInsTime = new platform::ui::TimeEdit(spAType);
    mkInsTime->setObjectName(QStringLiteral("mkInsTime"));
    cmbSet = new QComboBox(spAType);
    cmbSet->setObjectName(QStringLiteral("cmbSet"));
    // Positions follow TESalDuty.defset: 0 automatic, 1 by hand.
    cmbSet->addItems({QStringLiteral("자동"), QStringLiteral("수동")});
    mkBTime1 = new platform::ui::MinutesEdit(spAType);
    mkBTime1->setObjectName(QStringLiteral("mkBTime1"));
    cmbSmemo = new QComboBox(spAType);
    cmbSmemo->setObjectName(QStringLiteral("cmbSmemo"));
    cmbSmemo->setEditable(true);
    // The casts give the braced list one common element type; without them the three different
    // pointer types would not deduce.
    for (QWidget *w : {static_cast<QWidget *>(mkOutTime), static_cast<QWidget *>(mkInsTime),
                       static_cast<QWidget *>(mkBTime1)})
        w->setFixedWidth(70);

    auto *fields = new QGridLayout(spAType);
    int row = 0;
    // Captions stand in column 0. A single field spans columns 1 and 2, while a pair takes one
    // each: the outing row has its date in column 1 and its time in column 2. The row counter is
    // captured by reference and moves on with each call.
    auto addRow = [&](const QString &caption, QWidget *first, QWidget *second = nullptr) {
        fields->addWidget(platform::ui::captionFor(first, caption, spAType), row, 0, Qt::AlignRight);
        if (second) {
            fields->addWidget(first, row, 1);
            fields->addWidget(second, row, 2);
        } else {
            fields->addWidget(first, row, 1, 1, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("기준일자:"), dtAttDate);
    addRow(QStringLiteral("외출일자:"), dtOutDate, mkOutTime);
    addRow(QStringLiteral("복귀일자:"), dtInsDate, mkInsTime);
    addRow(QStringLiteral("외출계산:"), cmbSet, mkBTime1);
    addRow(QStringLiteral("사유구분:"), cmbSmemo);

    cmdDelete = attendui::button(spMain, QStringLiteral("삭제(&D)"), "cmdDelete");
    cmdSave = attendui::button(spMain, QStringLiteral("수정(&A)"), "cmdSave");
    cmdExit = attendui::button(spMain, QStringLiteral("닫기(&X)"), "cmdExit");
    // m_empid is filled by pickRow, so an empty value means that no row has been picked yet and
    // there is no record to change.
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (m_empid.isEmpty()) {
            info(QStringLiteral("목록에서 등록 할 사원을 선택하여 주십시오. "));
            return;
        }
        SetTabs1(m_empid, m_num);
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (m_empid.isEmpty()) {
            info(QStringLiteral("목록에서 삭제 할 사원을 선택하여 주십시오. "));
            return;
        }
        SetDelete(m_empid, m_num, m_workDate);
    });
    // The reload is put off until the pane closes, so several saves cost one query and the list
    // does not change underneath the pane. The mark is cleared afterwards so that the next close
    // without a save reloads nothing.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        spMain->hide();
        if (m_saved)
            modError::Trap([&] { GetData(); });
        m_saved = false;
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(spMain);
    layout->addWidget(spName);
    layout->addWidget(spAType);
    layout->addLayout(buttons);
    spMain->hide();
    // Hidden separately from the pane, so pickRow has to show both again.
    spAType->hide();
}

QSet<desk::ListOp> frmEGoesDuty::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

// Any position other than 1, including -1 for no selection, means the clock format.
bool frmEGoesDuty::decimal() const { return cmbSearch4->currentIndex() == 1; }

modEGoesDuty::ListFilter frmEGoesDuty::filter() const
{
    modEGoesDuty::ListFilter f;
    f.from = attendui::dayText(dtSearch1);
    f.to = attendui::dayText(dtSearch2);
    // Reads the number attached to the entry, so employed gives 1 although it is at position 0.
    f.state = cmbSearch1->currentData().toInt();
    f.staff = attendui::chosenCode(cmbSearch2);
    f.service = attendui::chosenCode(cmbSearch3);
    f.name = txtSearch1->text().trimmed();
    return f;
}

// The pane is hidden first, since the rows it was opened from are about to be replaced.
void frmEGoesDuty::onSearch()
{
    spMain->hide();
    spAType->hide();
    modError::Trap([&] { GetData(); });
}

// Callers wrap this in modError::Trap, as it does not catch errors itself. An unreadable date box
// ends it before the old rows are cleared.
void frmEGoesDuty::GetData()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    const auto f = filter();
    clearLists({fpSpread1});
    // Filled inside the block and used after it, so the read handle is gone by the time the grids
    // are written. The same filter goes to both queries, which keeps the sums in line with the
    // list.
    std::vector<modEGoesDuty::Entry> entries;
    std::vector<modEGoesDuty::DeptSum> sums;
    {
        const auto one = modMain::DbRead();
        entries = modEGoesDuty::List(one, f);
        sums = modEGoesDuty::Sums(one, f);
    }
    const bool dec = decimal();
    fpSpread1->setRedraw(false);
    for (const auto &e : entries) {
        const int row = attendui::appendRow(fpSpread1);
        // The order must match the list columns and the positions pickRow reads. The work date
        // appears twice, in columns 4 and 11, and the record number is stored as text in column
        // 12.
        const QString cells[] = {e.empid,   e.staffname, e.name,  e.moddate, e.outdate, e.outtime,
                                 e.insdate, e.instime,
                                 modError::FormatMinutes(e.jobtime, dec ? 1 : 0),
                                 e.memo,    e.moddate,   QString::number(e.num)};
        for (int c = 0; c < 12; ++c)
            fpSpread1->setText(c + 1, row, cells[c]);
        // Marks the return date and time, columns 7 and 8, in blue when the return falls on
        // another day. Other rows are set to black explicitly.
        const QColor colour = e.returnsOtherDay() ? QColor(0, 0, 255) : QColor(0, 0, 0);
        fpSpread1->setForeColor(7, row, colour);
        fpSpread1->setForeColor(8, row, colour);
    }
    fpSpread1->setRedraw(true);
    GetSumData(sums);
}

// Uses the same time format choice as the list, so both grids show minutes alike. Existing rows
// are dropped first, which means an empty result leaves an empty grid.
void frmEGoesDuty::GetSumData(const std::vector<modEGoesDuty::DeptSum> &sums)
{
    const bool dec = decimal();
    fpSpread2->setMaxRows(0);
    for (const auto &s : sums) {
        const int row = attendui::appendRow(fpSpread2);
        fpSpread2->setText(1, row, s.staffname);
        fpSpread2->setText(2, row, QString::number(s.records));
        fpSpread2->setText(3, row, modError::FormatMinutes(s.minutes, dec ? 1 : 0));
    }
}

// Remembers the key of the row before loading it, because the save and delete buttons use these
// members and not the grid's current row.
void frmEGoesDuty::pickRow(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    m_empid = fpSpread1->text(1, row);
    m_name = fpSpread1->text(3, row);
    m_workDate = fpSpread1->text(4, row);
    // Turns the text from column 12 back into the record number; text that is not a number would
    // give 0.
    m_num = fpSpread1->text(12, row).toLongLong();
    spName->setText(m_name + QStringLiteral(" 사원의 기록정보"));
    modError::Trap([&] { GetTabs1(m_empid, m_num); });
    // Carries out any pending layout now, because the position of the pane is computed from the
    // grid's geometry below.
    if (layout())
        layout()->activate();
    // Must come before adjustSize(): a layout ignores hidden widgets, so the pane would be sized
    // without its fields.
    spAType->show();
    spMain->adjustSize();
    // Offsets the pane 30 pixels right of and 22 below the grid's top left corner.
    spMain->move(fpSpread1->geometry().topLeft() + QPoint(30, 22));
    spMain->show();
    // The pane overlaps its sibling widgets, so it is brought to the front of them.
    spMain->raise();
}

// Clears every field first and then overwrites them from the record. If the record no longer
// exists, the pane shows these defaults instead of values from the row picked before.
void frmEGoesDuty::GetTabs1(const QString &empid, qint64 num)
{
    dtAttDate->setDate(dtSearch1->date());
    dtOutDate->setDate(dtSearch1->date());
    dtInsDate->setDate(dtSearch1->date());
    mkOutTime->setMinutes(-1);
    mkInsTime->setMinutes(-1);
    mkBTime1->clear();
    cmbSet->setCurrentIndex(0);
    cmbSmemo->setCurrentText(QString());
    const auto outing = modEGoesDuty::Load(modMain::DbConn(), empid, num);
    if (!outing)
        return;
    dtAttDate->setDate(modError::ParseDate(outing->moddate));
    dtOutDate->setDate(modError::ParseDate(outing->outdate));
    // A record without a return date shows the outing date instead, so the box does not keep the
    // start of the search period.
    dtInsDate->setDate(modError::ParseDate(outing->insdate.isEmpty() ? outing->outdate : outing->insdate));
    attendui::setTimeText(mkOutTime, outing->outtime);
    attendui::setTimeText(mkInsTime, outing->instime);
    // Zero minutes leave the box empty, as cleared above, rather than showing a zero time.
    if (outing->jobtime > 0)
        mkBTime1->setMinutes(int(outing->jobtime));
    // Any stored value other than 1 is shown as automatic.
    cmbSet->setCurrentIndex(outing->defset == 1 ? 1 : 0);
    cmbSmemo->setCurrentText(outing->memo);
}

// Collects the fields, checks them in turn and writes only after confirmation. Each failed check
// returns with the pane still open, so what was typed is kept for correction.
void frmEGoesDuty::SetTabs1(const QString &empid, qint64 num)
{
    if (!platform::ui::readDateBoxes({dtAttDate, dtOutDate, dtInsDate}))
        return;
    modEGoesDuty::OutingInput in;
    in.workDate = attendui::dayText(dtAttDate);
    in.outDate = attendui::dayText(dtOutDate);
    in.returnDate = attendui::dayText(dtInsDate);
    in.memo = cmbSmemo->currentText();
    // Completes the input with the outing, return and calculation fields; a false result ends the
    // save before anything is compared.
    if (!attendui::typedOuting(mkOutTime, mkInsTime, mkBTime1, in))
        return;
    // Compares days only: with a work day of the 10th, an outing on the 9th is refused, while one
    // on the 10th or 11th passes.
    if (dtOutDate->date() < dtAttDate->date()) {
        info(QStringLiteral("외출기록이 기준일자보다 작을 수 없습니다. 다시 확인 하십시오"));
        dtAttDate->setFocus();
        return;
    }
    // Needs the times as well as the dates, so it can only follow the call that fills them in.
    if (modEGoesDuty::ReturnsBeforeGoOut(in)) {
        info(QStringLiteral("복귀기록이 외출기록 보다 클 수 없습니다. 다시 확인 하십시오."));
        mkOutTime->setFocus();
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("선택한 사원의 외출기록 내용을 수정 하시겠습니까? "), 1))
        return;
    modError::Trap([&] {
        // A false result means that nothing was updated, so the user is told and the list is not
        // marked for a reload.
        if (!modEGoesDuty::Update(empid, num, in)) {
            info(QStringLiteral("선택된 자료가 없습니다. 다시 확인 해 주십시오. "));
            return;
        }
        // Only sets the mark; the pane stays open, and its close button does the reload.
        m_saved = true;
    });
}

// Takes the work date in addition to the employee and record number, and passes all three to the
// deletion.
void frmEGoesDuty::SetDelete(const QString &empid, qint64 num, const QString &workDate)
{
    if (!modError::AskYesNo(QStringLiteral("선택한 사원의 외출시간을 삭제 하시겠습니까? "), 2))
        return;
    // An error in the deletion leaves this block before the pane is hidden, so the record stays on
    // screen. On success the pane goes first, as its record is gone, and the list is read again.
    modError::Trap([&] {
        modEGoesDuty::Delete(empid, num, workDate);
        spMain->hide();
        GetData();
    });
}

void frmEGoesDuty::Ins_Data()
{
    frmEGoesMod dialog(modMain::MainForm ? modMain::MainForm : this);
    dialog.exec();
}

void frmEGoesDuty::Print_View()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    modError::Trap([&] {
        // The department value carries the employment state in brackets, for example 총무부(재직사원), so
        // three captions cover four conditions.
        previewGrid(*fpSpread1, QStringLiteral("A"), QStringLiteral("A"),
                    {QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("근무기간")},
                    {cmbSearch2->currentText() + QLatin1Char('(') + cmbSearch1->currentText() + QLatin1Char(')'),
                     cmbSearch3->currentText(), desk::printing::periodText(dtSearch1, dtSearch2, 3, QStringLiteral(" - "))});
    });
}

// Exports what the grid holds at the moment without a new query. Here the employment state has a
// caption of its own, which makes four captions with four values in the same order.
void frmEGoesDuty::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    modError::Trap([&] {
        exportGrid(*fpSpread1, {QString(),
                                {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                 QStringLiteral("근무기간")},
                                {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 desk::printing::periodText(dtSearch1, dtSearch2, 1)},
                                7});
    });
}
