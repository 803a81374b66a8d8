/*
 * Checks the monthly pay ledger from stored records to finished cells. The fixture writes three
 * records for March 2005; exportLedger runs buildLedger for one grouping, writes the result to an
 * xlsx file and reads it back, so most tests look at what the file holds. Sheet 0 is the summary
 * and the sheets after it hold one group each. A record, a subtotal and a summary group take three
 * rows apiece, the first block starting on row 6, which is where the row numbers below come from.
 * The June and May tests inspect what buildLedger returns without a file, and the last test calls
 * sheetName alone.
 */
#include "desk/paycalc/tests/pay_fixture.h"
#include "desk/paycalc/modPayLedger.h"
#include "desk/printing/excelexport.h"
#include "platform/xlsx/readback.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using modPayLedger::Mode;
using platform::xlsx::ReadSheet;

class PayLedger : public paytest::PayFixture {
protected:
    void SetUp() override
    {
        // gtest does not call a base class's SetUp by itself, and the rows below go into the
        // database it prepares.
        PayFixture::SetUp();
        // 관리부 (E01001): two employees; 총무부 (E01002): one, whose record carries another pay type.
        addEmployee(QStringLiteral("1001"), QStringLiteral("김영수"), {{"insdate", QStringLiteral("2004-02-03")}});
        addEmployee(QStringLiteral("1002"), QStringLiteral("이민호"), {{"sex", QStringLiteral("여")}});
        addEmployee(QStringLiteral("1003"), QStringLiteral("박서준"), {{"staff", QStringLiteral("E01002")}});
        const QString m = QStringLiteral("2005-03-01");
        // The totals are stored outright: sumpay2 is 0 although ovepay2 is -12,000. A ledger that
        // added up the parts would show payments of 1,038,000, while the stored totals give
        // 1,050,000.
        addRecord(QStringLiteral("1001"), m,
                  {{"workdate", 31}, {"workpay", 1000000}, {"ovepay2", -12000}, {"ovetime2", 15}, {"ovetime6", 2},
                   {"bonname1", QStringLiteral("직책수당")}, {"bonus1", 50000}, {"mintax1", 30000},
                   {"sumpay1", 1000000}, {"sumpay2", 0}, {"sumpay3", 50000}, {"sumpay5", 30000}, {"sumpay6", 1020000},
                   {"memo", QStringLiteral("메모")}});
        // Differs on purpose in the name of the first allowance, to show whose caption the sheet
        // takes, and repeats the 15 late minutes, to show whether hours are rounded before or
        // after they are added.
        addRecord(QStringLiteral("1002"), m,
                  {{"workdate", 28}, {"workpay", 900000}, {"ovetime2", 15}, {"ovetime3", 90}, {"ovetime6", 3},
                   {"bonname1", QStringLiteral("다른이름")}, {"sumpay1", 900000}, {"sumpay6", 900000}});
        addRecord(QStringLiteral("1003"), m, {{"workdate", 31}, {"workpay", 913.5}, {"sumpay1", 910}, {"sumpay6", 910}},
                  QStringLiteral("E04002"));
        addRecord(QStringLiteral("1003"), QStringLiteral("2005-04-01"), {{"workpay", 5}});   // another month
    }

    // A second call in one test overwrites ledger.xlsx; the sheets returned earlier were already
    // read and stay as they were.
    std::vector<ReadSheet> exportLedger(const QString &group, Mode mode)
    {
        modPayList::PayFilter f;
        f.month = QStringLiteral("2005-03-01");
        // The title ends in a space, and the headings are expected with two spaces before the
        // group's name.
        const auto sheets = modPayLedger::buildLedger(modMain::DbRead(), group, QStringLiteral("2005년3월 "), mode, f);
        const QString path = m_dir.filePath(QStringLiteral("ledger.xlsx"));
        QString error;
        // EXPECT and not ASSERT: gtest's fatal macros return without a value, which does not
        // compile in a method that returns the sheets.
        EXPECT_TRUE(desk::printing::writeReport(sheets, 0, path, &error)) << error.toStdString();
        const auto book = platform::xlsx::readWorkbook(path, &error);
        EXPECT_TRUE(book.has_value()) << error.toStdString();
        EXPECT_EQ(book->activeSheet, 0);
        return book ? book->sheets : std::vector<ReadSheet>{};
    }

    // gtest builds a new fixture object for each test, so each test has its own directory, which
    // QTemporaryDir removes with its contents when the object goes.
    QTemporaryDir m_dir;
};

TEST_F(PayLedger, OneSheetPerGroupWithRecordsAndSubtotal)
{
    const auto sheets = exportLedger(QStringLiteral("staff"), Mode::WithHours);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("급여집계"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("관리부"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("총무부"));

    const ReadSheet &s = sheets[1];
    EXPECT_EQ(s.text(1, 1), QStringLiteral("2005년3월  관리부 급여대장"));
    EXPECT_EQ(s.text(3, 11), QStringLiteral("직책수당"));   // captions of the first record, every sheet
    EXPECT_EQ(s.text(5, 6), QStringLiteral("지각시간"));
    // First record: rows 6 to 8.
    EXPECT_EQ(s.text(6, 1), QStringLiteral("1"));
    EXPECT_EQ(s.text(6, 3), QStringLiteral("김영수"));
    EXPECT_EQ(s.text(7, 4), QStringLiteral("2004/02/03"));
    EXPECT_EQ(s.text(6, 5), QStringLiteral("1,000,000"));
    EXPECT_EQ(s.text(7, 6), QStringLiteral("-12,000"));
    EXPECT_EQ(s.text(8, 6), QStringLiteral("0.2"));          // 15 minutes: 0.25 hours to the even tenth
    EXPECT_EQ(s.text(8, 10), QStringLiteral("2"));
    // 1,000,000 + 0 + 50,000 from sumpay1 to sumpay3; the two lines below show the 30,000 deducted
    // and the net pay.
    EXPECT_EQ(s.text(6, 19), QStringLiteral("1,050,000"));
    EXPECT_EQ(s.text(7, 19), QStringLiteral("30,000"));
    EXPECT_EQ(s.text(8, 19), QStringLiteral("1,020,000"));
    EXPECT_EQ(s.text(7, 20), QStringLiteral("메모"));
    // The second record starts three rows down and ends on row 11, so the subtotal begins on row
    // 12.
    EXPECT_EQ(s.text(9, 1), QStringLiteral("2"));
    // Subtotal block: rows 12 to 14.
    EXPECT_EQ(s.text(12, 2), QStringLiteral("(소  계)"));
    EXPECT_EQ(s.text(12, 4), QStringLiteral("59"));
    EXPECT_EQ(s.text(12, 5), QStringLiteral("1,900,000"));
    EXPECT_EQ(s.text(13, 6), QStringLiteral("-12,000"));
    // 0.2 + 0.2 as the two lines show them; the 30 minutes taken together would be 0.5.
    EXPECT_EQ(s.text(14, 6), QStringLiteral("0.4"));
    EXPECT_EQ(s.text(14, 7), QStringLiteral("1.5"));
    // ovetime6 is added as stored, 2 + 3, and not turned from minutes into hours like ovetime2 and
    // ovetime3.
    EXPECT_EQ(s.text(14, 10), QStringLiteral("5"));
    // The records' stored totals, as on their own lines and on every screen.
    EXPECT_EQ(s.text(12, 19), QStringLiteral("1,950,000"));
    EXPECT_EQ(s.text(14, 19), QStringLiteral("1,920,000"));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A6:A8")));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("T13:T14")));
    EXPECT_TRUE(s.format(14, 20).border);
    EXPECT_EQ(s.format(12, 5).hAlign, QStringLiteral("right"));
    EXPECT_TRUE(s.landscape);
    EXPECT_EQ(s.scale, 60);

    // The stored 913.5 is shown with its half won rounded up.
    EXPECT_EQ(sheets[2].text(6, 5), QStringLiteral("914"));
    EXPECT_EQ(sheets[2].text(6, 1), QStringLiteral("1"));   // the sequence starts again
}

// Two groups fill rows 6 to 11, so the grand total stands on rows 12 to 14. The number in brackets
// after a group's name is its count of records.
TEST_F(PayLedger, SummarySheetHasABlockPerGroupAndTheGrandTotal)
{
    const auto sheets = exportLedger(QStringLiteral("staff"), Mode::WithHours);
    ASSERT_FALSE(sheets.empty());
    const ReadSheet &s = sheets[0];
    EXPECT_EQ(s.text(1, 1), QStringLiteral("2005년3월  급여집계 급여대장"));
    EXPECT_EQ(s.text(6, 2), QStringLiteral("관리부(2)"));
    EXPECT_EQ(s.text(9, 2), QStringLiteral("총무부(1)"));
    EXPECT_EQ(s.text(6, 19), QStringLiteral("1,950,000"));   // the records' stored pay totals
    EXPECT_EQ(s.text(8, 6), QStringLiteral("0.4"));
    EXPECT_EQ(s.text(12, 2), QStringLiteral("(소  계)"));
    // 1,000,000 + 900,000 + 914 over both groups.
    EXPECT_EQ(s.text(12, 5), QStringLiteral("1,900,914"));
    EXPECT_EQ(s.text(12, 4), QStringLiteral("90"));
    // 1,020,000 + 900,000 + 910: the last is the record's stored net pay, while column 5 takes 914
    // from the same record's workpay.
    EXPECT_EQ(s.text(14, 19), QStringLiteral("1,920,910"));
}

// A sheet's cell as a number: amounts grouped by thousands, hours with a tenth; empty is 0.
double figure(const ReadSheet &s, int row, int col)
{
    return QString(s.text(row, col)).remove(QLatin1Char(',')).toDouble();
}

// Every figure of a three-line total block equals the sum of the same figure over the blocks
// from firstRow up to it.
void expectBlockSums(const ReadSheet &s, int firstRow, int totalRow)
{
    for (int line = 0; line < 3; ++line) {
        // D holds the work days on the first line and dates below.
        for (int col = line == 0 ? 4 : 5; col <= 19; ++col) {
            double sum = 0;
            // totalRow has to lie a multiple of three below firstRow, or the lines compared would
            // not match. With 6 and 15 the blocks at 6, 9 and 12 are added and the total block
            // itself is left out.
            for (int r = firstRow; r < totalRow; r += 3)
                sum += figure(s, r + line, col);
            // The tolerance is for the hours: tenths such as 0.2 have no exact binary value, so
            // their sum can differ in the last digits.
            EXPECT_NEAR(figure(s, totalRow + line, col), sum, 1e-6)
                << s.name.toStdString() << " row " << totalRow + line << " column " << col;
        }
    }
}

TEST_F(PayLedger, EveryTotalLineIsTheSumOfItsLines)
{
    // Amounts with half a won: each line shows it rounded up, so the total must add the
    // rounded figures, not round the sum.
    addEmployee(QStringLiteral("1004"), QStringLiteral("최유리"), {{"staff", QStringLiteral("E01002")}});
    addEmployee(QStringLiteral("1005"), QStringLiteral("정하늘"), {{"staff", QStringLiteral("E01002")}});
    // The deduction of 10.5 has the same trap as the pay: two lines of 11 must give 22, not the 21
    // of the exact sum. The net pay comes out whole, 90 and 190.
    for (const auto &[empid, amount] : {std::pair{"1004", 100.5}, std::pair{"1005", 200.5}})
        addRecord(QString::fromLatin1(empid), QStringLiteral("2005-03-01"),
                  {{"workdate", 20}, {"workpay", amount}, {"mintax1", 10.5}, {"ovetime3", 125},
                   {"sumpay1", amount}, {"sumpay5", 10.5}, {"sumpay6", amount - 10.5}});
    const auto sheets = exportLedger(QStringLiteral("staff"), Mode::WithHours);
    ASSERT_EQ(sheets.size(), 3u);
    std::vector<int> subtotalRows;
    for (std::size_t i = 1; i < sheets.size(); ++i) {
        const ReadSheet &s = sheets[i];
        // Looks for the subtotal block by its caption, since its row depends on the number of
        // records: 12 for the two of 관리부, 15 for the three of 총무부. The limit of 100 ends the
        // search if the caption is absent.
        int r = 6;
        while (s.text(r, 2) != QStringLiteral("(소  계)") && r < 100)
            r += 3;
        ASSERT_LT(r, 100) << s.name.toStdString();
        expectBlockSums(s, 6, r);
        subtotalRows.push_back(r);
    }
    // The exact sum, 913.5 + 100.5 + 200.5 = 1,214.5, would have been shown as 1,215.
    EXPECT_EQ(sheets[2].text(subtotalRows[1], 5), QStringLiteral("1,216"));   // 914 + 101 + 201
    // The summary: each group's block is its sheet's subtotal, and the grand total their sum.
    const ReadSheet &summary = sheets[0];
    for (std::size_t g = 0; g < subtotalRows.size(); ++g) {
        // Compared as text, so format and empty cells must agree too. Column 4 is not part of this
        // loop; the work days are covered by expectBlockSums below.
        for (int line = 0; line < 3; ++line)
            for (int col = 5; col <= 19; ++col)
                EXPECT_EQ(summary.text(6 + 3 * int(g) + line, col), sheets[g + 1].text(subtotalRows[g] + line, col))
                    << "group " << g << " line " << line << " column " << col;
    }
    EXPECT_EQ(summary.text(12, 2), QStringLiteral("(소  계)"));
    expectBlockSums(summary, 6, 12);
}

TEST_F(PayLedger, AbsenceDeductionAndHolidayHoursReachTheRecordAndTheSubtotal)
{
    // One record whose stored totals agree with its parts: 800,000 basic less 40,000 for absence.
    addRecord(QStringLiteral("1002"), QStringLiteral("2005-06-01"),
              {{"workdate", 20}, {"workpay", 800000}, {"ovepay7", -40000}, {"ovetime5", 90}, {"ovetime7", 2},
               {"sumpay1", 800000}, {"sumpay2", -40000}, {"sumpay6", 760000}});
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-06-01");
    const auto sheets = modPayLedger::buildLedger(modMain::DbRead(), QStringLiteral("staff"), QStringLiteral("2005년6월 "), Mode::WithHours, f);
    // The summary and 관리부. June has this one record, so it takes rows 6 to 8 and its subtotal
    // follows at once on rows 9 to 11.
    ASSERT_EQ(sheets.size(), 2u);
    const auto &s = sheets[1];
    struct Cell {
        int row, col;
        const char *text;
        const char *what;
    };
    const Cell cells[] = {
        {7, 10, "-40,000", "the record's absence deduction"},
        {8, 9, "1.5", "the record's holiday hours"},
        {8, 11, "2", "the record's absence days"},
        {6, 19, "760,000", "the record's payments"},
        {8, 19, "760,000", "the record's net pay"},
        {10, 10, "-40,000", "the subtotal's absence deduction"},
        {11, 9, "1.5", "the subtotal's holiday hours"},
        {9, 19, "760,000", "the subtotal's payments, absence deduction included"},
        {11, 19, "760,000", "the subtotal's net pay, absence deduction included"},
    };
    for (const Cell &c : cells)
        EXPECT_EQ(s.text(c.row, c.col), QString::fromUtf8(c.text)) << c.what;
}

// Mode::WithoutHours empties the hour captions and the hours in the total block, but the money in
// the last column of that same third line must stay.
TEST_F(PayLedger, WithoutHoursLeavesTheHourCaptionsAndTotalsOut)
{
    const auto sheets = exportLedger(QStringLiteral("staff"), Mode::WithoutHours);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[1].text(5, 6), QString());
    EXPECT_EQ(sheets[1].text(8, 6), QStringLiteral("0.2"));   // the records still show their hours
    EXPECT_EQ(sheets[1].text(14, 6), QString());
    EXPECT_EQ(sheets[1].text(14, 19), QStringLiteral("1,920,000"));
}

// Employee 1003 is entered with pay type E04001 but the record with E04002. A group 일급제 with one
// record therefore proves that the record's own pay type decides.
TEST_F(PayLedger, GroupsByTheRecordsPayTypeAndBySex)
{
    auto sheets = exportLedger(QStringLiteral("paytype"), Mode::WithHours);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[1].name, QStringLiteral("월급제"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("일급제"));
    EXPECT_EQ(sheets[0].text(9, 2), QStringLiteral("일급제(1)"));

    sheets = exportLedger(QStringLiteral("sex"), Mode::WithHours);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[1].name, QStringLiteral("남"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("여"));
    // 1001 and 1003 keep the fixture's default 남; only 1002 was entered as 여.
    EXPECT_EQ(sheets[0].text(6, 2), QStringLiteral("남(2)"));
}

// No record falls in May 2005, and the result must be an empty list, not a workbook with a bare
// summary sheet.
TEST_F(PayLedger, NothingSelectedBuildsNoWorkbook)
{
    modPayList::PayFilter f;
    f.month = QStringLiteral("2005-05-01");
    EXPECT_TRUE(modPayLedger::buildLedger(modMain::DbRead(), QStringLiteral("staff"), QStringLiteral("2005년5월 "), Mode::WithHours, f).empty());
}

TEST(PayLedgerNames, SheetNamesAreValidAndUnique)
{
    // Longer than the 31 characters Excel allows for a sheet name.
    const QString longName(40, QChar(0xAC00));
    EXPECT_EQ(modPayLedger::sheetName(QStringLiteral("a/b:c"), {}), QStringLiteral("abc"));
    EXPECT_EQ(modPayLedger::sheetName(QString(), {}), QStringLiteral("미지정"));
    EXPECT_EQ(modPayLedger::sheetName(longName, {}).size(), 31);
    // The second argument holds the names already taken. The suffix must fit within the limit as
    // well, so the name is cut to 28 characters before the three of "(2)" are added.
    EXPECT_EQ(modPayLedger::sheetName(longName, {longName.left(31)}), longName.left(28) + QStringLiteral("(2)"));
    // A group may be called the same as the summary sheet, whose name is then already in use.
    EXPECT_EQ(modPayLedger::sheetName(QStringLiteral("급여집계"), {QStringLiteral("급여집계")}), QStringLiteral("급여집계(2)"));
}

} // namespace
