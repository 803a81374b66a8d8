/*
 * Shows the outside terminal database's users in a tickable grid and imports the chosen ones. The
 * constructor builds the widgets, refreshes the outside data, prepares the grid and loads the
 * first list; after that, picking another combo entry reloads it. GetData and Save share m_users,
 * whose order matches the grid rows, so a ticked row is turned back into a user by its position
 * alone. Save reloads the list when the import changed something or broke off.
 */
#include "desk/terminals/ui/frmLDataSync.h"

#include "core/modExtConn.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/modTransper_Att.h"
#include "platform/ui/inputs.h"
#include "terminals/modTransper_Ext.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("사용자 동기화");
// The values index columns(): entry 0 is the blank leading column, so ColCheck = 1 is "CK" and
// ColDate = 4 is "등록일자". Reordering either one means reordering the other.
enum Col { ColCheck = 1, ColId, ColName, ColDate };

const std::vector<modSpread::ListColumn> &columns()
{
    static const std::vector<modSpread::ListColumn> cols = {
        {" ", 3, Qt::AlignCenter},       {"CK", 3, Qt::AlignCenter},       {"사원번호", 10, Qt::AlignCenter},
        {"사 원 명", 11, Qt::AlignLeft | Qt::AlignVCenter}, {"등록일자", 10, Qt::AlignCenter},
        {"", 0, Qt::AlignCenter},        {"", 0, Qt::AlignCenter},         {"", 0, Qt::AlignCenter},
        {"", 0, Qt::AlignCenter}};
    return cols;
}

} // namespace

frmLDataSync::frmLDataSync(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLDataSync"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);

    // A failed refresh is only reported; the window still opens and GetData lists what the
    // database returns.
    if (!modTransper_Att::RefreshTerminalDb())
        platform::ui::error(modTransper_Att::RefreshFailedText);
    modSpread::InitListGrid(fpSpread1, columns());
    fpSpread1->setColType(ColCheck, platform::ui::CellType::Check);
    // The position of each entry is what GetData passes on as the filter, so the order matters: 0
    // is all, 1 new, 2 already synchronized.
    cmbSearch1->addItems({QStringLiteral("전체사원"), QStringLiteral("신규로 추가된 사원"), QStringLiteral("동기화 완료된 사원")});
    cmbSearch1->setCurrentIndex(1);
    // The first load has to be called explicitly: activated fires on a user's choice, not on
    // setCurrentIndex.
    GetData();
    connect(cmbSearch1, &QComboBox::activated, this, [this] { GetData(); });
}

frmLDataSync::~frmLDataSync()
{
    // Runs on destruction, not on closing: QDialog::close only hides the window unless it is set
    // to delete on close.
    modMain::CloseExtDatabase();
}

void frmLDataSync::buildUi()
{
    auto *banner1 = new QLabel(QStringLiteral("▣ 단말기의 추가 사용자/관리자 기본정보를"), this);
    auto *banner2 = new QLabel(QStringLiteral("단말기->서버로 가져오기 합니다."), this);
    auto *frame = new QGroupBox(QStringLiteral("사용자 동기화 설정"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(banner1);
    frameLayout->addWidget(banner2);

    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmbSearch1 = new QComboBox(this);
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmdSave = new QPushButton(QStringLiteral("가져오기(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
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
    layout->addWidget(frame);
    layout->addLayout(tools);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);
    resize(533, 372);

    platform::ui::installTickColumn(fpSpread1, chkAll, {.column = ColCheck, .paintRows = false, .clickColumns = {}});
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::close);
}

void frmLDataSync::GetData()
{
    modError::Trap([this] {
        // The query comes before the grid is touched, so if it throws, the old rows and m_users
        // stay in place and still match.
        m_users = modTransper_Att::ListTerminalDbUsers(cmbSearch1->currentIndex());
        fpSpread1->setMaxRows(0);
        // Reloaded rows all start unticked, so the select-all box is reset too, while the grid has
        // no rows.
        chkAll->setChecked(false);
        fpSpread1->setMaxRows(int(m_users.size()));
        int row = 0;
        for (const auto &u : m_users) {
            ++row;
            fpSpread1->setChecked(ColCheck, row, false);
            fpSpread1->setText(ColId, row, u.empid);
            fpSpread1->setText(ColName, row, u.name);
            fpSpread1->setText(ColDate, row, u.regDate);
            modSpread::AlignListRow(fpSpread1, row, columns());
        }
    });
}

void frmLDataSync::Save()
{
    if (modTransper_Att::CountCheckedRows(fpSpread1, ColCheck, cmbSearch1, Caption) == 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택된 사원들을 동기화 하시겠습니까? "), 1))
        return;
    // Holds copies, so the chosen users do not depend on m_users, which GetData replaces.
    std::vector<modTransper_Att::OutsideUser> chosen;
    // Grid rows count from 1 and m_users from 0: ticks on rows 1 and 3 pick m_users[0] and
    // m_users[2]. The second bound keeps the index inside the vector.
    for (int row = 1; row <= fpSpread1->maxRows() && row <= int(m_users.size()); ++row) {
        if (fpSpread1->isChecked(ColCheck, row))
            chosen.push_back(m_users[std::size_t(row - 1)]);
    }
    // Names are gathered during the import and shown in one message afterwards, instead of one
    // message per user.
    QStringList withoutNumber;
    modTransper_Att::ImportProgress progress;
    progress.saveFailed = [](const std::exception &e) { modError::ShowError(e); };
    progress.noNumber = [&](const QString &name) { withoutNumber << name; };
    int added = 0;
    progress.administratorAdded = [&added] { ++added; };
    int saved = 0;
    // If the import throws, the assignment never happens and saved stays 0, so finished is needed
    // to tell a broken run from one that saved nobody.
    const bool finished = modError::Trap([&] {
        saved = modTransper_Att::ImportChosenUsers(chosen, modTransper_Att::OutsideUserRule::GradeZeroIsAdministrator,
                                                   progress);
    });
    if (!withoutNumber.isEmpty())
        platform::ui::info(modTransper_Att::NoNumberText(withoutNumber));
    if (added > 0)
        platform::ui::info(modTransper_Att::AddedAdministratorsText(added));
    // After a failure part of the ticked users may be in; the list shows where it stopped.
    if (saved > 0 || !finished)
        GetData();
}
