/*
 * Lists the registered terminals in a grid and lets one be edited beside it. GetData() fills the
 * rows, selectRow() copies one row into the input boxes and remembers it in m_row, and save(),
 * remove() and writeNumber() then act on those boxes. Changes go through modTerminalRegister,
 * while writeNumber() talks to the connected terminal instead. Each action first asks for
 * confirmation, and m_row returns to 0 whenever the list is reloaded.
 */
#include "desk/terminals/ui/frmLDeviceManager.h"

#include "core/menu_rights.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "terminals/modDevice_30_1.h"
#include "terminals/modTerminalRegister.h"
#include "desk/terminals/ui/terminalLink.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString kCaption = QStringLiteral("인증장비관리");
// Grid columns count from 1 because entry 0 of listColumns() describes the narrow leading column.
// The order must match that list. ColKind has width 0: it carries the kind as a number behind the
// readable name in ColKindName, and selectRow() and save() read it back from there.
enum Column { ColCode = 1, ColTerminalName, ColKindName, ColKind };

const std::vector<modSpread::ListColumn> &listColumns()
{
    static const std::vector<modSpread::ListColumn> columns = {{" ", 3, {}},
                                                               {"장비코드", 10, Qt::AlignCenter},
                                                               {"장비이름", 15, Qt::AlignLeft | Qt::AlignVCenter},
                                                               {"장비구분", 10.2, Qt::AlignCenter},
                                                               {"", 0, Qt::AlignCenter}};
    return columns;
}

} // namespace

// The widgets must exist before GetData(), which disables two of the buttons and fills the grid.
// Loading inside Trap matches the reload in remove().
frmLDeviceManager::frmLDeviceManager(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLDeviceManager"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([this] { GetData(); });
}

void frmLDeviceManager::buildUi()
{
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    modSpread::InitListGrid(fpSpread1, listColumns());
    fpSpread1->setMinimumWidth(300);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { selectRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { selectRow(row); });

    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(10);
    // The code can't be typed; selectRow() fills it and remove() clears it. An empty box therefore
    // means that no terminal has been chosen, which is what save(), remove() and writeNumber()
    // test.
    txtSearch1->setReadOnly(true);
    txtSearch1->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFE0; }"));
    txtSearch2 = new QLineEdit(this);
    txtSearch2->setObjectName(QStringLiteral("txtSearch2"));
    txtSearch2->setMaxLength(30);
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The position in this box is used as the kind number: selectRow() sets the index from ColKind
    // and save() stores the index as the wanted kind. KindNames() must therefore list the names in
    // the order of their numbers, starting at 0.
    for (const QString &kind : modTerminalRegister::KindNames())
        cmbSearch1->addItem(kind);
    cmbSearch1->setCurrentIndex(0);

    auto *box = new QGroupBox(QStringLiteral("인증기록 단말기설정"), this);
    box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: #C00000; }"));
    auto *form = new QFormLayout(box);
    form->addRow(platform::ui::captionFor(txtSearch1, QStringLiteral("장비코드:"), this), txtSearch1);
    form->addRow(platform::ui::captionFor(txtSearch2, QStringLiteral("장비이름:"), this), txtSearch2);
    form->addRow(platform::ui::captionFor(cmbSearch1, QStringLiteral("인증구분:"), this), cmbSearch1);

    auto *notes = new QLabel(QStringLiteral("▣ 식수장비는 설정된 장비에서 근태 또는 식수로 구분 됩니다.\n"
                                            "인증관리에서 식수 및 근태로 구분됩니다."),
                             this);
    notes->setStyleSheet(QStringLiteral("color: blue;"));

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdDevice = button("cmdDevice", QStringLiteral("장비설정(&D)"));
    cmdCancel = button("cmdCancel", QStringLiteral("삭제(&C)"));
    cmdSave = button("cmdSave", QStringLiteral("수정(&A)"));
    cmdExt = button("cmdExt", QStringLiteral("닫기(&X)"));
    connect(cmdDevice, &QPushButton::clicked, this, [this] { writeNumber(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdDevice, cmdCancel, cmdSave, cmdExt})
        buttons->addWidget(b);

    auto *right = new QVBoxLayout;
    right->addWidget(box);
    right->addWidget(notes);
    right->addStretch();
    right->addLayout(buttons);
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(fpSpread1, 1);
    outer->addLayout(right);
    resize(660, 320);
}

void frmLDeviceManager::GetData()
{
    // Row numbers may shift with a reload, so the remembered row is dropped together with the two
    // buttons that need a selection. The input boxes are left alone here; remove() empties them
    // itself.
    m_row = 0;
    cmdCancel->setEnabled(false);
    cmdDevice->setEnabled(false);
    // Reading comes before redrawing is switched off, so if it throws, the grid still shows its
    // old rows and goes on painting.
    const auto terminals = modTerminalRegister::ListTerminals();
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(int(terminals.size()));
    int row = 0;
    for (const auto &t : terminals) {
        // Rows count from 1, so the first terminal lands in row 1; row 0 is the header, whose
        // height the rows copy.
        ++row;
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        fpSpread1->setText(ColCode, row, t.code);
        fpSpread1->setText(ColTerminalName, row, t.name);
        fpSpread1->setText(ColKindName, row, modTerminalRegister::KindName(t.kind));
        fpSpread1->setText(ColKind, row, QString::number(t.kind));
        modSpread::AlignListRow(fpSpread1, row, listColumns());
    }
    fpSpread1->setRedraw(true);
}

// The wanted kind comes first and the current one second; swapping them would still compile.
bool frmLDeviceManager::GetLenCheck(int wanted, int current) { return modTerminalRegister::MayTakeKind(wanted, current); }

void frmLDeviceManager::selectRow(int row)
{
    // Row 0 is the header and holds no terminal, so it is turned away along with numbers past the
    // last row.
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    txtSearch1->setText(fpSpread1->text(ColCode, row));
    txtSearch2->setText(fpSpread1->text(ColTerminalName, row));
    cmbSearch1->setCurrentIndex(fpSpread1->text(ColKind, row).toInt());
    m_row = row;
    cmdCancel->setEnabled(true);
    cmdDevice->setEnabled(true);
}

void frmLDeviceManager::notice(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, kCaption);
}

// Checks the boxes, asks whether the kind may be taken, confirms, and then updates the register.
// Trap's result is kept apart from the flag set inside it: a failed call ends the save quietly
// here, while a completed call that answered false shows the message that the kind is full.
void frmLDeviceManager::save()
{
    if (!modUtil::CheckRequiredText(txtSearch1, QStringLiteral("장비코드"))
        || !modUtil::CheckRequiredText(txtSearch2, QStringLiteral("장비이름")))
        return;
    const int current = m_row > 0 ? int(modUtil::RoundToDecimals(fpSpread1->text(ColKind, m_row), 0)) : 0;
    const int wanted = cmbSearch1->currentIndex();
    const QString kindText = cmbSearch1->currentText();
    bool allowed = false;
    if (!modError::Trap([&] { allowed = GetLenCheck(wanted, current); }))
        return;
    if (!allowed) {
        notice(modTerminalRegister::KindFullText(kindText));
        return;
    }
    if (!modError::AskYesNo(txtSearch2->text() + QStringLiteral(" 장비를 ") + kindText
                            + QStringLiteral(" 장비로 수정 하시겠습니까? "),
                            2))
        return;
    const QString code = txtSearch1->text();
    bool updated = false;
    if (!modError::Trap([&] { updated = modTerminalRegister::UpdateTerminal(code, txtSearch2->text(), wanted); }))
        return;
    // The update can still refuse after the earlier check passed, and it is reported in the same
    // words. The grid keeps its old values then.
    if (!updated) {
        notice(modTerminalRegister::KindFullText(kindText));
        return;
    }
    // The row is changed in place, which keeps the selection that a reload would drop. ColKind has
    // to follow too, since the next save reads the current kind from it: after a change from 0 to
    // 1, that save must pass 1 as current.
    if (m_row > 0) {
        fpSpread1->setText(ColTerminalName, m_row, txtSearch2->text());
        fpSpread1->setText(ColKindName, m_row, kindText);
        fpSpread1->setText(ColKind, m_row, QString::number(wanted));
    }
}

void frmLDeviceManager::remove()
{
    const QString code = txtSearch1->text();
    if (code.isEmpty()) {
        notice(QStringLiteral("삭제 할 장비를 선택하지 않았습니다. 다시 확인 하십시오. "));
        return;
    }
    if (!modError::AskYesNo(txtSearch2->text() + QLatin1Char('[') + code + QStringLiteral("] 장비를 삭제 하시겠습니까? "), 2))
        return;
    // The boxes are cleared and the list reloaded only after the deletion returned. If it throws,
    // the boxes still show the terminal that was to be deleted.
    modError::Trap([&] {
        modTerminalRegister::DeleteTerminal(code);
        txtSearch1->clear();
        txtSearch2->clear();
        cmbSearch1->setCurrentIndex(0);
        GetData();
    });
}

void frmLDeviceManager::writeNumber()
{
    const QString code = txtSearch1->text();
    // The button is enabled for any selected row, so the family is tested here; outside family 30
    // the click ends without a message.
    if (code.isEmpty() || desk::menus::terminalFamily(modMain::DeviceCode) != 30)
        return;
    if (!modError::AskYesNo(QStringLiteral("단말기 고유번호를 [") + code + QStringLiteral("]으로 설정 하시겠습니까? "), 2))
        return;
    const auto number = modTerminalRegister::ParseUnitNumber(code);
    if (!number) {
        notice(modTerminalRegister::UnitNumberRangeText);
        return;
    }
    if (!desk::terminals::OpenTerminalWithWarning())
        return;
    // The guard is created only after a successful open and stays in scope while the number is
    // written. Neither the register nor the grid is changed by this method.
    desk::terminals::TerminalLinkGuard link;
    if (modDevice_30_1::SetUnitId(std::int32_t(*number)))
        notice(QStringLiteral("단말기 고유번호가 정상적으로 설정 되었습니다. "));
}
