/*
 * Keeps the workplaces in a fixed-size dialog: the grid shows what is stored, and the form beside
 * it enters a new one or changes the chosen row. The mode lives in m_tag, which is empty for a new
 * entry and otherwise holds the code of the chosen row; enterNewMode and selectRow switch it
 * together with the code box and the buttons. save and remove let modOfficeData check the request,
 * ask the user, write, and then reload the grid through GetData.
 */
#include "desk/codes/ui/frmLManager.h"

#include "desk/codes/modOfficeData.h"
#include "desk/codes/ui/editButtons.h"
#include "desk/codes/ui/listgrid.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {
const QString kLManagerCaption = QStringLiteral("사업장관리");
}

// The closing days are filled before the workplaces are listed. New-entry mode is set outside the
// trap, so the form starts in a defined state even if one of the two reads fails.
frmLManager::frmLManager(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLManager"));
    setWindowTitle(kLManagerCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        for (const auto &day : modOfficeData::ClosingDays(modMain::DbConn()))
            cmbSearch1->addEntry(day.name, day.day);
        cmbSearch1->setCurrentIndex(cmbSearch1->count() > 0 ? 0 : -1);
        GetData();
    });
    enterNewMode();
}

void frmLManager::buildUi()
{
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // Captions and widths count from column 0, so the code sits in column 2, the name in 3 and the
    // closing day in 4. GetData writes and selectRow reads by these numbers, so a moved column
    // must be changed in all three places.
    modSpread::InitListGrid(fpSpread1,
                              {QStringLiteral(" "), QString(), QStringLiteral("업장코드"), QStringLiteral("사업장명"),
                               QStringLiteral("마감일자")},
                              {3, 0, 10, 14, 10}, 4);
    fpSpread1->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->setMinimumWidth(320);
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) { selectRow(row); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { selectRow(row); });

    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(5);
    // The pattern admits digits only but also an empty text, so save() still has to ask for a
    // value.
    txtSearch1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtSearch1));
    txtSearch2 = new QLineEdit(this);
    txtSearch2->setObjectName(QStringLiteral("txtSearch2"));
    txtSearch2->setMaxLength(30);
    cmbSearch1 = new platform::ui::CodeCombo(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    chkNew = new QCheckBox(QStringLiteral("새로등록"), this);
    chkNew->setObjectName(QStringLiteral("chkNew"));
    // Only ticking acts. Unticking must leave the form alone, because selectRow does it right
    // after filling the boxes.
    connect(chkNew, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            enterNewMode();
    });

    auto *box = new QGroupBox(QStringLiteral("사업장 정보"), this);
    auto *form = new QFormLayout(box);
    form->addRow(platform::ui::captionFor(txtSearch1, QStringLiteral("업장코드:"), this), txtSearch1);
    form->addRow(platform::ui::captionFor(txtSearch2, QStringLiteral("사업장명:"), this), txtSearch2);
    form->addRow(platform::ui::captionFor(cmbSearch1, QStringLiteral("마감일자:"), this), cmbSearch1);
    form->addRow(QString(), chkNew);

    auto *notes = new QLabel(QStringLiteral("▣ 사업장 설정은 일반적인 업장구분입니다.\n"
                                            "    마감일자는 근무계산을 할 경우 적용되는 일자입니다."),
                             this);

    const auto buttons = desk::codes::makeEditButtons(
        this, "cmdCancel", [this] { save(); }, [this] { remove(); });
    cmdCancel = buttons.remove;
    cmdSave = buttons.save;
    cmdExt = buttons.close;

    auto *right = new QVBoxLayout;
    right->addWidget(box);
    right->addWidget(notes);
    right->addStretch();
    right->addLayout(buttons.row);

    auto *outer = new QHBoxLayout(this);
    outer->addWidget(fpSpread1, 1);
    outer->addLayout(right);
    resize(680, 340);
}

void frmLManager::GetData()
{
    fpSpread1->setMaxRows(0);
    fpSpread1->setRedraw(false);
    for (const auto &office : modOfficeData::List(modMain::DbConn())) {
        const int row = desk::codes::appendRow(fpSpread1);
        fpSpread1->setText(2, row, office.code);
        fpSpread1->setText(3, row, office.name);
        fpSpread1->setText(4, row, modOfficeData::ClosingDayText(office.paydate));
    }
    fpSpread1->setRedraw(true);
}

// Leaves the closing-day list as it is, so the last choice carries over to the next entry.
void frmLManager::enterNewMode()
{
    txtSearch1->setReadOnly(false);
    m_tag.clear();
    txtSearch1->clear();
    txtSearch2->clear();
    cmdSave->setText(QStringLiteral("등록(&S)"));
    // Nothing is selected, so there is nothing to delete.
    cmdCancel->setEnabled(false);
}

// Turns the form to the workplace in a grid row. Row 0 holds the captions and is ignored, as is a
// number past the last row. The code box is locked because m_tag identifies the record while it is
// edited.
void frmLManager::selectRow(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    m_tag = fpSpread1->text(2, row);
    txtSearch1->setText(m_tag);
    txtSearch2->setText(fpSpread1->text(3, row));
    txtSearch1->setReadOnly(true);
    cmdSave->setText(QStringLiteral("수정(&A)"));
    cmdCancel->setEnabled(true);
    // The grid holds just the text of the closing day, so the entry is looked up by text; without
    // a match the current choice stays.
    const int entry = cmbSearch1->findText(fpSpread1->text(4, row));
    if (entry >= 0)
        cmbSearch1->setCurrentIndex(entry);
    // Unticked so that a later setChecked(true) is a real change and toggled fires.
    chkNew->setChecked(false);
}

void frmLManager::notice(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, kLManagerCaption);
}

// The checks on the form alone come before CheckSave, which needs the connection, and the question
// comes last, so the user confirms only an entry that has passed them all.
void frmLManager::save()
{
    auto &conn = modMain::DbConn();
    if (!modUtil::CheckRequiredText(txtSearch1, QStringLiteral("업장코드")))
        return;
    const QString code = txtSearch1->text();
    if (const auto refusal = modOfficeData::CheckCode(code)) {
        notice(refusal->message);
        txtSearch1->setFocus();
        return;
    }
    if (!modUtil::CheckRequiredText(txtSearch2, QStringLiteral("사업장명")))
        return;
    if (cmbSearch1->currentIndex() < 0) {   // no closing day in use at all
        platform::ui::error(QStringLiteral("마감일자을(를) 선택하십시요."));
        cmbSearch1->setFocus();
        return;
    }
    const QString name = txtSearch2->text();
    if (const auto refusal = modOfficeData::CheckSave(conn, m_tag, code, name)) {
        notice(refusal->message);
        (refusal->focus == modOfficeData::Field::Name ? txtSearch2 : txtSearch1)->setFocus();
        return;
    }
    const QString question = m_tag.isEmpty() ? QStringLiteral("새로운 사업장을 등록 하시겠습니까? ")
                                             : QStringLiteral("선택된 사업장을 변경 하시겠습니까? ");
    if (!modError::AskYesNo(question, 2))
        return;
    modOfficeData::Save(conn, m_tag, {code, name, int(cmbSearch1->currentNumber())}, modMain::UserName,
                        modMain::DeviceCode);
    GetData();
    chkNew->setChecked(true);
}

// CheckDelete runs first, so its message appears before any question. With an empty m_tag the ||
// stops early and nothing is asked or deleted.
void frmLManager::remove()
{
    auto &conn = modMain::DbConn();
    const QString code = txtSearch1->text().trimmed();
    if (const auto refusal = modOfficeData::CheckDelete(conn, m_tag, code)) {
        notice(refusal->message);
        return;
    }
    if (m_tag.isEmpty() || !modError::AskYesNo(QStringLiteral("선택된 사업장을 삭제 하시겠습니까? "), 2))
        return;
    modOfficeData::Delete(conn, m_tag);
    GetData();
    // Ticking the box runs enterNewMode, which clears the deleted code from m_tag.
    chkNew->setChecked(true);
}
