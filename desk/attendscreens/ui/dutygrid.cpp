/*
 * Turns attendance records and minute totals into the texts and colours of list rows. There are
 * two routes: the put functions collect texts in a vector, to go with styles registered once
 * through addRowStyles, while the write functions fill one grid row directly and colour it cell by
 * cell. Both use the same column layout, counted from the arrival column, so a change to it must
 * be made in the texts, the styles and the direct colouring alike. ListTexts keeps formatted
 * minutes and dates, so a repeated value is formatted once.
 */
#include "desk/attendscreens/ui/dutygrid.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "core/ui/modSpread.h"
#include "platform/ui/grid.h"

namespace dutygrid {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

// Nine terms, in the same order as the widths in minuteWidths.
QStringList minuteHeaders()
{
    return {QStringLiteral("지각"), QStringLiteral("조퇴"), QStringLiteral("외근"), QStringLiteral("조출"),
            QStringLiteral("정근"), modMain::AliasOvertime, modMain::AliasNight, modMain::AliasHoliday,
            modMain::AliasHolidayOvertime};
}

// The array counts from 0, so A2 is s[1]. Each setting is a multiple of 7.0: a setting of 2 gives
// a width of 14. Night takes s[8] ahead of s[7], which serves both special columns.
std::vector<double> minuteWidths(const std::array<int, 9> &s)
{
    // 지각 A2, 조퇴 A3, 외근 A4, 조출 A5, 정근 A6, overtime A7, night A9, special work and special overtime A8.
    return {7.0 * s[1], 7.0 * s[2], 7.0 * s[3], 7.0 * s[4], 7.0 * s[5], 7.0 * s[6], 7.0 * s[8], 7.0 * s[7], 7.0 * s[7]};
}

// Uses s[0], the one setting minuteWidths leaves out.
double endDateWidth(const std::array<int, 9> &s) { return 8.5 * s[0]; }

void setUpGrid(platform::ui::Grid *grid, const QStringList &headers, const std::vector<double> &widths,
               const std::vector<int> &leftColumns)
{
    // headers includes the row-header column 0, hence one column less than it has entries.
    modSpread::InitListGrid(grid, headers, widths, int(headers.size()) - 1);
    // A header text may be empty for a shown column (the special overtime term); keep its width.
    for (int c = 0; c < headers.size(); ++c)
        if (c < int(widths.size()))
            grid->setColWidth(c, widths[size_t(c)]);
    for (int c : leftColumns)
        grid->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

namespace {

// Columns count from 1 and vector slots from 0, so col must be at least 1. The vector only grows:
// column 6 on an empty vector creates six slots and fills the last, leaving five empty texts.
void putDutyText(std::vector<QString> &texts, int col, QString text)
{
    if (texts.size() < size_t(col))
        texts.resize(size_t(col));
    texts[size_t(col - 1)] = std::move(text);
}

} // namespace

// Zero and negative minutes share one empty text and are not stored. The key is the minutes alone,
// so an instance has to keep the decimal setting it started with. The result refers to the stored
// text; the callers here copy it at once.
const QString &ListTexts::minutes(qint64 minutes)
{
    static const QString none;
    if (minutes <= 0)
        return none; // what FormatMinutes shows for no minutes
    auto it = m_minutes.constFind(minutes);
    if (it == m_minutes.constEnd())
        it = m_minutes.insert(minutes, modError::FormatMinutes(minutes, m_decimal ? 1 : 0));
    return *it;
}

const QString &ListTexts::shortDate(const QString &date)
{
    auto it = m_dates.constFind(date);
    if (it == m_dates.constEnd())
        it = m_dates.insert(date, modDutyRows::ShortDateText(date));
    return *it;
}

void putMinutes(std::vector<QString> &texts, int firstCol, const modDutyRows::Minutes &minutes, ListTexts &shared)
{
    for (int i = 0; i < modDutyRows::kMinuteColumns; ++i)
        putDutyText(texts, firstCol + i, shared.minutes(minutes[size_t(i)]));
}

// With arrivalCol 6, arrival goes to column 6, end date to 7, end time to 8, the minutes to 9 to
// 17, the remark to 18 and the number to 19. A number of 0 is shown as blank. Other columns are
// left for the caller to fill.
void putRecord(std::vector<QString> &texts, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &r,
               ListTexts &shared)
{
    putDutyText(texts, symbolCol, modError::DutyCodeSymbol(modDutyRows::DutyCode(r)));
    putDutyText(texts, arrivalCol, modDutyRows::ArrivalText(r));
    putDutyText(texts, arrivalCol + 1, r.enddate.isEmpty() ? QString() : shared.shortDate(r.enddate));
    putDutyText(texts, arrivalCol + 2, r.endtime);
    putMinutes(texts, arrivalCol + 3, modDutyRows::MinuteValues(r), shared);
    putDutyText(texts, arrivalCol + 12, r.attetc);
    putDutyText(texts, arrivalCol + 13, r.num ? QString::number(r.num) : QString());
}

namespace {

// The colours of the minute columns from firstCol: the last two red, the others black.
void addMinuteColours(std::vector<std::pair<int, QColor>> &colours, int firstCol)
{
    for (int i = 0; i < modDutyRows::kMinuteColumns; ++i)
        colours.emplace_back(firstCol + i, i >= 7 ? kRed : kBlack);
}

void colourMinutes(platform::ui::Grid *grid, int row, int firstCol)
{
    std::vector<std::pair<int, QColor>> colours;
    addMinuteColours(colours, firstCol);
    for (const auto &[col, colour] : colours)
        grid->setForeColor(col, row, colour);
}

// End date and end time turn blue together when the duty ends on another day. The colours must
// agree with those in addRowStyles.
void colourRecord(platform::ui::Grid *grid, int row, int arrivalCol, const modDutyRows::DayRecord &r)
{
    const QColor endColour = modDutyRows::EndsOnOtherDay(r) ? kBlue : kBlack;
    grid->setForeColor(arrivalCol + 1, row, endColour);
    grid->setForeColor(arrivalCol + 2, row, endColour);
    colourMinutes(grid, row, arrivalCol + 3);
}

} // namespace

// Registers three styles that rows can share: a record ending the same day, one ending on another
// day, and a subtotal. The two record styles differ only in the colour of the end date and time;
// the subtotal adds a background.
RowStyles addRowStyles(platform::ui::Grid *grid, int arrivalCol, const QColor &subtotalBack)
{
    const auto record = [&](const QColor &end) {
        platform::ui::Grid::RowStyle style;
        style.foreColors = {{arrivalCol + 1, end}, {arrivalCol + 2, end}};
        addMinuteColours(style.foreColors, arrivalCol + 3);
        return grid->addRowStyle(style);
    };
    RowStyles styles;
    styles.record = record(kBlack);
    styles.otherDay = record(kBlue);
    platform::ui::Grid::RowStyle subtotal;
    addMinuteColours(subtotal.foreColors, arrivalCol + 3);
    subtotal.backColor = subtotalBack;
    styles.subtotal = grid->addRowStyle(subtotal);
    return styles;
}

// Slots before firstCol are created empty and never written to the grid, so the row's earlier
// columns keep their content.
void writeMinutes(platform::ui::Grid *grid, int row, int firstCol, const modDutyRows::Minutes &minutes, bool decimal)
{
    std::vector<QString> texts;
    ListTexts shared(decimal);
    putMinutes(texts, firstCol, minutes, shared);
    for (int i = 0; i < modDutyRows::kMinuteColumns; ++i)
        grid->setText(firstCol + i, row, texts[size_t(firstCol + i - 1)]);
    colourMinutes(grid, row, firstCol);
}

// Writes the symbol column and the fourteen columns from arrivalCol on; whatever else the row
// holds stays as it was.
void writeRecord(platform::ui::Grid *grid, int row, int symbolCol, int arrivalCol, const modDutyRows::DayRecord &r,
                 bool decimal)
{
    std::vector<QString> texts;
    ListTexts shared(decimal);
    putRecord(texts, symbolCol, arrivalCol, r, shared);
    grid->setText(symbolCol, row, texts[size_t(symbolCol - 1)]);
    for (int c = arrivalCol; c <= arrivalCol + 13; ++c)
        grid->setText(c, row, texts[size_t(c - 1)]);
    colourRecord(grid, row, arrivalCol, r);
}

// Both ends are included. Resetting the colour keeps red or blue from the former record off texts
// written here later; the background is not touched.
void blankRow(platform::ui::Grid *grid, int row, int firstCol, int lastCol)
{
    for (int c = firstCol; c <= lastCol; ++c) {
        grid->setText(c, row, QString());
        grid->setForeColor(c, row, kBlack);
    }
}

} // namespace dutygrid
