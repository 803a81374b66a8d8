/*
 * Edits the pay setting of one or more employees: pay type, start date, three amounts and four
 * options. A search or the employee named in modMain::PopupArg fills the grid through fillRows();
 * GetPayData() loads a row into the editor, and SetData() saves the editor's values for every
 * ticked row, not just the loaded one. m_editorRow marks the loaded row, whose tick the clerk's
 * clicks cannot change, and has to be reset when the list is replaced. The stored monthly and
 * daily amounts let ddChange() refill its boxes when the pay type changes.
 */
#include "desk/paysettings/ui/frmESaleMan.h"

#include "desk/paysettings/ui/controls.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::AmountEdit;
using platform::ui::CellType;
using platform::ui::CodeCombo;
using platform::ui::Grid;
using modSaleSet::PayKind;

namespace {

// Both numbers are positions in eSaleManColumns(), where entry 0 is the header column. The other
// columns are addressed by plain numbers in fillRows(), GetPayData() and SetData(), so inserting a
// column means changing all of these.
constexpr int kESaleManTickCol = 1;
constexpr int kPayTypeCol = 11;
const QColor kTicked(240, 240, 240);
const QColor kGrey(224, 224, 224);

const std::vector<modSpread::ListColumn> &eSaleManColumns()
{
    // The last two entries have width 0 and hold data for the code only: column 10 the line's num,
    // column 11 the pay type code that GetPayData() reads back.
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, Qt::AlignCenter},          {" ", 3, Qt::AlignCenter},
        {"사원번호", 9, Qt::AlignCenter},   {"부서구분", 13, Qt::AlignLeft | Qt::AlignVCenter},
        {"사원이름", 9, Qt::AlignLeft | Qt::AlignVCenter}, {"급여구분", 7.5, Qt::AlignCenter},
        {"설정", 4.5, Qt::AlignCenter},     {"기본급여", 7.5, Qt::AlignRight | Qt::AlignVCenter},
        {"일일급여", 7.5, Qt::AlignRight | Qt::AlignVCenter}, {"시간급여", 7.5, Qt::AlignRight | Qt::AlignVCenter},
        {"", 0, Qt::AlignCenter},           {"", 0, Qt::AlignCenter},
    };
    return c;
}

QComboBox *list(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    return box;
}

// An amount of TESaleSet: 32-bit won, typed with at most digits digits.
AmountEdit *amountBox(QWidget *parent, const char *name, const QString &label, int digits)
{
    auto *box = new AmountEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setRule(platform::input::amountRule(label));
    box->setMaxDigits(digits);
    return box;
}

// A box the chosen pay type requires takes no 0, which would leave the pay uncalculated.
void requireAmount(AmountEdit *box, bool required)
{
    // Only the minimum changes; the rule is copied from the box first so that the label and
    // whatever else amountRule() put in it survive.
    platform::input::NumberRule rule = box->rule();
    rule.min = required ? 1 : 0;
    box->setRule(rule);
}

} // namespace

frmESaleMan::frmESaleMan(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmESaleMan"));
    setWindowTitle(QStringLiteral("사원별 급여설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원 목록"));
    fpSpread1->setMinimumSize(560, 440);
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkVal = new QCheckBox(QStringLiteral("시급 = 일일 8시간 기준(값이 없을 경우)"), this);
    chkVal->setObjectName(QStringLiteral("chkVal"));
    // Hidden but ticked: eventFilter() still tests this box before it works out an empty hourly
    // pay from the daily pay.
    chkVal->setChecked(true);
    chkVal->hide();
    cmdSaveAs = payui::button(this, "cmdSaveAs", QStringLiteral("설정(&S)"));
    cmdExt = payui::button(this, "cmdExt", QStringLiteral("닫기(&X)"));

    auto *left = new QVBoxLayout;
    left->addWidget(chkAll);
    left->addWidget(fpSpread1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdExt);
    auto *right = new QVBoxLayout;
    // buildSearch() and buildEditor() create the combos, the date box and cmdOk, so both have to
    // run before the block below that fills them.
    right->addWidget(buildSearch());
    right->addWidget(buildEditor());
    right->addStretch(1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(cmdSaveAs, &QPushButton::clicked, this, &frmESaleMan::SetData);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);
    connect(fpSpread1, &Grid::clickedAt, this, &frmESaleMan::cellClicked);
    // GetPayData() uses the row as given, so the callers rule out the header, row 0, and anything
    // beyond the list.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row > 0 && row <= fpSpread1->maxRows())
            GetPayData(row);
    });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) {
        if (row > 0 && row <= fpSpread1->maxRows())
            GetPayData(row);
    });
    // In a QDialog Return presses the default button; without this, Enter on a row could start a
    // new search instead of just loading the employee.
    connect(fpSpread1, &Grid::gotFocus, this, [this] { cmdOk->setDefault(false); });
    // clicked comes only from the user, not from setChecked(), so the search and showAllTicked()
    // can change the box without running this loop. The loaded row keeps its tick whichever way
    // the box goes.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
            if (row != m_editorRow)
                fpSpread1->setChecked(kESaleManTickCol, row, on);
            shade(row);
        }
        showAllTicked();
    });

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        dtInsdate->setDate(modError::ParseDate(modError::FirstDayOfMonth(modMain::Today)));
        modCdLt::FillCodeCombo(cmbPay1, QStringLiteral("E04"), modCdLt::CodeOrder::Code,  1);
        modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch4, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        // cmbSearch5 offers the same pay types as cmbPay1, so its entries are copied with their
        // numbers and the tag instead of being read a second time. cmbPay1 has to be filled by
        // then.
        cmbSearch5->setTag(cmbPay1->tag());
        for (int i = 0; i < cmbPay1->count(); ++i)
            cmbSearch5->addEntry(cmbPay1->itemText(i), cmbPay1->number(i));
        // Setting an index from code does not emit activated, so ddChange() does not run here.
        for (QComboBox *box : std::initializer_list<QComboBox *>{cmbPay1, cmbSearch1, cmbSearch2, cmbSearch3, cmbSearch4,
                                                                  cmbSearch5, cmbOpt1, cmbOpt2, cmbOpt3, cmbOpt4})
            box->setCurrentIndex(0);
        modSpread::InitListGrid(fpSpread1, eSaleManColumns());
        fpSpread1->setColType(kESaleManTickCol, CellType::Check);
        // The argument is copied and cleared before use, so the next window opened without one
        // starts with no employee. If the number yields no line, the grid stays empty and the
        // editor is not loaded.
        if (!modMain::PopupArg.isEmpty()) {
            const QString empid = modMain::PopupArg;
            modMain::PopupArg.clear();
            GetLoadData(empid);
            if (fpSpread1->maxRows() > 0)
                GetPayData(1);
        }
    });
    // Taken last, when all widgets and layouts exist, as the size hint is computed from them.
    setFixedSize(sizeHint());
}

QWidget *frmESaleMan::buildSearch()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    cmbSearch1 = list(frame, "cmbSearch1", {QStringLiteral("정규사원"), QStringLiteral("퇴직사원")});
    // Item data 1 and 0 become Filter::state in GetData().
    cmbSearch1->setItemData(0, 1);
    cmbSearch1->setItemData(1, 0);
    // Here the index itself goes into Filter::setting: 0 for the heading entry, 1 for 미정, 2 for
    // 설정. Reordering the entries would change what the search finds.
    cmbSearch2 = list(frame, "cmbSearch2", {QStringLiteral("설정여부"), QStringLiteral("미정"), QStringLiteral("설정")});
    cmbSearch2->setAccessibleName(QStringLiteral("설정여부"));
    cmbSearch3 = payui::codeCombo(frame, "cmbSearch3");
    cmbSearch4 = payui::codeCombo(frame, "cmbSearch4");
    cmbSearch5 = payui::codeCombo(frame, "cmbSearch5");
    txtSearch1 = new QLineEdit(frame);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);
    txtSearch1->installEventFilter(this);
    lblCount = new QLabel(QStringLiteral("0/0"), frame);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    QFont bold = lblCount->font();
    bold.setBold(true);
    lblCount->setFont(bold);
    QPalette blue = lblCount->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblCount->setPalette(blue);
    cmdOk = payui::button(frame, "cmdOk", QStringLiteral("검색"));
    // The new list numbers its rows afresh, so the loaded row is forgotten first. Otherwise, with
    // row 3 loaded, the third employee of the new list could not be ticked by a click.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        m_editorRow = 0;
        chkAll->setChecked(false);
        GetData();
        cmdOk->setDefault(false);
    });
    // Return searches only while cmdOk is the default button, which starts when this box gains
    // focus and ends with a search or a move to the grid.
    connect(txtSearch1, &QLineEdit::returnPressed, this, [this] {
        if (cmdOk->isDefault())
            cmdOk->click();
    });
    auto *grid = new QGridLayout(frame);
    payui::formRow(grid, frame, 0, QStringLiteral("재직구분:"), cmbSearch1, cmbSearch2);
    payui::formRow(grid, frame, 1, QStringLiteral("부서구분:"), cmbSearch3);
    payui::formRow(grid, frame, 2, QStringLiteral("사원구분:"), cmbSearch4);
    payui::formRow(grid, frame, 3, QStringLiteral("급여구분:"), cmbSearch5);
    payui::formRow(grid, frame, 4, QStringLiteral("사원이름:"), txtSearch1);
    payui::formRow(grid, frame, 5, QStringLiteral("진행/전체:"), lblCount, cmdOk);
    frame->setFixedWidth(270);
    return frame;
}

QWidget *frmESaleMan::buildEditor()
{
    auto *box = new QWidget(this);
    auto *editor = new QGroupBox(QStringLiteral("기본설정"), box);
    editor->setObjectName(QStringLiteral("Frame2"));
    txtempName = new QLineEdit(editor);
    txtempName->setObjectName(QStringLiteral("txtempName"));
    txtempName->setReadOnly(true);
    txtempName->setMaxLength(8);
    QFont bold = txtempName->font();
    bold.setBold(true);
    txtempName->setFont(bold);
    QPalette grey = txtempName->palette();
    grey.setColor(QPalette::Base, kGrey);
    txtempName->setPalette(grey);
    dtInsdate = platform::ui::newDateBox(editor, QStringLiteral("dtInsdate"));
    cmbPay1 = payui::codeCombo(editor, "cmbPay1");
    // The digit limits keep each amount well inside 32 bits: at most 99,999,999 monthly, 9,999,999
    // daily and 99,999 hourly, against 2,147,483,647.
    txtPay1 = amountBox(editor, "txtPay1", QStringLiteral("기본급여"), 8);
    txtPay2 = amountBox(editor, "txtPay2", QStringLiteral("일일급여"), 7);
    txtPay3 = amountBox(editor, "txtPay3", QStringLiteral("시급급여"), 5);
    // Hourly pay is required for every pay type, so its rule is set once here; SetData() sets the
    // rules of the other two boxes anew at each save.
    requireAmount(txtPay3, true);
    auto *grid = new QGridLayout(editor);
    payui::formRow(grid, editor, 0, QStringLiteral("사원이름:"), txtempName);
    payui::formRow(grid, editor, 1, QStringLiteral("적용일자:"), dtInsdate);
    payui::formRow(grid, editor, 2, QStringLiteral("급여구분:"), cmbPay1);
    payui::formRow(grid, editor, 3, QStringLiteral("기본급여:"), txtPay1);
    payui::formRow(grid, editor, 4, QStringLiteral("일일급여:"), txtPay2);
    payui::formRow(grid, editor, 5, QStringLiteral("시급급여:"), txtPay3);

    auto *options = new QGroupBox(box);
    options->setObjectName(QStringLiteral("Frame3"));
    // For all four option combos the index is the stored value: SetData() writes it and
    // GetPayData() selects by it. New entries therefore belong at the end, or stored settings
    // would change their meaning.
    cmbOpt1 = list(options, "cmbOpt1", {QString(), QStringLiteral("정근"), modMain::AliasOvertime, modMain::AliasNight});
    cmbOpt2 = list(options, "cmbOpt2", {QStringLiteral("주차없음"), QStringLiteral("주차적용")});
    cmbOpt3 = list(options, "cmbOpt3", {QStringLiteral("월차없음"), QStringLiteral("월차적용")});
    QStringList lateness{QString()};
    // Entry 0 is blank, so the index equals the number in the text: index 3 reads "3회이상 1일 가감".
    for (int n = 1; n <= 5; ++n)
        lateness << QStringLiteral("%1회이상 1일 가감").arg(n);
    cmbOpt4 = list(options, "cmbOpt4", lateness);
    auto *optionGrid = new QGridLayout(options);
    // The rows on screen do not follow the stored order: cmbOpt3 stands above cmbOpt2, yet
    // options[1] is cmbOpt2 and options[2] is cmbOpt3.
    payui::formRow(optionGrid, options, 0, QStringLiteral("식비지급:"), cmbOpt1);
    payui::formRow(optionGrid, options, 1, QStringLiteral("월차지급:"), cmbOpt3);
    payui::formRow(optionGrid, options, 2, QStringLiteral("주차지급:"), cmbOpt2);
    payui::formRow(optionGrid, options, 3, QStringLiteral("지각계산:"), cmbOpt4);

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    layout->addWidget(options);
    box->setFixedWidth(270);

    // activated comes only from a choice by the user. m_editorReady keeps the handler out while an
    // employee is being loaded.
    connect(cmbPay1, &QComboBox::activated, this, [this] {
        if (!m_editorReady)
            return;
        // ddChange() has to come before setFocus(), because a box that is still disabled does not
        // take focus.
        ddChange();
        const PayKind kind = modSaleSet::kindOf(modError::GetComboCode(cmbPay1));
        (kind == PayKind::Monthly ? txtPay1 : kind == PayKind::Daily ? txtPay2 : txtPay3)->setFocus();
    });
    // Watched so that focus arriving in an empty hourly box can fill it from the daily pay.
    txtPay3->installEventFilter(this);
    return box;
}

// Acts when focus arrives in one of two boxes and then passes the event on. The search box is
// emptied for a new name. The hourly box gets a value derived from the daily pay, but only while
// it is empty, so an amount already there is never overwritten.
bool frmESaleMan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtSearch1) {
            txtSearch1->clear();
            cmdOk->setDefault(true);
        } else if (watched == txtPay3 && txtPay3->text().isEmpty() && chkVal->isChecked()) {
            // 시급 = 일일 8시간 기준(값이 없을 경우)
            const platform::input::Reading daily = txtPay2->reading();
            // A daily entry that cannot be read counts as 0, and a result of 0 leaves the hourly
            // box empty, so SetData() still asks for it.
            const qint64 hourly = daily.ok ? modSaleSet::hourlyFromDaily(daily.value) : 0;
            if (hourly > 0)
                txtPay3->setAmount(hourly);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmESaleMan::GetData()
{
    // The loaded employee's row goes with the list; the values in the editor stay, for the
    // employees the clerk ticks in the new list.
    txtempName->clear();
    // Turns the search boxes into a filter and lists the result. It leaves m_editorRow alone; the
    // click handler of cmdOk resets it beforehand.
    modError::Trap([this] {
        modSaleSet::Filter f;
        f.state = cmbSearch1->currentData().toInt();
        f.setting = cmbSearch2->currentIndex();
        // Index 0 stands for no restriction, so the filter field is then left at its default; the
        // same goes for the two combos below.
        if (cmbSearch3->currentIndex() > 0)
            f.staff = modError::GetComboCode(cmbSearch3);
        if (cmbSearch4->currentIndex() > 0)
            f.service = modError::GetComboCode(cmbSearch4);
        if (cmbSearch5->currentIndex() > 0)
            f.paytype = modError::GetComboCode(cmbSearch5);
        // The name is read into the filter before the box is cleared, so the next search does not
        // carry it along.
        f.name = txtSearch1->text().trimmed();
        txtSearch1->clear();
        fillRows(modSaleSet::list(f), true);
    });
}

void frmESaleMan::GetLoadData(const QString &empid)
{
    // Lists the one employee the window was opened for. The progress label is left as it is, since
    // this is not a search.
    modError::Trap([&] { fillRows(modSaleSet::lineOf(empid), false); });
    cmdOk->setDefault(true);
}

// Writes the lines into the grid, row 1 from lines[0]. Tick, colour and texts are all set again
// for each row, so nothing of a former list shows through. Ticks set before are lost, and
// m_editorRow is not touched, so the caller has to see that it fits the new rows.
void frmESaleMan::fillRows(const std::vector<modSaleSet::Line> &lines, bool countProgress)
{
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(int(lines.size()));
    for (int row = 1; row <= int(lines.size()); ++row) {
        const modSaleSet::Line &l = lines[std::size_t(row - 1)];
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        fpSpread1->setCellType(kESaleManTickCol, row, CellType::Check);
        fpSpread1->setChecked(kESaleManTickCol, row, false);
        fpSpread1->setRowBackColor(row, Qt::white);
        fpSpread1->setText(2, row, l.empid);
        fpSpread1->setText(3, row, l.staffName);
        fpSpread1->setText(4, row, l.name);
        fpSpread1->setText(5, row, l.payname);
        // A num above 0 marks an employee whose setting is on file.
        fpSpread1->setText(6, row, l.num > 0 ? QStringLiteral("O") : QStringLiteral("X"));
        fpSpread1->setText(7, row, modUtil::GroupedNumber(l.salepay, true));
        fpSpread1->setText(8, row, modUtil::GroupedNumber(l.datepay, true));
        fpSpread1->setText(9, row, modUtil::GroupedNumber(l.timepay, true));
        fpSpread1->setText(10, row, QString::number(l.num));
        fpSpread1->setText(kPayTypeCol, row, l.paytype);
        modSpread::AlignListRow(fpSpread1, row, eSaleManColumns());
        // Ends at the number of lines listed: after 12 rows the label reads "0/12", none saved so
        // far.
        if (countProgress)
            lblCount->setText(QStringLiteral("0/%1").arg(row));
    }
    fpSpread1->setRedraw(true);
}

void frmESaleMan::INIT_FORM()
{
    // Empties the editor for the next employee. The start date and the pay type are not reset
    // here; GetPayData() sets both afterwards.
    m_editorReady = false;
    txtempName->clear();
    for (QLineEdit *box : {txtPay1, txtPay2, txtPay3})
        box->clear();
    // Dropped along with the boxes, or ddChange() could show the last employee's amounts for an
    // employee without a setting.
    m_storedMonthly.clear();
    m_storedDaily.clear();
    for (QComboBox *box : {cmbOpt1, cmbOpt2, cmbOpt3, cmbOpt4})
        box->setCurrentIndex(0);
    m_editorReady = true;
}

// Loads one row's employee into the editor and ticks the row, so that a save includes it. A row
// loaded earlier keeps its tick and is saved as well unless it is unticked, which a click can do
// again once m_editorRow has moved on. The caller has checked the row.
void frmESaleMan::GetPayData(int row)
{
    INIT_FORM();
    m_editorReady = false;
    txtempName->setText(fpSpread1->text(4, row));
    const QString empid = fpSpread1->text(2, row);
    const QString paytype = fpSpread1->text(kPayTypeCol, row);
    fpSpread1->setChecked(kESaleManTickCol, row, true);
    fpSpread1->setRowBackColor(row, kTicked);
    // Set before showAllTicked(), which leaves this row out of its count.
    m_editorRow = row;
    showAllTicked();
    modError::Trap([&] {
        if (const auto s = modSaleSet::settingOf(empid)) {
            dtInsdate->setDate(modError::ParseDate(s->insdate));
            // Kept as plain digits, because ddChange() turns them back into a number with
            // toLongLong().
            m_storedMonthly = QString::number(s->salepay);
            m_storedDaily = QString::number(s->datepay);
            txtPay1->setText(modUtil::GroupedNumber(s->salepay, true));
            txtPay2->setText(modUtil::GroupedNumber(s->datepay, true));
            txtPay3->setText(modUtil::GroupedNumber(s->timepay, true));
            cmbOpt1->setCurrentIndex(s->options[0]);
            cmbOpt2->setCurrentIndex(s->options[1]);
            cmbOpt3->setCurrentIndex(s->options[2]);
            cmbOpt4->setCurrentIndex(s->options[3]);
        } else {
            // Nothing stored: the date starts where a new window starts, not on the last employee's.
            dtInsdate->setDate(modError::ParseDate(modError::FirstDayOfMonth(modMain::Today)));
        }
        // The pay type comes from the hidden grid column, not from the stored setting, and is
        // selected by the last three characters of its code.
        modError::SelectComboItem(cmbPay1, 1, paytype.right(3));
    });
    // Selecting from code does not trigger the combo's handler, so the boxes are brought into line
    // here. The combo and the stored amounts must be set by now: for a daily type with 80000
    // stored, the monthly box ends up grey and empty and the daily box shows the 80000.
    ddChange();
}

// Opens the boxes that belong to the pay type: all three for monthly, daily and hourly for daily,
// hourly alone for hourly. The monthly and daily boxes are refilled from the stored amounts, so an
// unsaved figure typed there is lost when the type changes; the hourly box is left as it is.
void frmESaleMan::ddChange()
{
    // An empty string means that no amount is stored and leaves the box empty; a stored zero
    // arrives as "0" and is formatted like any other number.
    const auto stored = [](const QString &digits) {
        return digits.isEmpty() ? QString() : modUtil::GroupedNumber(digits.toLongLong(), false);
    };
    const auto enable = [](QLineEdit *box, bool on) {
        box->setEnabled(on);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, on ? QColor(Qt::white) : kGrey);
        box->setPalette(p);
        // A greyed box must not keep an amount, since SetData() reads all three boxes.
        if (!on)
            box->clear();
    };
    // With no pay type chosen the editor behaves as for hourly pay.
    const PayKind kind = cmbPay1->currentIndex() > 0 ? modSaleSet::kindOf(modError::GetComboCode(cmbPay1)) : PayKind::Hourly;
    enable(txtPay1, kind == PayKind::Monthly);
    enable(txtPay2, kind != PayKind::Hourly);
    if (kind == PayKind::Monthly)
        txtPay1->setText(stored(m_storedMonthly));
    if (kind != PayKind::Hourly)
        txtPay2->setText(stored(m_storedDaily));
    // Ends the loading phase that GetPayData() began; from now on a choice in cmbPay1 is acted on.
    m_editorReady = true;
}

void frmESaleMan::shade(int row)
{
    // The colour is derived from the tick, so this has to run after the tick has changed.
    fpSpread1->setRowBackColor(row, fpSpread1->isChecked(kESaleManTickCol, row) ? kTicked : QColor(Qt::white));
}

void frmESaleMan::cellClicked(int col, int row)
{
    // Any click in the grid, even outside the tick column, ends the state in which Return starts a
    // search.
    cmdOk->setDefault(false);
    if (col != kESaleManTickCol || row <= 0 || row > fpSpread1->maxRows())
        return;
    // The loaded row keeps its state, so a click cannot take it out of the save. Once a save has
    // unticked it, loading it again through GetPayData() is what ticks it.
    if (row != m_editorRow)
        fpSpread1->setChecked(kESaleManTickCol, row, !fpSpread1->isChecked(kESaleManTickCol, row));
    shade(row);
    showAllTicked();
}

void frmESaleMan::showAllTicked()
{
    // 전체선택 leaves the editor's row alone, so that row does not count either.
    platform::ui::showAllTicked(fpSpread1, chkAll, kESaleManTickCol, m_editorRow);
}

// Checks the date, the ticks, the pay type and the amounts in turn and stops at the first that
// fails; nothing is written until the question is answered with yes. One set of values then goes
// to all ticked employees, and only the rows reported as saved are updated.
void frmESaleMan::SetData()
{
    if (!platform::ui::readDateBoxes({dtInsdate}))
        return;
    const QString title = windowTitle();
    const int total = modTransper_Att::CountCheckedRows(fpSpread1, kESaleManTickCol, fpSpread1, title);
    if (total == 0)
        return;
    if (!modUtil::CheckRequiredCombo(cmbPay1, QStringLiteral("급여조건")))
        return;
    const QString paytype = modError::GetComboCode(cmbPay1);
    const PayKind kind = modSaleSet::kindOf(paytype);
    // Monthly pay needs the monthly amount, daily pay the daily one, and each type the hourly one.
    // The conditions short-circuit, so only the first missing box is reported.
    if ((kind == PayKind::Monthly && !modUtil::CheckRequiredText(txtPay1, QStringLiteral("월별급여")))
        || (kind == PayKind::Daily && !modUtil::CheckRequiredText(txtPay2, QStringLiteral("일일급여")))
        || !modUtil::CheckRequiredText(txtPay3, QStringLiteral("시간급여")))
        return;
    // Greyed boxes are empty and read 0; the others store what they show or refuse by name.
    requireAmount(txtPay1, kind == PayKind::Monthly);
    requireAmount(txtPay2, kind == PayKind::Daily);
    // Each box is read only if the one before gave a value, so the first refusal ends the chain. A
    // value in timepay therefore proves that the other two hold one, which the dereferences below
    // rely on.
    const auto salepay = txtPay1->take();
    const auto datepay = salepay ? txtPay2->take() : std::nullopt;
    const auto timepay = datepay ? txtPay3->take() : std::nullopt;
    if (!timepay)
        return;
    modSaleSet::Input in;
    in.paytype = paytype;
    in.insdate = modError::DateText(dtInsdate->date());
    in.salepay = *salepay;
    in.datepay = *datepay;
    in.timepay = *timepay;
    // The order must match the indexes GetPayData() uses when it loads options[0] to options[3].
    in.options = {cmbOpt1->currentIndex(), cmbOpt2->currentIndex(), cmbOpt3->currentIndex(), cmbOpt4->currentIndex()};
    // The ticked rows are the employees saved; the editor's employee names them only when ticked.
    const bool editorTicked = m_editorRow > 0 && m_editorRow <= fpSpread1->maxRows()
                              && fpSpread1->isChecked(kESaleManTickCol, m_editorRow) && !txtempName->text().isEmpty();
    const QString question = editorTicked
                                 ? txtempName->text() + QStringLiteral(" 외 직원의 급여설정을 등록 하시겠습니까?")
                                 : QStringLiteral("선택한 사원 %1명의 급여설정을 등록 하시겠습니까?").arg(total);
    if (!modError::AskYesNo(question, 1))
        return;
    // Two parallel lists: rows[i] is the grid row of empids[i], which is how the save result finds
    // its way back to the grid.
    std::vector<int> rows;
    std::vector<QString> empids;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row)
        if (fpSpread1->text(kESaleManTickCol, row) == QLatin1String("1")) {
            rows.push_back(row);
            empids.push_back(fpSpread1->text(2, row));
        }
    modError::Trap([&] {
        // save() returns the employees it stored. Those not among them are skipped below and keep
        // their tick, so they stay selected for another try.
        const auto saved = modSaleSet::save(empids, in, modMain::UserId);
        int done = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (std::find(saved.begin(), saved.end(), empids[i]) == saved.end())
                continue;
            const int row = rows[i];
            if (row == m_editorRow) {
                // A pay type chosen again brings back the amounts stored now.
                m_storedMonthly = QString::number(in.salepay);
                m_storedDaily = QString::number(in.datepay);
            }
            // The tick goes first, then shade() turns the row white to match.
            fpSpread1->setChecked(kESaleManTickCol, row, false);
            shade(row);
            fpSpread1->setText(5, row, cmbPay1->currentText());
            fpSpread1->setText(6, row, QStringLiteral("O"));
            fpSpread1->setText(7, row, modUtil::GroupedNumber(in.salepay, true));
            fpSpread1->setText(8, row, modUtil::GroupedNumber(in.datepay, true));
            fpSpread1->setText(9, row, modUtil::GroupedNumber(in.timepay, true));
            // The hidden code is updated too; otherwise loading this row again would select the
            // former pay type.
            fpSpread1->setText(kPayTypeCol, row, paytype);
            // Counts against the ticked employees while the rows are updated, then against the
            // whole list: with 3 of 12 rows ticked and saved, "3/3" gives way to "3/12".
            lblCount->setText(QStringLiteral("%1/%2").arg(++done).arg(total));
        }
        lblCount->setText(QStringLiteral("%1/%2").arg(done).arg(fpSpread1->maxRows()));
        showAllTicked();
        platform::ui::prompter().message(
            QStringLiteral("선택한 사원 %1/%2명의 급여설정이 등록되었습니다.").arg(done).arg(rows.size()),
            platform::ui::MessageIcon::Information, windowTitle());
    });
}
