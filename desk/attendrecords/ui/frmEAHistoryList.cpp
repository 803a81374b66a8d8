/*
 * Shows authentication records of a period in a grid, with filters at the left, and prints,
 * exports or downloads them. The constructor builds the widgets first and then fills the combos
 * and grid columns. A search goes from the search button through GetData, which turns the boxes
 * into a filter, reads the matching records and hands them to the grid in one go. Printing and
 * exporting work on the rows the grid already holds and add the filter texts as a header.
 * Searching, printing and exporting each stop first if a date box cannot be read.
 */
#include "desk/attendrecords/ui/frmEAHistoryList.h"

#include "desk/attendrecords/ui/attendui.h"
#include "core/modMain.h"
#include "desk/attendcalc/historyresult.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/tickcolumn.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringBuilder>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString EAHistoryCaption = QStringLiteral("인증기록관리");
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// The order here is the order in which GetData fills its rows: entry 0 is the row header, entry 1
// takes the first value, and so on up to entry 9 for the record's number. A column added or moved
// in one place must be changed in the other too. The result value and the number have width 0:
// they are in the grid's data but take no room on screen.
const std::vector<modSpread::ListColumn> &columns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 4, kCentre},        {"사원번호", 9, kCentre}, {"부서구분", 13, kLeft},
        {"사원이름", 9, kLeft},   {"기록일자 및 시간", 18, kCentre}, {"단말기명", 9, kCentre},
        {"인증번호", 9, kCentre}, {"결 과 값", 0, kCentre}, {"비    고", 18, kLeft},
        {"", 0, kCentre},
    };
    return c;
}

const char *const kNotes[] = {
    "내려받기는 단말기의 기록을 근무 기록일지로 전송하는 기능입니다.",
    "출/퇴근기록은 2분 또는 관리자가 설정한 시간내에 중복으로 인증하였을 경우 중복처리합니다.",
    "퇴근인증은 익일을 초과 하였을 경우 16시간 또는 관리자가 설정시간 이후에 인증 할 경우 출근처리 합니다.",
    "최초의 기록이 출근으로 등록되며, 두번째의 기록이 퇴근으로 기록, F2로 인증한 기록은 퇴근처리 됩니다.",
    "기록이 중복 또는 불가된 내용은 목록의 비고란을 참조하십시오.",
};

} // namespace

frmEAHistoryList::frmEAHistoryList(QWidget *parent)
    : ListScreenBase(QStringLiteral("frmEAHistoryList"), EAHistoryCaption, parent)
{
    buildUi();
    platform::ui::installInputBehaviour(this);
    // Comes after buildUi, which creates the button. Only a code that begins with 1 hides it; an
    // empty code leaves it visible.
    cmdSend->setVisible(!modMain::DeviceCode.startsWith(QLatin1Char('1')));
    modError::Trap([&] {
        loadCombos();
        attendui::setUpListGrid(fpSpread1, columns());
    });
}

void frmEAHistoryList::buildUi()
{
    makeSearchFrame(QString(), QStringLiteral("검색"), desk::printing::SecondInput::PairedWide);
    cmbSearch1 = newCodeCombo("cmbSearch1");
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = new QComboBox(this);
    cmbSearch3->setObjectName(QStringLiteral("cmbSearch3"));
    // The blank first entry means no condition; filter() relies on it standing at index 0.
    cmbSearch3->addItem(QString());
    // The entries show the key's label, not its code. filter() converts the label back with the
    // same function, so the conversion has to work in both directions: 16 shows as F1 and is read
    // back as 16.
    for (const char *code : {"10", "16", "17", "18", "19"})
        cmbSearch3->addItem(modTstData::ConvertFuncKey(QString::fromLatin1(code)));
    // The entries stand in the order of the ResultFilter values 0 to 2, as filter() casts the
    // index straight to that type.
    cmbSearch4 = attendui::comboBox(this, "cmbSearch4", {QString(), QStringLiteral("인증성공"), QStringLiteral("인증실패")});
    const QDate today = attendui::loginDay();
    dtInsdate = attendui::dateBox(this, "dtInsdate", today);
    dtEnddate = attendui::dateBox(this, "dtEnddate", today);
    desk::printing::keepPeriod(dtInsdate, dtEnddate, desk::printing::PeriodRule::SameDay);
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    txtSearch1->setMaxLength(40);

    addSearchRow(QStringLiteral("부서구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("단말기명:"), cmbSearch2);
    addSearchRow(QStringLiteral("인증번호:"), cmbSearch3);
    addSearchRow(QStringLiteral("전송결과:"), cmbSearch4);
    addSearchRow(QStringLiteral("인증일자:"), dtInsdate, dtEnddate, QStringLiteral("~"));
    addSearchRow(QStringLiteral("사원이름:"), txtSearch1);

    cmdOK = attendui::button(this, QStringLiteral("검색"), "cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, [this] { modError::Trap([&] { GetData(0); }); });
    cmdSend = attendui::button(this, QStringLiteral("내려받기"), "cmdSend");
    connect(cmdSend, &QPushButton::clicked, this, &frmEAHistoryList::onSend);
    // While the name box has the focus, Enter starts the search.
    attendui::defaultOnFocus(txtSearch1, cmdOK);

    fMemo = new QFrame(this);
    fMemo->setObjectName(QStringLiteral("fMemo"));
    fMemo->setFrameShape(QFrame::StyledPanel);
    auto *memo = new QVBoxLayout(fMemo);
    auto *heading = new QLabel(QStringLiteral("참고사항"), fMemo);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    memo->addWidget(heading);
    int n = 0;
    for (const char *note : kNotes) {
        // The number is filled in before the note, so a percent sign with a digit inside a note
        // would not be taken for a placeholder. The label shows rich text, hence the escaping of
        // the note.
        auto *label = new QLabel(QStringLiteral("<span style=\"color:#0000ff\">%1.</span> %2")
                                     .arg(++n)
                                     .arg(QString::fromUtf8(note).toHtmlEscaped()),
                                 fMemo);
        label->setWordWrap(true);
        memo->addWidget(label);
    }
    memo->addStretch(1);

    Pic = new QFrame(this);
    Pic->setObjectName(QStringLiteral("Pic"));
    auto *picLayout = new QHBoxLayout(Pic);
    picLayout->setContentsMargins(0, 0, 0, 0);
    pB = new QProgressBar(Pic);
    pB->setObjectName(QStringLiteral("pB"));
    picLayout->addWidget(pB);
    Pic->hide();

    fpSpread1 = attendui::grid(this, "fpSpread1");
    platform::ui::readOnlyUntilFocused(fpSpread1, platform::ui::OperationMode::SingleRow, cmdOK);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdOK);
    // The left column is 300 wide; the notes there and the grid at the right take the spare
    // height.
    attendui::layOutScreen(this, 300, {{searchFrame()}, {buttons}, {fMemo, 1}}, {{Pic}, {fpSpread1, 1}});
}

void frmEAHistoryList::loadCombos()
{
    fillCodes(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    modCdLt::FillTerminalCombo(cmbSearch2, 0, 1);
    // Index 0 is the entry filter() reads as every terminal, so the screen opens without a
    // terminal condition.
    cmbSearch2->setCurrentIndex(0);
}

QSet<desk::ListOp> frmEAHistoryList::operations() const
{
    return {desk::ListOp::GetData, desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

// Collects the search boxes into the filter of one query. Boxes left on their first entry add no
// condition: department becomes empty text, while hardno and funckey keep the defaults of the
// Filter.
modEAHistory::Filter frmEAHistoryList::filter(int nLog) const
{
    modEAHistory::Filter f;
    f.btype = nLog;
    f.from = attendui::dayText(dtInsdate);
    f.to = attendui::dayText(dtEnddate);
    f.staff = attendui::chosenCode(cmbSearch1);
    if (cmbSearch2->currentIndex() > 0)
        f.hardno = QString::number(cmbSearch2->currentNumber());
    if (cmbSearch3->currentIndex() > 0)
        f.funckey = modTstData::ConvertFuncKey(cmbSearch3->currentText()).toInt();
    // qBound turns -1, a combo with nothing selected, into 0, so the cast gets a value from 0 to
    // 2.
    f.result = static_cast<modEAHistory::ResultFilter>(qBound(0, cmbSearch4->currentIndex(), 2));
    f.name = txtSearch1->text();
    return f;
}

void frmEAHistoryList::GetData(int nLog)
{
    // A date box that cannot be read ends the search before anything is cleared, so the old list
    // stays on screen.
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    // Must come before the query: otherwise the old rows would stay in memory while the new ones
    // are read.
    clearLists({fpSpread1});
    // Each record goes into the grid's row as it is read: the list is held once, as the grid's.
    std::vector<std::vector<QString>> rows;
    modEAHistory::Each(modMain::DbRead(), filter(nLog), [&](modEAHistory::Entry &&e) {
        // The values follow columns() from entry 1 on. Date and time share one column, as in
        // "2026-03-10 08:55:00", and the texts are moved out of the record because it is not used
        // again.
        rows.push_back({std::move(e.empid), std::move(e.staffname), std::move(e.name),
                        e.hisdate % QLatin1Char(' ') % e.histime, std::move(e.terminal), std::move(e.funckey),
                        std::move(e.attoption), std::move(e.etc), QString::number(e.num)});
    });
    // Redrawing is off while the rows and their heights are set, so the grid is not painted once
    // for each row; it must be switched on again afterwards.
    fpSpread1->setRedraw(false);
    fpSpread1->setRows(std::move(rows));
    const double height = fpSpread1->rowHeight(0);
    for (int row = 1; row <= fpSpread1->maxRows(); ++row)
        fpSpread1->setRowHeight(row, height);
    fpSpread1->setRedraw(true);
    // Puts the grid back to read-only after each search, whatever mode it had before.
    fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

void frmEAHistoryList::onSend()
{
    // The argument and the calling window are passed in globals, so both must be set before the
    // command runs.
    modMain::PopupArg = QStringLiteral("0");
    modMain::CallerForm = this;
    desk::mainwin::RunModelCommand(QStringLiteral("hist"));
}

void frmEAHistoryList::Print_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    modError::Trap([&] {
        // Captions and values are matched by position, so both lists need the same length and
        // order. The header takes the combo texts as shown; a blank entry prints as blank.
        previewGrid(*fpSpread1, QStringLiteral("A"), QString(),
                    {QStringLiteral("부서구분"), QStringLiteral("단말기명"), QStringLiteral("인증일자")},
                    {cmbSearch1->currentText(), cmbSearch2->currentText(),
                     desk::printing::periodText(dtInsdate, dtEnddate)});
    });
}

void frmEAHistoryList::Excel_View()
{
    if (!platform::ui::readDateBoxes({dtInsdate, dtEnddate}))
        return;
    modError::Trap([&] {
        // The workbook header has one pair more than the print, the function key 인증번호; a caption
        // added here needs its value at the same place in the second list.
        exportGrid(*fpSpread1, {QString(),
                                {QStringLiteral("부서구분"), QStringLiteral("단말기명"), QStringLiteral("인증번호"),
                                 QStringLiteral("인증일자")},
                                {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(),
                                 desk::printing::periodText(dtInsdate, dtEnddate)},
                                6});
    });
}
