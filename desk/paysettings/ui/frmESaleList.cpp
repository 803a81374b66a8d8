/*
 * Shows employees with their pay type, pay amounts and start month in a grid and opens the dialogs
 * that change them. The constructor builds the search frame, wires the signals and fills the
 * combos but loads no lines; a click on the search button does that through GetDataList(). A row's
 * employee number reaches frmESaleMan through the shared modMain::PopupArg, which has to be set or
 * cleared before that dialog is constructed. The default flag of cmdOK decides whether Return in a
 * text box starts a search.
 */
#include "desk/paysettings/ui/frmESaleList.h"

#include "desk/paysettings/ui/controls.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/paysettings/modSaleSet.h"
#include "desk/paysettings/ui/frmESaleMan.h"
#include "desk/paysettings/ui/frmESalePlus.h"
#include "desk/paysettings/ui/frmESaleSetMod.h"
#include "desk/printing/ui/listscreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

const std::vector<modSpread::ListColumn> &columns()
{
    // Entry n describes grid column n, entry 0 being the header column, so 사원번호 is column 1, the
    // one openEmployee() reads. The last entry, column 10, has width 0 and carries the line's num
    // out of sight. GetDataList() writes its texts in this order, so a column moved here has to
    // move there too.
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, Qt::AlignCenter},        {"사원번호", 9, Qt::AlignCenter},
        {"부서구분", 15, Qt::AlignLeft | Qt::AlignVCenter}, {"사원이름", 9, Qt::AlignLeft | Qt::AlignVCenter},
        {"입사일자", 10, Qt::AlignCenter}, {"급여구분", 9, Qt::AlignCenter},
        {"기본급여", 9, Qt::AlignRight | Qt::AlignVCenter}, {"일일급여", 9, Qt::AlignRight | Qt::AlignVCenter},
        {"시간급여", 9, Qt::AlignRight | Qt::AlignVCenter}, {"적용년월", 10, Qt::AlignCenter},
        {"", 0, Qt::AlignLeft},
    };
    return c;
}

// Parent of the dialogs opened here: they belong to the main window, not to this list. The pointer
// is read at each call, not kept from an earlier one.
QWidget *owner() { return modMain::MainForm; }

} // namespace

frmESaleList::frmESaleList(QWidget *parent)
    : ListScreenBase(QStringLiteral("frmESaleList"), QStringLiteral("사원별 급여설정"), parent)
{
    QGroupBox *frame = makeSearchFrame(QStringLiteral("Frame2"), QStringLiteral("사원별 급여설정 검색"),
                                       desk::printing::SecondInput::OwnColumn);
    cmbSearch1 = new QComboBox(frame);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = newCodeCombo("cmbSearch3");
    cmbSearch4 = newCodeCombo("cmbSearch4");
    txtID = new QLineEdit(frame);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setMaxLength(50);
    txtName = new QLineEdit(frame);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(50);
    // Only the name box is watched: focus arriving there is what switches cmdOK to default, in
    // eventFilter().
    txtName->installEventFilter(this);
    addSearchRow(QStringLiteral("재직구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("급여구분:"), cmbSearch4);
    addSearchRow(QStringLiteral("사원번호:"), txtID);
    addSearchRow(QStringLiteral("사원이름:"), txtName);
    frame->setFixedWidth(230);
    cmdPlus = new QPushButton(QStringLiteral("수당설정"), this);
    cmdPlus->setObjectName(QStringLiteral("cmdPlus"));
    cmdPlus->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원별 급여설정 목록"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPlus);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto *left = new QVBoxLayout;
    left->addWidget(frame);
    left->addLayout(buttons);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(fpSpread1, 1);

    // A finished search drops the default flag, so another Return in a text box does nothing until
    // the name box has gained focus again.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        GetDataList();
        cmdOK->setDefault(false);
    });
    // The flag works as a switch for both boxes: Return in txtID searches only while the flag set
    // by a visit to txtName still stands.
    for (QLineEdit *box : {txtID, txtName})
        connect(box, &QLineEdit::returnPressed, this, [this] {
            if (cmdOK->isDefault())
                cmdOK->click();
        });
    connect(cmdPlus, &QPushButton::clicked, this, [] { frmESalePlus::showShared(owner(), true); });
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int r) { openEmployee(r); });
    connect(fpSpread1, &Grid::gotFocus, this, [this] { cmdOK->setDefault(false); });
    // Enter opens the frmESaleSetMod dialog, while a double click opens the employee. The row
    // serves only to rule out the header and an empty list; it is not handed on.
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int r) {
        if (r <= 0 || fpSpread1->maxRows() <= 0)
            return;
        modError::Trap([] {
            frmESaleSetMod dialog(owner());
            dialog.exec();
        });
    });

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        // The item data, 1 or 0, is what GetDataList() passes as Filter::state; the order of the
        // two entries only decides which one is preselected.
        cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
        cmbSearch1->addItem(QStringLiteral("퇴사사원"), 0);
        fillCodes(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch3, QStringLiteral("E06"));
        fillCodes(cmbSearch4, QStringLiteral("E04"));
        cmbSearch1->setCurrentIndex(0);
        modSpread::InitListGrid(fpSpread1, columns());
    });
}

QSet<desk::ListOp> frmESaleList::operations() const
{
    return {desk::ListOp::Ins_Data, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void frmESaleList::GetDataList()
{
    // The grid is emptied before the query, so a search that fails leaves no lines of the former
    // search on screen. Redraw is switched on again outside the trapped block.
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    modError::Trap([this] {
        modSaleSet::Filter f;
        f.state = cmbSearch1->currentData().toInt();
        // Index 0 is the entry for no restriction and -1 means nothing is selected; in both cases
        // the filter field keeps its default.
        if (cmbSearch2->currentIndex() > 0)
            f.staff = modError::GetComboCode(cmbSearch2);
        if (cmbSearch3->currentIndex() > 0)
            f.service = modError::GetComboCode(cmbSearch3);
        if (cmbSearch4->currentIndex() > 0)
            f.paytype = modError::GetComboCode(cmbSearch4);
        f.name = txtName->text().trimmed();
        f.empid = txtID->text().trimmed();
        const auto lines = modSaleSet::list(f);
        fpSpread1->setMaxRows(int(lines.size()));
        // Grid rows count from 1 because row 0 is the header, while lines counts from 0: row 1
        // shows lines[0].
        for (int r = 1; r <= int(lines.size()); ++r) {
            const modSaleSet::Line &l = lines[std::size_t(r - 1)];
            fpSpread1->setRowHeight(r, fpSpread1->rowHeight(0));
            const QString texts[] = {l.empid,
                                     l.staffName,
                                     l.name,
                                     l.entryDate,
                                     l.payname,
                                     modUtil::GroupedNumber(l.salepay, true),
                                     modUtil::GroupedNumber(l.datepay, true),
                                     modUtil::GroupedNumber(l.timepay, true),
                                     l.validFrom,
                                     QString::number(l.num)};
            // Column c takes texts[c - 1], so column 1 gets the employee number and column 10 the
            // hidden num. The bound has to follow the length of texts.
            for (int c = 1; c <= 10; ++c)
                fpSpread1->setText(c, r, texts[c - 1]);
            modSpread::AlignListRow(fpSpread1, r, columns());
        }
    });
    fpSpread1->setRedraw(true);
}

void frmESaleList::openEmployee(int row)
{
    // A double click on the header gives row 0, which names no employee.
    if (row <= 0 || row > fpSpread1->maxRows())
        return;
    // The constructor of frmESaleMan takes this value and clears it, so it must be in place before
    // the dialog is constructed, not just before exec().
    modMain::PopupArg = fpSpread1->text(1, row);
    frmESaleMan dialog(owner());
    dialog.exec();
}

void frmESaleList::Ins_Data()
{
    // An empty argument makes the dialog open with no employee loaded; a value left over from
    // elsewhere would load that employee.
    modMain::PopupArg.clear();
    frmESaleMan dialog(owner());
    dialog.exec();
}

void frmESaleList::Print_View()
{
    previewGrid(*fpSpread1, QStringLiteral("A"), nKeyName2->text(), conditionLabels(), conditionValues());
}

void frmESaleList::Excel_View()
{
    exportGrid(*fpSpread1, conditionLabels(), conditionValues(), 5);
    setEnabled(true);
}

std::array<QString, 3> frmESaleList::conditionLabels()
{
    // Labels and conditionValues() are paired by position, so both have to change together. Pay
    // type, employee number and name also narrow the search but are not among these conditions.
    return {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분")};
}

std::array<QString, 3> frmESaleList::conditionValues() const
{
    return {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText()};
}

bool frmESaleList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtName && event->type() == QEvent::FocusIn) {
        // From here until the next search or until the grid gets focus, Return starts a search.
        // The event is passed on afterwards, so the box still handles its own focus.
        cmdOK->setDefault(true);
        modUtil::SelectAllText(txtName);
    }
    return QWidget::eventFilter(watched, event);
}
