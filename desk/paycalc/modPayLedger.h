// The pay ledger workbook: one sheet per group of the records a pay-list filter selects (three
// rows per record and a subtotal block), and the summary sheet "급여집계" first, with one block
// per group and the grand total. Sheets are built in memory (platform::xlsx::Sheet) and written
// once. Totals are 64-bit; hours are summed as tenths, each record's hours rounded to a tenth.
#pragma once

#include "desk/paycalc/modPayList.h"
#include "desk/paycalc/payIncome.h"
#include "platform/xlsx/sheet.h"

#include <QString>

#include <array>
#include <vector>

namespace modPayLedger {

using payMoney::Tenths;

// With work hours (the hour captions and subtotals of the third rows) or without.
enum class Mode { WithoutHours = 2, WithHours = 3 };

// The totals of a group (or of all groups), cleared after each subtotal block. Amounts add up
// the whole won each record shows, and the pay, deduction and net totals add up the records'
// stored totals, so that a total line is the sum of the lines above it.
struct LedgerTotals {
    qint64 workdate = 0;
    Tenths workpay = 0, bonus = 0, monpay = 0, foodpay = 0;
    std::array<Tenths, 8> ovepay{};     // [2] .. [7]
    std::array<Tenths, 8> bonus8{};
    std::array<Tenths, 5> mintax{};
    std::array<Tenths, 3> minpay{};
    std::array<qint64, 10> hourTenths{}; // [1] .. [5]: hours in tenths
    std::array<qint64, 10> days{};       // [6], [7], [8], [9]
    Tenths pay = 0, deductions = 0, net = 0;
};

struct LedgerRow : payIncome::IncomeRow {
    QString group;   // the value of the group column
    QString staffname, name, statname, inputdate, enddate, banknum;
    Tenths payTotal = 0, deductionTotal = 0, net = 0;
};

// The group column's SQL ("staff", "paytype" (the record's), "service", "station", "sex"; an
// unknown or empty one counts as "staff").
QString groupExpression(const QString &groupColumn);
// The name of a six-character code in TCode, empty when none; any other text unchanged.
QString GetCodeName(const platform::db::Reader &db, const QString &code);

// The filter's records with isview 1, ordered by the group, then position, employee number.
std::vector<LedgerRow> ledgerRows(const platform::db::Reader &db, const QString &groupColumn,
                                  const modPayList::PayFilter &filter);

void addToTotals(LedgerTotals &totals, const LedgerRow &row);
// Adds the totals of a group to those of all groups.
void addToTotals(LedgerTotals &totals, const LedgerTotals &group);

// Rows 1 to 5 of a ledger sheet: formats, title, column captions.
void WritePayLedgerHeader(platform::xlsx::Sheet &sheet, const QString &title, const QString &groupName, Mode mode,
                          const std::array<QString, 8> &allowanceCaptions);
// The subtotal block "(소  계)" at rows r to r + 2 from totals, which it then clears; ends with
// the borders and right alignment down to the block.
void WriteSubtotalRow(platform::xlsx::Sheet &sheet, int r, Mode mode, LedgerTotals &totals);
void DrawLedgerBorders(platform::xlsx::Sheet &sheet, int r);

// The whole workbook: the summary sheet first, then one sheet per group in group order; sheet
// names valid and unique. Empty when the filter selects no record. Every record and group name is
// read from the one file of db.
std::vector<platform::xlsx::Sheet> buildLedger(const platform::db::Reader &db, const QString &groupColumn,
                                               const QString &title, Mode mode,
                                               const modPayList::PayFilter &filter);

// A name the workbook accepts: without []:*?/\, at most 31 characters, unlike every name in
// taken (a number in brackets is added); "미지정" for an empty name.
QString sheetName(const QString &wanted, const QStringList &taken);

} // namespace modPayLedger
