/*
 * Turns a filter of pay records into a slip preview or a ledger workbook. Both functions gather
 * their data first and stop with the same message when it is empty, so neither a preview nor a
 * file is started for nothing.
 */
#include "desk/paycalc/ui/payPrint.h"

#include "core/modMain.h"
#include "desk/paycalc/modPayLedger.h"
#include "desk/paycalc/modPaySlip.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/prompter.h"

#include <utility>


namespace modSaleView {

namespace {
const QString kNothing = QStringLiteral("인쇄 할 항목이 없습니다. 다시 확인 하세요. ");
}

void PrintPaySlips(QWidget *screen, int layout, const QString &payMonth, const modPayList::PayFilter &filter)
{
    auto rows = modPaySlip::slipRows(filter);
    if (rows.empty()) {
        platform::ui::prompter().message(kNothing, platform::ui::MessageIcon::Information,
                                         platform::ui::messageTitle());
        return;
    }
    // Layout 1 puts one slip on a page, and any other value puts two. The rows are moved into the
    // document and must not be used after this call.
    auto document = modPaySlip::slipDocument(
        std::move(rows), layout == 1 ? modPaySlip::Layout::OnePerPage : modPaySlip::Layout::TwoPerPage, payMonth,
        platform::ui::messageTitle());
    desk::printing::previewPages(screen, std::move(document), QStringLiteral("급여명세서"));
}

QString ExportPayLedgerToExcel(const QString &groupColumn, const QString &title, int mode,
                               const modPayList::PayFilter &filter)
{
    // Only mode 3 adds the work hours; any other value, not just 2, gives the ledger without them.
    const auto sheets = modPayLedger::buildLedger(
        modMain::DbRead(), groupColumn, title,
        mode == 3 ? modPayLedger::Mode::WithHours : modPayLedger::Mode::WithoutHours, filter);
    if (sheets.empty()) {
        platform::ui::prompter().message(kNothing, platform::ui::MessageIcon::Information,
                                         platform::ui::messageTitle());
        return QString();
    }
    return desk::printing::excelWorkbook(sheets, 0, QStringLiteral("급여대장"));
}

} // namespace modSaleView
