/*
 * Checks which pay records get a slip, in what order, and what stands where on the page. Each test
 * fills a PayFilter, has slipRows pick the records and slipPages lay them out. From there it goes
 * one of two ways: print() writes a PDF and reads its text back through pdftotext, while tests of
 * positions look at the texts, lines and fills of the page itself, in millimetres. The records of
 * SetUp are shared, so a test that needs other figures adds them under a month of its own. Without
 * pdftotext on the path the page counts fail.
 */
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/modPaySlip.h"
#include "platform/print/printer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives back standard output only. A program that cannot start, or prints nothing within 30
// seconds, yields an empty string, not an error of its own.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every page's text without blanks, pages split where the PDF's pages end.
QStringList pdfPages(const QString &pdf)
{
    // The "-" sends the text to standard output, where pdftotext ends each page with a form feed.
    QStringList pages = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty piece behind the split, which would count
    // as one page too many. Empty output also ends here as no pages at all.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // Spacing in extracted text depends on the layout, so all of it goes; expected strings must
    // therefore be written without blanks, as in 2005년03월급여명세서.
    for (QString &p : pages)
        p.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

// The value printed on the caption's line: the nearest text right of the caption on its row.
QString lineValue(const platform::print::Page &page, const QString &caption)
{
    // A caption may occur more than once; one with nothing to its right is passed over for the
    // next.
    for (const auto &c : page.texts) {
        if (c.text != caption)
            continue;
        const platform::print::TextItem *nearest = nullptr;
        for (const auto &t : page.texts) {
            // Row positions are doubles, so equal rows are matched within 0.01 mm. The strict
            // comparison of x keeps the caption from being its own value.
            if (qAbs(t.y - c.y) < 0.01 && t.x > c.x && (!nearest || t.x < nearest->x))
                nearest = &t;
        }
        if (nearest)
            return nearest->text;
    }
    // Naming the caption makes the failed comparison say which line was not found.
    return QStringLiteral("(no line %1)").arg(caption);
}

class PaySlips : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        PayFixture::SetUp();
        // Ordered by department, position, then number: 1003 (관리부) before 1001 and 1002 (총무부).
        addEmployee(QStringLiteral("1001"), QStringLiteral("김영수"), {{"staff", QStringLiteral("E01002")}});
        // Left and with isview 0, yet still due a slip for March: it is the record's isview that
        // shuts a slip out, as 1004 shows.
        addEmployee(QStringLiteral("1002"), QStringLiteral("이민호"), {{"enddate", QStringLiteral("2005-03-20")}, {"isview", 0}, {"staff", QStringLiteral("E01002")}});
        addEmployee(QStringLiteral("1003"), QStringLiteral("박서준"));
        const QString m = QStringLiteral("2005-03-01");
        addRecord(QStringLiteral("1001"), m,
                  {{"workpay", 1234567}, {"sumpay1", 1234560}, {"sumpay6", 1200000}, {"ovetime3", 150},
                   {"ovetime1", 100}, {"ovetime6", 2}, {"ovepay2", -12345}, {"bonname1", QStringLiteral("직책수당")},
                   {"bonus1", 50000}, {"mintax1", 34560}, {"memo", QStringLiteral("확인필")}});
        addRecord(QStringLiteral("1002"), m, {{"workpay", 500000}});
        addRecord(QStringLiteral("1003"), m, {{"workpay", 913.5}});
        // Outside March, so it counts only when the filter names no month.
        addRecord(QStringLiteral("1003"), QStringLiteral("2005-04-01"), {{"workpay", 777}});
        addRecord(QStringLiteral("9999"), m, {{"workpay", 1}});               // no employee: no slip
        addEmployee(QStringLiteral("1004"), QStringLiteral("최지우"));
        addRecord(QStringLiteral("1004"), m, {{"isview", 0}, {"workpay", 2}}); // not valid: no slip
    }

    QStringList print(modPaySlip::Layout layout, const modPayList::PayFilter &filter)
    {
        const auto rows = modPaySlip::slipRows(filter);
        const QString pdf = m_dir.filePath(QStringLiteral("slips.pdf"));
        // The title month is March 2005 whatever month the filter holds. EXPECT is used because
        // ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(platform::print::printPagesToPdf(pdf, modPaySlip::slipPages(rows, layout, QStringLiteral("2005-03-01"),
                                                                               QStringLiteral("본사"))));
        return pdfPages(pdf);
    }

    // Lives as long as one test, and each print() in it writes over the same slips.pdf.
    QTemporaryDir m_dir;
};

TEST_F(PaySlips, TwoToAPageInDepartmentOrder)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-03-01");
    const QStringList pages = print(modPaySlip::Layout::TwoPerPage, f);
    // Three slips at two to a page: 1003 and 1001 share the first, 1002 stands alone on the
    // second.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].count(QStringLiteral("2005년03월급여명세서")), 2);
    EXPECT_LT(pages[0].indexOf(QStringLiteral("박서준")), pages[0].indexOf(QStringLiteral("김영수")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("914")));         // 913.5 shown as whole won
    EXPECT_TRUE(pages[1].contains(QStringLiteral("이민호")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("2005-03-20"))); // the leaving date of a retired employee
}

TEST_F(PaySlips, OneSlipShowsTheRecordAsStored)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-03-01");
    f.empId = QStringLiteral("1001");
    const QStringList pages = print(modPaySlip::Layout::OnePerPage, f);
    ASSERT_EQ(pages.size(), 1);
    const QString &p = pages[0];
    for (const char *expected : {"1234567", "1234560", "1200000", "-12345", "직책수당", "50000", "34560", "확인필",
                                 "잔업수당", "잔업시간", "국민은행", "123-45-6789", "본사"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(expected))) << expected;
    // The argument is in minutes: 150 / 60 = 2.5 hours.
    EXPECT_EQ(modPaySlip::slipHours(150), QStringLiteral("2.5"));
    EXPECT_EQ(modPaySlip::slipHours(90), QStringLiteral("1.5"));
    EXPECT_TRUE(p.contains(QStringLiteral("2.5")));
}

TEST_F(PaySlips, EachLineShowsItsOwnColumn)
{
    // The values differ from one another so that two swapped columns cannot pass. ovetime2 to
    // ovetime5 are minutes shown as hours (6 gives 0.1, 150 gives 2.5), while ovetime6 to ovetime9
    // are days shown as they are.
    addRecord(QStringLiteral("1003"), QStringLiteral("2005-06-01"),
              {{"sumpay1", 10001}, {"sumpay2", 10002}, {"sumpay3", 10003}, {"sumpay4", 10004}, {"sumpay5", 10005},
               {"sumpay6", 10006}, {"ovepay2", -1111}, {"ovepay3", 2222}, {"ovepay4", 3333}, {"ovepay5", 4444},
               {"ovepay7", -5555}, {"ovetime2", 6}, {"ovetime3", 150}, {"ovetime4", 30}, {"ovetime5", 90},
               {"ovetime6", 6}, {"ovetime7", 7}, {"ovetime8", 8}, {"ovetime9", 9}, {"mintax1", 21}, {"mintax2", 22},
               {"mintax3", 23}, {"mintax4", 24}, {"mintax5", 25}});
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-06-01");
    const auto pages = modPaySlip::slipPages(modPaySlip::slipRows(f), modPaySlip::Layout::OnePerPage, f.month,
                                             QStringLiteral("본사"));
    ASSERT_EQ(pages.size(), 1u);
    const std::pair<const char *, const char *> lines[] = {
        {"기본내역(1)", "10001"}, {"작업수당(2)", "10002"}, {"일반수당(3)", "10003"}, {"일반공제(4)", "10004"},
        {"세금공제(5)", "10005"}, {"지급합계 :", "10006"},   {"지각공제", "-1111"},    {"잔업수당", "2222"},
        {"심야수당", "3333"},     {"특근수당", "4444"},     {"결근공제", "-5555"},    {"지각시간", "0.1"},
        {"잔업시간", "2.5"},      {"심야시간", "0.5"},      {"특근시간", "1.5"},      {"휴무일수", "6"},
        {"결근일수", "7"},        {"주차일수", "8"},        {"지각일수", "9"},        {"갑근세액", "21"},
        {"주민세액", "22"},       {"국민연금", "23"},       {"건강보험", "24"},       {"고용보험", "25"},
    };
    for (const auto &[caption, value] : lines)
        EXPECT_EQ(lineValue(pages[0], QString::fromUtf8(caption)), QString::fromUtf8(value)) << caption;
}

TEST_F(PaySlips, ALongMemoWrapsInsideItsBoxAndHoursPrintInTenths)
{
    // Sixty characters, without a blank to break at, and a month of 167.7166... hours.
    const QString memo = QStringLiteral("가나다라마바사아자차").repeated(6);
    // 95 minutes are 1.583 hours, which tells cutting (1.5) from rounding (1.6).
    addRecord(QStringLiteral("1003"), QStringLiteral("2005-05-01"), {{"memo", memo}, {"ovetime1", 10063}, {"ovetime3", 95}});
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-05-01");
    const auto rows = modPaySlip::slipRows(f);
    ASSERT_EQ(rows.size(), 1u);
    const auto pages = modPaySlip::slipPages(rows, modPaySlip::Layout::OnePerPage, f.month, QStringLiteral("본사"));
    ASSERT_EQ(pages.size(), 1u);
    // The memo box spans 124 to 181 mm across and 117 to 127 mm down from the slip's corner
    // (12, 10) on the page.
    QString printed;
    for (const auto &t : pages[0].texts) {
        // There is no limit on the right, so a text that starts beyond the box is still collected
        // and fails the width check below.
        if (t.y < 10 + 117 || t.y > 10 + 127 || t.x < 12 + 124)
            continue;
        printed += t.text;
        EXPECT_LE(t.x + platform::print::textWidthMm(t.text, t.points, t.bold), 12 + 181.0) << t.text.toStdString();
        // Points become millimetres at 25.4 / 72, and y is taken as the top of the text.
        EXPECT_LE(t.y + t.points * 25.4 / 72, 10 + 127.0) << t.text.toStdString();
    }
    // The pieces joined in page order must give the memo back, so no character is lost or doubled
    // at a line break.
    EXPECT_EQ(printed, memo);

    const QStringList pdf = print(modPaySlip::Layout::OnePerPage, f);
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(pdf[0].contains(QStringLiteral("167.7"))) << "the hours as the pay counts them";
    // Needed beside the check above, since 167.71 contains 167.7 as well.
    EXPECT_FALSE(pdf[0].contains(QStringLiteral("167.71")));
    EXPECT_TRUE(pdf[0].contains(QStringLiteral("1.5"))) << "95 minutes cut down to a tenth";
    EXPECT_FALSE(pdf[0].contains(QStringLiteral("1.58")));
    EXPECT_EQ(modPaySlip::slipHours(10063), QStringLiteral("167.7"));
}

TEST_F(PaySlips, BoxesCloseBelowTheirLastRow)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-03-01");
    f.empId = QStringLiteral("1001");
    const auto pages = modPaySlip::slipPages(modPaySlip::slipRows(f), modPaySlip::Layout::OnePerPage, f.month,
                                             QStringLiteral("본사"));
    ASSERT_EQ(pages.size(), 1u);
    // The box spans 124 to 181 mm across and 15 to 40 mm down from the slip's corner (12, 10).
    const double left = 12 + 124, right = 12 + 181, top = 10 + 15, bottom = 10 + 40;
    // The extra millimetre at the bottom also catches what starts just below the box, so that it
    // fails instead of being skipped.
    const auto inBox = [&](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom + 1; };
    bool closed = false;
    for (const auto &l : pages[0].lines) {
        if (!inBox(l.x1, l.y1))
            continue;
        // One line must span the full width, from 136 to 193 mm, at exactly 50 mm down.
        closed = closed || (l.y1 == bottom && l.y2 == bottom && l.x1 == left && l.x2 == right);
        EXPECT_LE(std::max(l.y1, l.y2), bottom) << "a line of the box passes its bottom at x " << l.x1;
    }
    EXPECT_TRUE(closed);
    // Each row's text ends above the line under it: the last one does not sit on the bottom line.
    QImage surface(1, 1, QImage::Format_ARGB32);
    // Font metrics come in the surface's pixels; a fine resolution keeps their rounding small once
    // they are turned into millimetres.
    surface.setDotsPerMeterX(47244);   // 1,200 dpi
    surface.setDotsPerMeterY(47244);
    int rows = 0;
    for (const auto &t : pages[0].texts) {
        if (!inBox(t.x, t.y))
            continue;
        ++rows;
        const double height = QFontMetricsF(platform::print::pageFont(t.points, t.bold), &surface).height()
                              / surface.logicalDpiY() * 25.4;
        // Rows are 5 mm high. A text at 27 mm gives ceil(2.01 / 5) = 1, so its line is at 30; the
        // 0.01 puts a text starting right on a line into the row under it.
        const double lineBelow = top + 5 * std::ceil((t.y - top + 0.01) / 5);
        EXPECT_LE(t.y + height, lineBelow) << t.text.toStdString();
    }
    // Also proves that the loop above had texts to measure.
    EXPECT_EQ(rows, 10) << "five captions and five amounts";

    // No column rule runs on into the grey heading bar under its box.
    for (const auto &v : pages[0].lines) {
        // Only upright rules are tested, and the strict comparisons below let a rule touch a bar's
        // edge without counting as inside it.
        if (v.x1 != v.x2)
            continue;
        for (const auto &bar : pages[0].fills)
            EXPECT_FALSE(v.x1 > bar.x && v.x1 < bar.x + bar.width && std::max(v.y1, v.y2) > bar.y
                         && std::min(v.y1, v.y2) < bar.y + bar.height)
                << "rule at x " << v.x1 << " enters the bar at y " << bar.y;
    }
}

TEST_F(PaySlips, OnePerPageAndEveryMonthWithoutAMonth)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-03-01");
    EXPECT_EQ(print(modPaySlip::Layout::OnePerPage, f).size(), 3);
    // The three slips of March and the April one of 1003; 9999 and 1004 stay out here too.
    EXPECT_EQ(modPaySlip::slipRows(modPayList::PayFilter{}).size(), 4u);
    f.service = QStringLiteral("E06002");
    EXPECT_TRUE(modPaySlip::slipRows(f).empty());
    // Only year and month are used, whatever the day. The blank in the title is the one pdfPages
    // strips.
    EXPECT_EQ(modPaySlip::slipTitle(QStringLiteral("2005-11-26")), QStringLiteral("2005년11월 급여명세서"));
}

} // namespace
