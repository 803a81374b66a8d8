#include "desk/attendrecords/ui/frmEGoesCell.h"

#include "desk/attendrecords/modEGoesCalc.h"
#include "desk/attendrecords/modEmpPick.h"
#include "desk/attendrecords/ui/attendui.h"
#include "desk/core/modMain.h"
#include "desk/core/ui/modCdLt.h"
#include "desk/core/ui/modError.h"
#include "desk/core/ui/modSpread.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString Caption = QStringLiteral("외근계산");
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr int kMaxDays = 40;

const std::vector<modSpread::ListColumn> &employeeColumns()
{
    static const std::vector<modSpread::ListColumn> c = {
        {" ", 3, kCentre}, {"CK", 3, kCentre}, {"사원번호", 9, kCentre}, {"부서이름", 13, kLeft}, {"사원이름", 9, kLeft}};
    return c;
}

const std::vector<modSpread::ListColumn> &resultColumns()
{
    static const std::vector<modSpread::ListColumn> c = {{" ", 3, kCentre},
                                                         {"사원번호", 9, kCentre},
                                                         {"사원이름", 9, kLeft},
                                                         {"근무일자", 10.5, kCentre},
                                                         {"오류구분", 11, kCentre}};
    return c;
}

} // namespace

frmEGoesCell::frmEGoesCell(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEGoesCell"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);
    modError::Trap([&] {
        modCdLt::FillSubCodeCombo(cmbSearch2, QStringLiteral("E01"), QStringLiteral("isview=1"), QStringLiteral("name"), 1);
        modCdLt::FillSubCodeCombo(cmbSearch3, QStringLiteral("E06"), QStringLiteral("isview=1"), QStringLiteral("scode"), 1);
        cmbSearch2->setCurrentIndex(0);
        cmbSearch3->setCurrentIndex(0);
        attendui::setUpListGrid(fpSpread1, employeeColumns());
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        attendui::setUpListGrid(fpSpread2, resultColumns());
    });
}

void frmEGoesCell::buildUi()
{
    auto *Label5 = attendui::noteLabel(this, QStringLiteral("▣ 외근정산은 회사정보의 정산에 준함."), "Label5");
    auto *Label3 = attendui::noteLabel(this, QStringLiteral("▣ 근무설정을 하지 않은 경우에는 계산이 않됨"), "Label3");
    lblMonth = new QLabel(QStringLiteral("계산기준"), this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
    lblDate = new QLabel(QStringLiteral("근무기간"), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setStyleSheet(QStringLiteral("font-weight: bold;"));
    for (QLabel *l : {lblMonth, lblDate}) {
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
    }

    cmbSearch2 = new platform::ui::CodeCombo(this);
    cmbSearch2->setObjectName(QStringLiteral("cmbSearch2"));
    cmbSearch3 = new platform::ui::CodeCombo(this);
    cmbSearch3->setObjectName(QStringLiteral("cmbSearch3"));
    txtSearch1 = new QLineEdit(this);
    txtSearch1->setObjectName(QStringLiteral("txtSearch1"));
    cmdOK = new QPushButton(QStringLiteral("검색"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, [this] { modError::Trap([&] { GetData(); }); });
    attendui::defaultOnFocus(txtSearch1, cmdOK, true);
    chkAll = new QCheckBox(QStringLiteral("모두선택>>"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { attendui::tickAll(fpSpread1, on); });
    lblCount1 = new QLabel(QStringLiteral("0"), this);
    lblCount1->setObjectName(QStringLiteral("lblCount1"));
    lblCount2 = new QLabel(attendui::fourDigits(0), this);
    lblCount2->setObjectName(QStringLiteral("lblCount2"));
    for (QLabel *l : {lblCount1, lblCount2})
        l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold;"));

    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch1->addItems({QStringLiteral("자동설정"), QStringLiteral("수동설정")});
    const QDate today = attendui::loginDay();
    dtInsdate = attendui::dateBox(this, "dtInsdate", today);
    dtEnddate = attendui::dateBox(this, "dtEnddate", today);
    cmdActive = new QPushButton(QStringLiteral("실행"), this);
    cmdActive->setObjectName(QStringLiteral("cmdActive"));
    connect(cmdActive, &QPushButton::clicked, this, &frmEGoesCell::run);
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);

    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    attendui::listFocusModes(fpSpread1, cmdOK);
    connect(fpSpread1, &Grid::clickedAt, this, [this](int, int row) { attendui::toggleTick(fpSpread1, row); });
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));

    attendui::SearchFrame search(this, QString());
    search.addRow(QStringLiteral("부서구분:"), cmbSearch2);
    search.addRow(QStringLiteral("사원구분:"), cmbSearch3);
    search.addRow(QStringLiteral("사원이름:"), txtSearch1, cmdOK);
    attendui::SearchFrame entry(this, QString());
    entry.addRow(QStringLiteral("기록구분:"), cmbSearch1);
    entry.addRow(QStringLiteral("기록일자:"), dtInsdate, dtEnddate, QStringLiteral("~"));

    auto *ticks = new QHBoxLayout;
    ticks->addWidget(chkAll);
    ticks->addStretch(1);
    ticks->addWidget(new QLabel(QStringLiteral("진행/전체 :"), this));
    ticks->addWidget(lblCount1);
    ticks->addWidget(new QLabel(QStringLiteral("/"), this));
    ticks->addWidget(lblCount2);
    auto *left = new QVBoxLayout;
    left->addWidget(search.frame());
    left->addLayout(ticks);
    left->addWidget(fpSpread1, 1);
    auto *heading = new QHBoxLayout;
    heading->addWidget(lblMonth);
    heading->addWidget(lblDate, 1);
    auto *runRow = new QHBoxLayout;
    runRow->addStretch(1);
    runRow->addWidget(cmdActive);
    auto *right = new QVBoxLayout;
    right->addLayout(heading);
    right->addWidget(entry.frame());
    right->addLayout(runRow);
    right->addWidget(fpSpread2, 1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(cmdExt);
    right->addLayout(close);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label3);
    layout->addLayout(columns, 1);
    resize(635, 553);
}

void frmEGoesCell::GetData()
{
    const auto employees = modEmpPick::Employees(
        modMain::DbConn(),
        {1, txtSearch1->text().trimmed(), attendui::chosenCode(cmbSearch2), attendui::chosenCode(cmbSearch3)});
    fpSpread1->setMaxRows(0);
    fpSpread2->setMaxRows(0);
    lblCount1->setText(attendui::fourDigits(0));
    chkAll->setChecked(false);
    for (const auto &e : employees) {
        const int row = attendui::appendRow(fpSpread1);
        attendui::setTicked(fpSpread1, row, false);
        fpSpread1->setText(2, row, e.empid);
        fpSpread1->setText(3, row, e.staffname);
        fpSpread1->setText(4, row, e.name);
        lblCount2->setText(attendui::fourDigits(row));
    }
}

void frmEGoesCell::LetData(int row, const QString &empid, const QString &day, const QString &text)
{
    const int r = attendui::appendRow(fpSpread2);
    fpSpread2->setText(1, r, empid);
    fpSpread2->setText(2, r, fpSpread1->text(4, row));
    fpSpread2->setText(3, r, day);
    fpSpread2->setText(4, r, text);
}

void frmEGoesCell::run()
{
    using platform::ui::MessageIcon;
    const QDate start = dtInsdate->date();
    const QDate end = dtEnddate->date();
    if (start > end) {
        platform::ui::prompter().message(QStringLiteral("기록일자 기간을 다시 확인 하십시오. "), MessageIcon::Information,
                                         Caption);
        return;
    }
    if (start.daysTo(end) > kMaxDays) {
        platform::ui::prompter().message(QStringLiteral("기록기간이 40일을 초과 할 수 없습니다. 다시 확인 하십시오."),
                                         MessageIcon::Information, Caption);
        return;
    }
    const QString from = attendui::dayText(dtInsdate);
    const QString to = attendui::dayText(dtEnddate);
    lblDate->setText(from + QStringLiteral(" 부터 ") + to + QStringLiteral(" 까지"));
    const int ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, Caption);
    if (ticked < 1)
        return;
    lblCount2->setText(attendui::fourDigits(ticked));
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들의 외근시간 정산을 실행 하시겠습니까? "), 2))
        return;

    modEGoesCalc::Basis basis;
    if (!modError::Trap([&] { basis = modEGoesCalc::LoadBasis(modMain::DbConn()); }))
        return;
    fpSpread2->setMaxRows(0);
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int done = 0;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (!fpSpread1->isChecked(1, row))
            continue;
        const QString empid = fpSpread1->text(2, row);
        modEGoesCalc::Run result;
        try {
            modEGoesCalc::Settle(empid, from, to, cmbSearch1->currentIndex(), basis, result);
            if (!result.problem.isEmpty())
                LetData(row, empid, result.problemDay, result.problem);
        } catch (const std::exception &e) {
            LetData(row, empid, result.day, attendui::failureText(e));
        }
        lblCount1->setText(attendui::fourDigits(++done));
        QApplication::processEvents();
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    modMain::Proceed = true;
}
