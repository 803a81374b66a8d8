/*
 * Edits the holiday calendar one date at a time, with a year's list on the left and an entry form
 * on the right. GetData fills the grid for the year in cmbSearch1, and a click on a row copies it
 * into the form through selectRow. SetData and remove work from the form, ask for confirmation,
 * change the stored data through modHolidayData and then call GetData again. The kind travels as a
 * number in a zero-width grid column, so the form need not interpret the displayed text.
 */
#include "desk/codes/ui/frmLHoliday.h"

#include "desk/codes/modHolidayData.h"
#include "desk/codes/ui/editButtons.h"
#include "desk/codes/ui/listgrid.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/input/stored.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {
// Text form of a date as it is passed to modHolidayData when a name is looked up, saved or
// deleted.
const QString kLHolidayDateFormat = QStringLiteral("yyyy-MM-dd");
}

frmLHoliday::frmLHoliday(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLHoliday"));
    setWindowTitle(QStringLiteral("휴일 관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);

    dtInsDate->setDate(QDate::currentDate());
    const auto years = modHolidayData::Years(modMain::Today);
    // The year is stored as item data as well as text, because GetData reads currentData as a
    // number.
    for (int year : years)
        cmbSearch1->addItem(QString::number(year), year);
    // Starts on the third entry that Years returned, so the position depends on the order of that
    // list. No handler is tied to a change of the combo; a newly chosen year takes effect at the
    // next GetData.
    cmbSearch1->setCurrentIndex(2);
    cmbDate->addItems({QStringLiteral("휴일지정"), QStringLiteral("일반지정")});
    cmbDate->setCurrentIndex(0);
    modError::Trap([this] { GetData(); });
}

void frmLHoliday::buildUi()
{
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmdSearch = new QPushButton(QStringLiteral("검색"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    connect(cmdSearch, &QPushButton::clicked, this, [this] { modError::Trap([this] { GetData(); }); });
    auto *search = new QHBoxLayout;
    search->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("검색구분:"), this));
    search->addWidget(cmbSearch1);
    search->addWidget(cmdSearch);
    search->addStretch();

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // Column 4 has width 0 and carries the numeric kind of each row; selectRow reads it back.
    modSpread::InitListGrid(fpSpread1,
                            {QStringLiteral(" "), QStringLiteral("구 분"), QStringLiteral("휴일일자"),
                             QStringLiteral("휴일이름"), QString()},
                            {3, 10, 10, 10, 0}, 4);
    fpSpread1->setColWidth(3, 14);
    fpSpread1->setMinimumWidth(300);
    connect(fpSpread1, &Grid::clickedAt, this, [this](int, int row) { selectRow(row); });

    cmbDate = new QComboBox(this);
    cmbDate->setObjectName(QStringLiteral("cmbDate"));
    dtInsDate = platform::ui::newDateBox(this, QStringLiteral("dtInsDate"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(20);

    auto *notes = new QLabel(QStringLiteral("※ [일반부분]을 선택하면, \n공휴일과 관계 없이 일반근무일로 지정."), this);
    notes->setStyleSheet(QStringLiteral("color: blue"));
    auto *form = new QFormLayout;
    form->addRow(platform::ui::captionFor(cmbDate, QStringLiteral("휴일구분:"), this), cmbDate);
    form->addRow(platform::ui::captionFor(dtInsDate, QStringLiteral("휴일일자:"), this), dtInsDate);
    form->addRow(platform::ui::captionFor(txtName, QStringLiteral("휴일이름:"), this), txtName);

    const auto buttons = desk::codes::makeEditButtons(
        this, "cmdDelete", [this] { SetData(); }, [this] { remove(); });
    cmdDelete = buttons.remove;
    cmdSave = buttons.save;
    cmdExt = buttons.close;
    // Push buttons in a QDialog are auto-default, so Enter could otherwise start a search while
    // the entry form is being filled in.
    cmdSearch->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(notes);
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons.row);

    auto *body = new QHBoxLayout;
    body->addWidget(fpSpread1, 1);
    body->addLayout(right);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(search);
    outer->addLayout(body, 1);
    resize(620, 380);
}

QString frmLHoliday::pickedDate() const { return dtInsDate->date().toString(kLHolidayDateFormat); }

void frmLHoliday::GetData()
{
    // A reload leaves no row chosen, so deletion stays off until selectRow turns it on again.
    cmdDelete->setEnabled(false);
    fpSpread1->setMaxRows(0);
    fpSpread1->setRedraw(false);
    for (const auto &h : modHolidayData::List(modMain::DbConn(), cmbSearch1->currentData().toInt())) {
        const int row = desk::codes::appendRow(fpSpread1);
        // The kind is written twice: as readable text in column 1 and as its number in column 4.
        fpSpread1->setText(1, row, modHolidayData::KindText(h.defday));
        fpSpread1->setText(2, row, h.date);
        fpSpread1->setText(3, row, h.name);
        fpSpread1->setText(4, row, QString::number(h.defday));
    }
    fpSpread1->setRedraw(true);
}

// Rows count from 1, so a click on the header row 0 or outside the list leaves the form as it was.
void frmLHoliday::selectRow(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    // Kind 0 selects the first entry, any other number the second. SetData reverses this, writing
    // 1 for index 1 and 0 otherwise.
    cmbDate->setCurrentIndex(fpSpread1->text(4, row).toInt() == 0 ? 0 : 1);
    dtInsDate->setDate(platform::input::storedDate(fpSpread1->text(2, row)));
    txtName->setText(fpSpread1->text(3, row));
    cmdDelete->setEnabled(true);
}

void frmLHoliday::SetData()
{
    // The date box is checked first because the lookup, the question and the save all rest on its
    // value.
    if (!platform::ui::readDateBoxes({dtInsDate}))
        return;
    if (!modUtil::CheckRequiredText(txtName, QStringLiteral("휴일이름")))
        return;
    auto &conn = modMain::DbConn();
    const QString date = pickedDate();
    const QString name = txtName->text();
    // The result can be absent, or present but empty. Both lead to the plain registration
    // question; a non-empty stored name is quoted and the user is asked whether to change it to
    // the typed one.
    const auto stored = modHolidayData::StoredName(conn, date);
    const QString question =
        stored && !stored->isEmpty()
            ? date + QStringLiteral("의 ") + *stored + QStringLiteral("은 이미 존재하는 휴일명입니다. \n\n휴일명을 [")
                  + name + QStringLiteral("]으로 수정하시겠습니까?")
            : QStringLiteral("휴일정보를 등록 하시겠습니까?");
    if (!modError::AskYesNo(question, 2))
        return;
    modHolidayData::Save(conn, {date, name, cmbDate->currentIndex() == 1 ? 1 : 0});
    // The list reloads for the year in cmbSearch1, not the year of the saved date. With 2024
    // chosen, an entry for 2025-01-01 is stored but shows up once 2025 is searched.
    GetData();
}

// Deletes by the date now in dtInsDate, not by the row last clicked, so changing the date after
// choosing a row changes what is deleted. The question quotes that date before anything happens.
void frmLHoliday::remove()
{
    if (!platform::ui::readDateBoxes({dtInsDate}))
        return;
    const QString date = pickedDate();
    if (!modError::AskYesNo(date + QStringLiteral("일자의 휴일정보를 삭제 하시겠습니까?"), 2))
        return;
    modHolidayData::Delete(modMain::DbConn(), date);
    GetData();
}
