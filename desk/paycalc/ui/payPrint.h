// The pay slips' preview and the pay ledger's workbook, as the pay list and the pay record
// editor start them. Callers run them inside modError::Trap, which shows the hourglass and
// reports a database failure.
#pragma once

#include "desk/paycalc/modPayList.h"

#include <QString>

class QWidget;

namespace modSaleView {

// Previews the slips of the filter's records (layout 0: two a page, 1: one a page) under the
// title of payMonth. Without a record: "인쇄 할 항목이 없습니다. 다시 확인 하세요. ". Database
// failures are thrown to the caller's handler.
void PrintPaySlips(QWidget *screen, int layout, const QString &payMonth, const modPayList::PayFilter &filter);

// Writes the pay ledger of the filter's records grouped by groupColumn into Files/ and opens
// it; mode 3 with work hours, 2 without. Without a record it says so and writes nothing. The
// file's path, or empty text.
QString ExportPayLedgerToExcel(const QString &groupColumn, const QString &title, int mode,
                               const modPayList::PayFilter &filter);

} // namespace modSaleView
