// Pay slips: the records a pay-list filter selects, one slip each, laid out on A4 pages in
// millimetres, two slips to a page or one.
#pragma once

#include "desk/paycalc/modPayList.h"
#include "desk/paycalc/payIncome.h"
#include "platform/print/page.h"

#include <QString>

#include <array>
#include <vector>

namespace modPaySlip {

using payMoney::Tenths;

struct SlipRow : payIncome::IncomeRow {
    QString staffname, statname, name, inputdate, enddate, bank, banknum;
};

// The records of the filter with isview 1 whose employee exists, ordered by department code,
// position code and employee number. Throws DbError.
std::vector<SlipRow> slipRows(const modPayList::PayFilter &filter);

enum class Layout { TwoPerPage = 0, OnePerPage = 1 };

// "2005년03월 급여명세서" for any day of March 2005.
QString slipTitle(const QString &payMonth);
// Minutes as the slip prints hours: in tenths of an hour cut down, as the pay calculation counts
// them (90 gives "1.5", 10063 gives "167.7").
QString slipHours(qint64 minutes);

// The slips as a document, each page laid out when it is drawn; workplace is the program's
// title, printed at the top right.
platform::print::Document slipDocument(std::vector<SlipRow> rows, Layout layout, const QString &payMonth,
                                       const QString &workplace);
// The same pages, all at once.
std::vector<platform::print::Page> slipPages(const std::vector<SlipRow> &rows, Layout layout,
                                             const QString &payMonth, const QString &workplace);

} // namespace modPaySlip
