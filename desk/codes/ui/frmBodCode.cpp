/*
 * Shows the categories in one grid and the code groups of the chosen category in another, and adds
 * or changes a group through the boxes below. A double-click on a category loads its groups and
 * starts add mode; a click or an arrow key on a group fills the boxes and starts change mode.
 * m_held carries the choice between the steps: the category letter after the first, the full group
 * code after the second. m_mode then decides what a save does. The name box reports program edits
 * too, so a choice sets m_held first and the mode last.
 */
#include "desk/codes/ui/frmBodCode.h"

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
#include <QVBoxLayout>

using platform::ui::Grid;

frmBodCode::frmBodCode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBodCode"));
    setWindowTitle(QStringLiteral("운영 코드관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    // The order matters: index 0 is out of use and index 1 in use, as chooseGroup and SaveBodCode
    // assume.
    cmbUse->addItems({QStringLiteral("사용 않함"), QStringLiteral("사용")});
    cmbUse->setCurrentIndex(1);
    // Save stays off until loadCategories has reached its last line, so a load that fails leaves
    // it disabled.
    cmdSave->setEnabled(false);
    modError::Trap([this] { loadCategories(); });
}

void frmBodCode::buildGrids()
{
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // The first heading belongs to column 0, so the code is column 1 and the name column 2.
    modSpread::InitListGrid(fpSpread1, {QStringLiteral(" "), QStringLiteral("코드명"), QStringLiteral("이  름")},
                            {3, 8, 15.5}, 2);
    fpSpread1->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { chooseCategory(row); });

    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    modSpread::InitListGrid(fpSpread2,
                            {QStringLiteral(" "), QStringLiteral("코드명"), QStringLiteral("이  름"),
                             QStringLiteral("사 용")},
                            {3, 9, 15, 5}, 3);
    fpSpread2->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    connect(fpSpread2, &Grid::clickedAt, this, [this](int, int row) { chooseGroup(row); });
    desk::codes::chooseOnArrowKeys(fpSpread2, this, [this](int row) { chooseGroup(row); });
}

void frmBodCode::buildUi()
{
    fpSpread3 = desk::codes::registrationNote("fpSpread3", this);

    buildGrids();

    txtCode1 = desk::codes::parentNameBox(this);
    // onNameEdited ends in setMode, which writes to cmdSave, so the box must stay empty until that
    // button is made further down.
    txtCode2 = desk::codes::nameBox(this, [this] { onNameEdited(); });
    cmbUse = new QComboBox(this);
    cmbUse->setObjectName(QStringLiteral("cmbUse"));

    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(txtCode1, QStringLiteral("대분류이름:"), this), txtCode1);
    QLabel *nameCaption = platform::ui::captionFor(txtCode2, QStringLiteral("소분류이름:"), this);
    nameCaption->setStyleSheet(QStringLiteral("color: red"));
    form->addRow(nameCaption, txtCode2);
    form->addRow(platform::ui::captionFor(cmbUse, QStringLiteral("사용여부:"), this), cmbUse);

    cmdSave = new QPushButton(QStringLiteral("등록(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    cmdSave->setAutoDefault(false);
    cmdExt->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        if (!modCodeData::CatalogueEditable(modMain::CompCode)) {
            platform::ui::info(modCodeData::CatalogueLockedMessage());
            return;
        }
        modError::Trap([this] { SaveBodCode(); });
    });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);

    auto *edit = new QHBoxLayout;
    edit->addLayout(form, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);
    buttons->addStretch();
    edit->addLayout(buttons);

    auto *grids = new QHBoxLayout;
    grids->addWidget(fpSpread1, 1);
    grids->addWidget(fpSpread2, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(fpSpread3);
    outer->addLayout(grids, 1);
    outer->addLayout(edit);
    resize(600, 420);
}

void frmBodCode::loadCategories()
{
    fpSpread1->setMaxRows(0);
    for (const auto &category : modCodeData::Categories(modMain::DbConn())) {
        const int row = desk::codes::appendRow(fpSpread1);
        fpSpread1->setText(1, row, category.bod);
        fpSpread1->setText(2, row, category.name);
    }
    cmdSave->setEnabled(true);
}

void frmBodCode::setMode(const QString &mode, const QString &caption)
{
    m_mode = mode;
    cmdSave->setText(caption);
}

// SaveBodCode also calls this after an add, to show the new group and return to an empty name box.
void frmBodCode::chooseCategory(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    modError::Trap([this, row] {
        m_categoryRow = row;
        // m_held goes back to the category before the name box is cleared: the clear can run
        // onNameEdited, which must no longer see a group code.
        m_held = fpSpread1->text(1, row);
        m_groupRow = 0;
        fpSpread2->setMaxRows(0);
        for (const auto &group : modCodeData::Groups(modMain::DbConn(), m_held)) {
            const int r = desk::codes::appendRow(fpSpread2);
            fpSpread2->setText(1, r, group.code);
            fpSpread2->setText(2, r, group.name);
            fpSpread2->setText(3, r, group.inUse ? QStringLiteral("O") : QStringLiteral("X"));
        }
        txtCode1->setText(fpSpread1->text(2, row));
        txtCode2->clear();
        cmbUse->setCurrentIndex(1);
        setMode(QStringLiteral("save"), QStringLiteral("추가등록"));
    });
}

void frmBodCode::chooseGroup(int row)
{
    if (row < 1 || row > fpSpread2->maxRows())
        return;
    m_groupRow = row;
    m_held = fpSpread2->text(1, row);
    m_selectedName = fpSpread2->text(2, row);
    // This can run onNameEdited, which finds the name equal to m_selectedName and picks save mode;
    // the setMode at the end puts the dialog into change mode.
    txtCode2->setText(m_selectedName);
    cmbUse->setCurrentIndex(fpSpread2->text(3, row) == QLatin1String("O") ? 1 : 0);
    setMode(QStringLiteral("mod"), QStringLiteral("코드변경"));
}

void frmBodCode::onNameEdited()
{
    // The size tells a group code from a category: with "E" held the length is 1 and a typed name
    // is an addition, while with "E01" held a name other than the selected one is a change.
    if (m_held.size() > 1 && txtCode2->text().trimmed() != m_selectedName)
        setMode(QStringLiteral("mod"), QStringLiteral("코드변경"));
    else
        setMode(QStringLiteral("save"), QStringLiteral("추가등록"));
}

void frmBodCode::SaveBodCode()
{
    if (m_held.isEmpty()) {
        platform::ui::info(QStringLiteral("대분류를 먼저 선택해 주십시오"));
        return;
    }
    if (!modUtil::CheckRequiredText(txtCode2, QStringLiteral("소분류 이름")))
        return;
    const QString name = txtCode2->text();
    const int isview = cmbUse->currentIndex() == 1 ? 1 : 0;
    const bool adding = m_mode == QLatin1String("save");
    // A new group needs only its category, the first letter of what is held: after E01 was chosen,
    // left(1) gives E. A change passes the whole code.
    const auto result = adding ? modCodeData::AddGroup(modMain::DbConn(), m_held.left(1), name, isview)
                               : modCodeData::ChangeGroup(modMain::DbConn(), m_held, name, isview);
    if (!result.ok()) {
        platform::ui::error(result.refusal->message);
        return;
    }
    if (adding) {
        chooseCategory(m_categoryRow);
    } else if (m_groupRow > 0) {
        // A change updates the row in place, so the grid keeps its position; an add has to reload,
        // because the new group's code is not known here.
        fpSpread2->setText(2, m_groupRow, name);
        fpSpread2->setText(3, m_groupRow, isview == 1 ? QStringLiteral("O") : QStringLiteral("X"));
        m_selectedName = name;
    }
    setMode(QStringLiteral("save"), QStringLiteral("추가"));
}
