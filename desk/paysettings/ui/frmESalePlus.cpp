/*
 * Lists employees with the eight allowance amounts of one set date and writes amounts, typed once,
 * to the ticked employees. GetOption turns the date picked in cmbSearch1 into m_catalogue, which
 * names the slots in both grids and without which saving and deleting do nothing. A search goes
 * through cmdOK_Click, which reloads the catalogue if the date has changed and then has GetData
 * refill the employee grid. Double-clicking an employee copies that row's amounts into the
 * allowance grid. SetInsData and SetDelData take the ticked rows and the loaded catalogue, and
 * reload the list once the change succeeds.
 */
#include "desk/paysettings/ui/frmESalePlus.h"

#include "desk/paysettings/ui/controls.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/paysettings/ui/frmESaleAdd.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::CodeCombo;
using platform::ui::Grid;

// The pointer does not own the window. As a QPointer it turns null when the dialog is destroyed,
// so openWindow never returns a dangling address.
QPointer<frmESalePlus> frmESalePlus::s_open;

namespace {

constexpr int kESalePlusTickCol = 1;
constexpr int kFirstSlotCol = 6;   // column 5 is the set date, 6 to 13 the eight slots
const QColor kESalePlusTicked(240, 240, 240);

// An allowance amount: whole won of at most twelve digits, named by its slot in messages.
platform::ui::InputKind allowanceKind(const QString &slotName)
{
    // A slot without a name, and the column-wide default set in the constructor, fall back to the
    // general label, so a message never starts with an empty name.
    const QString label = slotName.trimmed().isEmpty() ? QStringLiteral("수당금액") : slotName.trimmed();
    return platform::ui::numberKind(platform::input::amountDigitsRule(label, 12), 12);
}

} // namespace

frmESalePlus *frmESalePlus::openWindow() { return s_open.data(); }

void frmESalePlus::showShared(QWidget *parent, bool modal)
{
    // An open window wins over the modal argument: it is brought forward as it is, and the call
    // returns at once even if modal was asked for.
    if (s_open) {
        s_open->raise();
        s_open->activateWindow();
        return;
    }
    auto *window = new frmESalePlus(parent);
    // The dialog deletes itself on closing, and exec() honours this as well, so window must not be
    // touched after either branch below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (modal)
        window->exec();
    else
        window->show();
}

frmESalePlus::frmESalePlus(QWidget *parent)
    : QDialog(parent)
{
    // Registered here rather than in showShared, so a window constructed directly is found by
    // openWindow too.
    s_open = this;
    setObjectName(QStringLiteral("frmESalePlus"));
    setWindowTitle(QStringLiteral("수당설정관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원 목록"));
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("수당 금액"));
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdDelete = payui::button(this, "cmdDelete", QStringLiteral("삭제(&D)"));
    cmdSave = payui::button(this, "cmdSave", QStringLiteral("설정(&S)"));
    cmdExt = payui::button(this, "cmdExt", QStringLiteral("닫기(&X)"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch(1);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);
    auto *right = new QVBoxLayout;
    right->addWidget(buildSearch());
    right->addWidget(fpSpread2, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(right);

    connect(cmdDelete, &QPushButton::clicked, this, &frmESalePlus::SetDelData);
    connect(cmdSave, &QPushButton::clicked, this, &frmESalePlus::SetInsData);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);
    // Return in a dialog presses its default button. The search button gives up that role while
    // the grids are in use and gets it back when the name box takes the focus or a reload ends.
    connect(fpSpread1, &Grid::clickedAt, this, [this] { cmdOK->setDefault(false); });
    platform::ui::installTickColumn(fpSpread1, chkAll, {.column = kESalePlusTickCol, .clickColumns = {kESalePlusTickCol}});
    // A double click picks the employee and loads the amounts in one step. The guard drops the
    // header row 0 and anything below the last employee, because GetPayData reads the row it is
    // given without checking it.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row <= 0 || row > fpSpread1->maxRows())
            return;
        platform::ui::setTicked(fpSpread1, row, true, kESalePlusTickCol);
        platform::ui::showAllTicked(fpSpread1, chkAll, kESalePlusTickCol);
        GetPayData(row);
    });
    connect(fpSpread1, &Grid::gotFocus, this, [this] { cmdOK->setDefault(false); });
    connect(fpSpread2, &Grid::gotFocus, this, [this] { cmdOK->setDefault(false); });
    // Return walks down the amounts and goes from the last slot to the save button. Down is taken
    // over on the last row alone, so with eight slots Down on row 3 is left to the grid while on
    // row 8 it moves to cmdSave.
    connect(fpSpread2, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        const int row = fpSpread2->activeRow();
        if (key == Qt::Key_Delete && fpSpread2->activeCol() == 1) {
            fpSpread2->setText(1, row, QString());
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Down && row >= modBonus::SlotCount)) {
            fpSpread2->consumeKey();
            if (row >= modBonus::SlotCount)
                cmdSave->setFocus();
            else
                fpSpread2->setActiveCell(1, row + 1);
        }
    });

    // The allowance grid: eight slots, the amount typed in column 1.
    fpSpread2->setSelBackColor(kESalePlusTicked);
    // Column 0 carries the slot name, 1 the amount, 2 the unit and 3 the allowance code, which is
    // kept at width 0.
    fpSpread2->setMaxCols(3);
    fpSpread2->setMaxRows(modBonus::SlotCount);
    fpSpread2->setColWidth(0, 12);
    fpSpread2->setColWidth(1, 10);
    fpSpread2->setColWidth(2, 4);
    fpSpread2->setColWidth(3, 0);
    fpSpread2->setColLocked(2, true);
    fpSpread2->setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Default for the whole column; GetOption replaces it row by row with a kind that carries the
    // slot's own name.
    fpSpread2->setColInputKind(1, allowanceKind(QString()));
    fpSpread2->setColAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    for (int row = 1; row <= modBonus::SlotCount; ++row)
        fpSpread2->setRowHeight(row, 13);
    fpSpread2->setRowHeight(0, 0);
    fpSpread2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpread2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpread1->setMinimumSize(560, 420);
    fpSpread2->setMinimumHeight(190);

    platform::ui::installInputBehaviour(this);
    // The order matters: GetOption needs the date that fillDates selects, and it writes the
    // headings only once setUpGrid has given the grid its 13 columns. No employees are read here;
    // the list stays empty until a search.
    modError::Trap([this] {
        fillDates();
        modCdLt::FillCodeCombo(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        modCdLt::FillCodeCombo(cmbSearch4, QStringLiteral("E04"), modCdLt::CodeOrder::Code,  1);
        setUpGrid();
        GetOption(cmbSearch1->currentText());
    });
    setFixedSize(sizeHint());
}

frmESalePlus::~frmESalePlus()
{
    // The test keeps a window that is going away from clearing the entry of another one that
    // registered after it.
    if (s_open == this)
        s_open = nullptr;
}

QWidget *frmESalePlus::buildSearch()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    cmbSearch1 = new QComboBox(frame);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = payui::codeCombo(frame, "cmbSearch2");
    cmbSearch3 = payui::codeCombo(frame, "cmbSearch3");
    cmbSearch4 = payui::codeCombo(frame, "cmbSearch4");
    txtSearch1 = new QLineEdit(frame);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);
    cmdOK = payui::button(frame, "cmdOK", QStringLiteral("검색"));
    cmdSaveAs = payui::button(frame, "cmdSaveAs", QStringLiteral("수당목록설정(&A)"));
    connect(cmdOK, &QPushButton::clicked, this, &frmESalePlus::cmdOK_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmESalePlus::cmdSaveAs_Click);
    // Return in the name box searches only while cmdOK is the default button, a role GetData takes
    // away during a reload.
    connect(txtSearch1, &QLineEdit::returnPressed, this, [this] {
        if (cmdOK->isDefault())
            cmdOK->click();
    });
    // The signal comes from the whole application, hence the comparison with txtSearch1. Passing
    // this as context ends the connection with the dialog, so the handler cannot run on a
    // destroyed window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == txtSearch1)
            cmdOK->setDefault(true);
    });

    auto *grid = new QGridLayout(frame);
    payui::formRow(grid, frame, 0, QStringLiteral("설정일자:"), cmbSearch1);
    payui::formRow(grid, frame, 1, QStringLiteral("부서구분:"), cmbSearch2);
    payui::formRow(grid, frame, 2, QStringLiteral("사원구분:"), cmbSearch3);
    payui::formRow(grid, frame, 3, QStringLiteral("급여구분:"), cmbSearch4);
    payui::formRow(grid, frame, 4, QStringLiteral("사원이름:"), txtSearch1);
    grid->addWidget(cmdSaveAs, 5, 1);
    grid->addWidget(cmdOK, 5, 2);
    frame->setFixedWidth(260);
    return frame;
}

// Refills the set dates and selects the first one, whatever was shown before. Callers therefore
// read cmbSearch1 after this call, not before it.
void frmESalePlus::fillDates()
{
    const auto dates = modBonus::distinctCatalogueDates();
    if (dates.empty())
        return;
    cmbSearch1->clear();
    for (const QString &date : dates)
        cmbSearch1->addItem(date);
    cmbSearch1->setCurrentIndex(0);
}

void frmESalePlus::setUpGrid()
{
    std::vector<modSpread::ListColumn> columns = {
        {" ", 3, Qt::AlignCenter}, {"CK", 3, Qt::AlignCenter}, {"사원번호", 9, Qt::AlignCenter},
        {"부서구분", 13, Qt::AlignLeft | Qt::AlignVCenter}, {"사원이름", 9, Qt::AlignLeft | Qt::AlignVCenter}};
    // Five columns, 0 to 4, are described here. The grid is widened to 13 afterwards, and the date
    // and slot columns stay at width 0 until GetOption finds a catalogue that uses them.
    modSpread::InitListGrid(fpSpread1, columns);
    fpSpread1->setMaxCols(13);
    fpSpread1->setColType(kESalePlusTickCol, CellType::Check);
    for (int col = 5; col <= 13; ++col)
        fpSpread1->setColWidth(col, 0);
}

void frmESalePlus::GetOption(const QString &date)
{
    // Cleared before anything is looked up, so an empty date, a date without a catalogue or a
    // failed lookup leaves insdate empty, and SetInsData and SetDelData then refuse to work.
    m_catalogue = {};
    if (date.isEmpty())
        return;
    if (const auto set = modBonus::catalogueOn(date))
        m_catalogue = *set;
    const bool loaded = !m_catalogue.insdate.isEmpty();
    if (fpSpread1->maxCols() >= 13) {
        fpSpread1->setText(5, 0, loaded ? QStringLiteral("설정일자") : QString());
        fpSpread1->setColWidth(5, loaded ? 10 : 0);
        // Slot index k belongs to column 6 + k, so the third slot (k = 2) is column 8. A slot
        // without a name gets width 0, though GetData still fills its cells.
        for (int k = 0; k < modBonus::SlotCount; ++k) {
            const QString name = m_catalogue.names[std::size_t(k)];
            fpSpread1->setText(kFirstSlotCol + k, 0, name);
            fpSpread1->setColWidth(kFirstSlotCol + k, name.isEmpty() ? 0 : 8);
        }
    }
    // Here the same slots are rows counted from 1, so row 3 takes index 2 of the catalogue.
    for (int row = 1; row <= modBonus::SlotCount; ++row) {
        const QString name = m_catalogue.names[std::size_t(row - 1)];
        const QString code = m_catalogue.codes[std::size_t(row - 1)];
        // The added space means the header of an unnamed slot is not empty; SetInsData trims the
        // text before it tests for that.
        fpSpread2->setText(0, row, name + QLatin1Char(' '));
        fpSpread2->setText(2, row, code.isEmpty() ? QString() : QStringLiteral("원"));
        fpSpread2->setText(3, row, code);
        fpSpread2->setInputKind(1, row, allowanceKind(name));
    }
}

void frmESalePlus::GetData()
{
    cmdOK->setDefault(false);
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        const QString date = cmbSearch1->currentText();
        // This return leaves just the lambda, so redrawing, the ticks and the default button below
        // are still put right. Without a date the list ends up empty.
        if (date.isEmpty())
            return;
        modSaleSet::Filter f;
        // Entry 0 means no restriction: the filter field then keeps its initial value. The two
        // lists below work the same way.
        if (cmbSearch2->currentIndex() > 0)
            f.staff = modError::GetComboCode(cmbSearch2);
        if (cmbSearch3->currentIndex() > 0)
            f.service = modError::GetComboCode(cmbSearch3);
        if (cmbSearch4->currentIndex() > 0)
            f.paytype = modError::GetComboCode(cmbSearch4);
        f.name = txtSearch1->text().trimmed();
        const auto lines = modBonus::employeeLines(f, date);
        fpSpread1->setMaxRows(int(lines.size()));
        // Grid rows count from 1 and lines from 0, row 0 being the header.
        for (int row = 1; row <= int(lines.size()); ++row) {
            const modBonus::Line &l = lines[std::size_t(row - 1)];
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            fpSpread1->setCellType(kESalePlusTickCol, row, CellType::Check);
            fpSpread1->setChecked(kESalePlusTickCol, row, false);
            fpSpread1->setText(2, row, l.empid);
            fpSpread1->setText(3, row, l.staffName);
            fpSpread1->setAlignment(3, row, Qt::AlignLeft | Qt::AlignVCenter);
            fpSpread1->setText(4, row, l.name);
            fpSpread1->setAlignment(4, row, Qt::AlignLeft | Qt::AlignVCenter);
            fpSpread1->setText(5, row, l.bonDate);
            for (int k = 0; k < modBonus::SlotCount; ++k) {
                // Hidden slots are filled as well, so GetPayData can read all eight columns
                // whatever their width.
                fpSpread1->setText(kFirstSlotCol + k, row, modUtil::GroupedNumber(l.amounts[std::size_t(k)], true));
                fpSpread1->setAlignment(kFirstSlotCol + k, row, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    });
    fpSpread1->setRedraw(true);
    // Every reload, a save's and a delete's too, clears the ticks.
    chkAll->setChecked(false);
    cmdOK->setDefault(true);
}

// Reads the amounts back from the cells of the employee grid, not from the database, and
// overwrites all that was typed. Column 9 (k = 3), for example, goes to allowance row 4. The row
// must be an existing employee row.
void frmESalePlus::GetPayData(int row)
{
    for (int k = 0; k < modBonus::SlotCount; ++k)
        fpSpread2->setText(1, k + 1,
                           modUtil::GroupedNumber(qint64(modUtil::RoundToDecimals(fpSpread1->text(kFirstSlotCol + k, row), 0)),
                                                  true));
}

// Collects employee numbers from column 2 in list order; a ticked check cell reads as the text
// "1". Saving and deleting both call it after the confirmation, so the ticks standing at that
// moment count.
std::vector<QString> frmESalePlus::tickedEmployees() const
{
    std::vector<QString> empids;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row)
        if (fpSpread1->text(kESalePlusTickCol, row) == QLatin1String("1"))
            empids.push_back(fpSpread1->text(2, row));
    return empids;
}

void frmESalePlus::cmdOK_Click()
{
    cmdOK->setDefault(false);
    // A copy, not a reference, because GetOption replaces m_catalogue and the old codes are needed
    // for the comparison further down.
    const auto shownSlots = m_catalogue.codes;
    // No set date exists yet, so the catalogue dialog is offered first. If the list is still empty
    // afterwards, GetData shows no employees.
    if (cmbSearch1->currentText().isEmpty()) {
        frmESaleAdd dialog(modMain::MainForm ? modMain::MainForm : this);
        dialog.exec();
        modError::Trap([this] { fillDates(); });
    }
    const QString shown = cmbSearch1->currentText();
    // The catalogue is read again only for a date other than the last one searched. m_lastSearched
    // starts out empty, so the first search with a date loads it.
    if (shown != m_lastSearched) {
        modError::Trap([&] { GetOption(shown); });
        m_lastSearched = shown;
    }
    // The amounts typed stay for the employees of the new list, unless their slots now stand
    // for other allowances.
    if (m_catalogue.codes != shownSlots) {
        for (int row = 1; row <= modBonus::SlotCount; ++row)
            fpSpread2->setText(1, row, QString());
    }
    GetData();
}

void frmESalePlus::cmdSaveAs_Click()
{
    // modMain::Proceed is a shared flag that carries the dialog's outcome: it is lowered first, so
    // finding it raised afterwards means it was set while the dialog was open.
    modMain::Proceed = false;
    {
        // The inner block destroys the dialog before the dates are read again.
        frmESaleAdd dialog(modMain::MainForm ? modMain::MainForm : this);
        dialog.exec();
    }
    modError::Trap([this] {
        fillDates();
        if (modMain::Proceed) {
            // The employee rows were filled under the previous catalogue and may no longer match
            // the new headings, so they are dropped until the next search.
            fpSpread1->setMaxRows(0);
            chkAll->setChecked(false);
            GetOption(cmbSearch1->currentText());
            m_lastSearched = cmbSearch1->currentText();
        }
    });
    // Raised again whatever the outcome, so a cancelled dialog does not leave the shared flag
    // lowered.
    modMain::Proceed = true;
}

void frmESalePlus::SetInsData()
{
    if (m_catalogue.insdate.isEmpty())
        return;
    // An amount still being typed has to reach its cell first, or the loop below would read the
    // old value.
    if (!fpSpread2->commitEdit())
        return;
    std::array<qint64, modBonus::SlotCount> amounts{};
    for (int row = 1; row <= modBonus::SlotCount; ++row) {
        // Text left in a slot without a name is wiped, so it is not saved under an allowance that
        // does not exist.
        if (fpSpread2->text(0, row).trimmed().isEmpty())
            fpSpread2->setText(1, row, QString());
        // One refused amount ends the save before anything is written, so the eight values go in
        // together or not at all.
        const auto amount = fpSpread2->take(1, row);
        if (!amount)
            return;
        amounts[std::size_t(row - 1)] = *amount;
    }
    if (modTransper_Att::CountCheckedRows(fpSpread1, kESalePlusTickCol, fpSpread1, windowTitle()) < 1)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 사원의 수당설정 등록 하시겠습니까? "), 1))
        return;
    // The reload clears the ticks, so it runs only after success; after a failure the selection is
    // still there for another try.
    if (modError::Trap([&] { modBonus::saveAllowances(tickedEmployees(), m_catalogue, amounts); }))
        GetData();
}

// Follows the steps of SetInsData without reading amounts: what is typed in the allowance grid
// plays no part. The date comes from the loaded catalogue, not from the text in cmbSearch1.
void frmESalePlus::SetDelData()
{
    if (m_catalogue.insdate.isEmpty())
        return;
    if (modTransper_Att::CountCheckedRows(fpSpread1, kESalePlusTickCol, fpSpread1, windowTitle()) <= 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 사원의 수당설정을 삭제 하시겠습니까? "), 1))
        return;
    if (modError::Trap([&] { modBonus::deleteAllowances(tickedEmployees(), m_catalogue.insdate); }))
        GetData();
}
