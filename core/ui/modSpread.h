// modSpread: the one read-only look of every list and summary grid, its separator rows and the
// move of the active cell; and the count of ticked rows before a batch action.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace platform::ui {
class Grid;
}

namespace modSpread {

// Sets grid up as a read-only list: one whole row selected at a time, light grey selection,
// font size 8, a header row 13 points high, centred cells, colCount columns and no data rows.
// headers holds one text per column from column 0 (the row-header column); an empty text hides
// its column, any other gets widths[i] characters (0 when widths is shorter). The screens then
// fill rows by raising MaxRows.
void InitListGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths,
                  int colCount);

// One column of a list grid: its header (UTF-8; empty hides the column), its width in characters
// and the alignment of its data cells.
struct ListColumn {
    const char *header;
    double width;
    Qt::Alignment align;
};

// InitListGrid over a column table whose entry 0 is the row-header column: the grid gets
// columns.size() - 1 data columns.
void InitListGrid(platform::ui::Grid *grid, const std::vector<ListColumn> &columns);

// Aligns the cells of row in columns 1 to columns.size() - 1 as the table says.
void AlignListRow(platform::ui::Grid *grid, int row, const std::vector<ListColumn> &columns);

// A thin separator row (height 1) after a block of a summary, light or dark grey.
void MarkSeparatorRowLight(platform::ui::Grid *grid, int row);
void MarkSeparatorRowDark(platform::ui::Grid *grid, int row);

// Makes the cell of row in the current active column the active cell.
void GotoRow(platform::ui::Grid *grid, int row);

} // namespace modSpread

namespace modTransper_Att {

// The rows whose check column reads "1". Without rows: "목록에서 검색된 내용이 없습니다. 다시 확인
// 하십시오. " and the focus to focusOnEmpty; with rows but none ticked: "목록에서 선택된 내용이 없습니다.
// 다시 확인 하십시오. " and the focus to the grid. An empty title silences both notices (the focus
// still moves).
int CountCheckedRows(platform::ui::Grid *grid, int checkCol, QWidget *focusOnEmpty, const QString &title);

} // namespace modTransper_Att
