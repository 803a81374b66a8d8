/*
 * Lists employees in one grid and their count per department in a second, both under the same
 * filter panel. GetData() checks the two date bounds, turns the inputs into one Filter, reads both
 * results over one connection and fills the grids. Deleting goes from DelRow() through
 * GetRetire(), which asks for the employee's current standing, retires or deletes accordingly, and
 * reloads when something changed. The grid is also the data source of the detail window, so the
 * column order is shared between listColumns(), fillList(), DelRow() and frmEmpMod.
 */
#include "desk/employees/ui/frmEmpList.h"

#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/employees/modEmpRetire.h"
#include "desk/employees/modEmpRules.h"
#include "desk/employees/ui/frmEmpMod.h"
#include "desk/employees/ui/frmEmpNew.h"
#include "platform/input/date.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

using modSpread::ListColumn;

// Column 0 is the row-header column; 1 (workplace), 16 (registered) and 17 stay hidden.
const std::vector<ListColumn> &listColumns()
{
    // The position of an entry is its grid column, and width 0 hides it. fillList() writes its
    // cells in this same order, and DelRow() and the detail window read column 2 as the employee
    // number, so a column inserted or moved here has to be moved there too.
    static const std::vector<ListColumn> columns = {
        {" ", 3, kCentre},       {"사 업 장", 0, kCentre}, {"사원번호", 10, kCentre}, {"부서구분", 13, kLeft},
        {"사원이름", 10, kLeft}, {"직위구분", 10, kLeft},  {"성별", 5, kCentre},      {"입사일자", 10, kCentre},
        {"퇴사일자", 10, kCentre}, {"사원구분", 7, kCentre}, {"국적", 7, kCentre},      {"인증", 4, kCentre},
        {"입금은행", 8, kCentre}, {"계좌번호", 20, kCentre}, {"우편번호", 7, kCentre}, {"주    소", 33, kLeft},
        {"등록일자", 0, kCentre}, {" ", 0, kCentre},
    };
    return columns;
}

// Both bounds are read under this one name, so a refusal speaks of the entry date whichever box is
// at fault.
const QString kEntryDate = QStringLiteral("입사일자");

QLineEdit *empListDateBox(QWidget *parent, const char *name)
{
    // The validator limits the characters only: "2026-99" can be typed. Whether the text is a date
    // is decided in readBound().
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The date forms of every date box: "2026-05-05", "2026.05.05", "2026/05/05", "20260505".
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), box));
    // Ten characters hold the longest accepted form, "2026-05-05".
    box->setMaxLength(10);
    return box;
}

// An empty box bounds nothing; a mask left unfilled is empty.
bool boundIsEmpty(const QLineEdit *box) { return box->text().remove(QLatin1Char('-')).trimmed().isEmpty(); }

platform::input::Reading readBound(const QLineEdit *box)
{
    return platform::input::readDate(box->text(), kEntryDate);
}

// The bound as the list and the workbook use it: "yyyy-mm-dd", or empty.
QString boundText(const QLineEdit *box)
{
    // An unreadable text and an empty box both give an empty string here. A caller that must tell
    // them apart checks boundIsEmpty() first, as GetData() and the focus-out handling do.
    const platform::input::Reading r = readBound(box);
    return r.ok ? platform::input::dateText(r.value) : QString();
}

// Worked out from modMain::DeviceCode at each call, so nothing here has to be refreshed when the
// code changes.
int family() { return modEmpRules::familyOf(modMain::DeviceCode); }

} // namespace

frmEmpList::frmEmpList(QWidget *parent)
    // The register maximises its frame when first shown (showEvent), not itself.
    : ListScreenBase(QStringLiteral("frmEmpList"), QStringLiteral("사원정보관리"), parent, false)
{

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(QStringLiteral("사원 목록"));
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("부서별 인원수"));

    // buildFilters() creates cmdOK, which the grid's focus handler below uses, so the panel is
    // built before any event can reach that handler.
    auto *left = new QVBoxLayout;
    left->addWidget(buildFilters());
    left->addWidget(fpSpread2, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(fpSpread1, 1);
    fpSpread2->setFixedWidth(220);

    // Row 0 is the header row; a double click there, or in an empty list, opens nothing.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (fpSpread1->maxRows() > 0 && row > 0)
            openDetail(row);
    });
    connect(fpSpread1, &Grid::enterPressed, this, [this](int, int row) { openDetail(row); });
    // The default flag decides whether Enter in a filter box starts a search. It is set on
    // entering the number or name box and cleared here and by a search; the date boxes leave it as
    // they find it.
    connect(fpSpread1, &Grid::gotFocus, this, [this] { cmdOK->setDefault(false); });

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        fillCodes(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
        fillCodes(cmbSearch3, QStringLiteral("E06"));
        setUpGrids();
    });
}

QWidget *frmEmpList::buildFilters()
{
    QGroupBox *frame = makeSearchFrame(QStringLiteral("Frame1"), QStringLiteral("검색"), desk::printing::SecondInput::Below);
    cmbSearch1 = new QComboBox(frame);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    // The index in this list goes into Filter::state unchanged: 0 retired, 1 employed, 2 waiting.
    // Reordering the items would change what is searched. The screen starts on 1.
    cmbSearch1->addItems({QStringLiteral("퇴직사원"), QStringLiteral("재직사원"), QStringLiteral("대기사원")});
    cmbSearch1->setCurrentIndex(1);
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = newCodeCombo("cmbSearch3");
    txtSearch1 = new QLineEdit(frame);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(50);
    txtSearch2 = new QLineEdit(frame);
    txtSearch2->setObjectName(QStringLiteral("txtSearch2"));
    txtSearch2->setMaxLength(50);
    MkSh1 = empListDateBox(frame, "MkSh1");
    MkSh2 = empListDateBox(frame, "MkSh2");
    // The two date boxes share one caption, so the second needs a name of its own for screen
    // readers.
    MkSh2->setAccessibleName(QStringLiteral("입사일자 끝"));
    cmdOK = new QPushButton(QStringLiteral("검색"), frame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        cmdOK->setDefault(false);
        GetData();
    });

    addSearchRow(QStringLiteral("재직구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch3);
    addSearchRow(QStringLiteral("사원번호:"), txtSearch1);
    addSearchRow(QStringLiteral("사원이름:"), txtSearch2);
    addSearchRow(QStringLiteral("입사일자:"), MkSh1, MkSh2);
    // The end of the entry period sits below its start, after a "~" of its own.
    searchRows()->addWidget(new QLabel(QStringLiteral("~"), frame), nextSearchRow() - 1, 0, Qt::AlignRight);
    // The search button takes the first free row, below the end date; a further filter row has to
    // be added before this line.
    searchRows()->addWidget(cmdOK, nextSearchRow(), 1, Qt::AlignRight);
    for (QLineEdit *box : {txtSearch1, txtSearch2, MkSh1, MkSh2}) {
        box->installEventFilter(this);
        // A child window has no dialog to press its default button: the filter boxes do it.
        connect(box, &QLineEdit::returnPressed, this, [this] {
            // Without the flag Enter does nothing here, so a second Enter right after a search
            // does not run it again until the number or name box gets the focus anew.
            if (cmdOK->isDefault())
                cmdOK->click();
        });
    }
    frame->setFixedWidth(220);
    return frame;
}

void frmEmpList::setUpGrids()
{
    modSpread::InitListGrid(fpSpread1, listColumns());
    // The last column has width 0 and stays hidden; fillCounts() writes only columns 1 and 2.
    modSpread::InitListGrid(fpSpread2, {QStringLiteral(" "), QStringLiteral("구    분"), QStringLiteral("인원수"),
                                        QStringLiteral(" ")},
                            {3, 13.5, 7, 0}, 3);
    fpSpread2->setColAlignment(1, kLeft);
    fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

QSet<desk::ListOp> frmEmpList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Ins_Data, desk::ListOp::DelRow, desk::ListOp::Print_View,
            desk::ListOp::Excel_View};
}

modEmpList::Filter frmEmpList::filter() const
{
    modEmpList::Filter f;
    // currentIndex() is -1 when nothing is selected; qMax turns that into 0, so the state stays a
    // valid index.
    f.state = qMax(0, cmbSearch1->currentIndex());
    f.fromDate = boundText(MkSh1);
    f.toDate = boundText(MkSh2);
    // Entry 0 of the list, or no selection, sets no restriction: the field keeps its initial
    // value. Only an index from 1 up passes a code on.
    if (cmbSearch2->currentIndex() > 0)
        f.staff = modError::GetComboCode(cmbSearch2);
    if (cmbSearch3->currentIndex() > 0)
        f.service = modError::GetComboCode(cmbSearch3);
    // The number and name parts go on as typed, without trimming.
    f.idPart = txtSearch1->text();
    f.namePart = txtSearch2->text();
    return f;
}

void frmEmpList::GetData()
{
    // A bound that is no date is refused by name before anything is searched: dropping it
    // would list a wider range than the one asked for.
    for (QLineEdit *box : {MkSh1, MkSh2}) {
        // Returning here comes before clearLists(), so a refused date leaves the rows of the last
        // search on the screen. An empty box skips the check, since it sets no bound.
        if (!boundIsEmpty(box) && !platform::ui::acceptReading(box, readBound(box)))
            return;
    }
    modError::Trap([this] {
        // One snapshot of the inputs serves both queries, so the counts belong to the same filters
        // as the list. The grids are cleared before reading: if a query throws, they stay empty
        // instead of showing rows of an earlier search under the new filters.
        const modEmpList::Filter f = filter();
        clearLists({fpSpread1, fpSpread2});
        std::vector<modEmpList::Row> rows;
        std::vector<modEmpList::DepartmentCount> counts;
        {
            // The block ends the life of the read connection before the grids are filled, which
            // needs no database.
            const auto one = modMain::DbRead();
            rows = modEmpList::load(one, f);
            counts = modEmpList::countByDepartment(one, f);
        }
        fillList(rows);
        fillCounts(counts);
    });
}

void frmEmpList::fillList(const std::vector<modEmpList::Row> &rows)
{
    // Drawing is held back while rows are added one by one, and resumes after the last row.
    fpSpread1->setRedraw(false);
    fpSpread1->setMaxRows(0);
    // Row 0 is the header; its height is given to each data row.
    const double height = fpSpread1->rowHeight(0);
    for (const auto &r : rows) {
        const int row = fpSpread1->maxRows() + 1;
        fpSpread1->setMaxRows(row);
        fpSpread1->setRowHeight(row, height);
        // The order must follow listColumns() from column 1 on. The closing empty string fills the
        // hidden column 17.
        const QStringList cells = {r.compcode, r.empid,       r.staffName,  r.name,     r.statName, r.sex,
                                   r.insdate,  r.enddate,     r.serviceName, r.nationName, r.authMode, r.bank,
                                   r.bankNum,  r.zip,         r.address,    r.regdate,  QString()};
        // Columns count from 1 and the cells from 0: cells.at(1), the employee number, lands in
        // column 2, and cells.at(3), the name, in column 4.
        for (int col = 1; col <= int(cells.size()); ++col)
            fpSpread1->setText(col, row, cells.at(col - 1));
        modSpread::AlignListRow(fpSpread1, row, listColumns());
    }
    fpSpread1->setRedraw(true);
}

void frmEmpList::fillCounts(const std::vector<modEmpList::DepartmentCount> &counts)
{
    fpSpread2->setMaxRows(0);
    const double height = fpSpread2->rowHeight(0);
    for (const auto &c : counts) {
        const int row = fpSpread2->maxRows() + 1;
        fpSpread2->setMaxRows(row);
        fpSpread2->setRowHeight(row, height);
        // The count rows are aligned cell by cell, while the employee rows get their alignment
        // from the column table.
        fpSpread2->setText(1, row, c.staffName);
        fpSpread2->setAlignment(1, row, kLeft);
        fpSpread2->setText(2, row, QString::number(c.count));
        fpSpread2->setAlignment(2, row, kCentre);
    }
}

void frmEmpList::Ins_Data()
{
    // Family 71 has no entry of new employees from this screen; the request is dropped without a
    // message.
    if (family() == 71)
        return;
    frmEmpNew dialog(modMain::MainForm ? modMain::MainForm : this);
    dialog.exec();
}

void frmEmpList::openDetail(int row)
{
    modMain::SelRow = row;
    // The window gets the grid itself and not a copy of the row: it steps through the rows and
    // moves the active one. It writes no cell, so what is changed there needs a reload to show in
    // the list.
    frmEmpMod dialog(fpSpread1, row, modMain::MainForm ? modMain::MainForm : this);
    dialog.exec();
}

void frmEmpList::DelRow()
{
    // With no active row the first one is taken. In an empty list that gives row 1 against 0 rows,
    // and the next check ends the call.
    const int row = fpSpread1->activeRow() > 0 ? fpSpread1->activeRow() : 1;
    if (row > fpSpread1->maxRows())
        return;
    GetRetire(fpSpread1->text(2, row), fpSpread1->text(4, row));
}

void frmEmpList::GetRetire(const QString &empid, const QString &name)
{
    // Remembered now because GetData() rebuilds the rows and with them the active row.
    const int row = fpSpread1->activeRow();
    // Stays false when the lambda returns early or throws, so a cancelled or failed change causes
    // no reload.
    bool changed = false;
    modError::Trap([&] {
        // The standing is asked for anew instead of being taken from the list, whose rows may be
        // older than the last change. An unknown employee, or one whose entry date is no date,
        // ends the call without a message.
        const auto standing = modEmpRetire::standingOf(empid);
        if (!standing || modUtil::NormalizeDateText(standing->insdate).isEmpty())
            return;
        const QString day = modMain::Today;
        // Only an active employee is retired. The other states, retired and waiting, lead to
        // deletion, so the state decides between a reversible step and removal.
        changed = standing->state == modEmpData::Active ? retireOnList(empid, name, standing->insdate, day)
                                                        : deleteOnList(empid, name, day);
    });
    if (!changed)
        return;
    GetData();
    // Row 5 leads to row 4, and row 1 stays at 1 because of the lower bound. The check for rows is
    // needed since qBound expects its lower limit not to exceed the upper one, which 1 and 0 would
    // break.
    if (fpSpread1->maxRows() > 0)
        modSpread::GotoRow(fpSpread1, qBound(1, row - 1, fpSpread1->maxRows()));
}

bool frmEmpList::retireOnList(const QString &empid, const QString &name, const QString &entryDate, const QString &day)
{
    using namespace modEmpRetire;
    // The date rules come first, and the withdrawal check runs only when they pass. The user is
    // asked last, so no one confirms a retirement that would then be refused.
    QString refusal = retireRefusal(Origin::List, entryDate, day);
    if (refusal.isEmpty())
        refusal = modTransper_Att::WithdrawalRefusal(empid, modMain::UserId);
    if (!refusal.isEmpty()) {
        platform::ui::info(refusal);
        return false;
    }
    if (!modError::AskYesNo(retireQuestionFromList(name, day), 2))
        return false;
    return retireEmployee(Origin::List, empid, entryDate, day, modMain::UserId, modMain::DeviceCode);
}

bool frmEmpList::deleteOnList(const QString &empid, const QString &name, const QString &day)
{
    // Deletion has no date rule to pass. The day appears only in the question; deleteEmployee()
    // does not take it.
    if (const QString refusal = modTransper_Att::WithdrawalRefusal(empid, modMain::UserId); !refusal.isEmpty()) {
        platform::ui::info(refusal);
        return false;
    }
    if (!modError::AskYesNo(modEmpRetire::deleteQuestion(name, empid, day), 2))
        return false;
    return modEmpRetire::deleteEmployee(empid, modMain::UserId, modMain::DeviceCode);
}

void frmEmpList::Print_View()
{
    if (fpSpread1->maxRows() == 0)
        return;
    modMain::ReportForm = this;
    modError::Trap([this] {
        // Captions and values are matched by position, so both lists need the same order and
        // length.
        previewGrid(*fpSpread1, QStringLiteral("A"), QString(),
                    {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분")},
                    {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText()});
    });
    // Stands outside the Trap so that the screen is enabled again also after a preview that
    // failed.
    setEnabled(true);
}

void frmEmpList::Excel_View()
{
    const auto range = [](const QLineEdit *box) { return boundText(box); };
    modError::Trap([&] {
        // The period is joined by a hyphen even when a bound is missing: a start of 2026-01-01
        // without an end gives "2026-01-01-", and two empty boxes give "-".
        exportGrid(*fpSpread1, {QString(),
                                {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분"),
                                 QStringLiteral("입사일자")},
                                {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 range(MkSh1) + QLatin1Char('-') + range(MkSh2)},
                                15});
    });
}

void frmEmpList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The register opens maximised inside the main window.
    if (m_shown)
        return;
    // Set on the first show only, so a frame the user has resized keeps its size when it is shown
    // again.
    m_shown = true;
    // The zero timer lets the current show event finish before the frame is maximised. With the
    // frame as context, the call is dropped if the frame is destroyed first. Outside an MDI frame
    // nothing happens.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        QTimer::singleShot(0, frame, &QMdiSubWindow::showMaximized);
}

bool frmEmpList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtSearch1 || watched == txtSearch2) {
            cmdOK->setDefault(true);
            modUtil::SelectAllText(static_cast<QWidget *>(watched));
        } else if (watched == MkSh1 || watched == MkSh2) {
            // The mask goes before the selection, so that the selection covers the plain text and
            // typing replaces it.
            modUtil::ClearDateMask(static_cast<QLineEdit *>(watched));
            modUtil::SelectAllText(static_cast<QWidget *>(watched));
        }
    } else if (event->type() == QEvent::FocusOut && (watched == MkSh1 || watched == MkSh2)) {
        // A date shows in the mask; any other text stays as typed, to be refused by name.
        auto *box = static_cast<QLineEdit *>(watched);
        // "20260505" is rewritten as "2026-05-05" and gets the mask. A text that is no date gets
        // neither, so GetData() still finds it as it was typed.
        const QString day = boundText(box);
        if (!day.isEmpty())
            box->setText(day);
        if (!day.isEmpty() || boundIsEmpty(box))
            modUtil::SetDateMask(box);
    }
    // The event is passed on, so the box does its own focus handling as well.
    return QWidget::eventFilter(watched, event);
}
