/*
 * Lists employees with their work setting in a grid, next to a side panel with the search
 * conditions and the edit boxes. The constructor builds the widgets, fills the boxes, shapes the
 * grid and loads the first list; later reloads go through GetDataList, which takes its conditions
 * from filter(). A double click or Enter on a row runs GetTimeData and then GetInfo, which copy
 * the stored setting into the edit boxes. Saving follows the ticks instead: cmdMod_Click checks
 * the input, asks, passes the ticked employees to applySetting in one call and refreshes their
 * rows through SetModData. The m_chosen fields describe the loaded row until the next reload.
 */
#include "desk/worktime/ui/frmETimeList.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/listscreen.h"
#include "desk/printing/ui/printing.h"
#include "desk/worktime/modEmpSet.h"
#include "desk/worktime/modTimeSet.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::CodeCombo;
using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// Grid columns are numbered with the row header as 0, so these are positions in listColumns(). The
// key column is its thirteenth and last entry, has width 0 and carries the number of the setting
// that GetTimeData reads back.
constexpr int kTickCol = 1;
constexpr int kKeyCol = 12;
const QColor kTicked(240, 240, 240);

using modSpread::ListColumn;

// The order of the entries fixes the column numbers written out in fillRow, SetModData,
// GetTimeData and cmdMod_Click. Inserting a column means renumbering there and in kTickCol and
// kKeyCol.
const std::vector<ListColumn> &listColumns()
{
    static const std::vector<ListColumn> columns = {
        {" ", 3, kCentre},       {"CK", 3, kCentre},       {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},
        {"사원이름", 10, kLeft}, {"기준일자", 10.5, kCentre}, {"근무구분", 10, kLeft},   {"교대주기", 9, kCentre},
        {"교대시작", 9, kCentre}, {"휴무일자", 11, kLeft},  {"주차구분", 9, kCentre}, {"", 0, kCentre},
        {"", 0, kCentre},
    };
    return columns;
}

CodeCombo *combo(QWidget *parent, const char *name)
{
    auto *box = new CodeCombo(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Each entry's number is its place in weekdayNames() counted from 1. That digit is what
// editedSetting passes on and what GetInfo selects by, so the order of the names must not change.
void addWeekdays(CodeCombo *box)
{
    for (int digit = 1; digit <= 7; ++digit)
        box->addEntry(modTimeSet::weekdayNames().at(digit - 1), digit);
}

} // namespace

frmETimeList::frmETimeList(QWidget *parent)
    : ListScreenBase(QStringLiteral("frmETimeList"), QStringLiteral("사원별 근무설정"), parent, false)
{

    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원별 근무설정 목록"));

    // The side panel scrolls, so its buttons stay reachable in a window lower than the panel.
    auto *side = new QWidget;
    auto *left = new QVBoxLayout(side);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(buildSearch());
    left->addWidget(buildEditor());
    left->addStretch(1);
    auto *sidePanel = new QScrollArea(this);
    sidePanel->setObjectName(QStringLiteral("sidePanel"));
    sidePanel->setWidget(side);
    sidePanel->setWidgetResizable(true);
    sidePanel->setFrameShape(QFrame::NoFrame);
    sidePanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width leaves room for the vertical scroll bar beside the frames. With the horizontal bar
    // switched off, a narrower panel would cut off the right edge of the boxes once the vertical
    // bar appears.
    sidePanel->setFixedWidth(side->sizeHint().width() + sidePanel->verticalScrollBar()->sizeHint().width());
    auto *right = new QVBoxLayout;
    right->addWidget(chkAll);
    right->addWidget(fpSpread1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sidePanel);
    layout->addLayout(right, 1);

    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { GetTimeData(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { GetTimeData(row); });
    connect(fpSpread1, &Grid::clickedAt, this, &frmETimeList::cellClicked);
    // While the list has the focus, Enter belongs to the list and loads a row. The search button
    // takes its default flag back when txtName gets the focus, in eventFilter.
    connect(fpSpread1, &Grid::gotFocus, this, [this] { cmdOk->setDefault(false); });
    // Connected to clicked, which setChecked does not emit. GetDataList can therefore clear this
    // box without running through the rows, and only the clerk's own click ticks or unticks the
    // whole list.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int row = 1; row <= fpSpread1->maxRows(); ++row)
            fpSpread1->setChecked(kTickCol, row, on);
        updateModButton();
    });
    connect(fpSpread1, &Grid::checkToggled, this, &frmETimeList::updateModButton);

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        fillBoxes();
        // The edit frame starts here; a search leaves what the clerk chose in it.
        txtInsDate->setDate(modError::ParseDate(modError::FirstDayOfMonth(modMain::Today)));
        // The order matters: the boxes are filled before GetDataList reads them through filter(),
        // and the columns exist before fillRow writes into them.
        setUpGrid();
        GetDataList();
    });
}

QGroupBox *frmETimeList::buildSearch()
{
    QGroupBox *frame = makeSearchFrame(QStringLiteral("Frame1"), QStringLiteral("사원근무설정 검색"),
                                       desk::printing::SecondInput::OwnColumn);
    cmbSearch1 = new QComboBox(frame);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = newCodeCombo("cmbSearch3");
    txtID = new QLineEdit(frame);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setMaxLength(50);
    txtName = new QLineEdit(frame);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(50);
    // eventFilter watches this box only. Its focus event is what arms the search button.
    txtName->installEventFilter(this);
    cmdOpt = new QPushButton(QStringLiteral("표준설정"), frame);
    cmdOpt->setObjectName(QStringLiteral("cmdOpt"));
    cmdOpt->setAutoDefault(false);
    cmdOk = new QPushButton(QStringLiteral("검색"), frame);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    connect(cmdOpt, &QPushButton::clicked, this, &frmETimeList::openStandardSettings);
    connect(cmdOk, &QPushButton::clicked, this, &frmETimeList::GetDataList);
    // A child window has no dialog to press its default button: the search boxes do it.
    for (QLineEdit *box : {txtID, txtName})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            // The default flag serves as the on/off switch for Enter in both text boxes. It is
            // raised when txtName receives the focus and dropped by every GetDataList and whenever
            // the list receives the focus.
            if (cmdOk->isDefault())
                cmdOk->click();
        });

    addSearchRow(QStringLiteral("재직구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("근무구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("사원번호:"), txtID);
    addSearchRow(QStringLiteral("사원이름:"), txtName);
    searchRows()->addWidget(cmdOpt, nextSearchRow(), 1);
    searchRows()->addWidget(cmdOk, nextSearchRow(), 2);
    frame->setFixedWidth(230);
    return frame;
}

QGroupBox *frmETimeList::buildEditor()
{
    auto *frame = new QGroupBox(QStringLiteral("사원별 근무설정"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    txtEmpName = new QLineEdit(frame);
    txtEmpName->setObjectName(QStringLiteral("txtEmpName"));
    txtEmpName->setReadOnly(true);
    // The palette is copied and only its base colour changed, so the read-only name looks
    // different from the boxes that can be edited.
    QPalette grey = txtEmpName->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    txtEmpName->setPalette(grey);
    txtInsDate = platform::ui::newDateBox(frame, QStringLiteral("txtInsDate"));
    cmbTime1 = combo(frame, "cmbTime1");
    cmbTime2 = combo(frame, "cmbTime2");
    cmbGroup = combo(frame, "cmbGroup");
    cmbPlsTime = combo(frame, "cmbPlsTime");
    cmbHoliday = combo(frame, "cmbHoliday");
    cmbSecday = combo(frame, "cmbSecday");
    // The second day-off box shares the caption of cmbHoliday in the same row, so it needs a name
    // of its own for screen readers.
    cmbSecday->setAccessibleName(QStringLiteral("두번째 휴무일자"));
    cmdMod = new QPushButton(QStringLiteral("수정(&A)"), frame);
    cmdMod->setObjectName(QStringLiteral("cmdMod"));
    cmdMod->setAutoDefault(false);
    connect(cmdMod, &QPushButton::clicked, this, &frmETimeList::cmdMod_Click);

    auto *grid = new QGridLayout(frame);
    // An input normally spans both box columns. The day-off row passes a span of 1 to leave column
    // 2 free for cmbSecday.
    const auto row = [&](int r, const QString &caption, QWidget *input, int span = 2) {
        grid->addWidget(platform::ui::captionFor(input, caption, frame), r, 0, Qt::AlignRight);
        grid->addWidget(input, r, 1, 1, span);
    };
    row(0, QStringLiteral("사원이름:"), txtEmpName);
    row(1, QStringLiteral("기준일자:"), txtInsDate);
    row(2, QStringLiteral("근무구분:"), cmbTime1);
    row(3, QStringLiteral("교대시작:"), cmbTime2);
    row(4, QStringLiteral("교대주기:"), cmbGroup);
    row(5, QStringLiteral("주차구분:"), cmbPlsTime);
    row(6, QStringLiteral("휴무일자:"), cmbHoliday, 1);
    grid->addWidget(cmbSecday, 6, 2);
    grid->addWidget(cmdMod, 7, 2);
    frame->setFixedWidth(230);
    return frame;
}

void frmETimeList::fillBoxes()
{
    cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    cmbSearch1->setCurrentIndex(0);
    modCdLt::FillCodeCombo(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name, 1);
    modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E07"), modCdLt::CodeOrder::Code, 1);
    // cmbTime1 offers the same work types as the search box and copies its tag and entries instead
    // of loading them again. cmbSearch3 must therefore be filled first. The search box's own
    // number is kept with each text, so gaps in the numbering do no harm.
    cmbTime1->setTag(cmbSearch3->tag());
    for (int i = 0; i < cmbSearch3->count(); ++i)
        cmbTime1->addEntry(cmbSearch3->itemText(i), cmbSearch3->number(i));
    cmbTime2->setTag(QStringLiteral("E07"));
    cmbTime2->addEntry(QString(), 0);
    for (int team = 1; team <= 4; ++team)
        cmbTime2->addEntry(QStringLiteral("%1조").arg(team), team);
    // Numbers start at 0 without gaps, so an entry's index equals its number. cmdMod_Click passes
    // the index to checkWorkTypeTeam while editedSetting stores the number; a blank first entry or
    // another order would make the two disagree.
    for (int kind = 0; kind < modEmpSet::rotationNames().size(); ++kind)
        cmbGroup->addEntry(modEmpSet::rotationName(kind), kind);
    // The position is what counts here: index 0 is no allowance and index 1 is the weekly
    // allowance, both when GetInfo loads a setting and when editedSetting reads the box.
    cmbPlsTime->addEntry(QString(), 0);
    cmbPlsTime->addEntry(modEmpSet::allowanceText(modEmpSet::WeeklyAllowanceOn), 10000);
    addWeekdays(cmbHoliday);
    // Only the second day off may be absent, so only this box gets a blank entry with number 0.
    // The same weekday is therefore one index further down here than in cmbHoliday.
    cmbSecday->addEntry(QString(), 0);
    addWeekdays(cmbSecday);
    for (QComboBox *box : {static_cast<QComboBox *>(cmbSearch2), static_cast<QComboBox *>(cmbSearch3),
                           static_cast<QComboBox *>(cmbSecday), static_cast<QComboBox *>(cmbPlsTime)})
        box->setCurrentIndex(0);
}

void frmETimeList::setUpGrid()
{
    modSpread::InitListGrid(fpSpread1, listColumns());
    fpSpread1->setColType(kTickCol, CellType::Check);
}

QSet<desk::ListOp> frmETimeList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

// Entry 0 of the two code boxes, like no selection at all, leaves the matching field at its
// default. The employment state is the entry's data, 1 for active and 0 for retired, and not its
// index. Both text conditions are trimmed.
modETimeList::Filter frmETimeList::filter() const
{
    modETimeList::Filter f;
    f.state = cmbSearch1->currentData().toInt();
    if (cmbSearch2->currentIndex() > 0)
        f.staff = modError::GetComboCode(cmbSearch2);
    if (cmbSearch3->currentIndex() > 0)
        f.code = modError::GetComboCode(cmbSearch3);
    f.name = txtName->text().trimmed();
    f.empid = txtID->text().trimmed();
    return f;
}

void frmETimeList::GetDataList()
{
    // The chosen employee's row goes with the list; the setting in the edit frame stays, for the
    // employees the clerk ticks in the new list.
    m_chosenRow = 0;
    m_chosenNum = 0;
    m_chosenEmpId.clear();
    txtEmpName->clear();
    cmdMod->setEnabled(false);
    cmdOk->setDefault(false);

    fpSpread1->setRedraw(false);
    chkAll->setChecked(false);
    // The old rows go before the query runs, so a load that fails leaves an empty list and not
    // rows that no longer match the conditions above it.
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        const auto rows = modETimeList::load(filter());
        fpSpread1->setMaxRows(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i)
            fillRow(i + 1, rows[std::size_t(i)]);
    });
    // Stands after the trapped block and not at its end, so an exception while loading does not
    // jump over it and leave the grid without redraw.
    fpSpread1->setRedraw(true);
}

// Writes one record into a grid row counted from 1; GetDataList passes i + 1 for the record at
// index i. SetModData writes columns 5 to 10 and the key column again after a save, so a change to
// what those columns show has to be made in both methods.
void frmETimeList::fillRow(int row, const modETimeList::Row &r)
{
    fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
    fpSpread1->setCellType(kTickCol, row, CellType::Check);
    fpSpread1->setChecked(kTickCol, row, false);
    fpSpread1->setText(2, row, r.empid);
    fpSpread1->setText(3, row, r.staffName);
    fpSpread1->setText(4, row, r.name);
    fpSpread1->setText(5, row, r.insdate);
    fpSpread1->setText(6, row, r.codename);
    fpSpread1->setText(7, row, r.groupname);
    fpSpread1->setText(8, row, modEmpSet::teamText(r.times));
    fpSpread1->setText(9, row, modEmpSet::dayOffText(r.holiday));
    fpSpread1->setText(10, row, modEmpSet::allowanceText(r.dummy1));
    fpSpread1->setText(kKeyCol, row, QString::number(r.num));
    modSpread::AlignListRow(fpSpread1, row, listColumns());
}

// Row 0 is the header, and Enter can arrive while the list is empty; both are ignored, as is a row
// past the end.
void frmETimeList::GetTimeData(int row)
{
    if (fpSpread1->maxRows() <= 0 || row <= 0 || row > fpSpread1->maxRows())
        return;
    m_chosenEmpId = fpSpread1->text(2, row);
    txtEmpName->setText(fpSpread1->text(4, row));
    m_chosenNum = fpSpread1->text(kKeyCol, row).toLongLong();
    // The tick moves along with the loaded row. If row 2 was loaded and row 5 is chosen now, row 2
    // loses its tick and row 5 gets one, while ticks set on other rows stay. Choosing the same row
    // again ends with it ticked.
    if (m_chosenRow > 0 && m_chosenRow <= fpSpread1->maxRows())
        fpSpread1->setChecked(kTickCol, m_chosenRow, false);
    fpSpread1->setChecked(kTickCol, row, true);
    m_chosenRow = row;
    modError::Trap([this] { GetInfo(m_chosenNum); });
    updateModButton();
}

void frmETimeList::GetInfo(qint64 num)
{
    // When the number has no stored setting, the edit boxes keep what they held.
    const auto s = modEmpSet::settingByNum(num);
    if (!s)
        return;
    txtInsDate->setDate(modError::ParseDate(s->insdate));
    // The last three characters of a code are the item number inside its group, so E07001 is
    // looked up as 001.
    modError::SelectComboItem(cmbTime1, 1, s->code.right(3));
    modError::SelectComboItem(cmbTime2, 1, s->times.right(3));
    cmbGroup->selectNumber(s->empgroup);
    // The days off are stored as two digits, first and second day: 17 selects entry 1 in the first
    // box and entry 7 in the second, and 10 selects the blank second entry. An empty text has no
    // digit to look up, so the second box is set back to blank by hand.
    modError::SelectComboItem(cmbHoliday, 1, s->holiday.left(1));
    modError::SelectComboItem(cmbSecday, 1, s->holiday.right(1));
    if (s->holiday.isEmpty())
        cmbSecday->setCurrentIndex(0);
    cmbPlsTime->setCurrentIndex(s->dummy1 == modEmpSet::WeeklyAllowanceOn ? 1 : 0);
}

void frmETimeList::cellClicked(int col, int row)
{
    if (col != kTickCol || row <= 0 || row > fpSpread1->maxRows())
        return;
    // The click flips the tick of any row but the loaded one, whose tick this handler leaves
    // alone. The background is then painted from the resulting state, so this must come before it.
    if (row != m_chosenRow)
        fpSpread1->setChecked(kTickCol, row, !fpSpread1->isChecked(kTickCol, row));
    fpSpread1->setRowBackColor(row, fpSpread1->isChecked(kTickCol, row) ? kTicked : QColor(Qt::white));
    updateModButton();
}

void frmETimeList::updateModButton()
{
    bool ticked = false;
    for (int row = 1; row <= fpSpread1->maxRows() && !ticked; ++row)
        ticked = fpSpread1->isChecked(kTickCol, row);
    // A loaded row keeps the button on even with no tick left. cmdMod_Click counts the ticks
    // itself and returns when there are none.
    cmdMod->setEnabled(ticked || m_chosenRow > 0);
    platform::ui::showAllTicked(fpSpread1, chkAll, kTickCol);
}

void frmETimeList::cmdMod_Click()
{
    // The checks run from the cheapest on: date, ticks, required boxes, then the rule for work
    // type and team, and the question last. Each one that fails returns before anything is
    // written.
    if (!platform::ui::readDateBoxes({txtInsDate}))
        return;
    const QString title = windowTitle();
    // The ticked rows are the employees the setting is written to, loaded into the editor or not.
    if (modTransper_Att::CountCheckedRows(fpSpread1, kTickCol, txtName, title) == 0)
        return;
    if (!modUtil::CheckRequiredCombo(cmbTime1, QStringLiteral("근무구분"))
        || !modUtil::CheckRequiredCombo(cmbTime2, QStringLiteral("교대시작")))
        return;
    const QString workCode = modError::GetComboCode(cmbTime1);
    const QString teamCode = modError::GetComboCode(cmbTime2);
    modError::Trap([&] {
        const QString refusal = modEmpSet::checkWorkTypeTeam(workCode, cmbTime1->currentText(), teamCode,
                                                             cmbTime2->currentText(), cmbGroup->currentIndex());
        if (!refusal.isEmpty()) {
            platform::ui::prompter().message(refusal, MessageIcon::Information, title);
            return;
        }
        if (!modError::AskYesNo(QStringLiteral("선택한 사원의 근무시간 설정을 수정 하시겠습니까? "), 1))
            return;
        // The two lists run in parallel: rows[i] is the grid row of empids[i], and nums[i] below
        // is the result for the same employee. Filter or sort one of them and the numbers land in
        // the wrong rows.
        std::vector<int> rows;
        std::vector<QString> empids;
        for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
            if (fpSpread1->text(kTickCol, row) == QStringLiteral("1")) {
                rows.push_back(row);
                empids.push_back(fpSpread1->text(2, row));
            }
        }
        const modEmpSet::SettingInput input = editedSetting(workCode, teamCode);
        std::vector<qint64> nums;
        try {
            nums = modETimeList::applySetting(empids, input, modMain::UserId);
        } catch (...) {
            // Nothing was saved: the list shows the stored settings again.
            GetDataList();
            // Thrown again so that the trap around the whole save deals with the error; it also
            // skips the row updates and the success message below.
            throw;
        }
        int saved = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // SetModData returns 1 or 0, so the sum counts saved employees. Three ticked rows with
            // the numbers 41, 0 and 42 are reported as 2/3. Ticks and colour are cleared for all
            // three.
            saved += SetModData(rows[i], input, nums[i]);
            fpSpread1->setChecked(kTickCol, rows[i], false);
            fpSpread1->setRowBackColor(rows[i], Qt::white);
        }
        updateModButton();
        // Every run is reported with its count, a run in which nothing could be saved included.
        platform::ui::prompter().message(QStringLiteral("선택한 사원 %1/%2명의 사원 근무시간설정이 수정되었습니다.")
                                             .arg(saved)
                                             .arg(rows.size()),
                                         MessageIcon::Information, title);
    });
}

modEmpSet::SettingInput frmETimeList::editedSetting(const QString &workCode, const QString &teamCode) const
{
    modEmpSet::SettingInput in;
    in.insdate = modError::DateText(txtInsDate->date());
    in.code = workCode;
    // The name travels with the code so that SetModData can show it in the list without another
    // lookup.
    in.codename = cmbTime1->currentText();
    in.times = teamCode;
    in.empgroup = int(cmbGroup->currentNumber());
    in.dayOff = int(cmbHoliday->currentNumber());
    in.secondDayOff = int(cmbSecday->currentNumber());
    in.weeklyAllowance = cmbPlsTime->currentIndex() == 1;
    return in;
}

int frmETimeList::SetModData(int row, const modEmpSet::SettingInput &in, qint64 num)
{
    // A number of 0 or below means this employee's setting was not saved, so the row keeps showing
    // the old values.
    if (num <= 0)
        return 0;
    fpSpread1->setText(5, row, in.insdate);
    fpSpread1->setText(6, row, in.codename);
    fpSpread1->setText(7, row, modEmpSet::rotationName(in.empgroup));
    fpSpread1->setText(8, row, modEmpSet::teamText(in.times));
    // Joins the two digits into the stored form that dayOffText takes: Sunday as 1 with no second
    // day gives 10.
    fpSpread1->setText(9, row, modEmpSet::dayOffText(QString::number(in.dayOff) + QString::number(in.secondDayOff)));
    fpSpread1->setText(10, row, in.weeklyAllowance ? modEmpSet::allowanceText(modEmpSet::WeeklyAllowanceOn) : QString());
    fpSpread1->setText(kKeyCol, row, QString::number(num));
    // Keeps the loaded number equal to the row's key column after the save.
    if (row == m_chosenRow)
        m_chosenNum = num;
    return 1;
}

// Finds the screen by its registry name and runs it as a modal dialog; without such an entry the
// button does nothing. The dialog is released after exec() returns, since it would otherwise stay
// alive with its owner.
void frmETimeList::openStandardSettings()
{
    const desk::ScreenEntry *entry = desk::ScreenRegistry::instance().find(QStringLiteral("mnuCodeS"));
    if (!entry)
        return;
    modError::Trap([entry] {
        QWidget *owner = modMain::MainForm;
        QWidget *screen = entry->create(owner);
        if (auto *dialog = qobject_cast<QDialog *>(screen)) {
            dialog->exec();
            dialog->deleteLater();
        }
    });
}

void frmETimeList::Print_View()
{
    previewGrid(*fpSpread1, QStringLiteral("A"), nKeyName2->text(), conditionLabels(), conditionValues());
}

void frmETimeList::Excel_View()
{
    exportGrid(*fpSpread1, conditionLabels(), conditionValues(), 8);
    setEnabled(true);
}

// Labels and values are matched by position, so conditionValues must keep this order.
std::array<QString, 3> frmETimeList::conditionLabels()
{
    return {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("근무구분")};
}

std::array<QString, 3> frmETimeList::conditionValues() const
{
    return {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText()};
}

// Arms the search button and selects the old name, so typing replaces it. The event is passed on,
// because the box still needs it to take the focus.
bool frmETimeList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtName && event->type() == QEvent::FocusIn) {
        cmdOk->setDefault(true);
        modUtil::SelectAllText(txtName);
    }
    return QWidget::eventFilter(watched, event);
}

void frmETimeList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing maximises the window; later ones leave the size the clerk chose.
    if (m_shown)
        return;
    m_shown = true;
    // The screen opens maximised inside the main window.
    QTimer::singleShot(0, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    });
}
