#include "desk/attendscreens/ui/dutygrid.h"

#include "desk/core/modError.h"
#include "desk/core/modMain.h"
#include "desk/core/ui/modSpread.h"
#include "platform/ui/grid.h"

namespace dutygrid {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

QStringList minuteHeaders()
{
    return {QStringLiteral("지각"), QStringLiteral("조퇴"), QStringLiteral("외근"), QStringLiteral("조출"),
            QStringLiteral("정근"), modMain::AliasOvertime, modMain::AliasNight, modMain::AliasHoliday,
            modMain::AliasHolidayOvertime};
}

std::vector<double> minuteWidths(const std::array<int, 9> &s)
{
    // 지각 A2, 조퇴 A3, 외근 A4, 조출 A5, 정근 A6, overtime A7, night A9, special work and special overtime A8.
    return {7.0 * s[1], 7.0 * s[2], 7.0 * s[3], 7.0 * s[4], 7.0 * s[5], 7.0 * s[6], 7.0 * s[8], 7.0 * s[7], 7.0 * s[7]};
}

double endDateWidth(const std::array<int, 9> &s) { return 8.5 * s[0]; }

void setUpGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths,
               const std::vector<int> &leftColumns)
{
    modSpread::InitListGrid(grid, headers, widths, int(headers.size()) - 1);
    // A header text may be empty for a shown column (the special overtime term); keep its width.
    for (int c = 0; c < headers.size(); ++c)
        if (c < int(widths.size()))
            grid->setColWidth(c, widths[size_t(c)]);
    for (int c : leftColumns)
        grid->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

void writeMinutes(platform::ui::Grid *grid, int row, int firstCol, const modDutyRows::Minutes &minutes, bool decimal)
{
    for (int i = 0; i < modDutyRows::kMinuteColumns; ++i) {
        grid->setText(firstCol + i, row, modError::FormatMinutes(minutes[size_t(i)], decimal ? 1 : 0));
        grid->setForeColor(firstCol + i, row, i >= 7 ? kRed : kBlack);
    }
}

void writeRecord(platform::ui::Grid *grid, int row, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &r,
                 bool decimal)
{
    grid->setText(symbolCol, row, modError::DutyCodeSymbol(modDutyRows::DutyCode(r)));
    grid->setText(arrivalCol, row, modDutyRows::ArrivalText(r));
    grid->setText(arrivalCol + 1, row, modDutyRows::EndDateText(r));
    grid->setText(arrivalCol + 2, row, r.endtime);
    const QColor endColour = modDutyRows::EndsOnOtherDay(r) ? kBlue : kBlack;
    grid->setForeColor(arrivalCol + 1, row, endColour);
    grid->setForeColor(arrivalCol + 2, row, endColour);
    writeMinutes(grid, row, arrivalCol + 3, modDutyRows::MinuteValues(r), decimal);
    grid->setText(arrivalCol + 12, row, r.attetc);
    grid->setText(arrivalCol + 13, row, r.num ? QString::number(r.num) : QString());
}

void blankRow(platform::ui::Grid *grid, int row, int firstCol, int lastCol)
{
    for (int c = firstCol; c <= lastCol; ++c) {
        grid->setText(c, row, QString());
        grid->setForeColor(c, row, kBlack);
    }
}

} // namespace dutygrid
