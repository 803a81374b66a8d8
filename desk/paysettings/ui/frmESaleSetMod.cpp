/*
 * Maintains the pay rules, one for each pair of pay type and employee class, with a list on top
 * and the input panes below. Choosing a list row makes GetData load the rule by its key and show
 * it, which also unlocks modifying and deleting. checkedRule goes the other way and turns the
 * panes into a rule, used by both SetInsData and SetModData before they test the pair for
 * duplicates, ask and write. m_num, m_payType and m_listRow remember which rule is loaded and
 * where it stands in the list.
 */
#include "desk/paysettings/ui/frmESaleSetMod.h"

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

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::CodeCombo;
using platform::ui::Grid;
using platform::ui::MessageIcon;

namespace {

// List column with the rule's num, shown at width 0. showRow writes it and GetData reads it back
// to find the rule.
constexpr int kKeyCol = 12;

// The position in the list is the stored value: checkedRule saves currentIndex as it is, 0 for the
// first entry and 1 for the second. Reordering the entries would change the meaning of saved
// rules.
QComboBox *switchList(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems({QStringLiteral("적용않함"), QStringLiteral("기본적용")});
    return box;
}

// Takes digits only, so no sign or decimal point, and length caps the value: 2 allows up to 99, 3
// up to 999. The pattern also accepts an empty box, which is why checkedRule tests for missing
// text. The validator belongs to the box and goes with it.
QLineEdit *digitsBox(QWidget *parent, const char *name, int length)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(length);
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

} // namespace

frmESaleSetMod::frmESaleSetMod(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmESaleSetMod"));
    setWindowTitle(QStringLiteral("급여설정관리"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("급여설정 목록"));

    auto *basic = new QGroupBox(QStringLiteral("기본설정"), this);
    cmbPay1 = new CodeCombo(basic);
    cmbPay1->setObjectName(QStringLiteral("cmbPay1"));
    cmbPay2 = new CodeCombo(basic);
    cmbPay2->setObjectName(QStringLiteral("cmbPay2"));
    txtInsDate = platform::ui::newDateBox(basic, QStringLiteral("txtInsDate"));
    // A new rule starts on the first day of the current month; showRule replaces the date when a
    // rule is loaded.
    txtInsDate->setDate(modError::ParseDate(modError::FirstDayOfMonth(modMain::Today)));
    auto *basicGrid = new QGridLayout(basic);
    payui::formRow(basicGrid, basic, 0, QStringLiteral("급여구분:"), cmbPay1);
    payui::formRow(basicGrid, basic, 1, QStringLiteral("사원구분:"), cmbPay2);
    payui::formRow(basicGrid, basic, 2, QStringLiteral("적용년월:"), txtInsDate);

    auto *base = new QGroupBox(QStringLiteral("기준시간"), this);
    txtDftDate = digitsBox(base, "txtDftDate", 2);
    txtDftTime = digitsBox(base, "txtDftTime", 3);
    cmbAbs = switchList(base, "cmbAbs");
    cmbLate1 = switchList(base, "cmbLate1");
    cmbLate2 = switchList(base, "cmbLate2");
    auto *baseGrid = new QGridLayout(base);
    payui::formRow(baseGrid, base, 0, QStringLiteral("기준일수:"), txtDftDate);
    payui::formRow(baseGrid, base, 1, QStringLiteral("기준시간:"), txtDftTime);
    payui::formRow(baseGrid, base, 2, QStringLiteral("결근계산:"), cmbAbs);
    payui::formRow(baseGrid, base, 3, QStringLiteral("지각계산:"), cmbLate1);
    payui::formRow(baseGrid, base, 4, QStringLiteral("조퇴계산:"), cmbLate2);

    auto *rates = new QGroupBox(QStringLiteral("수당( % )"), this);
    fpSpread2 = new Grid(rates);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("수당율"));
    auto *ratesLayout = new QVBoxLayout(rates);
    ratesLayout->addWidget(fpSpread2);

    auto *panes = new QHBoxLayout;
    panes->addWidget(basic);
    panes->addWidget(base);
    panes->addWidget(rates, 1);

    cmdDelete = payui::button(this, "cmdDelete", QStringLiteral("삭제(&D)"));
    cmdSaveAs = payui::button(this, "cmdSaveAs", QStringLiteral("수정(&A)"));
    cmdSave = payui::button(this, "cmdSave", QStringLiteral("등록(&S)"));
    cmdExt = payui::button(this, "cmdExt", QStringLiteral("닫기(&X)"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(panes);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmESaleSetMod::SetInsData);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmESaleSetMod::SetModData);
    // The lambda reads m_num at the moment of the click, so the rule loaded then is the one
    // deleted.
    connect(cmdDelete, &QPushButton::clicked, this, [this] { GetDelData(m_num); });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);
    // Double click and Enter load a rule the same way; GetData itself turns away the header row.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int r) { GetData(r); });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int r) { GetData(r); });

    // The rate grid: row headers, the typed values in column 1, their unit in column 2.
    const QString rowHeaders[] = {
        QStringLiteral("식대금액"),
        modMain::AliasOvertime + QStringLiteral("수당"),
        modMain::AliasNight + QStringLiteral("수당"),
        modMain::AliasHoliday + QStringLiteral("수당"),
        modMain::AliasHoliday + modMain::AliasOvertime + QStringLiteral("수당"),
        modMain::AliasHoliday + modMain::AliasNight + QStringLiteral("수당"),
    };
    fpSpread2->setMaxCols(3);
    fpSpread2->setMaxRows(6);
    fpSpread2->setSelBackColor(QColor(240, 240, 240));
    fpSpread2->setDefaultAlignment(Qt::AlignCenter);
    fpSpread2->setColWidth(0, 11);
    fpSpread2->setColWidth(1, 10);
    fpSpread2->setColWidth(2, 4);
    fpSpread2->setColWidth(3, 0);
    // The heading row has no height, so the texts set for row 0 below are not visible.
    fpSpread2->setRowHeight(0, 0);
    fpSpread2->setText(0, 0, QStringLiteral("작업수당"));
    fpSpread2->setText(1, 0, QStringLiteral("금    액"));
    fpSpread2->setText(2, 0, QStringLiteral("원 "));
    fpSpread2->setColLocked(2, true);
    fpSpread2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpread2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row 1 is the meal amount in won and rows 2 to 6 are the five percentages, so rates[i] lives
    // in row 2 + i throughout this class.
    for (int r = 1; r <= 6; ++r) {
        fpSpread2->setRowHeight(r, 12.5);
        fpSpread2->setText(0, r, rowHeaders[r - 1]);
        fpSpread2->setAlignment(0, r, Qt::AlignRight | Qt::AlignVCenter);
        fpSpread2->setText(2, r, r == 1 ? QStringLiteral("원") : QStringLiteral("%"));
        // The rates' 0 to 300 is checked on saving, with the rule's own message.
        fpSpread2->setInputKind(1, r, platform::ui::numberKind(r == 1 ? platform::input::amountRule(rowHeaders[0])
                                                                      : platform::input::rateRule(rowHeaders[r - 1])));
    }
    fpSpread2->setMinimumSize(200, 140);
    // Return moves down through rows 1 to 5. From row 6, Return or Down goes on to the modify
    // button if a rule is loaded (m_num above 0) and to the register button otherwise. Up from the
    // first row goes back to cmbLate2; other arrow moves are left to the grid.
    connect(fpSpread2, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        const int r = fpSpread2->activeRow();
        if (key == Qt::Key_Delete && fpSpread2->activeCol() == 1) {
            fpSpread2->setText(1, r, QString());
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && r < 6) {
            fpSpread2->consumeKey();
            fpSpread2->setActiveCell(1, r + 1);
        } else if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) && r >= 6) {
            fpSpread2->consumeKey();
            (m_num > 0 ? cmdSaveAs : cmdSave)->setFocus();
        } else if (key == Qt::Key_Up && r <= 1) {
            fpSpread2->consumeKey();
            cmbLate2->setFocus();
        }
    });

    platform::ui::installInputBehaviour(this);
    // The code lists are filled before the rule list, so the panes can already show a rule when
    // the first one is chosen.
    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbPay1, QStringLiteral("E04"), modCdLt::CodeOrder::Code,  1);
        modCdLt::FillCodeCombo(cmbPay2, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        // Entry 1, 기본적용, is the starting choice for all three calculations of a new rule.
        for (QComboBox *box : {cmbAbs, cmbLate1, cmbLate2})
            box->setCurrentIndex(1);
        const QString overtime = modMain::AliasOvertime, night = modMain::AliasNight, holiday = modMain::AliasHoliday;
        // Thirteen headings pair up with thirteen widths for columns 0 to 12. The last heading is
        // empty and its width 0, which hides the key column.
        const QString headers[] = {QStringLiteral(" "), QStringLiteral("적용년월"), QStringLiteral("급여구분"),
                                   QStringLiteral("사원구분"), QStringLiteral("기준일수"), QStringLiteral("기준시간"),
                                   overtime + QStringLiteral("수당"), night + QStringLiteral("수당"),
                                   holiday + QStringLiteral("수당"), holiday + overtime, holiday + night,
                                   QStringLiteral("식  대"), QString()};
        modSpread::InitListGrid(fpSpread1, QStringList(std::begin(headers), std::end(headers)),
                                {3, 8, 8, 12.5, 7, 7, 7, 7, 7, 7, 7, 7, 0}, 12);
        GetDataList();
    });
    // Nothing is loaded yet: modify and delete wait for a rule chosen from the list.
    InitForm();
    fpSpread1->setMinimumSize(720, 220);
    setFixedSize(sizeHint());
}

// Fills the list afresh from modPaySet::list. Row numbers can shift, so SetInsData and GetDelData
// call InitForm first to forget m_listRow. Errors are left to the callers, each of which runs this
// inside modError::Trap.
void frmESaleSetMod::GetDataList()
{
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    const auto lines = modPaySet::list();
    fpSpread1->setMaxRows(int(lines.size()));
    for (int r = 1; r <= int(lines.size()); ++r)
        showRow(r, lines[std::size_t(r - 1)].rule, lines[std::size_t(r - 1)].serviceName, false);
    fpSpread1->setRedraw(true);
}

// Writes one rule into an existing list row, both for a full reload and for the single row
// SetModData refreshes. zeroShows affects the meal amount alone; a rate of 0 is written as 0%
// either way.
void frmESaleSetMod::showRow(int r, const modPaySet::Rule &rule, const QString &serviceName, bool zeroShows)
{
    fpSpread1->setRowHeight(r, fpSpread1->rowHeight(0));
    // Drops the first two characters and keeps up to eight after them, so a date written
    // 2024-03-01 appears as 24-03-01.
    fpSpread1->setText(1, r, rule.insdate.mid(2, 8));
    fpSpread1->setText(2, r, rule.payname);
    fpSpread1->setText(3, r, serviceName);
    fpSpread1->setText(4, r, QString::number(rule.dftday));
    fpSpread1->setText(5, r, QString::number(rule.dfttime));
    // The rates take columns 6 to 10, rates[0] in 6 and rates[4] in 10, with the meal amount
    // following in 11.
    for (int i = 0; i < 5; ++i)
        fpSpread1->setText(6 + i, r, QString::number(rule.rates[std::size_t(i)]) + QLatin1Char('%'));
    fpSpread1->setText(11, r, modUtil::GroupedNumber(rule.foodpay, !zeroShows));
    fpSpread1->setAlignment(11, r, Qt::AlignRight | Qt::AlignVCenter);
    fpSpread1->setText(kKeyCol, r, QString::number(rule.num));
}

// Locks modify and delete and forgets the list row. It leaves m_num and the input panes alone, so
// the values on screen survive it.
void frmESaleSetMod::InitForm()
{
    cmdSaveAs->setEnabled(false);
    cmdDelete->setEnabled(false);
    m_listRow = 0;
}

void frmESaleSetMod::GetData(int row)
{
    // Dropped before the new rule is read: if the row is no rule, or the rule is gone or cannot be
    // read, the previous one can no longer be modified or deleted by mistake.
    m_num = 0;
    InitForm();
    // A header row or an empty list chooses nothing.
    if (row <= 0 || row > fpSpread1->maxRows())
        return;
    m_listRow = row;
    modError::Trap([&] {
        // The rule is read again by its key because the list holds shortened and formatted texts
        // and no pay type code. A key text that is not a number converts to 0.
        const auto rule = modPaySet::load(fpSpread1->text(kKeyCol, row).toLongLong());
        if (!rule)
            return;
        m_num = rule->num;
        // Kept so that SetModData can tell whether the pay type in the pane still is the one the
        // rule was loaded with.
        m_payType = rule->paytype;
        showRule(*rule);
        // Unlocked last, once the panes really show the rule that the two buttons will act on.
        cmdSaveAs->setEnabled(true);
        cmdDelete->setEnabled(true);
    });
}

// Puts a stored rule into the panes, the reverse of checkedRule. It sets neither m_num nor the
// buttons, so SetInsData can use it to show a new rule without loading it for modification.
void frmESaleSetMod::showRule(const modPaySet::Rule &rule)
{
    // Only the last three characters of the stored codes take part in the match; a code E04012
    // would be looked up as 012.
    modError::SelectComboItem(cmbPay1, 1, rule.paytype.right(3));
    modError::SelectComboItem(cmbPay2, 1, rule.service.right(3));
    txtInsDate->setDate(modError::ParseDate(rule.insdate));
    txtDftDate->setText(QString::number(rule.dftday));
    txtDftTime->setText(QString::number(rule.dfttime));
    fpSpread2->setText(1, 1, QString::number(rule.foodpay));
    for (int i = 0; i < 5; ++i)
        fpSpread2->setText(1, 2 + i, QString::number(rule.rates[std::size_t(i)]));
    // Any stored value other than 1 shows as entry 0. A stored 2 would thus appear as 적용않함, and
    // saving the rule again would write 0.
    cmbAbs->setCurrentIndex(rule.abslog == 1 ? 1 : 0);
    cmbLate1->setCurrentIndex(rule.latlog == 1 ? 1 : 0);
    cmbLate2->setCurrentIndex(rule.earlog == 1 ? 1 : 0);
}

// Reads and checks the panes, stopping at the first failure with nothing written. It does not
// require the two code lists to be filled, which the callers see to, and it leaves num for
// SetModData to set.
std::optional<modPaySet::Rule> frmESaleSetMod::checkedRule()
{
    if (!platform::ui::readDateBoxes({txtInsDate}))
        return std::nullopt;
    if (!modUtil::CheckRequiredText(txtDftDate, QStringLiteral("월 기준일수"))
        || !modUtil::CheckRequiredText(txtDftTime, QStringLiteral("일 기준시간")))
        return std::nullopt;
    // Brings a value still being typed into its cell, since the take calls below read the cells.
    if (!fpSpread2->commitEdit())
        return std::nullopt;
    modPaySet::Rule rule;
    rule.dftday = int(modUtil::TextBoxToNumber(txtDftDate));
    rule.dfttime = int(modUtil::TextBoxToNumber(txtDftTime));
    const auto food = fpSpread2->take(1, 1);
    if (!food)
        return std::nullopt;
    rule.foodpay = *food;
    for (int i = 0; i < 5; ++i) {
        const auto rate = fpSpread2->take(1, 2 + i);
        if (!rate)
            return std::nullopt;
        rule.rates[std::size_t(i)] = *rate;
    }
    // Days, hours and rates are judged together once all are read, and the focus then moves to the
    // field that was refused.
    if (const auto refusal = modPaySet::check(rule.dftday, rule.dfttime, rule.rates)) {
        platform::ui::prompter().message(refusal->text, MessageIcon::Information, refusal->title);
        if (refusal->field == modPaySet::Refusal::Days)
            txtDftDate->setFocus();
        else if (refusal->field == modPaySet::Refusal::Hours)
            txtDftTime->setFocus();
        else {
            fpSpread2->setFocus();
            // rateRow is used directly as a grid row, not as an index into rates, where the first
            // rate would be 0 instead of 2.
            fpSpread2->setActiveCell(1, refusal->rateRow);
        }
        return std::nullopt;
    }
    // The code identifies the pay type; payname stores the text shown for it at this moment
    // alongside.
    rule.paytype = modError::GetComboCode(cmbPay1);
    rule.payname = cmbPay1->currentText();
    rule.service = modError::GetComboCode(cmbPay2);
    rule.insdate = modError::DateText(txtInsDate->date());
    rule.abslog = cmbAbs->currentIndex();
    rule.latlog = cmbLate1->currentIndex();
    rule.earlog = cmbLate2->currentIndex();
    rule.regid = modMain::UserId;
    return rule;
}

void frmESaleSetMod::SetInsData()
{
    auto rule = checkedRule();
    if (!rule)
        return;
    // A rule for the blank entries would never be listed nor found by the pay calculation.
    if (!modUtil::CheckRequiredCombo(cmbPay1, QStringLiteral("급여구분"))
        || !modUtil::CheckRequiredCombo(cmbPay2, QStringLiteral("사원구분")))
        return;
    modError::Trap([&] {
        // The 0 stands for a rule that has no number yet, so every existing rule counts as a
        // possible duplicate. SetModData passes m_num there instead.
        if (modPaySet::pairTaken(0, rule->paytype, rule->service)) {
            platform::ui::info(modPaySet::DuplicateText);
            return;
        }
        if (!modError::AskYesNo(cmbPay1->currentText() + QStringLiteral(" 급여구분을 등록 하시겠습니까?"), 1))
            return;
        const qint64 num = modPaySet::insert(*rule);
        // A result of 0 is reported as a duplicate too, which covers a pair that was taken while
        // the question was still open.
        if (num == 0) {
            platform::ui::info(modPaySet::DuplicateText);
            return;
        }
        // Before the reload, because the remembered row may belong to a different rule afterwards.
        // The new rule has to be chosen from the list before it can be modified.
        InitForm();
        GetDataList();
        // The pane shows what was stored, so the next rule starts from values the clerk sees.
        if (const auto stored = modPaySet::load(num))
            showRule(*stored);
    });
}

void frmESaleSetMod::SetModData()
{
    auto rule = checkedRule();
    if (!rule)
        return;
    // The pay type of an existing rule is fixed; only the employee class and the values may
    // change. This test also covers a blank pay type, so cmbPay2 is the only list checked for an
    // entry below.
    if (m_num <= 0 || rule->paytype != m_payType) {
        platform::ui::prompter().message(QStringLiteral("급여조건을 변경할 수 없습니다. 다시 확인 하십시오. "),
                                         MessageIcon::Information, windowTitle());
        cmbPay1->setFocus();
        return;
    }
    if (!modUtil::CheckRequiredCombo(cmbPay2, QStringLiteral("사원구분")))
        return;
    rule->num = m_num;
    modError::Trap([&] {
        // Passing the rule's own number keeps it from colliding with itself when the pair has not
        // changed.
        if (modPaySet::pairTaken(m_num, rule->paytype, rule->service)) {
            platform::ui::info(modPaySet::DuplicateText);
            return;
        }
        if (!modError::AskYesNo(cmbPay1->currentText() + QStringLiteral(" 급여설정을 수정 하시겠습니까? "), 1))
            return;
        if (!modPaySet::update(*rule)) {
            platform::ui::info(modPaySet::DuplicateText);
            return;
        }
        // Only the one row is rewritten, without a reload, so the rule stays loaded and can be
        // modified again straight away.
        if (m_listRow > 0 && m_listRow <= fpSpread1->maxRows()) {
            // The name already in the list is kept, as the pay type cannot have changed here. The
            // class name, which can, comes from cmbPay2.
            rule->payname = fpSpread1->text(2, m_listRow);
            showRow(m_listRow, *rule, cmbPay2->currentText(), true);
        }
    });
}

// Removes the rule after a question that tells the user to reassign the employees who use it;
// nothing here changes those employees. A num of 0 or less means no rule is loaded.
void frmESaleSetMod::GetDelData(qint64 num)
{
    if (num <= 0)
        return;
    // The name serves the question alone; the rule to delete is found by num.
    const QString name = m_listRow > 0 ? fpSpread1->text(2, m_listRow) : QString();
    if (!modError::AskYesNo(QStringLiteral("급여설정을 삭제 할 경우 선택한 설정으로 지정된 사원의 정보를 변경하셔야 "
                                           "합니다. \r\n\r\n")
                            + name + QStringLiteral("의 급여설정을 삭제 하시겠습니까? ")))
        return;
    modError::Trap([&] {
        // The removal comes first: if it throws, the lines after it are skipped and the rule stays
        // loaded with its buttons enabled.
        modPaySet::remove(num);
        m_num = 0;
        InitForm();
        GetDataList();
    });
}
