/*
 * Shows which terminals hold one employee and moves the employee on or off them. The lower grid
 * lists the terminals that hold the user, the upper grid the remaining ones; adding works on ticks
 * in the upper grid, removing on ticks in the lower. After each change both lists are read again
 * from the server, GetUseNodeList first, because GetNonNodeList works out its rows from what the
 * lower grid contains.
 */
#include "enrol/network/ui/frmDeviceSync_50.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The position in this list is the grid column used throughout: 1 tick, 2 id, 3 name, 4 status, 5
// master, 6 address. The list is static, so the returned reference stays valid after the call.
const std::vector<modSpread::ListColumn> &columns()
{
    static const std::vector<modSpread::ListColumn> cols{{" ", 3, Qt::AlignCenter},
                                                         {"CK", 3, Qt::AlignCenter},
                                                         {"고유번호", 8, Qt::AlignCenter},
                                                         {"단말기명", 14, Qt::AlignLeft | Qt::AlignVCenter},
                                                         {"연결상태", 10, Qt::AlignLeft | Qt::AlignVCenter},
                                                         {"마스터", 6, Qt::AlignCenter},
                                                         {"IP Address", 17, Qt::AlignLeft | Qt::AlignVCenter},
                                                         {"", 0, Qt::AlignCenter}};
    return cols;
}


// When masters is given it grows in step with the ids, so masters[i] belongs to ids[i]. Meaningful
// for the upper grid, where column 5 is a check box holding "1"; the lower grid has a "√" there.
std::vector<int> ticked(platform::ui::Grid *grid, std::vector<bool> *masters = nullptr)
{
    std::vector<int> ids;
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(1, row) == QLatin1String("1")) {
            ids.push_back(grid->text(2, row).toInt());
            if (masters)
                masters->push_back(grid->text(5, row) == QLatin1String("1"));
        }
    return ids;
}

} // namespace

frmDeviceSync_50::frmDeviceSync_50(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceSync_50"));
    setWindowTitle(QStringLiteral("단말기목록"));
    m_empId = modMain::PopupArg;
    // The employee id arrives through this shared variable, which the opener must set before
    // constructing the dialog. Clearing it keeps the id from reaching the next window that reads
    // it.
    modMain::PopupArg.clear();
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread2 = new platform::ui::Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    for (platform::ui::Grid *g : {fpSpread1, fpSpread2}) {
        modSpread::InitListGrid(g, columns());
        g->setOperationMode(platform::ui::OperationMode::ReadOnly);
    }
    cmdAdd = new QPushButton(QStringLiteral("추가↓"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel = new QPushButton(QStringLiteral("삭제↑"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    for (QPushButton *b : {cmdAdd, cmdDel})
        b->setAutoDefault(false);
    auto *middle = new QHBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("↓ 등록되어 있는 사원"), this));
    middle->addStretch();
    middle->addWidget(cmdAdd);
    middle->addWidget(cmdDel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("↑ 등록되지 않은 사원"), this));
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(middle);
    layout->addWidget(fpSpread2, 1);
    resize(560, 520);

    // Column 5 can be toggled in the upper grid, so the user decides whether the employee is added
    // as a master. In the lower grid only the tick column reacts.
    nodeGrid::ToggleOnClick(fpSpread1, {1, 5});
    nodeGrid::ToggleOnClick(fpSpread2, {1});
    connect(cmdAdd, &QPushButton::clicked, this, &frmDeviceSync_50::onAdd);
    connect(cmdDel, &QPushButton::clicked, this, &frmDeviceSync_50::onRemove);
    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        GetUseNodeList();
        GetNonNodeList();
    });
}

// Appends one row: a grid with 3 rows grows to 4 and row 4 is filled. Callers therefore clear the
// grid before listing.
void frmDeviceSync_50::fillRow(platform::ui::Grid *grid, const portico::Node &node, bool upper)
{
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    grid->setCellType(1, row, platform::ui::CellType::Check);
    grid->setChecked(1, row, false);
    grid->setText(2, row, QString::number(node.id));
    grid->setText(3, row, node.name);
    grid->setText(4, row, modNode::StatusText(node.status, node.statusExt));
    // The upper grid gets a check box preset from the terminal's master flag, which ticked reads
    // back later; the lower grid just displays a mark.
    if (upper) {
        grid->setCellType(5, row, platform::ui::CellType::Check);
        grid->setChecked(5, row, node.master);
    } else {
        grid->setText(5, row, node.master ? QStringLiteral("√") : QString());
    }
    grid->setText(6, row, node.ipAddress);
    modSpread::AlignListRow(grid, row, columns());
}

void frmDeviceSync_50::GetUseNodeList()
{
    // Without an employee there is nothing to ask for. The lower grid stays empty, and the upper
    // one then lists all terminals.
    if (m_empId.isEmpty())
        return;
    portico::Client &server = modDevice_50_1::server();
    const std::vector<portico::Node> nodes = server.nodesHoldingUser(m_empId);
    // Emptied before the error test, so a failed query leaves no rows from an earlier answer to
    // act on.
    fpSpread2->setMaxRows(0);
    if (server.lastError() != 0) {
        platform::ui::info(QStringLiteral("단말기 정보목록 가져오기가 오류가 발생 했습니다.  [%1]").arg(server.lastError()));
        return;
    }
    for (const portico::Node &node : nodes)
        fillRow(fpSpread2, node, false);
}

void frmDeviceSync_50::GetNonNodeList()
{
    portico::Client &server = modDevice_50_1::server();
    const std::vector<portico::Node> nodes = server.nodes();
    // Collects the ids from column 2 of the lower grid. With terminals 1, 2 and 3 on the server
    // and 2 in the lower grid, the upper one gets 1 and 3.
    QSet<int> held;
    for (int row = 1; row <= fpSpread2->maxRows(); ++row)
        held.insert(fpSpread2->text(2, row).toInt());
    fpSpread1->setMaxRows(0);
    if (server.lastError() != 0) {
        platform::ui::info(QStringLiteral("단말기 정보목록 가져오기가 오류가 발생 했습니다.  [%1]").arg(server.lastError()));
        return;
    }
    for (const portico::Node &node : nodes)
        if (!held.contains(node.id))
            fillRow(fpSpread1, node, true);
}

// ticked is the number chosen, not the number that worked: 6 ticked with 2 failed is reported as 4
// out of 6.
void frmDeviceSync_50::tellPartial(int ticked, const QStringList &failed)
{
    platform::ui::prompter().message(
        modNode::PartialResultText(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. "),
                                   ticked - int(failed.size()), ticked, modNode::NodesNotAppliedLabel, failed),
        platform::ui::MessageIcon::Information, windowTitle());
}

void frmDeviceSync_50::onAdd()
{
    modError::Trap([this] {
        const int n = modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, windowTitle());
        if (n <= 0)
            return;
        if (!modError::AskYesNo(QStringLiteral("선택한 단말기로 사원정보을 추가 하시겠습니까? "), 1))
            return;
        std::vector<bool> masters;
        // Ids and master choices come from one pass over the grid and are held apart from it,
        // before any terminal is written.
        const std::vector<int> ids = ticked(fpSpread1, &masters);
        QStringList failed;
        // Each terminal gets its own call with one user, so a failure does not stop the others.
        // The bool(...) turns the vector<bool> element proxy into a real bool for the braced
        // value.
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (modNode::AddUsersToNode(modDevice_50_1::server(), ids[i], {{m_empId, bool(masters[i])}}) != 1)
                failed << nodeGrid::NodeLabel(fpSpread1, ids[i]);
        if (!failed.isEmpty())
            tellPartial(n, failed);
        // A terminal that took the user moves from the upper list to the lower, so both are
        // refilled, the lower one first.
        GetUseNodeList();
        GetNonNodeList();
    });
}

void frmDeviceSync_50::onRemove()
{
    modError::Trap([this] {
        const int n = modTransper_Att::CountCheckedRows(fpSpread2, 1, fpSpread2, windowTitle());
        if (n <= 0)
            return;
        if (!modError::AskYesNo(QStringLiteral("선택한 단말기에서 사원정보을 삭제 하시겠습니까? "), 1))
            return;
        QStringList failed;
        // A terminal that is not ready is counted as failed without being sent the removal, since
        // || stops at the first true condition. Otherwise a result of 1 means removed.
        for (int id : ticked(fpSpread2))
            if (!modDevice_50_1::IsNodeReady(id)
                || modNode::RemoveUsersFromNode(modDevice_50_1::server(), id, {m_empId}) != 1)
                failed << nodeGrid::NodeLabel(fpSpread2, id);
        if (!failed.isEmpty())
            tellPartial(n, failed);
        GetUseNodeList();
        GetNonNodeList();
    });
}
