// The pay printouts with the widest figures their columns may hold, printed to PDF and read back:
// every amount comes back whole, apart from its neighbours, in the direct print of the
// by-employee summary, the previews of the other summaries and the pay slips.
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/ui/payPrint.h"
#include "desk/payoutput/ui/frmNGabPay.h"
#include "desk/payoutput/ui/frmNPartPay.h"
#include "desk/payoutput/ui/frmNWolPay.h"
#include "platform/print/printer.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace printed_figures {

const QString kMonth = QStringLiteral("2026-02-01");

class PrintedFigures : public paytest::PayFixture {
protected:
    // Two employees whose pay figures fill every amount column: a trillion won less one in most
    // totals, a negative net pay as wide, basic pay that adds up to ten digits beside days that
    // add up to five.
    void SetUp() override
    {
        PayFixture::SetUp();
        modMain::Today = QStringLiteral("2026-03-10");
        const std::pair<const char *, qint64> employees[] = {{"1001", 10262}, {"1002", 10263}};
        for (const auto &[id, days] : employees) {
            addEmployee(QLatin1String(id), QStringLiteral("사원") + QLatin1String(id));
            addRecord(QLatin1String(id), kMonth,
                      {{"workdate", days}, {"workpay", 892049095}, {"sumpay1", 892049095},
                       {"sumpay2", 999999999999LL}, {"sumpay3", 999999999999LL}, {"sumpay4", 999999999999LL},
                       {"sumpay5", 999999999999LL}, {"sumpay6", -999999999999LL}});
        }
    }

    // The words of the PDF that print() writes, as its text extraction separates them.
    QStringList printedWords(const std::function<void()> &print)
    {
        const QString pdf = homePath() + QStringLiteral("/printed.pdf");
        QFile::remove(pdf);
        auto previous = platform::print::setPrinterChooser([pdf](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        // A preview is printed from its own print button, then closed.
        QTimer::singleShot(0, [] {
            if (QWidget *preview = QApplication::activeModalWidget()) {
                if (auto *button = preview->findChild<QToolButton *>(QStringLiteral("cmdPrint")))
                    button->click();
                preview->close();
            }
        });
        print();
        platform::print::setPrinterChooser(std::move(previous));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                 Qt::SkipEmptyParts);
    }
};

TEST_F(PrintedFigures, EveryAmountIsReadBackWhole)
{
    frmNWolPay byEmployee;
    frmNPartPay byGroup;
    frmNGabPay byPeriod;
    struct Printout {
        const char *name;
        std::function<void()> print;
        QStringList figures;
    };
    const QString basic = QStringLiteral("892,049,095"), basics = QStringLiteral("1,784,098,190");
    const QString one = QStringLiteral("999,999,999,999"), two = QStringLiteral("1,999,999,999,998");
    const QString net = QStringLiteral("-999,999,999,999"), nets = QStringLiteral("-1,999,999,999,998");
    const Printout printouts[] = {
        {"by employee",
         [&] {
             byEmployee.GetData();
             byEmployee.Print_View();
         },
         {QStringLiteral("10,262"), QStringLiteral("10,263"), QStringLiteral("20,525"), basic, basics, one, two, net,
          nets}},
        {"by group",
         [&] {
             byGroup.GetData();
             byGroup.Print_View();
         },
         {QStringLiteral("20,525"), basics, two, nets}},
        {"by period",
         [&] {
             byPeriod.GetData();
             byPeriod.Print_View();
         },
         {QStringLiteral("20,525"), basics, two, nets}},
        {"pay slips",
         [&] {
             modPayList::PayFilter filter;
             filter.month = kMonth;
             modSaleView::PrintPaySlips(nullptr, 1, kMonth, filter);
         },
         {QStringLiteral("892049095"), QStringLiteral("999999999999"), QStringLiteral("-999999999999")}},
    };
    for (const Printout &p : printouts) {
        SCOPED_TRACE(p.name);
        const QStringList words = printedWords(p.print);
        ASSERT_FALSE(words.isEmpty());
        for (const QString &figure : p.figures)
            EXPECT_TRUE(words.contains(figure)) << figure.toStdString() << " in " << words.join(u' ').toStdString();
    }
}

} // namespace printed_figures
