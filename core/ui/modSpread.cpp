/*
 * Prepares list grids and counts their checked rows. Row 0 holds the headers and data rows start
 * at 1. The ListColumn form of InitListGrid splits its list and calls the other form; AlignListRow
 * takes the same list for each data row, as setup leaves the grid with none.
 */
#include "core/ui/modSpread.h"

#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

namespace modSpread {

using platform::ui::Grid;

void InitListGrid(Grid *grid, const QStringList &headers, const std::vector<double> &widths, int colCount)
{
    grid->setSelBackColor(QColor(240, 240, 240));
    grid->setGridLocked(true);
    grid->setOperationMode(platform::ui::OperationMode::SingleRow);
    grid->setFontSize(8);
    grid->setMaxCols(colCount);
    grid->setMaxRows(0);
    grid->setRowHeight(0, 13);
    grid->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < headers.size(); ++i) {
        grid->setText(i, 0, headers.at(i));
        // A missing width counts as 0, and an empty header forces 0 whatever its width. Headers
        // "", "A", "B" with widths 5, 10 give 0, 10, 0.
        const double width = i < int(widths.size()) ? widths[size_t(i)] : 0;
        grid->setColWidth(i, headers.at(i).isEmpty() ? 0 : width);
    }
}

void InitListGrid(Grid *grid, const std::vector<ListColumn> &columns)
{
    QStringList headers;
    std::vector<double> widths;
    for (const auto &c : columns) {
        headers << QString::fromUtf8(c.header);
        widths.push_back(c.width);
    }
    // Entry 0 describes column 0, which the column count leaves out: four entries cover columns 0
    // to 3 and give 3.
    InitListGrid(grid, headers, widths, int(columns.size()) - 1);
}

void AlignListRow(Grid *grid, int row, const std::vector<ListColumn> &columns)
{
    // Starts at 1, so column 0 keeps the centred default.
    for (int col = 1; col < int(columns.size()); ++col)
        grid->setAlignment(col, row, columns[std::size_t(col)].align);
}

namespace {

void markSeparator(Grid *grid, int row, const QColor &color)
{
    grid->setRowHeight(row, 1);
    grid->setRowBackColor(row, color);
}

} // namespace

void MarkSeparatorRowLight(Grid *grid, int row) { markSeparator(grid, row, QColor(240, 240, 240)); }

void MarkSeparatorRowDark(Grid *grid, int row) { markSeparator(grid, row, QColor(210, 210, 210)); }

void GotoRow(Grid *grid, int row) { grid->setActiveRow(row); }

} // namespace modSpread

namespace modTransper_Att {

int CountCheckedRows(platform::ui::Grid *grid, int checkCol, QWidget *focusOnEmpty, const QString &title)
{
    using platform::ui::MessageIcon;
    // An empty title silences the messages here and below, but the focus still moves. An empty
    // list and a list with nothing checked both return 0.
    if (grid->maxRows() <= 0) {
        if (!title.isEmpty())
            platform::ui::prompter().message(QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "),
                                             MessageIcon::Information, title);
        if (focusOnEmpty)
            focusOnEmpty->setFocus();
        return 0;
    }
    int count = 0;
    for (int row = 1; row <= grid->maxRows(); ++row) {
        // Only the exact text "1" counts as checked.
        if (grid->text(checkCol, row) == QStringLiteral("1"))
            ++count;
    }
    // Here there are rows to check, so the focus goes to the grid and not to focusOnEmpty.
    if (count == 0) {
        if (!title.isEmpty())
            platform::ui::prompter().message(QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "),
                                             MessageIcon::Information, title);
        grid->setFocus();
    }
    return count;
}

} // namespace modTransper_Att
