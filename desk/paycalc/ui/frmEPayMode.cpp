/*
 * Builds a fixed-size dialog around one pay record and keeps it tied to a row of the caller's list
 * grid. The constructor makes the widgets, reads the allowance catalogue and calls GetData, which
 * spreads the record over the grids. Edits go back through amountsOnScreen: cmdSum_Click turns
 * them into new totals on screen, and cmdSave_Click stores amounts, totals and memo together.
 * m_listRow decides which record is shown, and step moves it and loads again. m_loaded holds back
 * the memo, the closing box and the window's close box during a load, while m_closed mirrors the
 * record's closing state.
 */
#include "desk/paycalc/ui/frmEPayMode.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/paycalc/ui/payPrint.h"
#include "desk/paycalc/ui/payScreen.h"
#include "platform/ui/amountedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kEPayModeLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kEPayModeRight = Qt::AlignRight | Qt::AlignVCenter;
// Both columns belong to the caller's list grid, not to the grids made here. They must change
// together with the column order of that list, because GetData reads the record number from there
// as plain text.
constexpr int kEPayModeMonthCol = 16;
constexpr int kEPayModeNumCol = 17;

QString money(payMoney::Tenths t) { return payMoney::blankZero(t); }

// The value cells of an amount grid take whole won of at most twelve digits, named by their row
// label; a minus only in signedRows, whose amounts are deductions or totals that go below zero.
void kindAmountCells(Grid *grid, std::initializer_list<int> signedRows)
{
    // The label is read when this runs, so the allowance names must already stand in column 0. A
    // slot without a name holds only the space added after it, which trims to nothing, and the
    // rule then gets the general name instead.
    for (int r = 1; r <= grid->maxRows(); ++r) {
        const QString label = grid->text(0, r).trimmed();
        const bool minus = std::find(signedRows.begin(), signedRows.end(), r) != signedRows.end();
        const auto rule = platform::input::amountDigitsRule(label.isEmpty() ? QStringLiteral("수당금액") : label, 12, minus);
        grid->setInputKind(1, r, platform::ui::numberKind(rule, 12));
    }
}

QFrame *panel(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

} // namespace

// The list grid is kept as a plain pointer and read again at each step, so it must outlive the
// dialog. The order in here matters: widgets first, then connections, then the record, then the
// input rules that need the row labels, and the fixed size last.
frmEPayMode::frmEPayMode(Grid *list, QWidget *parent)
    : QDialog(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("frmEPayMode"));
    setWindowTitle(QStringLiteral("개인별 급여"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The hours grid and the pay grid build their labels from the same three aliases, so a renamed
    // kind of work reads alike in both.
    const QString ot = modMain::AliasOvertime, night = modMain::AliasNight, holiday = modMain::AliasHoliday;
    auto *leftPanel = panel(this);
    fpSpread3 = makeGrid(leftPanel, "fpSpread3",
                         {QStringLiteral("정근일수"), QStringLiteral("정근시간"), QStringLiteral("지각시간"),
                          ot + QStringLiteral("시간"), night + QStringLiteral("시간"), holiday + QStringLiteral("시간"),
                          QStringLiteral("휴무일수"), QStringLiteral("결근일수"), QStringLiteral("주차일수"),
                          QStringLiteral("지각일수")},
                         false);
    // The row order is a contract with GetData, which fills these rows from mintax and then
    // minpay, and with amountsOnScreen, which reads rows 1 to 8 into deductions 0 to 7. Moving a
    // label alone would put amounts under the wrong name.
    fpSpread6 = makeGrid(leftPanel, "fpSpread6",
                         {QStringLiteral("소득세액"), QStringLiteral("주민세액"), QStringLiteral("국민연금"),
                          QStringLiteral("건강보험"), QStringLiteral("고용보험"), modMain::AliasAdvance,
                          modMain::AliasMutualAid, modMain::AliasOtherDeduction},
                         true);
    auto *leftLayout = new QVBoxLayout(leftPanel);
    leftLayout->addWidget(fpSpread3);
    leftLayout->addWidget(fpSpread6);

    auto *middlePanel = panel(this);
    fpSpread4 = makeGrid(middlePanel, "fpSpread4",
                         {QStringLiteral("기본급여"), QStringLiteral("상여금액"), QStringLiteral("월차수당"),
                          QStringLiteral("주차수당"), QStringLiteral("식대비용"), QStringLiteral("지각공제"),
                          ot + QStringLiteral("수당"), night + QStringLiteral("수당"), holiday + QStringLiteral("수당"),
                          QStringLiteral("결근공제")},
                         true);
    // The allowance rows are labelled from the catalogue of the record's year (below).
    fpSpread5 = makeGrid(middlePanel, "fpSpread5", QStringList(8, QString()), true);
    auto *middleLayout = new QVBoxLayout(middlePanel);
    middleLayout->addWidget(fpSpread4);
    middleLayout->addWidget(fpSpread5);

    auto *titlePanel = panel(this);
    // This text is a placeholder; GetData replaces it with the employee's name and the month of
    // the loaded record.
    lblDate = new QLabel(QStringLiteral("7월급여"), titlePanel);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setAlignment(Qt::AlignCenter);
    QFont bold = lblDate->font();
    bold.setBold(true);
    lblDate->setFont(bold);
    QPalette blue = lblDate->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblDate->setPalette(blue);
    (new QVBoxLayout(titlePanel))->addWidget(lblDate);

    auto *memoPanel = panel(this);
    txtMemo = new QLineEdit(memoPanel);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setMaxLength(35);
    // The memo has no button of its own: eventFilter sees the field lose focus and calls
    // storeMemo.
    txtMemo->installEventFilter(this);
    auto *memoCaption = new QLabel(QStringLiteral("메모사항:"), memoPanel);
    memoCaption->setObjectName(QStringLiteral("Label1"));
    memoCaption->setBuddy(txtMemo);
    auto *memoLayout = new QHBoxLayout(memoPanel);
    memoLayout->addWidget(memoCaption);
    memoLayout->addWidget(txtMemo, 1);

    auto *rightPanel = panel(this);
    fpSpread1 = makeGrid(rightPanel, "fpSpread1",
                         {QStringLiteral("사원번호"), QStringLiteral("급여구분"), QStringLiteral("입사일자"),
                          QStringLiteral("퇴사일자"), QStringLiteral("기본급여"), QStringLiteral("일일급여"),
                          QStringLiteral("시간급여"), QStringLiteral("기준시간")},
                         false);
    chkAll = new QCheckBox(QStringLiteral("마감처리"), rightPanel);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    QPalette red = chkAll->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    chkAll->setPalette(red);
    fpSpread2 = makeGrid(rightPanel, "fpSpread2",
                         {QStringLiteral("기본합계"), QStringLiteral("작업수당"), QStringLiteral("일반수당"),
                          QStringLiteral("일반공제"), QStringLiteral("세금공제"), QStringLiteral("지급합계")},
                         true);
    auto *rightLayout = new QVBoxLayout(rightPanel);
    rightLayout->addWidget(fpSpread1);
    rightLayout->addWidget(chkAll);
    rightLayout->addWidget(fpSpread2);

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them. Here Enter moves from cell to cell in the grids.
        b->setAutoDefault(false);
        return b;
    };
    cmdBack = button("cmdBack", QStringLiteral("&Back"));
    cmdNext = button("cmdNext", QStringLiteral("&Next"));
    cmdPrint = button("cmdPrint", QStringLiteral("출력(&P)"));
    cmdDelete = button("cmdDelete", QStringLiteral("삭제(&D)"));
    cmdSum = button("cmdSum", QStringLiteral("재정산(&R)"));
    cmdSave = button("cmdSave", QStringLiteral("수정(&A)"));
    cmdExt = button("cmdExt", QStringLiteral("닫기(&X)"));
    // Save stays off until GetData has loaded a record that is not closed.
    cmdSave->setEnabled(false);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(titlePanel);
    rightColumn->addWidget(memoPanel);
    rightColumn->addWidget(rightPanel, 1);
    auto *panels = new QHBoxLayout;
    panels->addWidget(leftPanel);
    panels->addWidget(middlePanel);
    panels->addLayout(rightColumn);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdBack, cmdNext, cmdPrint, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {cmdSum, cmdSave, cmdExt})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addLayout(panels, 1);
    root->addLayout(buttons);

    connect(cmdSum, &QPushButton::clicked, this, &frmEPayMode::cmdSum_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmEPayMode::cmdSave_Click);
    // clicked is emitted for the user's action but not for setChecked, so GetData and the resets
    // in chkAll_Click can set the box without raising the question again. The toggled signal would
    // fire for those too.
    connect(chkAll, &QCheckBox::clicked, this, &frmEPayMode::chkAll_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmEPayMode::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmEPayMode::cmdPrint_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmEPayMode::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmEPayMode::cmdNext_Click);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    // Only the four editable grids get the key handling. Each connection captures its own grid,
    // which tells gridKey where the key was pressed.
    for (Grid *g : {fpSpread4, fpSpread5, fpSpread6, fpSpread2})
        connect(g, &Grid::keyDown, this, [this, g](int key, Qt::KeyboardModifiers) { gridKey(g, key); });

    platform::ui::installInputBehaviour(this);
    m_listRow = modMain::SelRow;
    modError::Trap([this] {
        // Month and catalogue are read once, for the opening row. step does not read them again,
        // which relies on the list showing a single pay month.
        m_recordMonth = m_list->text(kEPayModeMonthCol, m_listRow);
        m_catalogue = modPayCalc::readCatalogue(modError::ParseDate(m_recordMonth).year());
        // Catalogue entries count from 0 and grid rows from 1, so names[0] labels row 1. The code
        // goes into the zero-width column 3, where gridKey looks to see whether the slot is in
        // use.
        for (int n = 1; n <= 8; ++n) {
            fpSpread5->setText(0, n, m_catalogue.names[n - 1] + QLatin1Char(' '));
            fpSpread5->setText(3, n, m_catalogue.codes[n - 1]);
        }
        GetData();
    });
    // These calls follow the catalogue labels because each rule is named after its row label at
    // this moment.
    kindAmountCells(fpSpread4, {6, 10});   // 지각공제 and 결근공제 are stored below zero
    kindAmountCells(fpSpread5, {});
    kindAmountCells(fpSpread6, {1});       // 소득세액: a refund
    kindAmountCells(fpSpread2, {1, 2, 3, 4, 5, 6});
    cmdBack->setEnabled(m_listRow > 1);
    cmdNext->setEnabled(m_listRow < lastRecordRow());
    // The size is taken once everything is in the layouts; the grids were already fixed to their
    // own contents in makeGrid.
    setFixedSize(sizeHint());
}

// Column 0 holds the labels and column 1 the values. Columns 2 and 3 have no width: column 2 is
// where setValues parks the active cell, and column 3 keeps the allowance codes. The number of
// labels sets the number of rows, so ten labels give ten rows.
Grid *frmEPayMode::makeGrid(QWidget *parent, const char *name, const QStringList &labels, bool editable)
{
    auto *g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setMaxCols(3);
    g->setMaxRows(int(labels.size()));
    g->setFontSize(9);
    g->setSelBackColor(QColor(240, 240, 240));
    g->setColWidth(0, 13);
    g->setColWidth(1, 12);
    g->setColWidth(2, 0);
    g->setColWidth(3, 0);
    g->setRowHeight(0, 0);
    for (int r = 1; r <= labels.size(); ++r) {
        g->setText(0, r, labels.at(r - 1) + QLatin1Char(' '));
        g->setAlignment(0, r, kEPayModeRight);
    }
    g->setOperationMode(platform::ui::OperationMode::ReadOnly);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This measures the grid as it is now, so it has to come after the column widths, the row
    // count and the hidden header row have been set.
    payScreen::fitToColumns(g, true);
    if (editable) {
        platform::ui::readOnlyUntilFocused(g, platform::ui::OperationMode::Normal);
        // The save button is made after the grids.
        connect(g, &Grid::gotFocus, this, [this] { cmdSave->setDefault(false); });
    }
    return g;
}

// Only as many rows as there are values are written. Callers pass one value per row, since a
// shorter list would leave the previous record's text in the remaining rows.
void frmEPayMode::setValues(Grid *grid, const QStringList &values, Qt::Alignment align)
{
    for (int r = 1; r <= values.size(); ++r) {
        grid->setText(1, r, values.at(r - 1));
        grid->setAlignment(1, r, align);
    }
    // The active cell goes to the hidden column 2, so no amount looks selected after a load. A
    // Delete key pressed there clears nothing, because gridKey acts on column 1 only.
    grid->setActiveCell(2, 1);
}

// The last list row holds the totals and is not a record. A list of 12 rows therefore ends at
// record row 11, and one with only the totals row gives 0.
int frmEPayMode::lastRecordRow() const
{
    return m_list->maxRows() - 1;
}

void frmEPayMode::GetData()
{
    m_recordNum = m_list->text(kEPayModeNumCol, m_listRow).toLongLong();
    // From here until the fields are filled, storeMemo and chkAll_Click do nothing, so text still
    // belonging to the previous record cannot be stored under the new number.
    m_loaded = false;
    const auto record = modPayMode::loadRecord(m_recordNum);
    if (record) {
        const modPayMode::PayRecord &p = *record;
        m_empId = p.empid;
        // A closing date is what marks a record as closed. Such a record can be neither saved nor
        // re-totalled here until the box reopens it.
        m_closed = !p.clsdate.isEmpty();
        cmdSave->setEnabled(!m_closed);
        cmdSum->setEnabled(!m_closed);
        chkAll->setChecked(m_closed);
        // The caption is also the start of the questions asked before saving, closing and
        // deleting, so it has to name the record that is loaded.
        lblDate->setText(p.name + QStringLiteral("님의 ") + QString::number(modError::ParseDate(p.insdate).month())
                         + QStringLiteral("월 급여"));
        txtMemo->setText(p.memo);
        // The tag remembers the memo as stored; storeMemo compares with it to see whether anything
        // changed.
        txtMemo->setProperty("tag", p.memo);
        setValues(fpSpread1,
                  {p.empid, p.payname, p.indate, p.endate, money(p.salepay), money(p.datepay), money(p.timepay),
                   QString::number(p.worktime)},
                  kEPayModeLeft);
        QStringList totals;
        for (int k = 1; k <= 6; ++k)
            totals << payMoney::plain(p.sumpay[k]);
        setValues(fpSpread2, totals, kEPayModeRight);
        // The ten rows are the work days, then ovetime 1 to 5 as hours and minutes, then ovetime 6
        // to 9 as plain counts: 1 + 5 + 4.
        QStringList hours{QString::number(p.workdate)};
        for (int k = 1; k <= 5; ++k)
            hours << modPayMode::hoursMinutes(p.ovetime[k]);
        for (int k = 6; k <= 9; ++k)
            hours << QString::number(p.ovetime[k]);
        setValues(fpSpread3, hours, kEPayModeRight);
        // The values follow the row labels, not the numbering of the record: row 4 takes
        // ovepay[6], row 6 takes ovepay[2] and row 10 takes ovepay[7]. amountsOnScreen hands the
        // amounts back in this row order.
        setValues(fpSpread4,
                  {money(p.workpay), money(p.bonus), money(p.monpay), money(p.ovepay[6]), money(p.foodpay),
                   money(p.ovepay[2]), money(p.ovepay[3]), money(p.ovepay[4]), money(p.ovepay[5]), money(p.ovepay[7])},
                  kEPayModeRight);
        QStringList allowances;
        for (const auto a : p.bonus8)
            allowances << money(a);
        setValues(fpSpread5, allowances, kEPayModeRight);
        QStringList deductions;
        for (const auto d : p.mintax)
            deductions << money(d);
        for (const auto d : p.minpay)
            deductions << money(d);
        setValues(fpSpread6, deductions, kEPayModeRight);
    }
    m_loaded = true;
}

// A cell still being typed in is committed first, so its new amount counts. The totals grid is
// committed as well, though its cells are not read here, because cmdSave_Click takes them right
// afterwards. The first refusal ends the whole reading, and no partial set of amounts is returned.
std::optional<modPayMode::Amounts> frmEPayMode::amountsOnScreen()
{
    for (Grid *g : {fpSpread4, fpSpread5, fpSpread6, fpSpread2})
        if (!g->commitEdit())
            return std::nullopt;
    modPayMode::Amounts a;
    const auto read = [](Grid *grid, int row, qint64 &into) {
        const auto v = grid->take(1, row);
        if (v)
            into = *v;
        return v.has_value();
    };
    for (int r = 1; r <= 10; ++r)
        if (!read(fpSpread4, r, a.amounts[r - 1]))
            return std::nullopt;
    for (int r = 1; r <= 8; ++r)
        if (!read(fpSpread5, r, a.allowances[r - 1]))
            return std::nullopt;
    for (int r = 1; r <= 8; ++r)
        if (!read(fpSpread6, r, a.deductions[r - 1]))
            return std::nullopt;
    return a;
}

// Replaces the six totals on screen, including any typed by hand, with those computed from the
// current amounts. Nothing is stored until Save, and a refused amount leaves the totals as they
// were.
void frmEPayMode::cmdSum_Click()
{
    const auto amounts = amountsOnScreen();
    if (!amounts)
        return;
    const auto totals = modPayMode::retotal(*amounts);
    for (int k = 1; k <= 6; ++k)
        fpSpread2->setText(1, k, QString::number(totals[k]));
    // A successful save switches this button off; new totals make it available again.
    cmdSave->setEnabled(true);
}

void frmEPayMode::cmdSave_Click()
{
    // What is typed is read first: a refused amount stops the save before its question.
    modPayMode::Correction c;
    const auto amounts = amountsOnScreen();
    if (!amounts)
        return;
    c.values = *amounts;
    // The totals are stored as they stand in the grid, whether typed or computed by cmdSum_Click;
    // they are not worked out again here.
    for (int k = 1; k <= 6; ++k) {
        const auto total = fpSpread2->take(1, k);
        if (!total)
            return;
        c.totals[k] = *total;
    }
    if (!modError::AskYesNo(lblDate->text() + QStringLiteral("를 수정 하시겠습니까? "), 2))
        return;
    modError::Trap([&] {
        for (int r = 1; r <= 8; ++r)
            c.allowanceNames[r - 1] = fpSpread5->text(0, r);
        c.memo = txtMemo->text();
        // False means that no record was there to correct. The early return then skips the line
        // that turns Save off.
        if (!modPayMode::saveCorrection(m_recordNum, c)) {
            modError::ShowError(QStringLiteral("수정할 급여자료가 없습니다."), 0);
            return;
        }
        cmdSave->setEnabled(false);
    });
}

void frmEPayMode::chkAll_Click()
{
    if (!m_loaded)
        return;
    // The box has already changed when the click arrives, so it shows what the user wants, while
    // m_closed still holds the record's state.
    const bool closing = chkAll->isChecked();
    const QString question = lblDate->text() + (closing ? QStringLiteral("를 마감 하시겠습니까? ")
                                                        : QStringLiteral("를 해제 하시겠습니까? "));
    if (!modError::AskYesNo(question, 2)) {
        chkAll->setChecked(m_closed);   // the box keeps showing the record's state
        return;
    }
    const bool done = modError::Trap([&] {
        if (closing)
            modPayMode::closeRecord(m_recordNum, modMain::Today);
        else
            modPayMode::reopenRecord(m_recordNum);
    });
    if (!done) {
        chkAll->setChecked(m_closed);
        return;
    }
    // The state changes only after the database step succeeded; a refusal or a failure has put the
    // box back to the old state above.
    m_closed = closing;
    cmdSave->setEnabled(!closing);
    cmdSum->setEnabled(!closing);
}

void frmEPayMode::cmdDelete_Click()
{
    if (!modError::AskYesNo(lblDate->text() + QStringLiteral("정보를 삭제하시겠습니까?"), 2))
        return;
    // The dialog ends only when the deletion went through, since no record is left to show; after
    // a failure it stays open.
    if (modError::Trap([this] { modPayMode::deleteRecord(m_recordNum); }))
        accept();
}

void frmEPayMode::cmdPrint_Click()
{
    // Employee and month narrow the slips to this person's pay. Only the filter is handed on, so
    // amounts typed but not saved do not reach the slip.
    modPayList::PayFilter filter;
    filter.empId = m_empId;
    filter.month = m_recordMonth;
    modError::Trap([&] { modSaleView::PrintPaySlips(this, 1, m_recordMonth, filter); });
}

// Writes the memo only if its trimmed text differs from the stored one, so merely passing through
// the field costs no database call. After a failure the tag keeps the old text, and the next loss
// of focus tries again.
void frmEPayMode::storeMemo()
{
    const QString memo = txtMemo->text().trimmed();
    if (!m_loaded || memo == txtMemo->property("tag").toString())
        return;
    if (modError::Trap([&] { modPayMode::saveMemo(m_recordNum, memo); }))
        txtMemo->setProperty("tag", memo);
}

// Does no range check of its own; cmdBack_Click and cmdNext_Click test the bounds before calling
// it. The list's active cell moves along, so the list shows the same record as the editor.
void frmEPayMode::step(int delta)
{
    m_listRow += delta;
    cmdSave->setEnabled(false);
    cmdBack->setEnabled(m_listRow > 1);
    cmdNext->setEnabled(m_listRow < lastRecordRow());
    m_list->setActiveCell(1, m_listRow);
    modError::Trap([this] { GetData(); });
}

void frmEPayMode::cmdBack_Click()
{
    if (m_listRow > 1)
        step(-1);
}

void frmEPayMode::cmdNext_Click()
{
    if (m_listRow < lastRecordRow())
        step(1);
}

// Enter walks down the value column, and past the last row the focus goes on to the next stop:
// fpSpread6, fpSpread4, fpSpread5, fpSpread2, then the Save button. Enter on row 10 of fpSpread4
// thus lands on row 1 of fpSpread5.
void frmEPayMode::gridKey(Grid *grid, int key)
{
    const int row = grid->activeRow();
    if (row < 1)
        return;
    const auto nextStop = [&] {
        Grid *next = grid == fpSpread4 ? fpSpread5 : grid == fpSpread5 ? fpSpread2 : grid == fpSpread6 ? fpSpread4 : nullptr;
        if (next) {
            next->setFocus();
            next->setActiveCell(1, 1);
        } else {
            cmdSave->setFocus();
        }
    };
    // The order of these branches matters: Delete, Enter and Down on the last row are handled
    // before the test for an unused allowance slot, so the user can still move out of such a slot.
    if (key == Qt::Key_Delete) {
        if (grid->activeCol() == 1)
            grid->setText(1, row, QString());
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        grid->consumeKey();
        if (row < grid->maxRows())
            grid->setActiveCell(1, row + 1);
        else
            nextStop();
    } else if (key == Qt::Key_Down && row == grid->maxRows()) {
        grid->consumeKey();
        nextStop();
    } else if (grid == fpSpread5 && grid->text(3, row).isEmpty()) {
        // An allowance slot the year's catalogue does not use keeps no amount.
        grid->consumeKey();
        grid->setText(1, row, QString());
    }
}

bool frmEPayMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMemo && event->type() == QEvent::FocusOut)
        storeMemo();
    // The event is passed on, so the line edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void frmEPayMode::closeEvent(QCloseEvent *event)
{
    if (!m_loaded) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
