/*
 * Shows the server's nodes in a grid and lets windows act on the rows. Init sets up the columns
 * and has to come before Fill, which asks the shared client of modDevice_50_1 for the nodes and
 * writes one row for each. The grid's cells then serve as the record: later calls read a node's id
 * back from the text of its row. TickedNodes, NodeLabel and LoadOnActivate expect the check-list
 * columns.
 */
#include "porticowindows/ui/nodeGrid.h"

#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QPointer>

namespace nodeGrid {

namespace {

using Column = modSpread::ListColumn;

const std::vector<Column> &columns(Layout layout)
{
    // An entry's place in the list is its column number, counted from 0. In the check list that
    // makes CK 1, the id 2, the name 3, the status 4 and the address 5; the code below uses these
    // numbers directly, so a column put in between shifts them all.
    static const std::vector<Column> management{{" ", 3, Qt::AlignCenter},
                                                {"고유번호", 9, Qt::AlignCenter},
                                                {"단말기명", 14, Qt::AlignLeft | Qt::AlignVCenter},
                                                {"연결상태", 15, Qt::AlignLeft | Qt::AlignVCenter},
                                                {"IP Address", 19, Qt::AlignLeft | Qt::AlignVCenter},
                                                {"", 0, Qt::AlignCenter}};
    static const std::vector<Column> checkList{{" ", 3, Qt::AlignCenter},
                                               {"CK", 3, Qt::AlignCenter},
                                               {"고유번호", 8, Qt::AlignCenter},
                                               {"단말기명", 14, Qt::AlignLeft | Qt::AlignVCenter},
                                               {"연결상태", 15, Qt::AlignLeft | Qt::AlignVCenter},
                                               {"IP Address", 17, Qt::AlignLeft | Qt::AlignVCenter},
                                               {"", 0, Qt::AlignCenter}};
    return layout == Layout::Management ? management : checkList;
}

} // namespace

void Init(platform::ui::Grid *grid, Layout layout, bool wideStatus)
{
    modSpread::InitListGrid(grid, columns(layout));
    // The status column is 4 in the check list and 3 in the management layout; it gets 24 in place
    // of the 15 in the table.
    if (wideStatus)
        grid->setColWidth(layout == Layout::CheckList ? 4 : 3, 24);
    grid->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

bool Fill(platform::ui::Grid *grid, Layout layout, modNode::StatusTexts texts, const QString &title, QCheckBox *allBox)
{
    portico::Client &server = modDevice_50_1::server();
    // Fetched before the grid is touched, so a refusal leaves the rows and allBox as they were.
    // Only lastError tells a refusal from a server without nodes.
    const std::vector<portico::Node> nodes = server.nodes();
    if (server.lastError() != 0) {
        platform::ui::prompter().message(QStringLiteral("단말기정보를 확인 할 수 없습니다. 연결상태를 확인 하십시오.  [%1]")
                                             .arg(server.lastError()),
                                         platform::ui::MessageIcon::Information, title);
        return false;
    }
    grid->setMaxRows(0);
    if (allBox)
        allBox->setChecked(false);
    // The id's column, with name, status and address in the three after it: 2 to 5 in the check
    // list, 1 to 4 in the management layout.
    const int first = layout == Layout::CheckList ? 2 : 1;
    for (const portico::Node &node : nodes) {
        const int row = grid->maxRows() + 1;
        grid->setMaxRows(row);
        grid->setRowHeight(row, grid->rowHeight(0));
        if (layout == Layout::CheckList) {
            grid->setCellType(1, row, platform::ui::CellType::Check);
            grid->setChecked(1, row, false);
        }
        grid->setText(first, row, QString::number(node.id));
        grid->setText(first + 1, row, node.name);
        grid->setText(first + 2, row, modNode::StatusText(node.status, node.statusExt, texts));
        grid->setText(first + 3, row, node.ipAddress);
        modSpread::AlignListRow(grid, row, columns(layout));
    }
    return true;
}

std::vector<int> TickedNodes(platform::ui::Grid *grid)
{
    // A ticked cell reads as "1"; the ids come back in row order.
    std::vector<int> ids;
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(1, row) == QLatin1String("1"))
            ids.push_back(grid->text(2, row).toInt());
    return ids;
}

QString NodeLabel(platform::ui::Grid *grid, int nodeId)
{
    // Compared as text, in the same form Fill writes: id 7 in a row named Gate gives "Gate[7]".
    const QString id = QString::number(nodeId);
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(2, row) == id)
            return QStringLiteral("%1[%2]").arg(grid->text(3, row), id);
    return QStringLiteral("[%1]").arg(id);
}

void ToggleOnClick(platform::ui::Grid *grid, std::initializer_list<int> cols, QCheckBox *allBox)
{
    // Each column is a tick column of its own, and the rows keep their colours.
    for (const int col : cols) {
        // Only the first column is tied to allBox: with columns 1 and 3, column 3 gets nullptr.
        platform::ui::installTickColumn(grid, col == *cols.begin() ? allBox : nullptr,
                                        {.column = col, .paintRows = false, .clickColumns = {col}});
    }
    platform::ui::readOnlyUntilFocused(grid);
}

std::optional<portico::NodeValues> ReadSettings(int nodeId, portico::NodePart part, const QString &title)
{
    const auto tell = [&title](const QString &text) {
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, title);
    };
    portico::Client &server = modDevice_50_1::server();
    const portico::Node node = server.readNode(nodeId);
    // The settings are read only when readNode succeeded, so one check of lastError covers both
    // calls and reports the first failure.
    const portico::NodeValues values = server.lastError() == 0 ? server.readNodeSettings(nodeId, part) : portico::NodeValues{};
    if (server.lastError() != 0) {
        tell(QStringLiteral("단말기정보를 확인 할 수 없습니다. 연결상태를 확인 하십시오.  [%1]").arg(server.lastError()));
        return std::nullopt;
    }
    // Status 0 with statusExt 2 is refused, while statusExt 1 passes; the values already read are
    // then dropped.
    if (node.status == 0 && node.statusExt > 1) {
        tell(QStringLiteral("동기화 오류가 발생 되었습니다. 다시 확인 하십시오. "));
        return std::nullopt;
    }
    return values;
}

void LoadOnActivate(platform::ui::Grid *grid, std::function<void(int nodeId)> load, QCheckBox *allBox)
{
    // The connections last as long as the grid, which may outlive the box; the QPointer turns null
    // when the box is destroyed.
    const QPointer<QCheckBox> box(allBox);
    const auto activate = [grid, load, box](int, int row) {
        if (row < 1 || row > grid->maxRows())
            return;
        // The row number is used again after load returns, so load must leave the rows in place or
        // the tick lands on another node.
        modError::Trap([&] { load(grid->text(2, row).toInt()); });
        grid->setChecked(1, row, true);
        if (box)
            platform::ui::showAllTicked(grid, box);
    };
    QObject::connect(grid, &platform::ui::Grid::doubleClickedAt, grid, activate);
    QObject::connect(grid, &platform::ui::Grid::enterPressed, grid, activate);
}

} // namespace nodeGrid
