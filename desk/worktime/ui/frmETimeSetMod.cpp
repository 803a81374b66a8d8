/*
 * Maintains the work-time definitions in a dialog: a grid lists the stored ones and a panel below
 * it edits one. The constructor builds the widgets, fills the boxes, loads the list and ends with
 * InitForm, which leaves modify and delete off. Choosing a row runs GetData, which takes the
 * definition's number from a zero-width column, looks the definition up and lets showDefinition
 * spread it over the boxes and, through TimeGrids, the three time grids. CurNum, CurRow,
 * m_loadedCode and m_loadedTeam remember what was chosen. The bi-weekly boxes depend on the
 * Saturday tick, and their enabled state is worked out again on each change.
 */
#include "desk/worktime/ui/frmETimeSetMod.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/worktime/ui/timeGrids.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kETimeSetModLeft = Qt::AlignLeft | Qt::AlignVCenter;
// The last of the sixteen columns 0 to 15 that setUpList creates. It has width 0 and holds the
// definition's number, which GetData reads back.
constexpr int kNumCol = 15;
const QColor kGreyBox(224, 224, 224);

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter moves between the fields; it never presses a button by itself.
    b->setAutoDefault(false);
    return b;
}

// Only the colour for the disabled state is changed, so an enabled box keeps its normal look and
// nothing has to be restored when it is switched on again.
void setBoxEnabled(QLineEdit *box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, kGreyBox);
    box->setPalette(p);
}

} // namespace

frmETimeSetMod::frmETimeSetMod(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmETimeSetMod"));
    setWindowTitle(QStringLiteral("근무설정관리"));
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        // The early-arrival box starts unticked and sends no toggled signal for that, so its four
        // time boxes are switched off here once by hand.
        for (QLineEdit *box : txtEar)
            setBoxEnabled(box, false);
        fillCombos();
        txtInsDate->setDate(modError::ParseDate(modError::FirstDayOfMonth(modMain::Today)));
        setUpList();
        GetDataList();
    });
    // Nothing is loaded yet: modify and delete wait for a definition chosen from the list.
    InitForm();
}

void frmETimeSetMod::buildUi()
{
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("근무설정 목록"));
    fpSpread1->setMinimumSize(727, 257);

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::StyledPanel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    auto *panel = new QHBoxLayout(SSPanel1);
    // SSPanel1 must exist by now: buildEditor and the frames it builds use it as their parent.
    panel->addWidget(buildEditor());

    cmdDelete = button(this, "cmdDelete", QStringLiteral("삭제(&D)"));
    cmdSaveAs = button(this, "cmdSaveAs", QStringLiteral("수정(&A)"));
    cmdSave = button(this, "cmdSave", QStringLiteral("등록(&S)"));
    cmdExt = button(this, "cmdExt", QStringLiteral("닫기(&X)"));
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        // CurNum is 0 until a definition has been chosen, so there is nothing to delete before
        // that.
        if (CurNum > 0)
            GetDelData(CurNum);
    });
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmETimeSetMod::SetModData);
    connect(cmdSave, &QPushButton::clicked, this, &frmETimeSetMod::SetInsData);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fpSpread1, 1);
    layout->addWidget(SSPanel1);
    layout->addLayout(buttons);

    // Row 0 is the header and is ignored. The Enter handler below also checks the upper end, since
    // the key can be pressed in an empty list.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row >= 1)
            GetData(row);
    });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) {
        if (row >= 1 && row <= fpSpread1->maxRows())
            GetData(row);
    });
}

QGridLayout *frmETimeSetMod::buildFields(QWidget *editor)
{
    cmbTime1 = new CodeCombo(editor);
    cmbTime1->setObjectName(QStringLiteral("cmbTime1"));
    cmbTime2 = new CodeCombo(editor);
    cmbTime2->setObjectName(QStringLiteral("cmbTime2"));
    txtInsDate = platform::ui::newDateBox(editor, QStringLiteral("txtInsDate"));
    cmbSpatype = new QComboBox(editor);
    cmbSpatype->setObjectName(QStringLiteral("cmbSpatype"));
    lstDay = new QListWidget(editor);
    lstDay->setObjectName(QStringLiteral("lstDay"));
    // Room between the entries, so that each tick box stands apart from its neighbours.
    lstDay->setSpacing(2);
    for (int i = 0; i < 7; ++i) {
        auto *item = new QListWidgetItem(modTimeSet::weekdayNames().at(i), lstDay);
        // Entry i stands for the weekday digit i + 1, the form in which datetype stores the days;
        // showDefinition ticks the entries by the same rule.
        item->setData(Qt::UserRole, i + 1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected only after the entries have their first state. Setting that state emits
    // itemChanged, and lstDay_Click would then reach for chkHolyType and frmHol, which
    // buildBiweekly creates later.
    connect(lstDay, &QListWidget::itemChanged, this, [this] { lstDay_Click(); });

    auto *fields = new QGridLayout;
    const auto row = [&](int r, const QString &caption, QWidget *input) {
        fields->addWidget(platform::ui::captionFor(input, caption, editor), r, 0, Qt::AlignRight | Qt::AlignTop);
        fields->addWidget(input, r, 1);
        input->setFixedWidth(121);
    };
    row(0, QStringLiteral("근무구분:"), cmbTime1);
    row(1, QStringLiteral("교대구분:"), cmbTime2);
    row(2, QStringLiteral("적용년월:"), txtInsDate);
    row(3, QStringLiteral("휴일근무:"), cmbSpatype);
    row(4, QStringLiteral("요일설정:"), lstDay);
    fields->setRowStretch(4, 1);
    return fields;
}

QWidget *frmETimeSetMod::buildEditor()
{
    auto *editor = new QWidget(SSPanel1);
    QGridLayout *fields = buildFields(editor);

    fpSpread2 = new Grid(editor);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("근무시간"));
    fpSpread3 = new Grid(editor);
    fpSpread3->setObjectName(QStringLiteral("fpSpread3"));
    fpSpread3->setAccessibleName(QStringLiteral("오차와 최대시간"));
    fpSpread4 = new Grid(editor);
    fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
    fpSpread4->setAccessibleName(QStringLiteral("연장휴식시간"));
    auto *times = new QVBoxLayout;
    times->addWidget(fpSpread2);
    times->addWidget(fpSpread3);
    times->addStretch(1);

    auto *right = new QVBoxLayout;
    right->addWidget(fpSpread4);
    right->addWidget(buildOtherSettings());
    right->addSpacing(6);
    right->addWidget(buildBiweekly());
    right->addStretch(1);

    // TimeGrids is handed the day list, the first early-arrival box and its switch, so it can only
    // be created after buildFields and buildOtherSettings have made them.
    m_grids = new TimeGrids(fpSpread2, fpSpread3, fpSpread4, lstDay, txtEar[0], chkEar1, this);

    auto *layout = new QHBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(times);
    layout->addSpacing(8);
    layout->addLayout(right, 1);
    return editor;
}

QWidget *frmETimeSetMod::buildOtherSettings()
{
    Frame4 = new QGroupBox(QStringLiteral("기타 설정"), SSPanel1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    chkEar1 = new QCheckBox(QStringLiteral("조기출근"), Frame4);
    chkEar1->setObjectName(QStringLiteral("chkEar1_0"));
    const QString accessible[] = {QStringLiteral("조기출근 기준 시"), QStringLiteral("조기출근 기준 분"),
                                  QStringLiteral("조기출근 인정 시"), QStringLiteral("조기출근 인정 분")};
    // The four boxes are two times, each as hour and minute: 0 and 1 hold the time from which
    // early arrival counts, 2 and 3 the time credited. showDefinition fills them in this order
    // from time1 and time2.
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(Frame4);
        box->setObjectName(QStringLiteral("txtEar%1_0").arg(i + 1));
        box->setMaxLength(2);
        box->setValidator(new QIntValidator(0, 99, box));
        box->setFixedWidth(32);
        box->setAlignment(Qt::AlignCenter);
        box->setAccessibleName(accessible[i]);
        txtEar[std::size_t(i)] = box;
    }
    chkLate = new QCheckBox(QStringLiteral("지각시간을 연장시간에 상계"), Frame4);
    chkLate->setObjectName(QStringLiteral("chkLate"));
    connect(chkEar1, &QCheckBox::toggled, this, [this] { chkEar1_Click(); });

    auto *from = new QLabel(QStringLiteral("이상부터"), Frame4);
    from->setBuddy(txtEar[0]);
    auto *credit = new QLabel(QStringLiteral("인정"), Frame4);
    credit->setBuddy(txtEar[2]);
    auto *early = new QHBoxLayout;
    early->addWidget(chkEar1);
    early->addWidget(txtEar[0]);
    early->addWidget(new QLabel(QStringLiteral(":"), Frame4));
    early->addWidget(txtEar[1]);
    early->addWidget(from);
    early->addSpacing(8);
    early->addWidget(txtEar[2]);
    early->addWidget(new QLabel(QStringLiteral(":"), Frame4));
    early->addWidget(txtEar[3]);
    early->addWidget(credit);
    early->addStretch(1);
    auto *layout = new QVBoxLayout(Frame4);
    layout->addLayout(early);
    layout->addWidget(chkLate);
    return Frame4;
}

QWidget *frmETimeSetMod::buildBiweekly()
{
    // The spaces between the brackets are the gap that placeBiweeklySwitch puts the check box
    // into. It measures the text up to the opening bracket, so both captions must be changed
    // together.
    frmHol = new QGroupBox(QStringLiteral("격주휴무(       )"), SSPanel1);
    frmHol->setObjectName(QStringLiteral("frmHol"));
    auto *weeks = new QGridLayout(frmHol);
    for (int i = 0; i < 5; ++i) {
        auto *box = new QCheckBox(QStringLiteral("%1 주차").arg(i + 1), frmHol);
        box->setObjectName(QStringLiteral("chkHol_%1").arg(i));
        chkHol[std::size_t(i)] = box;
        // Fills downwards, three to a column: weeks 1 to 3 stand in the first column, 4 and 5 in
        // the second.
        weeks->addWidget(box, i % 3, i / 3);
    }
    frmHol->setEnabled(false);
    // The switch sits in the blank of the frame's caption but is no child of the frame: it
    // stays usable while the frame is disabled.
    chkHolyType = new QCheckBox(SSPanel1);
    chkHolyType->setObjectName(QStringLiteral("chkHolyType"));
    chkHolyType->setAccessibleName(QStringLiteral("격주휴무"));
    chkHolyType->setEnabled(false);
    connect(chkHolyType, &QCheckBox::toggled, this, [this] { chkHolyType_Click(); });
    // The switch is in no layout, so nothing moves it along with the frame. The filter lets
    // eventFilter place it again whenever the frame is moved or resized.
    frmHol->installEventFilter(this);
    return frmHol;
}

bool frmETimeSetMod::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frmHol && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeBiweeklySwitch();
    return QDialog::eventFilter(watched, event);
}

// Puts the switch into the caption of the frame. The position is taken in the frame's coordinates
// and mapped to SSPanel1, the switch's parent. Vertically it is centred on the caption line: with
// a text height of 16 and a switch 12 high it sits 2 pixels down. Raising it keeps the frame from
// covering it and taking its clicks.
void frmETimeSetMod::placeBiweeklySwitch()
{
    const int captionLeft = 8 + frmHol->fontMetrics().horizontalAdvance(QStringLiteral("격주휴무("));
    const QPoint topLeft = frmHol->mapTo(SSPanel1, QPoint(captionLeft, 0));
    chkHolyType->adjustSize();
    chkHolyType->move(topLeft.x(), topLeft.y() + (frmHol->fontMetrics().height() - chkHolyType->height()) / 2);
    chkHolyType->raise();
}

void frmETimeSetMod::fillCombos()
{
    modCdLt::FillCodeCombo(cmbTime1, QStringLiteral("E07"), modCdLt::CodeOrder::Code, 1);
    cmbTime1->setCurrentIndex(0);
    // Copies the tag that cmbTime1 has after FillCodeCombo, so the work types must be loaded
    // first. The team entries are numbered 1 to 4, with 0 for the blank one, which is what
    // showDefinition selects by.
    cmbTime2->setTag(cmbTime1->tag());
    cmbTime2->clear();
    cmbTime2->addEntry(QString(), 0);
    for (int team = 1; team <= 4; ++team)
        cmbTime2->addEntry(QStringLiteral("%1조").arg(team), team);
    cmbTime2->setCurrentIndex(0);
    cmbSpatype->clear();
    cmbSpatype->addItems({QStringLiteral("없음"), QStringLiteral("적용")});
    cmbSpatype->setCurrentIndex(1);
}

void frmETimeSetMod::setUpList()
{
    // The terms for overtime, night and holiday work are read once, while the headings are built,
    // so they must be set in modMain before the dialog is created.
    const QString O = modMain::AliasOvertime;
    const QString N = modMain::AliasNight;
    const QStringList headers = {QStringLiteral(" "), QStringLiteral("적용년월"), QStringLiteral("근무구분"),
                                 QStringLiteral("교대조"), QStringLiteral("적용요일"), QStringLiteral("출근시간"),
                                 QStringLiteral("휴식시작"), QStringLiteral("휴식종료"), QStringLiteral("퇴근시간"),
                                 O + QStringLiteral("시작"), O + QStringLiteral("종료"), N + QStringLiteral("시작"),
                                 N + QStringLiteral("종료"), modMain::AliasHoliday + QStringLiteral("적용"),
                                 QString(), QString()};
    // Headings and widths are matched by position and have sixteen entries each. fillListRow
    // writes by these column numbers.
    modSpread::InitListGrid(fpSpread1, headers, {3, 8, 12, 5.5, 14, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0}, 15);
    // Wide enough for every column without scrolling sideways.
    int width = 2 * fpSpread1->frameWidth() + fpSpread1->verticalScrollBar()->sizeHint().width();
    // Hidden columns add nothing. The result never falls below the 727 that buildUi sets as the
    // minimum.
    for (int c = 0; c < fpSpread1->columnCount(); ++c)
        width += fpSpread1->isColumnHidden(c) ? 0 : fpSpread1->columnWidth(c);
    fpSpread1->setMinimumWidth(std::max(727, width));
}

void frmETimeSetMod::GetDataList()
{
    // A reload drops the row that was chosen, so delete stays off until GetData has loaded a
    // definition again.
    cmdDelete->setEnabled(false);
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        const auto lines = modTimeSet::listDefinitions();
        fpSpread1->setMaxRows(int(lines.size()));
        for (int i = 0; i < int(lines.size()); ++i)
            fillListRow(i + 1, lines[std::size_t(i)]);
    });
    // Placed after the trapped block, so an exception while loading does not leave the list
    // without redraw.
    fpSpread1->setRedraw(true);
}

void frmETimeSetMod::fillListRow(int row, const modTimeSet::ListRow &line)
{
    fpSpread1->setText(1, row, modError::FormatDateParts(line.insdate, 0, QStringLiteral("-")));
    fpSpread1->setText(2, row, line.workName);
    fpSpread1->setText(3, row, modTimeSet::teamText(line.timecode));
    fpSpread1->setText(4, row, line.datename);
    // A copy, because the night start may be replaced for display while the record itself stays as
    // it was loaded.
    std::array<int, 8> shown = line.times;
    // A night period without a start shows its end in both columns.
    if (shown[6] == 0)
        shown[6] = shown[7];
    // The eight times fill columns 5 to 12 in order. Times are minutes from midnight, and one on
    // the following day has a day added: a night ending at 06:00 is 360 + 1440 = 1800. Such values
    // are shown in red, except in column 5, the start of work.
    for (int i = 0; i < 8; ++i) {
        const int col = 5 + i;
        fpSpread1->setText(col, row, modTimeSet::listClock(shown[std::size_t(i)]));
        if (col >= 6 && shown[std::size_t(i)] >= modTimeSet::NextDay)
            fpSpread1->setForeColor(col, row, Qt::red);
    }
    fpSpread1->setText(13, row, line.part == QStringLiteral("Y") ? QStringLiteral("O") : QStringLiteral("X"));
    fpSpread1->setText(14, row, QString::number(line.num));
    fpSpread1->setText(kNumCol, row, QString::number(line.num));
    fpSpread1->setAlignment(2, row, kETimeSetModLeft);
    fpSpread1->setAlignment(4, row, kETimeSetModLeft);
}

void frmETimeSetMod::GetData(int row)
{
    CurNum = 0;
    CurRow = row;
    modError::Trap([this, row] {
        CurNum = fpSpread1->text(kNumCol, row).toLongLong();
        const auto d = modTimeSet::definitionByNum(CurNum);
        // A number without a stored definition leaves the boxes and the buttons as they are.
        // Modify and delete are switched on only after the definition has been shown in full.
        if (!d)
            return;
        showDefinition(*d);
        cmdDelete->setEnabled(true);
        cmdSaveAs->setEnabled(true);
    });
}

// Every box is set or cleared from the definition, so nothing of the one shown before remains.
// Several of these calls also fire the change handlers, which is why the enabled states are
// settled once more at the end.
void frmETimeSetMod::showDefinition(const modTimeSet::Definition &d)
{
    m_loadedCode = d.code;
    m_loadedTeam = d.timecode;
    // The code's item number picks the entry, so gaps in the numbering do not shift the choice;
    // a work type no longer in use shows the blank entry.
    cmbTime1->selectNumber(d.code.right(3).toLongLong());
    cmbTime2->selectNumber(modTimeSet::teamOf(d.timecode));
    txtInsDate->setDate(modError::ParseDate(d.insdate));
    m_grids->show(d);
    cmbSpatype->setCurrentIndex(d.part.isEmpty() ? 0 : 1);
    // The days are a string of digits: 23456 ticks entries 1 to 5, Monday to Friday, and clears
    // the first and the last.
    for (int i = 0; i < lstDay->count(); ++i)
        lstDay->item(i)->setCheckState(d.datetype.contains(QString::number(i + 1)) ? Qt::Checked : Qt::Unchecked);
    if (d.time1 > 0) {
        chkEar1->setChecked(true);
        // Splits minutes into hour and minute with two digits each: a time1 of 450 becomes 07 and
        // 30. A time1 of 0 means there is no early-arrival rule, and the branch below empties all
        // four boxes.
        const int parts[] = {d.time1 / 60, d.time1 % 60, d.time2 / 60, d.time2 % 60};
        for (int i = 0; i < 4; ++i)
            txtEar[std::size_t(i)]->setText(QStringLiteral("%1").arg(parts[i], 2, 10, QLatin1Char('0')));
    } else {
        chkEar1->setChecked(false);
        for (QLineEdit *box : txtEar)
            box->clear();
    }
    chkLate->setChecked(d.time3 == 1);
    // The weeks off are a string of week digits as well. With 13 the switch goes on and weeks 1
    // and 3 are ticked; an empty string turns the switch and all five weeks off.
    chkHolyType->setChecked(!d.intergab.isEmpty());
    for (int j = 0; j < 5; ++j)
        chkHol[std::size_t(j)]->setChecked(d.intergab.contains(QString::number(j + 1)));
    // The signals fire only when a state really changes, and they fire while the other boxes still
    // show the previous definition. This last call sets the bi-weekly frame from the final ticks.
    lstDay_Click();
}

void frmETimeSetMod::InitForm()
{
    cmdSaveAs->setEnabled(false);
    cmdDelete->setEnabled(false);
    CurRow = 0;
}

// Only the enabled state follows the switch. The times typed in stay in the boxes when it is
// turned off.
void frmETimeSetMod::chkEar1_Click()
{
    for (QLineEdit *box : txtEar)
        setBoxEnabled(box, chkEar1->isChecked());
}

// Entry 6 carries the weekday digit 7, Saturday.
bool frmETimeSetMod::saturdayTicked() const { return lstDay->item(6)->checkState() == Qt::Checked; }

// The bi-weekly weeks belong to Saturdays: the switch is offered only while Saturday is ticked,
// and the weeks only while the switch is on too, so what the frame shows is what is stored.
void frmETimeSetMod::lstDay_Click()
{
    // Unticking Saturday disables the switch and the weeks but does not clear them, so ticking it
    // again brings the earlier choice back.
    chkHolyType->setEnabled(saturdayTicked());
    frmHol->setEnabled(saturdayTicked() && chkHolyType->isChecked());
}

// Uses the same condition as lstDay_Click; the two must stay alike, or the frame's state would
// depend on which box was clicked last.
void frmETimeSetMod::chkHolyType_Click() { frmHol->setEnabled(saturdayTicked() && chkHolyType->isChecked()); }
