// The register, modify and delete of frmETimeSetMod.
#include "desk/worktime/ui/frmETimeSetMod.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/worktime/ui/timeGrids.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using platform::ui::MessageIcon;

namespace {

// Looks an entry up by its number, not its position, because a stored code holds only the number.
// When no entry carries it, the result is an empty string and the question built from it simply
// lacks the name.
QString entryText(const platform::ui::CodeCombo *combo, qint64 number)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->number(i) == number)
            return combo->itemText(i);
    }
    return QString();
}

} // namespace

// Collects the raw state of the editor without judging it; checkEntry does the refusing. The grid
// cells are taken as text, so both callers run commitEdits on the grids before coming here.
modTimeSet::Entry frmETimeSetMod::entryFromControls()
{
    modTimeSet::Entry e;
    e.code = modError::GetComboCode(cmbTime1);
    e.timecode = modError::GetComboCode(cmbTime2);
    m_grids->readInto(e);
    for (int i = 0; i < 7; ++i)
        e.weekdays[std::size_t(i)] = lstDay->item(i)->checkState() == Qt::Checked;
    // Only index 1 counts as holiday work; index 0 and a combo without a selection (-1) both give
    // false.
    e.holidayWork = cmbSpatype->currentIndex() == 1;
    e.insdate = modError::DateText(txtInsDate->date());
    e.earlyArrival = chkEar1->isChecked();
    // With the box unticked the four numbers keep the values a fresh Entry starts with, whatever
    // the boxes still show.
    if (e.earlyArrival) {
        e.earlyHours = modUtil::TextBoxToNumber(txtEar[0]);
        e.earlyMinutes = modUtil::TextBoxToNumber(txtEar[1]);
        e.creditHours = modUtil::TextBoxToNumber(txtEar[2]);
        e.creditMinutes = modUtil::TextBoxToNumber(txtEar[3]);
    }
    e.lateOffset = chkLate->isChecked();
    // The enabled state of the frame decides whether the bi-weekly rule applies. The five week
    // ticks are copied either way, so they mean something only together with this flag.
    e.biweeklyEnabled = frmHol->isEnabled();
    for (int j = 0; j < 5; ++j)
        e.weeks[std::size_t(j)] = chkHol[std::size_t(j)]->isChecked();
    return e;
}

// Shows the message first and moves the focus afterwards, so the clerk lands on the cell at fault
// once the message is closed. The weekday list is no grid and has no cell to activate, hence its
// early return.
void frmETimeSetMod::showInputError(const modTimeSet::InputError &error)
{
    if (error.title.isEmpty())
        platform::ui::info(error.message);
    else
        platform::ui::prompter().message(error.message, MessageIcon::Information, error.title);
    platform::ui::Grid *grid = nullptr;
    switch (error.field) {
    case modTimeSet::Field::WorkGrid: grid = fpSpread2; break;
    case modTimeSet::Field::LimitsGrid: grid = fpSpread3; break;
    case modTimeSet::Field::BreakGrid: grid = fpSpread4; break;
    case modTimeSet::Field::Weekdays: lstDay->setFocus(); return;
    }
    grid->setFocus();
    grid->setActiveCell(1, error.row);
}

bool frmETimeSetMod::earlyBoxesReadable()
{
    // Hours and minutes of the threshold and of the credit; an empty box counts 0.
    const QString labels[] = {QStringLiteral("조기출근 시간"), QStringLiteral("조기출근 분"), QStringLiteral("인정 시간"),
                              QStringLiteral("인정 분")};
    // Even indices are hours and odd ones minutes, so the upper bound alternates: 75 passes in box
    // 0 (limit 99) but is refused in box 1 (limit 59).
    for (std::size_t i = 0; i < txtEar.size(); ++i) {
        QLineEdit *box = txtEar[i];
        if (!box->text().trimmed().isEmpty() && !platform::ui::requireWholeNumber(box, labels[i], 0, i % 2 ? 59 : 99))
            return false;
    }
    return true;
}

// Runs the checks in order and stops at the first refusal: the entry itself, the early-arrival
// boxes, the other definitions, then the question about zero maxima. num is 0 for a register and
// the row's own number for a modify. out is filled before the later checks, so it may be used only
// when the result is true.
bool frmETimeSetMod::checkEntry(qint64 num, const modTimeSet::Entry &entry, modTimeSet::Definition &out)
{
    const auto read = modTimeSet::readEntry(entry, modMain::UserId);
    if (read.error) {
        showInputError(*read.error);
        return false;
    }
    out = read.definition;
    if (chkEar1->isChecked() && !earlyBoxesReadable())
        return false;
    const QString refusal = modTimeSet::checkAgainstOthers(num, out);
    if (!refusal.isEmpty()) {
        platform::ui::info(refusal);
        return false;
    }
    // A maximum of 00:00 beside a period is more often an oversight than a choice: the clerk
    // hears what it withholds and may go back to the limits grid.
    const QString notice = modTimeSet::zeroMaximaNotice(out);
    const QString save = num > 0 ? QStringLiteral("수정") : QStringLiteral("등록");
    if (!notice.isEmpty()
        && !modError::AskYesNo(notice + QStringLiteral("\n\n그대로 ") + save + QStringLiteral(" 하시겠습니까?"), 2)) {
        fpSpread3->setFocus();
        // Rows 3 and 4 of the limits grid hold maxove and maxall. With maxove 0, ovetime 1080 and
        // alltime 1320 the overtime period is not empty, so row 3 is activated; otherwise the
        // notice concerns row 4.
        fpSpread3->setActiveCell(1, out.maxove == 0 && out.alltime > out.ovetime ? 3 : 4);
        return false;
    }
    return true;
}

void frmETimeSetMod::SetInsData()
{
    if (!platform::ui::readDateBoxes({txtInsDate}))
        return;
    if (!modUtil::CheckRequiredCombo(cmbTime1, QStringLiteral("근무구분"))
        || !modUtil::CheckRequiredCombo(cmbTime2, QStringLiteral("교대구분")) || !m_grids->commitEdits())
        return;
    // A save by its key leaves the work-time grid with the focus: its maxima are filled here.
    m_grids->fillMaxima();
    // A return inside the lambda leaves only the lambda; since nothing follows the Trap call, a
    // refusal or a "no" still ends the register before anything is stored.
    modError::Trap([this] {
        modTimeSet::Definition d;
        if (!checkEntry(0, entryFromControls(), d))
            return;
        if (!modError::AskYesNo(cmbTime1->currentText() + QStringLiteral("의 ") + cmbTime2->currentText()
                                    + QStringLiteral(" 시간을 등록 하시겠습니까?"),
                                1))
            return;
        const qint64 num = modTimeSet::addDefinition(d);
        InitForm();
        GetDataList();
        // The editor shows the definition as stored, so the next team starts from what the clerk
        // sees; its maxima follow the next definition's own periods.
        if (const auto stored = modTimeSet::definitionByNum(num)) {
            showDefinition(*stored);
            // Has to follow the display of the definition: it records the periods now in the
            // cells, and TimeGrids::show wipes earlier marks.
            m_grids->carryMaxima();
        }
    });
}

void frmETimeSetMod::SetModData()
{
    if (!platform::ui::readDateBoxes({txtInsDate}))
        return;
    // 0 means that no definition is loaded, so there is nothing to modify.
    if (CurNum == 0)
        return;
    if (!modUtil::CheckRequiredCombo(cmbTime1, QStringLiteral("근무구분"))
        || !modUtil::CheckRequiredCombo(cmbTime2, QStringLiteral("교대구분")) || !m_grids->commitEdits())
        return;
    m_grids->fillMaxima();
    modError::Trap([this] {
        // A modify keeps the row's work type and team, so those are what it checks and names.
        modTimeSet::Entry entry = entryFromControls();
        entry.code = m_loadedCode;
        entry.timecode = m_loadedTeam;
        modTimeSet::Definition d;
        if (!checkEntry(CurNum, entry, d))
            return;
        // The last three characters of the code are the combo's number: a code ending in 007 gives
        // 7, which entryText then looks for.
        const QString workName = entryText(cmbTime1, m_loadedCode.right(3).toLongLong());
        const QString team = modTimeSet::teamText(m_loadedTeam);
        if (!modError::AskYesNo(workName + QStringLiteral("의 ") + team + QStringLiteral(" 시간을 수정 하시겠습니까?"), 1))
            return;
        if (!modTimeSet::updateDefinition(CurNum, d))
            platform::ui::info(QStringLiteral("수정할 근무설정이 없습니다. 목록을 다시 확인 하십시오."));
        // Runs after a failed update too, so a definition that no longer exists drops out of the
        // list.
        GetDataList();
    });
}

// The row deleted is the one numbered num, while the name in the question is read from CurRow;
// callers must pass the number of the current row for the two to agree.
void frmETimeSetMod::GetDelData(qint64 num)
{
    if (num <= 0)
        return;
    const QString workName = CurRow > 0 ? fpSpread1->text(2, CurRow) : QString();
    if (!modError::AskYesNo(QStringLiteral("근무설정을 삭제 할 경우 선택한 설정으로 지정된 사원의 정보를 변경하셔야 합니다. ")
                                + QStringLiteral("\n\n") + workName + QStringLiteral("의 근무시간을 삭제 하시겠습니까? "),
                            2))
        return;
    modError::Trap([this, num] {
        modTimeSet::deleteDefinition(num);
        // Unloads the definition before the list is refilled, so the editor no longer refers to
        // the deleted number.
        InitForm();
        GetDataList();
    });
}
