/*
 * Searches the access log, shows the matching entries beside a summary of attempts, and deletes,
 * previews or exports them. The search boxes are turned into one Filter by filter(), which GetData
 * uses for both the entry query and the counts. Each entry's number sits in a hidden last column
 * of fpSpread1, and DelRow collects it from the ticked rows before reloading. Print_View and
 * Excel_View send the rows already in the grid, with headings taken from the search boxes, and do
 * not query the log again.
 */
#include "desk/codes/ui/frmLLogList.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"
#include "platform/input/stored.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString Caption = QStringLiteral("접속기록 관리");
// Index of the last, zero-width column, which holds the entry number. It has to agree with the
// column list in the constructor and with the cell order in GetData, since DelRow reads the
// numbers to delete from it.
constexpr int NumCol = 9;

} // namespace

frmLLogList::frmLLogList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLLogList"));
    setWindowTitle(Caption);
    setWindowState(Qt::WindowMaximized);
    buildUi();
    platform::ui::installInputBehaviour(this);

    modError::Trap([&] {
        // Column 0 is the row heading, 1 the tick, 2 to 8 the visible data and 9 the hidden
        // number. Inserting a column shifts the indexes used here, in GetData and in DelRow.
        modSpread::InitListGrid(fpSpread1,
                                {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("관리번호"), QStringLiteral("관리자명"),
                                 QStringLiteral("접속일자"), QStringLiteral("접속컴퓨터"), QStringLiteral("접속아이피"),
                                 QStringLiteral("접속결과"), QStringLiteral("비    고"), QString()},
                                {3, 3, 10, 10, 20, 15, 12, 10, 10, 0}, NumCol);
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        fpSpread1->setColAlignment(5, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread1->setColAlignment(6, Qt::AlignLeft | Qt::AlignVCenter);
        // The list starts read-only and changes to single-row mode when it first receives focus,
        // in the handler set up by buildUi.
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        modSpread::InitListGrid(fpSpread2, {QString(), QStringLiteral("관리자명"), QStringLiteral("접속아이피"), QStringLiteral("접속수")},
                                {0, 9, 10, 6}, 3);
        fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
    });
}

void frmLLogList::buildUi()
{
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The order is tied to the kinds array in filter(), which is indexed by position; the blank
    // first entry means no search kind. The entries of cmbSearch2 are tied to the results array in
    // the same way.
    cmbSearch1->addItems({QString(), QStringLiteral("접속관리자"), QStringLiteral("접속컴퓨터"), QStringLiteral("접속아이피")});
    cmbSearch2 = new QComboBox(this);
    cmbSearch2->setObjectName(QStringLiteral("cmbSearch2"));
    cmbSearch2->addItems({QString(), QStringLiteral("인증성공"), QStringLiteral("계정실패"), QStringLiteral("암호실패")});
    // Today is held as text and may not parse; the computer's current date then stands in, so both
    // date boxes start with a valid value.
    QDate login = platform::input::storedDate(modMain::Today);
    if (!login.isValid())
        login = QDate::currentDate();
    // The default period is two days, the day before and the day itself: for 2024-03-01 it runs
    // from 2024-02-29 to 2024-03-01.
    dtSearch1 = platform::ui::newDateBox(this, QStringLiteral("dtSearch1"), login.addDays(-1));
    dtSearch2 = platform::ui::newDateBox(this, QStringLiteral("dtSearch2"), login);
    for (QDateEdit *box : {dtSearch1, dtSearch2})
        box->setMinimumWidth(110);
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(20);

    auto *frame = new QGroupBox(QStringLiteral("검색"), this);
    auto *form = new QGridLayout(frame);
    // Puts a caption in column 0 and its input in column 1. When a second input is given, both
    // share one cell side by side and are named as a range under the same caption.
    auto addRow = [&](int row, QWidget *input, const QString &caption, QWidget *second = nullptr) {
        form->addWidget(platform::ui::captionFor(input, caption, frame), row, 0);
        if (second) {
            platform::ui::nameRange(input, second, caption);
            auto *pair = new QHBoxLayout;
            pair->addWidget(input);
            pair->addWidget(second);
            form->addLayout(pair, row, 1);
        } else {
            form->addWidget(input, row, 1);
        }
    };
    addRow(0, cmbSearch1, QStringLiteral("접속구분:"));
    addRow(1, cmbSearch2, QStringLiteral("접속결과:"));
    addRow(2, dtSearch1, QStringLiteral("접속기간:"), dtSearch2);
    addRow(3, txtSearch1, QStringLiteral("접속사원:"));

    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &frmLLogList::onSearch);

    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    nKeyName1 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName1"));
    nKeyName2 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName2"));
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // A click on a row toggles its tick; the box follows the rows, and only its click ticks them.
    platform::ui::installTickColumn(fpSpread1, chkAll, {.column = 1, .paintRows = false, .clickColumns = {}});

    // Focus on the list also takes the default mark off the search button, as onSearch does after
    // a search.
    connect(fpSpread1, &Grid::gotFocus, this, [this] {
        cmdOK->setDefault(false);
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
    });

    auto *left = new QVBoxLayout;
    left->addWidget(frame);
    left->addWidget(cmdOK);
    left->addWidget(fpSpread2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(chkAll);
    right->addWidget(fpSpread1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    frame->setFixedWidth(300);
    fpSpread2->setFixedWidth(300);
}

// Names the list operations this screen carries out; each has a method of the same name below.
QSet<desk::ListOp> frmLLogList::operations() const
{
    return {desk::ListOp::DelRow, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

// Reads the boxes as they stand, without checking them, so callers run readDateBoxes first.
modAccessLog::Filter frmLLogList::filter() const
{
    modAccessLog::Filter f;
    f.from = dtSearch1->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.to = dtSearch2->date().toString(QStringLiteral("yyyy-MM-dd"));
    static const modAccessLog::SearchKind kinds[] = {modAccessLog::SearchKind::None, modAccessLog::SearchKind::Name,
                                                     modAccessLog::SearchKind::Pc, modAccessLog::SearchKind::Ip};
    static const modAccessLog::ResultFilter results[] = {modAccessLog::ResultFilter::All, modAccessLog::ResultFilter::Success,
                                                         modAccessLog::ResultFilter::Account,
                                                         modAccessLog::ResultFilter::Password};
    // The bound keeps the index inside the four entries: a combo with nothing selected reports -1
    // and falls back to 0, no restriction. Index 2 here gives Pc, and index 3 on the next line
    // gives Password.
    f.kind = kinds[qBound(0, cmbSearch1->currentIndex(), 3)];
    f.result = results[qBound(0, cmbSearch2->currentIndex(), 3)];
    f.text = txtSearch1->text();
    return f;
}

void frmLLogList::GetData()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    const modAccessLog::Filter f = filter();
    std::vector<modAccessLog::Entry> entries;
    std::vector<modAccessLog::Count> counts;
    {
        const auto one = modMain::DbRead();
        entries = modAccessLog::List(one, f);
        counts = modAccessLog::Counts(one, f);
    }
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        const auto &e = entries[size_t(i)];
        const int row = i + 1;
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        // The row count is changed without emptying the grid first, so the tick is cleared
        // explicitly and cannot carry over from an earlier search to a different entry.
        fpSpread1->setChecked(1, row, false);
        // The eight cells go to columns 2 to 9: logacc lands in 2, the empty remark in 8 and the
        // entry number in 9, which is NumCol.
        const QStringList cells{e.logacc, e.name, e.logdate, e.logpc, e.logip, e.resultText, QString(), QString::number(e.num)};
        for (int c = 0; c < cells.size(); ++c)
            fpSpread1->setText(c + 2, row, cells[c]);
    }
    fpSpread1->setRedraw(true);
    // Brings the select-all box in line with the rows, which have all just been unticked.
    platform::ui::showAllTicked(fpSpread1, chkAll);
    GetSumData(counts);
}

// Fills the summary from counts already read by GetData. Vector positions start at 0 and grid rows
// at 1, so counts[0] goes to row 1.
void frmLLogList::GetSumData(const std::vector<modAccessLog::Count> &counts)
{
    fpSpread2->setMaxRows(int(counts.size()));
    for (int i = 0; i < int(counts.size()); ++i) {
        fpSpread2->setText(1, i + 1, counts[size_t(i)].name);
        fpSpread2->setText(2, i + 1, counts[size_t(i)].logip);
        fpSpread2->setText(3, i + 1, QString::number(counts[size_t(i)].attempts));
    }
}

void frmLLogList::onSearch()
{
    modError::Trap([&] { GetData(); });
    cmdOK->setDefault(false);
}

// Nothing happens without at least one ticked row and a yes to the question. The reload shares the
// Trap with the deletion, so a deletion that throws skips it and the ticks stay in place.
void frmLLogList::DelRow()
{
    if (modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, Caption) == 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 접속로그기록을 삭제 하시겠습니까?"), 2))
        return;
    modError::Trap([&] {
        std::vector<qint64> nums;
        for (int row = 1; row <= fpSpread1->maxRows(); ++row)
            if (fpSpread1->isChecked(1, row))
                nums.push_back(fpSpread1->text(NumCol, row).toLongLong());
        modAccessLog::Delete(modMain::DbConn(), nums);
        GetData();
    });
}

void frmLLogList::Print_View()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    // An empty list gives no preview and no message.
    if (fpSpread1->maxRows() == 0)
        return;
    modError::Trap([&] {
        modMain::ReportForm = this;
        const modAccessLog::Filter f = filter();
        const QString period = modError::FormatDateParts(f.from, 0, QStringLiteral("/")) + QStringLiteral(" - ") +
                               modError::FormatDateParts(f.to, 0, QStringLiteral("/"));
        // Headings and values are matched by position, three of each, so they must be extended
        // together. The search text is not among them, though the export includes it.
        desk::printing::previewScreenGrid(this, *fpSpread1, QStringLiteral("A"), nKeyName2->text(),
                                          {QStringLiteral("접속구분"), QStringLiteral("접속결과"), QStringLiteral("접속일자")},
                                          {cmbSearch1->currentText(), cmbSearch2->currentText(), period});
    });
}

// Works like Print_View but has no check for an empty list, so the export is also called with zero
// rows.
void frmLLogList::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtSearch1, dtSearch2}))
        return;
    modError::Trap([&] {
        const modAccessLog::Filter f = filter();
        const QString period = modError::FormatDateParts(f.from, 1, QStringLiteral("/")) + QStringLiteral("-") +
                               modError::FormatDateParts(f.to, 1, QStringLiteral("/"));
        // Four headings pair with four values in order; the typed search text is third and the
        // period last.
        desk::printing::exportScreenGrid(this, *fpSpread1,
                                         {Caption,
                                          {QStringLiteral("접속구분"), QStringLiteral("접속결과"),
                                           QStringLiteral("접속사원"), QStringLiteral("접속기간")},
                                          {cmbSearch1->currentText(), cmbSearch2->currentText(), f.text, period},
                                          3});
    });
}
