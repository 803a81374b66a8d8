/*
 * Drives the edit pane from one list row to the next. openRow and step pick a row, showRow asks
 * the host who and which day it stands for, and GetTabs fills the fields from the database record.
 * SetUp has to run before a row is opened, because GetTabs chooses combo entries by index and
 * writes into grid rows that SetUp creates. Saving and deleting act on the employee and day held
 * since the last load, and note a change in EditChanged. The host's list is reloaded only when the
 * pane closes.
 */
#include "desk/attendscreens/ui/DutyPane.h"

#include "desk/attendcalc/ui/modAtdEdit.h"
#include "desk/attendrecords/ui/attendui.h"
#include "desk/attendscreens/modEManDuty.h"
#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/input/clocktime.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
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

namespace {

QLineEdit *timeBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // With this mask Qt drops the blanks but keeps the separators, so an untouched box reads back
    // as "::" and not as an empty string.
    box->setInputMask(QStringLiteral("99:99:99;_"));
    box->setText(QString());
    box->setFixedWidth(70);
    return box;
}

void setTime(QLineEdit *box, const QString &time) { box->setText(time.isEmpty() ? QString() : time); }

} // namespace

// The explicit hide keeps the pane out of sight when its parent is shown; openRow is what brings
// it up.
DutyPane::DutyPane(Host host, QWidget *parent) : QFrame(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("spMain"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    buildUi();
    hide();
}

void DutyPane::buildUi()
{
    spName = new QLabel(this);
    spName->setObjectName(QStringLiteral("spName"));
    spName->setFrameShape(QFrame::Panel);
    spName->setFrameShadow(QFrame::Sunken);
    spName->setAlignment(Qt::AlignCenter);
    spName->setMinimumHeight(29);
    spAType = new QFrame(this);
    spAType->setObjectName(QStringLiteral("spAType"));
    spAType->setFrameShape(QFrame::Panel);
    spAType->setFrameShadow(QFrame::Sunken);

    cmbTimeKey = new platform::ui::CodeCombo(spAType);
    cmbTimeKey->setObjectName(QStringLiteral("cmbTimeKey"));
    dtAttDate = attendui::dateBox(spAType, "dtAttDate", attendui::loginDay());
    mkAttTime = timeBox(spAType, "mkAttTime");
    dtEndDate = attendui::dateBox(spAType, "dtEndDate", attendui::loginDay());
    mkEndTime = timeBox(spAType, "mkEndTime");
    cmbState1 = new QComboBox(spAType);
    cmbState1->setObjectName(QStringLiteral("cmbState1"));
    cmbState1->setStyleSheet(QStringLiteral("QComboBox { color: rgb(255, 0, 0); }"));
    cmbState2 = new QComboBox(spAType);
    cmbState2->setObjectName(QStringLiteral("cmbState2"));
    cmbPlstime = new QComboBox(spAType);
    cmbPlstime->setObjectName(QStringLiteral("cmbPlstime"));
    // activated fires only for a choice made by the user. GetTabs can therefore set an extra-time
    // entry from a record without turning an automatic day into a manual one, while picking entry
    // 1 or 2 by hand switches cmbState2 to 수동.
    connect(cmbPlstime, &QComboBox::activated, this, [this](int index) {
        if (index == 1 || index == 2)
            cmbState2->setCurrentIndex(1);
    });
    cmbAttetc = new QComboBox(spAType);
    cmbAttetc->setObjectName(QStringLiteral("cmbAttetc"));
    cmbAttetc->setEditable(true);

    auto *fields = new QGridLayout(spAType);
    // A row with a single field spans columns 1 and 2, so it lines up with the rows that hold a
    // date and a time.
    auto addRow = [&](int row, const QString &caption, QWidget *first, QWidget *second = nullptr) {
        fields->addWidget(platform::ui::captionFor(first, caption, spAType), row, 0, Qt::AlignRight);
        if (second) {
            fields->addWidget(first, row, 1);
            fields->addWidget(second, row, 2);
        } else {
            fields->addWidget(first, row, 1, 1, 2);
        }
    };
    addRow(0, QStringLiteral("교대근무:"), cmbTimeKey);
    addRow(1, QStringLiteral("출근시간:"), dtAttDate, mkAttTime);
    addRow(2, QStringLiteral("퇴근시간:"), dtEndDate, mkEndTime);
    addRow(3, QStringLiteral("설정구분:"), cmbState1, cmbState2);
    addRow(4, QStringLiteral("추가구분:"), cmbPlstime);
    addRow(5, QStringLiteral("사유구분:"), cmbAttetc);

    auto *SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Sunken);
    fpSpread4 = new Grid(SSPanel1);
    fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
    auto *panelLayout = new QVBoxLayout(SSPanel1);
    panelLayout->addWidget(fpSpread4);
    platform::ui::readOnlyUntilFocused(fpSpread4, platform::ui::OperationMode::Normal);
    connect(fpSpread4, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) { gridKey(key); });

    // A day kept by hand is never recalculated from its times by the calculation of automatic
    // days: whatever minutes it is to have are typed here.
    lblManual = new QLabel(QStringLiteral("수동: 오른쪽 표에 입력한 시간이 그대로 저장됩니다. 근무계산(자동설정)은 "
                                          "수동 근무일의 시간을 다시 계산하지 않습니다."),
                           this);
    lblManual->setObjectName(QStringLiteral("lblManual"));
    lblManual->setWordWrap(true);
    // currentIndexChanged also fires for changes made in code, so the note follows the record when
    // GetTabs loads a day, not just the user's own choice.
    connect(cmbState2, &QComboBox::currentIndexChanged, this, [this](int index) { lblManual->setVisible(index == 1); });

    cmdBack = attendui::button(this, QStringLiteral("&Back"), "cmdBack");
    cmdNext = attendui::button(this, QStringLiteral("&Next"), "cmdNext");
    cmdDelete = attendui::button(this, QStringLiteral("삭제(&D)"), "cmdDelete");
    cmdSave = attendui::button(this, QStringLiteral("수정(&S)"), "cmdSave");
    cmdExit = attendui::button(this, QStringLiteral("닫기(&X)"), "cmdExit");
    connect(cmdBack, &QPushButton::clicked, this, [this] { step(-1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { step(1); });
    connect(cmdSave, &QPushButton::clicked, this, &DutyPane::onSave);
    connect(cmdDelete, &QPushButton::clicked, this, &DutyPane::onDelete);
    connect(cmdExit, &QPushButton::clicked, this, &DutyPane::onExit);

    auto *left = new QVBoxLayout;
    left->addWidget(spName);
    left->addWidget(spAType, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(SSPanel1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addStretch(1);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(lblManual);
    layout->addLayout(buttons);
}

void DutyPane::SetUp()
{
    // The order of the entries is fixed by GetTabs, which selects them by number: 0 정근, 1 the
    // holiday term, 2 휴무, 3 결근. A new entry belongs at the end, or the numbers there must change
    // too.
    cmbState1->clear();
    cmbState1->addItems({QStringLiteral("정근"), modMain::AliasHoliday, QStringLiteral("휴무"), QStringLiteral("결근")});
    cmbState2->clear();
    cmbState2->addItems({QStringLiteral("자동"), QStringLiteral("수동")});
    cmbState2->setCurrentIndex(1);
    cmbPlstime->clear();
    // Index 1 stands for plstime and index 2 for alltime in GetTabs, and onSave passes the bare
    // index on to SaveAttendDay, so these positions carry meaning as well.
    cmbPlstime->addItems({QString(), QStringLiteral("주차시간추가"), QStringLiteral("기본시간추가")});
    cmbTimeKey->clear();
    cmbTimeKey->setTag(QStringLiteral("E07"));
    // The blank entry at index 0 means no shift; onSave turns it into an empty key.
    cmbTimeKey->addEntry(QString(), 0);
    for (int team = 1; team <= 4; ++team)
        cmbTimeKey->addEntry(QStringLiteral("%1조").arg(team), team);
    cmbAttetc->clear();
    modCdLt::FillEarlierTextsCombo(cmbAttetc, modCdLt::EarlierTexts::DayRemarks);
    cmbAttetc->setCurrentIndex(0);

    // A small form grid: labels in the row-header column, the values in column 1.
    fpSpread4->setSelBackColor(QColor(240, 240, 240));
    // Column 2 exists but gets width 0 below, which leaves column 1 as the only visible value
    // column.
    fpSpread4->setMaxCols(2);
    fpSpread4->setMaxRows(7);
    fpSpread4->setFontSize(8);
    fpSpread4->setDefaultAlignment(Qt::AlignCenter);
    fpSpread4->setColWidth(0, 11);
    fpSpread4->setColWidth(1, 7);
    fpSpread4->setColWidth(2, 0);
    fpSpread4->setRowHeight(1, 13);
    // Entry 0 belongs to the header row and entries 1 to 7 to the value rows. Their order must
    // match the values array in GetTabs, otherwise minutes appear under the wrong label.
    const QStringList labels{QStringLiteral("작업구분"), QStringLiteral("정근시간"), QStringLiteral("외근시간"),
                             QStringLiteral("지각시간"), QStringLiteral("조퇴시간"), QStringLiteral("조출시간"),
                             modMain::AliasOvertime + QStringLiteral("시간"), modMain::AliasNight + QStringLiteral("시간")};
    for (int row = 0; row < labels.size(); ++row) {
        fpSpread4->setRowHeight(row, fpSpread4->rowHeight(1));
        fpSpread4->setText(0, row, labels[row]);
    }
    // The minute cells take durations of up to three hour digits that fit their 16-bit columns.
    for (int row = 1; row < labels.size(); ++row) {
        platform::ui::InputKind minutes;
        // The ceiling of 32767 minutes is 546 hours 7 minutes, so three hour digits alone do not
        // make a value acceptable: 546:07 is the largest that fits.
        const platform::input::DurationKind kind{3, false, true, 32767};
        // The label and the kind are captured by value because labels and the loop variables are
        // gone by the time a cell is read.
        minutes.read = [label = labels[row], kind](const QString &text) {
            return platform::input::readDuration(text, label, kind);
        };
        minutes.show = [kind](qint64 value) { return platform::input::durationText(value, kind); };
        fpSpread4->setInputKind(1, row, minutes);
    }
    // Has to follow the loop above, which gives row 0 the same height as row 1 and would bring the
    // header row back into view.
    fpSpread4->setRowHeight(0, 0);
    fpSpread4->setColLocked(1, false);
    fpSpread4->setColLocked(0, true);
    fpSpread4->setOperationMode(platform::ui::OperationMode::ReadOnly);
    fpSpread4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpread4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Stores the row's employee, name and day in the members before loading. onSave and onDelete later
// work from these members and do not ask the host again.
void DutyPane::showRow(int row)
{
    QString empid, name, day;
    m_host.rowInfo(row, empid, name, day);
    m_empid = empid;
    m_name = name;
    EditDay = day;
    spName->setText(modError::FormatDateParts(EditDay, 3, QStringLiteral("/")) + QStringLiteral("일 ") + m_name +
                    QStringLiteral("님 근무정보"));
    GetTabs(m_empid, EditDay);
}

// Does nothing when there is no list, the list is empty, the row lies outside 1 to lastRow, or the
// host refuses it. rowInfo is called here just for its verdict, before any state changes; showRow
// calls it again for the values.
void DutyPane::openRow(int row)
{
    QString empid, name, day;
    if (!m_host.list || m_host.list->maxRows() == 0 || row < 1 || row > m_host.lastRow() ||
        !m_host.rowInfo(row, empid, name, day))
        return;
    modError::Trap([&] {
        EditRow = row;
        // Back ends at row 1 and Next at the host's last row. With lastRow at 5, row 5 disables
        // Next and leaves Back enabled.
        cmdBack->setEnabled(row > 1);
        cmdNext->setEnabled(row < m_host.lastRow());
        showRow(row);
        if (m_host.showFieldsOnOpen)
            spAType->setVisible(true);
        // Moved before it is shown, so the pane does not appear first at its previous place. raise
        // then puts it above the list, which may have the same parent.
        placeBeside(row);
        setVisible(true);
        raise();
    });
}

void DutyPane::placeBeside(int row)
{
    QWidget *area = parentWidget();
    Grid *list = m_host.list;
    if (!area || !list)
        return;
    // The size must be settled first, since the overlap test and both alternative positions use
    // height().
    adjustSize();
    // At home over the list's upper left corner, unless the row being edited lies there: then
    // just below that row, or just above it when the room below is too short.
    const QPoint listCorner = list->mapTo(area, QPoint(0, 0));
    const QPoint home = listCorner + QPoint(30, 22);
    // Grid rows count from 1, model rows from 0.
    const QModelIndex index = list->model()->index(row - 1, 0);
    // Scrolling comes before measuring: visualRect gives the row's place at the current scroll
    // position.
    list->scrollTo(index);
    const QRect cell = list->visualRect(index);
    const int top = list->viewport()->mapTo(area, cell.topLeft()).y();
    const int bottom = top + cell.height();
    constexpr int gap = 2;
    int y = home.y();
    // True when the pane at home would cover some of the row. Example: home y 122, pane height
    // 300, area height 700. A row from 500 to 520 is clear, so y stays 122. A row from 200 to 220
    // is covered, and the pane goes to 222. For a row from 410 to 430, 432 + 300 exceeds 700, so
    // it goes above, to 108. If neither side has room it still goes below, which keeps the row
    // visible at the cost of the pane's lower edge.
    if (y < bottom && y + height() > top) {
        const int below = bottom + gap;
        const int above = top - gap - height();
        if (below + height() <= area->height())
            y = below;
        else if (above >= 0)
            y = above;
        else
            y = below;
    }
    move(home.x(), y);
}

// A step past either end is ignored. Values typed but not saved are overwritten when the new row
// loads. EditChanged is kept, so changes made on several rows lead to one reload at closing.
void DutyPane::step(int delta)
{
    const int row = EditRow + delta;
    if (row < 1 || row > m_host.lastRow())
        return;
    modError::Trap([&] {
        EditRow = row;
        cmdBack->setEnabled(row > 1);
        cmdNext->setEnabled(row < m_host.lastRow());
        modSpread::GotoRow(m_host.list, row);
        showRow(row);
        placeBeside(row);
    });
}

// Resets each field first and then overlays the record, so nothing from the previously shown day
// can remain. A day without a record keeps the defaults: both dates on that day, no times, 정근, 수동
// and empty minutes.
void DutyPane::GetTabs(const QString &empid, const QString &day)
{
    cmbTimeKey->setCurrentIndex(0);
    const QDate d = modError::ParseDate(day);
    dtAttDate->setDate(d);
    dtEndDate->setDate(d);
    setTime(mkAttTime, QString());
    setTime(mkEndTime, QString());
    cmbAttetc->setCurrentText(QString());
    cmbState1->setCurrentIndex(0);
    cmbState2->setCurrentIndex(1);
    cmbPlstime->setCurrentIndex(0);
    for (int row = 1; row <= 7; ++row)
        fpSpread4->setText(1, row, QString());

    const auto record = modEManDuty::DayOf(modMain::DbConn(), empid, day);
    if (!record)
        return;
    const auto &r = *record;
    modError::SelectComboItem(cmbTimeKey, 1, r.timekey.right(3));
    dtAttDate->setDate(modError::ParseDate(r.attdate));
    // A record without a valid end date shows the arrival date as its end.
    const QDate end = modError::ParseDate(r.enddate);
    dtEndDate->setDate(end.isValid() ? end : dtAttDate->date());
    setTime(mkAttTime, r.atttime);
    setTime(mkEndTime, r.endtime);
    // The first match wins: holdate, then mindate, then any special or all-time minutes, else 정근.
    // A record with holdate 1 and spatime 60 therefore shows 휴무, not the holiday term.
    cmbState1->setCurrentIndex(r.holdate == 1 ? 2 : r.mindate == 1 ? 3 : r.spatime + r.alltime > 0 ? 1 : 0);
    // plstime takes precedence; alltime counts only when plstime is not above 0.
    cmbPlstime->setCurrentIndex(r.plstime > 0 ? 1 : r.alltime > 0 ? 2 : 0);
    cmbState2->setCurrentIndex(r.defset == 1 ? 1 : 0);
    cmbAttetc->setCurrentText(r.attetc);
    // In the order of the grid labels, with values[0] going to row 1. That row has two sources:
    // with spatime 240 and alltime 0 it shows the 240, and with both at 0 it shows jobtime.
    const qint64 values[] = {r.spatime + r.alltime > 0 ? r.spatime : r.jobtime, r.gostime, r.lattime, r.eartime,
                             r.alptime, r.ovetime, r.etctime};
    for (int row = 1; row <= 7; ++row)
        fpSpread4->setText(1, row, modError::FormatMinutes(values[row - 1]));
}

// Needs a loaded employee. A saved day leaves the pane open and only sets EditChanged; a save that
// returns false does not clear a change noted earlier.
void DutyPane::onSave()
{
    if (m_empid.isEmpty()) {
        platform::ui::prompter().message(QStringLiteral("목록에서 사원을 선택하여 주십시오. "),
                                         platform::ui::MessageIcon::Information, m_host.noEmployeeTitle);
        return;
    }
    // Brings a value still being typed in a cell into the grid before saving; if it cannot be
    // committed, nothing is saved.
    if (!fpSpread4->commitEdit())
        return;
    modError::Trap([&] {
        const QString timeKey = cmbTimeKey->currentIndex() > 0 ? modError::GetComboCode(cmbTimeKey) : QString();
        if (modAtdEdit::SaveAttendDay(m_host.window, m_empid, timeKey, EditDay, cmbPlstime->currentIndex()))
            EditChanged = true;
    });
}

// After a successful delete the host's row is blanked in place, because the reload waits until the
// pane closes.
void DutyPane::onDelete()
{
    if (m_empid.isEmpty()) {
        platform::ui::prompter().message(QStringLiteral("목록에서 사원을 선택하여 주십시오. "),
                                         platform::ui::MessageIcon::Information, m_host.noEmployeeTitle);
        return;
    }
    modError::Trap([&] {
        if (!modAtdEdit::DeleteAttendDay(m_host.window, m_empid, QString(), EditDay))
            return;
        EditChanged = true;
        Grid *list = m_host.list;
        // Columns before blankFrom stay: with the default of 5, columns 1 to 4 keep their text.
        // The text colour is reset too, so the emptied cells keep no colour from the deleted
        // record.
        if (EditRow >= 1 && EditRow <= list->maxRows())
            for (int c = m_host.blankFrom; c <= list->maxCols(); ++c) {
                list->setText(c, EditRow, QString());
                list->setForeColor(c, EditRow, QColor(0, 0, 0));
            }
    });
}

// One reload covers all changes since the pane was opened, and a host may leave reload unset.
// Clearing the flag keeps a later visit without changes from reloading again.
void DutyPane::onExit()
{
    hide();
    if (EditChanged && m_host.reload)
        modError::Trap([&] { m_host.reload(); });
    EditChanged = false;
}

// Links the grid to the controls around it. Enter walks down column 1 and leaves row 7 for the
// save button, Up leaves row 1 for the reason box, and Down leaves row 7 for the save button. Keys
// not consumed here stay with the grid. The 7 is the row count set in SetUp and has to change with
// it.
void DutyPane::gridKey(int key)
{
    const int row = fpSpread4->activeRow();
    switch (key) {
    case Qt::Key_Delete:
        if (fpSpread4->activeCol() == 1) {
            fpSpread4->setText(1, row, QString());
            fpSpread4->consumeKey();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        fpSpread4->consumeKey();
        if (row >= 7)
            cmdSave->setFocus();
        else
            fpSpread4->setActiveCell(1, row + 1);
        break;
    case Qt::Key_Up:
        if (row == 1) {
            fpSpread4->consumeKey();
            cmbAttetc->setFocus();
        }
        break;
    case Qt::Key_Down:
        if (row == 7) {
            fpSpread4->consumeKey();
            cmdSave->setFocus();
        }
        break;
    default:
        break;
    }
}
