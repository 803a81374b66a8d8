// A list of 12 columns as a screen's grid holds it, for the benchmarks of what is made from a
// screen's list (the workbook, the print-out).
#pragma once

#include "desk/printing/gridtable.h"
#include "platform/ui/grid.h"

#include <QColor>
#include <QString>

#include <vector>

namespace benchlist {

using desk::printing::GridTable;

constexpr int kColumns = 12;
constexpr int kFirstNumberColumn = 8;   // working hours, overtime, days and the two amounts

// Columns as a list screen has them: keys, names, dates, times, counts and amounts; the last
// grid column is the narrow filler.
inline GridTable listGrid(int rows)
{
    GridTable grid(kColumns + 1, rows);
    const char *captions[kColumns] = {"사번", "성명", "부서", "직위", "입사일", "출근", "퇴근",
                                      "근무시간", "연장", "일수", "기본급", "수당"};
    const double widths[kColumns] = {8, 10, 12, 8, 11, 7, 7, 8, 6, 5, 12, 10};
    for (int c = 1; c <= kColumns; ++c) {
        grid.setColWidth(c, widths[c - 1]);
        grid.setText(c, 0, QString::fromUtf8(captions[c - 1]));
        grid.cell(c, 1).hAlign = c >= 8 ? desk::printing::AlignRight : desk::printing::AlignLeft;
    }
    grid.setColWidth(kColumns + 1, 2);
    for (int r = 1; r <= rows; ++r) {
        grid.setRow(r, {QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("사원%1").arg(r),
                        QStringLiteral("부서%1").arg(r % 17), QStringLiteral("대리"),
                        QStringLiteral("2020-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10,
                                                                                                 QLatin1Char('0')),
                        QStringLiteral("08:%1").arg(r % 60, 2, 10, QLatin1Char('0')), QStringLiteral("18:00"),
                        QString::number(8 + r % 3), QStringLiteral("1.5"), QString::number(20 + r % 3),
                        QString::number(2000000 + 1000 * (r % 500)), QString::number(50000 + r % 7)});
        grid.cell(kColumns + 1, r).back = r % 5 == 0 ? 0xF0F0F0 : 0xFFFFFF;
        if (r % 9 == 0)
            grid.cell(2, r).fore = 0x0000FF;
    }
    return grid;
}

// The list as a screen holds it: the bench's values in the program's grid, which the workbook
// and the print-out read as they go.
inline void fillScreenGrid(platform::ui::Grid &screen, const GridTable &values)
{
    screen.setMaxCols(values.maxCols());
    for (int c = 1; c <= values.maxCols(); ++c) {
        screen.setColWidth(c, values.colWidth(c));
        screen.setText(c, 0, values.text(c, 0));
    }
    std::vector<std::vector<QString>> rows(std::size_t(values.maxRows()));
    for (int r = 1; r <= values.maxRows(); ++r)
        for (int c = 1; c <= values.maxCols(); ++c)
            rows[std::size_t(r - 1)].push_back(values.text(c, r));
    screen.setRows(std::move(rows));
    // The export takes a column's alignment from its first row.
    for (int c = kFirstNumberColumn; c <= kColumns && values.maxRows() > 0; ++c)
        screen.setAlignment(c, 1, Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 1; r <= values.maxRows(); ++r) {
        if (values.cell(kColumns + 1, r).back != 0xFFFFFF)
            screen.setBackColor(kColumns + 1, r, QColor(QRgb(values.cell(kColumns + 1, r).back)));
        if (values.cell(2, r).fore != 0)
            screen.setForeColor(2, r, QColor(QRgb(values.cell(2, r).fore)));
    }
}

} // namespace benchlist
