/*
 * Lets the user tick the allowances that apply from a given date and saves them as a catalogue,
 * with a limit of one a year stated in its question. The left grid lists the saved dates; choosing
 * one copies its ticks and names into the right grid and its date into the date box. Saving and
 * deleting take their date from that box, not from the list. The constructor loads m_kinds, which
 * the right grid falls back on for names, before it fills either grid. Both actions set
 * modMain::Proceed once done, but saving closes the window while deleting reloads it.
 */
#include "desk/paysettings/ui/frmESaleAdd.h"

#include "desk/paysettings/ui/controls.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::Grid;

namespace {

// Tick column of both grids. Grid columns and rows count from 1 for data, with 0 as the header.
constexpr int kTickCol = 1;

} // namespace

frmESaleAdd::frmESaleAdd(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmESaleAdd"));
    setWindowTitle(QStringLiteral("수당설정관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    fpSpread1 = new Grid(panel);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("수당설정 일자 목록"));
    fpSpread2 = new Grid(panel);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("수당구분 목록"));
    dtInsdate = platform::ui::newDateBox(panel, QStringLiteral("dtInsdate"));
    auto *label = platform::ui::captionFor(dtInsdate, QStringLiteral("설정일자"), panel);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);

    auto *panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(fpSpread1, 0, 0, 2, 1);
    panelLayout->addWidget(fpSpread2, 0, 1, 1, 2);
    panelLayout->addWidget(label, 1, 1);
    panelLayout->addWidget(dtInsdate, 1, 2);
    panelLayout->setColumnStretch(0, 1);

    cmdDelete = payui::button(this, "cmdDelete", QStringLiteral("삭제(&D)"));
    cmdSaveAs = payui::button(this, "cmdSaveAs", QStringLiteral("설정(&S)"));
    cmdExit = payui::button(this, "cmdExit", QStringLiteral("닫기(&X)"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    connect(cmdDelete, &QPushButton::clicked, this, &frmESaleAdd::cmdDelete_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmESaleAdd::SetData);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { listChosen(row); });
    // Enter goes by the grid's active row, while a double click uses the row it landed on. Both
    // end in listChosen(), which checks the range.
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int) { listChosen(fpSpread1->activeRow()); });
    connect(fpSpread2, &Grid::clickedAt, this, [this](int, int row) { toggle(row); });
    connect(fpSpread2, &Grid::enterPressed, this, [this](int, int row) { toggle(row); });

    // The entries start at column 0, so the second one is the tick column, given no width in this
    // grid. In fpSpread2 the zero-width column 3 carries the allowance code that SetData() reads
    // back.
    modSpread::InitListGrid(fpSpread1, {{" ", 3, Qt::AlignCenter}, {"구분", 0, Qt::AlignCenter},
                                        {"설정일자", 12.5, Qt::AlignCenter}, {"", 0, Qt::AlignLeft}});
    modSpread::InitListGrid(fpSpread2, {{" ", 3, Qt::AlignCenter}, {"CK", 4, Qt::AlignCenter},
                                        {"수당구분", 11, Qt::AlignLeft}, {"", 0, Qt::AlignCenter}});
    fpSpread1->setMinimumWidth(150);
    fpSpread2->setMinimumSize(190, 200);
    platform::ui::installInputBehaviour(this);
    const QDate today = QDate::currentDate();
    // Proposes the first day of the current month: opened on 17 May, the box shows 1 May.
    dtInsdate->setDate(QDate(today.year(), today.month(), 1));
    modError::Trap([this] {
        // Must come before GetOption(), which builds its rows from m_kinds.
        m_kinds = modBonus::offeredKinds();
        GetOption();
        GetData();
    });
    setFixedSize(sizeHint());
}

void frmESaleAdd::GetOption()
{
    // Going through zero rows discards the old cells, so ticks and saved names from an earlier
    // choice do not linger.
    fpSpread2->setMaxRows(0);
    fpSpread2->setMaxRows(modBonus::SlotCount);
    for (int row = 1; row <= modBonus::SlotCount; ++row) {
        fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
        // Slots beyond the offered kinds stay blank and get no check cell. The other methods test
        // the cell type to recognise such rows.
        if (row > int(m_kinds.size()))
            continue;
        // Row n shows kind n-1, and the same row number is the slot in the saved catalogue, so
        // rows must not be sorted or skipped.
        const modBonus::Kind &kind = m_kinds[std::size_t(row - 1)];
        fpSpread2->setCellType(kTickCol, row, CellType::Check);
        fpSpread2->setChecked(kTickCol, row, false);
        fpSpread2->setText(2, row, kind.name);
        fpSpread2->setAlignment(2, row, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread2->setText(3, row, kind.code);
    }
}

void frmESaleAdd::GetData()
{
    const auto dates = modBonus::catalogueDates();
    fpSpread1->setMaxRows(int(dates.size()));
    for (int row = 1; row <= int(dates.size()); ++row) {
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        fpSpread1->setCellType(kTickCol, row, CellType::Check);
        fpSpread1->setText(2, row, dates[std::size_t(row - 1)]);
    }
}

void frmESaleAdd::listChosen(int row)
{
    // Deleting stays off unless a listed date is chosen. The header row or a row past the end, as
    // with an empty list, returns with the button disabled.
    cmdDelete->setEnabled(false);
    if (row <= 0 || row > fpSpread1->maxRows())
        return;
    GetPayData(fpSpread1->text(2, row));
}

void frmESaleAdd::GetPayData(const QString &date)
{
    modError::Trap([&] {
        if (const auto set = modBonus::catalogueOn(date)) {
            for (int row = 1; row <= modBonus::SlotCount; ++row) {
                // An empty name marks a slot that was not part of the saved catalogue, so the name
                // alone decides the tick.
                const QString saved = set->names[std::size_t(row - 1)];
                if (fpSpread2->cellType(kTickCol, row) == CellType::Check)
                    fpSpread2->setChecked(kTickCol, row, !saved.isEmpty());
                // The name as saved wins over the current one. For an unsaved slot the current
                // kind's name is put back, since the row may still show a name from the date
                // chosen before.
                if (!saved.isEmpty())
                    fpSpread2->setText(2, row, saved);
                else if (row <= int(m_kinds.size()))
                    fpSpread2->setText(2, row, m_kinds[std::size_t(row - 1)].name);
            }
        }
        // Saving and deleting read this box, so it has to follow the chosen date.
        dtInsdate->setDate(modError::ParseDate(date));
    });
    cmdDelete->setEnabled(true);
}

void frmESaleAdd::toggle(int row)
{
    // Ignores the header, rows outside the grid and blank slots, which have no check cell to flip.
    if (row <= 0 || row > fpSpread2->maxRows() || fpSpread2->cellType(kTickCol, row) != CellType::Check)
        return;
    fpSpread2->setChecked(kTickCol, row, !fpSpread2->isChecked(kTickCol, row));
}

void frmESaleAdd::SetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate}))
        return;
    // Indexed by slot, with unticked slots left empty. Ticking rows 1 and 3 fills indexes 0 and 2
    // and leaves index 1 empty, which GetPayData() later reads as not chosen.
    std::array<QString, modBonus::SlotCount> codes, names;
    for (int row = 1; row <= modBonus::SlotCount; ++row) {
        if (fpSpread2->cellType(kTickCol, row) == CellType::Check && fpSpread2->isChecked(kTickCol, row)) {
            codes[std::size_t(row - 1)] = fpSpread2->text(3, row);
            names[std::size_t(row - 1)] = fpSpread2->text(2, row);
        }
    }
    // With nothing ticked the method ends here, so an empty catalogue is never saved.
    if (modTransper_Att::CountCheckedRows(fpSpread2, kTickCol, fpSpread2, windowTitle()) == 0)
        return;
    const QString date = modError::DateText(dtInsdate->date());
    modError::Trap([&] {
        // The wording depends on the year of the date, not the exact day: a year that already has
        // a catalogue is asked about as a change, otherwise as an addition that requires
        // allowances to be registered again.
        const QString question =
            modBonus::yearHasCatalogue(date)
                ? date + QStringLiteral(" 일자로 수당설정을 수정 하시겠습니까? ")
                : QStringLiteral("수당설정은 1년에 1회 설정 할 수 있습니다. \r\n설정이 추가 될 경우 수당을 다시 "
                                 "등록하셔야 합니다. \r\n\r\n선택한 수당을 ")
                      + date + QStringLiteral(" 일자로 추가 설정 하시겠습니까? ");
        if (!modError::AskYesNo(question, 1))
            return;
        modBonus::saveCatalogue(date, codes, names, modMain::CompCode);
        // Reached after saveCatalogue() has returned. If it throws, the flag stays unchanged and
        // the window stays open with the ticks intact.
        modMain::Proceed = true;
        close();
    });
}

void frmESaleAdd::cmdDelete_Click()
{
    if (!platform::ui::readDateBoxes({dtInsdate}))
        return;
    if (!modError::AskYesNo(QStringLiteral("수당설정을 삭제 할 경우, \r\n설정한 사원의 수당이 적용되지 않습니다. "
                                           "선택한 수당을 삭제 하시겠습니까? "),
                            1))
        return;
    modError::Trap([this] {
        modBonus::deleteCatalogueYear(modError::DateText(dtInsdate->date()));
        modMain::Proceed = true;
        // The window stays open after a delete, so the right grid goes back to unticked current
        // kinds and the date list is read again without the deleted entry.
        GetOption();
        GetData();
    });
}
