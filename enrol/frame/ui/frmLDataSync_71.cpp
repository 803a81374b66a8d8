/*
 * Lists the users of the outside database in a tick grid and hands the ticked ones to the import.
 * The constructor refreshes the outside user table, prepares the grid and runs GetData, which
 * fills the grid and m_users in step. cmdSave_Click relies on that pairing to turn ticked rows
 * back into users, then reloads the list. Errors thrown while loading or importing are caught by
 * modError::Trap, and the outside connection is closed with the dialog.
 */
#include "enrol/frame/ui/frmLDataSync_71.h"

#include "core/modExtConn.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/modTransper_Att.h"
#include "terminals/modTransper_Ext.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("사용자 동기화");
// Column 0 is the row heading, so the tick sits in column 1. The order must match columns() and
// the id, name, date order GetData passes to AppendPersonRow, which fills from column 2.
enum Col { ColCheck = 1, ColId, ColName, ColDate };

const std::vector<modSpread::ListColumn> &columns()
{
    // Built at the first call and used for both InitListGrid and AlignListRow, so the headings and
    // the rows added later share one set of alignments.
    static const std::vector<modSpread::ListColumn> cols = {
        {" ", 3, Qt::AlignCenter},         {"-", 3, Qt::AlignCenter}, {"사원번호", 10, Qt::AlignCenter},
        {"사 원 명", 11, Qt::AlignLeft | Qt::AlignVCenter}, {"등록일자", 10, Qt::AlignCenter},
        {"", 0, Qt::AlignCenter},          {"", 0, Qt::AlignCenter}};
    return cols;
}

} // namespace

frmLDataSync_71::frmLDataSync_71(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLDataSync_71"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *lblMonth = new QLabel(QStringLiteral("사용자 동기화 설정"), this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    lblMonth->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *Label5 = new QLabel(QStringLiteral("▣ 사용자의 정보 및 추가인원을 동기화 합니다."), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setStyleSheet(QStringLiteral("color: blue;"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdSave = new QPushButton(QStringLiteral("동기화(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExt = new QPushButton(QStringLiteral("취소(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(chkAll);
    tools->addStretch();
    tools->addWidget(cmbSearch1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMonth);
    layout->addWidget(Label5);
    layout->addLayout(tools);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);
    resize(370, 400);

    platform::ui::installTickColumn(fpSpread1, chkAll, {1, false, {}});
    connect(cmdSave, &QPushButton::clicked, this, &frmLDataSync_71::cmdSave_Click);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installInputBehaviour(this);

    // A refresh the outside system could not do is reported; what the database holds is listed.
    if (!modTransper_Att::RefreshTerminalDb())
        platform::ui::error(modTransper_Att::RefreshFailedText);
    modSpread::InitListGrid(fpSpread1, columns());
    cmbSearch1->addItems({QStringLiteral("전체사원"), QStringLiteral("신규사원"), QStringLiteral("기존사원")});
    // Starts on the new employees. The handler is connected further down, and to activated, which
    // Qt emits for a user's choice and not for setCurrentIndex, so opening the dialog loads the
    // list once.
    cmbSearch1->setCurrentIndex(1);
    modError::Trap([this] { GetData(); });
    connect(cmbSearch1, &QComboBox::activated, this, [this] { modError::Trap([this] { GetData(); }); });
}

frmLDataSync_71::~frmLDataSync_71()
{
    // The outside connection is not a member of the dialog, so destroying the widgets would leave
    // it open.
    modMain::CloseExtDatabase();
}

void frmLDataSync_71::GetData()
{
    // Cleared before the query, so a query that throws leaves an empty grid. m_users then keeps
    // its earlier users, but cmdSave_Click stops at a tick count of 0.
    fpSpread1->setMaxRows(0);
    m_users = modTransper_Att::ListTerminalDbUsers(cmbSearch1->currentIndex(), true);
    for (const auto &u : m_users) {
        const int row = term30ui::AppendPersonRow(fpSpread1, {u.empid, u.name, u.regDate});
        modSpread::AlignListRow(fpSpread1, row, columns());
    }
    platform::ui::showAllTicked(fpSpread1, chkAll, ColCheck);
}

void frmLDataSync_71::cmdSave_Click()
{
    if (term30ui::CountTicked(fpSpread1) == 0) {
        platform::ui::prompter().message(QStringLiteral("선택된 사원이 없습니다. 다시 확인 하십시오. "),
                                         platform::ui::MessageIcon::Information, Caption);
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들을 동기화 하시겠습니까? "), 1))
        return;
    std::vector<modTransper_Att::OutsideUser> chosen;
    // Grid rows count from 1 and m_users from 0: ticks on rows 1 and 3 take m_users[0] and
    // m_users[2]. The second bound keeps the index inside the vector.
    for (int row = 1; row <= fpSpread1->maxRows() && row <= int(m_users.size()); ++row) {
        if (fpSpread1->text(ColCheck, row) == QLatin1String("1"))
            chosen.push_back(m_users[std::size_t(row - 1)]);
    }
    QStringList withoutNumber;
    modTransper_Att::ImportProgress progress;
    progress.saveFailed = [](const std::exception &e) { modError::ShowError(e); };
    // Names are gathered during the import and shown in one message after it, instead of one
    // message per person.
    progress.noNumber = [&](const QString &name) { withoutNumber << name; };
    int added = 0;
    progress.administratorAdded = [&added] { ++added; };
    int saved = 0;
    // saved is assigned when the import returns. If it throws, saved stays 0 although some users
    // may already be stored, which is why finished is tested as well before the reload.
    const bool finished = modError::Trap([&] {
        saved = modTransper_Att::ImportChosenUsers(chosen, modTransper_Att::OutsideUserRule::GradeIsLevel, progress);
    });
    if (!withoutNumber.isEmpty())
        platform::ui::info(modTransper_Att::NoNumberText(withoutNumber));
    if (added > 0)
        platform::ui::info(modTransper_Att::AddedAdministratorsText(added));
    // After an outside failure part of the ticked users may be in; the list shows where it stopped.
    if (saved > 0 || !finished)
        modError::Trap([this] { GetData(); });
}
