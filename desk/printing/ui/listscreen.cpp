#include "desk/printing/ui/listscreen.h"

#include "desk/core/modError.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"

#include <QDate>
#include <QWidget>

namespace desk::printing {

void printListScreen(QWidget *screen, const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                     const std::array<QString, 3> &labels, const std::array<QString, 3> &values)
{
    if (grid.maxRows() <= 0)
        return;
    PrintRequest request;
    request.title = screen->windowTitle();
    request.labels = labels;
    request.values = values;
    request.variant = headerVariantFor(key1, key2);
    printView(screen, grid, request);
}

QString excelListScreen(QWidget *screen, const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                        const std::array<QString, 3> &values, int keyColumns)
{
    ExcelReport report;
    report.title = screen->windowTitle();
    report.labels = {labels[0], labels[1], labels[2], QStringLiteral("출력일자")};
    report.values = {values[0], values[1], values[2],
                     modError::FormatDateParts(modError::DateText(QDate::currentDate()), 3, QStringLiteral("/"))};
    report.keyColumns = keyColumns;
    return excelList(grid, report);
}

} // namespace desk::printing
