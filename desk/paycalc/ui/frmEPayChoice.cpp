/*
 * Builds small modal dialogs with two combos and turns the selection into one integer for the
 * caller. The base class owns the widgets and the way out: accepting or rejecting ends in done,
 * which asks the derived class for its value and stores it in modMain::DialogChoice. The derived
 * classes supply the entries and the encoding, which the calling screen has to decode in the same
 * way.
 */
#include "desk/paycalc/ui/frmEPayChoice.h"

#include "core/modMain.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmEPayChoice::frmEPayChoice(const char *name, const QStringList &lists, const QStringList &views, int list,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("급여대장"));
    setModal(true);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *inner = new QFrame(panel);
    inner->setFrameShape(QFrame::StyledPanel);
    cmbList = new QComboBox(inner);
    cmbList->setObjectName(QStringLiteral("cmbList"));
    cmbList->addItems(lists);
    // Set before a derived constructor can connect to this combo, so its handlers don't see this
    // first selection.
    cmbList->setCurrentIndex(list);
    cmbList->setAccessibleName(QStringLiteral("출력구분"));
    cmbView = new QComboBox(inner);
    cmbView->setObjectName(QStringLiteral("cmbView"));
    cmbView->addItems(views);
    cmbView->setAccessibleName(QStringLiteral("출력방식"));
    auto *combos = new QVBoxLayout(inner);
    combos->addWidget(cmbList);
    combos->addWidget(cmbView);

    cmdOK = new QPushButton(QStringLiteral("출력(&P)"), panel);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses the print button, even while the cancel button has the focus, since that one
    // is not auto-default.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("취소(&X)"), panel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(inner);
    panelLayout->addLayout(buttons);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(panel);
    setFixedWidth(260);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Has to precede accept(), which calls done() at once, and done() reads the flag.
        m_ok = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// QDialog's accept() and reject() both call this virtual method, so Escape is covered too. The
// value is written before the base call, and is therefore in place when exec() returns.
void frmEPayChoice::done(int result)
{
    modMain::DialogChoice = m_ok ? chosenValue() : cancelValue();
    QDialog::done(result);
}

// Starts on entry 1, the slips, which matches the layout combo being enabled before any index
// change has run the handler.
frmEPayExport::frmEPayExport(QWidget *parent)
    : frmEPayChoice("frmEPayExport", {QStringLiteral("급여목록표"), QStringLiteral("급여명세표")},
                    {QStringLiteral("2인기준 출력"), QStringLiteral("1인기준 출력")}, 1, parent)
{
    // The layouts of the slips apply to the slips only; the entry is kept while disabled.
    connect(cmbList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { cmbView->setEnabled(index == 1); });
}

// A disabled layout combo means the list print, whatever entry it still holds. For the slips,
// entry 0 gives 2 and entry 1 gives 3.
int frmEPayExport::chosenValue() const
{
    return cmbView->isEnabled() ? cmbView->currentIndex() + 2 : 1;
}

frmEPayExcel::frmEPayExcel(QWidget *parent)
    : frmEPayChoice("frmEPayExcel",
                    {QStringLiteral("부서별 집계"), QStringLiteral("급여별 집계"), QStringLiteral("근무별 집계"),
                     QStringLiteral("직위별 집계"), QStringLiteral("남여별 집계")},
                    {QStringLiteral("근무시간 포함"), QStringLiteral("근무시간 제외")}, 0, parent)
{
}

// The tens digit carries the grouping and the units digit the view: entry 2 with view 1 gives 31.
// The smallest answer is 10, so none can equal the cancel value -1.
int frmEPayExcel::chosenValue() const
{
    return (cmbList->currentIndex() + 1) * 10 + cmbView->currentIndex();
}
