/*
 * Walks from category to group to code: a button in the category bar fills the group grid, a
 * chosen group fills the code grid, and a selected code fills the edit boxes. Choosing a category
 * or a group also drops the choices made below it. m_change decides what a save does: add a code
 * to m_groupCode, or change m_code. The name box reports program edits too, so the methods set the
 * chosen code first, then the boxes, and the mode last.
 */
#include "desk/codes/ui/frmCodeList.h"

#include "desk/codes/modCodeData.h"
#include "desk/codes/ui/catalogue.h"
#include "desk/codes/ui/listgrid.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {
const QString kCaption = QStringLiteral("기본코드 관리");
}

frmCodeList::frmCodeList(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodeList"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    // Index 0 is out of use and index 1 in use; selectCode and SetInsData depend on this order.
    cmbUse->addItems({QStringLiteral("사용 안함"), QStringLiteral("사용")});
    cmbUse->setCurrentIndex(1);
    setMode(false);
    modError::Trap([this] { loadCategoryBar(); });
}

void frmCodeList::buildGrids()
{
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    modSpread::InitListGrid(fpSpread2, {QStringLiteral(" "), QStringLiteral("코드번호"), QStringLiteral("대 분 류")},
                            {3, 8, 15.1}, 2);
    fpSpread2->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    connect(fpSpread2, &Grid::doubleClickedAt, this, [this](int, int row) { chooseGroup(row); });
    // A group is chosen by double-click or Enter; moving through this grid with the arrow keys
    // loads nothing, unlike in the code grid.
    connect(fpSpread2, &Grid::enterPressed, this, [this](int, int row) { chooseGroup(row); });

    fpSpread3 = new Grid(this);
    fpSpread3->setObjectName(QStringLiteral("fpSpread3"));
    // The last entry is column 6, with no heading and width 0: chooseGroup stores the fixed flag
    // there as 1 or 0, beside the word shown in column 3.
    modSpread::InitListGrid(fpSpread3,
                            {QStringLiteral(" "), QStringLiteral("코드번호"), QStringLiteral("소 분 류"),
                             QStringLiteral("구 분"), QStringLiteral("사 용"), QStringLiteral("약 어"), QString()},
                            {3, 9, 15, 6, 6, 6, 0}, 6);
    fpSpread3->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    connect(fpSpread3, &Grid::clickedAt, this, [this](int, int row) { selectCode(row); });
    desk::codes::chooseOnArrowKeys(fpSpread3, this, [this](int row) { selectCode(row); });
}

void frmCodeList::buildUi()
{
    fpSpread1 = desk::codes::registrationNote("fpSpread1", this);

    fpSpread4 = new QWidget(this);
    fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
    auto *bar = new QHBoxLayout(fpSpread4);
    bar->setContentsMargins(0, 0, 0, 0);
    // The stretch has to remain the last item of the bar; loadCategoryBar inserts the buttons
    // before it.
    bar->addStretch();

    buildGrids();

    txtCode1 = desk::codes::parentNameBox(this);
    txtCode2 = desk::codes::nameBox(this, [this] { onNameEdited(); });
    txtCode3 = new QLineEdit(this);
    txtCode3->setObjectName(QStringLiteral("txtCode3"));
    txtCode3->setMaxLength(20);
    // Characters "." to "z" only: no blank, no "-", no Korean.
    txtCode3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[.-z]*")), txtCode3));
    cmbUse = new QComboBox(this);
    cmbUse->setObjectName(QStringLiteral("cmbUse"));

    auto *form = new QFormLayout;
    QLabel *groupCaption = platform::ui::captionFor(txtCode1, QStringLiteral("대분류:"), this);
    QLabel *nameCaption = platform::ui::captionFor(txtCode2, QStringLiteral("소분류:"), this);
    groupCaption->setStyleSheet(QStringLiteral("color: red"));
    nameCaption->setStyleSheet(QStringLiteral("color: red"));
    form->addRow(groupCaption, txtCode1);
    form->addRow(nameCaption, txtCode2);
    form->addRow(platform::ui::captionFor(txtCode3, QStringLiteral("약어:"), this), txtCode3);
    form->addRow(platform::ui::captionFor(cmbUse, QStringLiteral("사용여부:"), this), cmbUse);

    SSPanel2 = desk::codes::notePanel(QStringLiteral("1. 구분 : 고정인 경우 사용않함, 변경불가\n2. 사용 : O , 사용않함: X"),
                                      "SSPanel2", this);

    cmdSave = new QPushButton(QStringLiteral("등록(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdSave->setAutoDefault(false);
    cmdExit->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { modError::Trap([this] { SetInsData(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SSPanel2, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);

    auto *grids = new QHBoxLayout;
    grids->addWidget(fpSpread2, 2);
    grids->addWidget(fpSpread3, 3);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(fpSpread1);
    outer->addWidget(fpSpread4);
    outer->addLayout(grids, 1);
    outer->addLayout(form);
    outer->addLayout(buttons);
    resize(720, 520);
}

void frmCodeList::loadCategoryBar()
{
    auto *bar = static_cast<QHBoxLayout *>(fpSpread4->layout());
    for (const auto &category : modCodeData::Categories(modMain::DbConn())) {
        auto *button = new QPushButton(category.name, fpSpread4);
        button->setObjectName(QStringLiteral("cmdCategory") + category.bod);
        // chooseCategory reads the category back from this property, so the caption is free to
        // show the name.
        button->setProperty("category", category.bod);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { chooseCategory(button); });
        // count() includes the stretch: the first button goes in at 0 (count 1), the second at 1
        // (count 2), so the buttons stand at the left in the order they were read.
        bar->insertWidget(bar->count() - 1, button);
    }
}

// The flag and the caption change together here, so the button tells what SetInsData will do.
void frmCodeList::setMode(bool change)
{
    m_change = change;
    cmdSave->setText(change ? QStringLiteral("수정(&A)") : QStringLiteral("등록(&S)"));
}

void frmCodeList::chooseCategory(QPushButton *button)
{
    // Disabling a button that has the focus makes Qt pass the focus to another widget, so the
    // group grid takes it first.
    fpSpread2->setFocus();
    // The chosen category's button stays pressed (disabled) until another is chosen.
    for (auto *other : fpSpread4->findChildren<QPushButton *>())
        other->setEnabled(other != button);
    modError::Trap([this, button] { GetData(button->property("category").toString()); });
}

void frmCodeList::GetData(const QString &category)
{
    // The chosen group and code are forgotten before the query, so a load that fails leaves no old
    // choice behind. m_code is emptied before txtCode2, so the clear finds no code and
    // onNameEdited picks add mode.
    m_groupCode.clear();
    m_groupRow = 0;
    m_code.clear();
    m_oldName.clear();
    m_codeRow = 0;
    txtCode1->clear();
    txtCode2->clear();
    txtCode3->clear();
    cmbUse->setCurrentIndex(1);
    fpSpread3->setMaxRows(0);
    fpSpread2->setMaxRows(0);
    for (const auto &group : modCodeData::Groups(modMain::DbConn(), category)) {
        const int row = desk::codes::appendRow(fpSpread2);
        fpSpread2->setText(1, row, group.code);
        fpSpread2->setText(2, row, group.name);
    }
    // Clearing a box that is already empty sends no signal, so the mode is set here in any case.
    setMode(false);
}

// Also runs after an add, when it rereads the codes and empties the boxes for the next one.
void frmCodeList::chooseGroup(int row)
{
    if (row < 1 || row > fpSpread2->maxRows())
        return;
    modError::Trap([this, row] {
        m_groupRow = row;
        m_groupCode = fpSpread2->text(1, row);
        m_code.clear();
        m_codeRow = 0;
        fpSpread3->setMaxRows(0);
        // Redraw is held back while the rows are filled, so the grid is not repainted for each
        // cell.
        fpSpread3->setRedraw(false);
        for (const auto &code : modCodeData::Codes(modMain::DbConn(), m_groupCode)) {
            const int r = desk::codes::appendRow(fpSpread3);
            fpSpread3->setText(1, r, code.code);
            fpSpread3->setText(2, r, code.name);
            fpSpread3->setText(3, r, code.fixed ? QStringLiteral("고정") : QStringLiteral("유동"));
            fpSpread3->setText(4, r, code.inUse ? QStringLiteral("O") : QStringLiteral("X"));
            fpSpread3->setText(5, r, code.spkey);
            fpSpread3->setText(6, r, code.fixed ? QStringLiteral("1") : QStringLiteral("0"));
        }
        fpSpread3->setRedraw(true);
        txtCode1->setText(fpSpread2->text(2, row));
        txtCode2->clear();
        txtCode3->clear();
        cmbUse->setCurrentIndex(1);
        m_oldName.clear();
        setMode(false);
    });
}

void frmCodeList::selectCode(int row)
{
    if (row < 1 || row > fpSpread3->maxRows())
        return;
    m_codeRow = row;
    // m_code is set before the text because onNameEdited reads it; the setMode at the end covers
    // the case where the name is the same as before and no signal comes.
    m_code = fpSpread3->text(1, row);
    m_oldName = fpSpread3->text(2, row);
    txtCode2->setText(m_oldName);
    cmbUse->setCurrentIndex(fpSpread3->text(4, row) == QLatin1String("O") ? 1 : 0);
    txtCode3->setText(fpSpread3->text(5, row));
    setMode(true);
}

void frmCodeList::onNameEdited()
{
    // With no code selected m_code is empty, so typing a name stays an addition.
    setMode(m_code.size() > 1 && txtCode2->text().trimmed() != m_code);
}

void frmCodeList::refuse(const QString &message, bool error, bool focusName, bool windowTitle)
{
    platform::ui::prompter().message(message,
                                     error ? platform::ui::MessageIcon::Error : platform::ui::MessageIcon::Information,
                                     windowTitle ? kCaption : platform::ui::messageTitle());
    if (focusName)
        txtCode2->setFocus();
}

void frmCodeList::SetInsData()
{
    // txtCode1 is read-only and filled by chooseGroup, so this test also makes sure a group has
    // been chosen.
    if (!modUtil::CheckRequiredText(txtCode1, QStringLiteral("대분류"))
        || !modUtil::CheckRequiredText(txtCode2, QStringLiteral("소분류")))
        return;
    auto &conn = modMain::DbConn();
    const QString name = txtCode2->text();
    const QString spkey = txtCode3->text().trimmed();
    const int isview = cmbUse->currentIndex() == 1 ? 1 : 0;
    if (!m_change) {
        const auto result = modCodeData::AddCode(conn, modMain::CompCode, m_groupCode, name, spkey, isview);
        if (!result.ok()) {
            refuse(result.refusal->message, true, true);
            return;
        }
        // Reloading the group shows the code the new entry was given and leaves the dialog in add
        // mode with empty boxes.
        chooseGroup(m_groupRow);
        return;
    }
    const auto result = modCodeData::ChangeCode(conn, m_code, m_oldName, name, spkey, isview, modMain::DeviceCode);
    if (!result.ok()) {
        // A duplicate name is recognised by the message text, so ChangeCode's refusal must carry
        // exactly this text for the focus to go to the name box.
        const bool duplicate = result.refusal->message == modCodeData::DuplicateCodeNameMessage();
        refuse(result.refusal->message, result.refusal->error, duplicate, result.refusal->windowTitle);
        return;
    }
    if (m_codeRow > 0) {
        fpSpread3->setText(2, m_codeRow, name);
        fpSpread3->setText(4, m_codeRow, isview == 1 ? QStringLiteral("O") : QStringLiteral("X"));
        fpSpread3->setText(5, m_codeRow, spkey);
    }
    // The dialog stays on the same code in change mode, and the next change must pass the name now
    // stored as the old one.
    m_oldName = name;
}
