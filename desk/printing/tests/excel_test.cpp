// Workbook reports written to a file and read back: where the title, condition lines, headers
// and cells land, with their widths, formats, shading and borders.
#include "desk/printing/excelexport.h"
#include "platform/testing/testing.h"
#include "platform/xlsx/readback.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace desk::printing;
using platform::xlsx::ReadSheet;

namespace {

// Colours read back as eight hex digits, opacity first, so 0x0000FF in the grid is compared as
// FF0000FF.
const QString kGrey = QStringLiteral("FFC0C0C0");
const QString kYellow = QStringLiteral("FFFFFF99");

// The last value is empty, so row 5 of the title block must end after its colon and space. Only
// the number of key columns varies between the tests.
ExcelReport report(int keyColumns)
{
    ExcelReport r;
    r.title = QStringLiteral("사원명부목록");
    r.labels = {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분"), QStringLiteral("출력구분")};
    r.values = {QStringLiteral("재직"), QStringLiteral("전체"), QStringLiteral("정규직"), QString()};
    r.keyColumns = keyColumns;
    return r;
}

void renderSheet(const ReadSheet &s, const QString &name);

// Sends a sheet through a real file, so the checks see what was stored rather than what was built.
// The fixed time gives each test the same time stamp on every run. Failures are reported with
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; an
// unreadable file then yields an empty sheet.
ReadSheet writeAndRead(const platform::xlsx::Sheet &sheet, const QString &name)
{
    const QString path = reportPath(name, QDateTime(QDate(2006, 4, 20), QTime(9, 0)));
    QString error;
    EXPECT_TRUE(writeReport(sheet, path, &error)) << error.toStdString();
    auto read = platform::xlsx::readFirstSheet(path, &error);
    EXPECT_TRUE(read) << error.toStdString();
    if (read)
        renderSheet(*read, name);
    return read ? *read : ReadSheet{};
}

// Draws the sheet roughly as a spreadsheet program shows it (widths, heights, fills, lines,
// texts, merges), for a person to look at under the build tree's screenshots folder.
void renderSheet(const ReadSheet &s, const QString &name)
{
    int maxRow = 1, maxCol = 1;
    for (const auto &[key, cell] : s.cells) {
        maxRow = std::max(maxRow, key.first);
        maxCol = std::max(maxCol, key.second);
    }
    // x[c] is the left edge of column c and x[c + 1] its right edge, likewise y for rows, hence
    // two slots more than the highest number. Columns start 40 pixels in; each later edge is
    // overwritten by the loops below.
    std::vector<int> x(std::size_t(maxCol + 2), 40), y(std::size_t(maxRow + 2), 0);
    for (int c = 1; c <= maxCol; ++c) {
        const auto it = s.columns.find(c);
        // A column the file does not describe counts as 8.43 characters at 7 pixels each, 59 after
        // truncation; a hidden one takes no space, so its neighbours meet.
        const double w = it == s.columns.end() ? 8.43 : (it->second.hidden ? 0 : it->second.width);
        x[std::size_t(c + 1)] = x[std::size_t(c)] + int(w * 7);
    }
    for (int r = 1; r <= maxRow; ++r) {
        const auto it = s.rowHeights.find(r);
        // Row heights are in points and 1.33 turns them into pixels: 14.5 points become 19.
        y[std::size_t(r + 1)] = y[std::size_t(r)] + int((it == s.rowHeights.end() ? s.defaultRowHeight : it->second) * 1.33);
    }
    QImage img(x.back() + 10, y.back() + 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const auto &[key, cell] : s.cells) {
        const QRect box(x[std::size_t(key.second)], y[std::size_t(key.first)],
                        x[std::size_t(key.second + 1)] - x[std::size_t(key.second)],
                        y[std::size_t(key.first + 1)] - y[std::size_t(key.first)]);
        if (!cell.format.fill.isEmpty())
            p.fillRect(box, QColor(QStringLiteral("#") + cell.format.fill.mid(2)));
        p.setPen(QColor(220, 220, 220));
        p.drawRect(box);
        if (cell.format.border) {
            p.setPen(Qt::black);
            p.drawRect(box);
        }
    }
    // Texts get a second pass after all the fills, otherwise the fill of the next cell would cover
    // a title that runs across merged columns.
    for (const auto &[key, cell] : s.cells) {
        if (cell.text.isEmpty())
            continue;
        int right = x[std::size_t(key.second + 1)];
        // A merge that starts in this cell widens its text box: for B1:D1 the end D1 loses its
        // digits, D is column 4, and x[5] is the right edge. The colon in the prefix keeps A1 from
        // matching A10. The height stays that of one row.
        for (const QString &m : s.merges)
            if (m.startsWith(platform::xlsx::columnLetter(key.second) + QString::number(key.first) + QLatin1Char(':')))
                right = x[std::size_t(platform::xlsx::columnNumber(m.section(QLatin1Char(':'), 1).remove(QRegularExpression(QStringLiteral("[0-9]")))) + 1)];
        const QRect box(x[std::size_t(key.second)] + 2, y[std::size_t(key.first)], right - x[std::size_t(key.second)] - 4,
                        y[std::size_t(key.first + 1)] - y[std::size_t(key.first)]);
        QFont f(QStringLiteral("NanumGothic"));
        f.setPixelSize(int((cell.format.fontSize > 0 ? cell.format.fontSize : 11) * 1.33));
        f.setBold(cell.format.bold);
        p.setFont(f);
        p.setPen(cell.format.fontColor.isEmpty() ? QColor(Qt::black) : QColor(QStringLiteral("#") + cell.format.fontColor.mid(2)));
        // Numbers without an alignment of their own go right, as spreadsheets show them; && binds
        // before ||, so an explicit alignment still wins.
        const Qt::Alignment h = cell.format.hAlign == QStringLiteral("center") ? Qt::AlignHCenter
            : cell.format.hAlign == QStringLiteral("right") || (cell.isNumber && cell.format.hAlign.isEmpty()) ? Qt::AlignRight
                                                                                                              : Qt::AlignLeft;
        p.drawText(box, int(h | Qt::AlignVCenter), cell.text);
    }
    p.end();
    // HORALUX_BINARY_DIR must be a string literal from the build, since it is joined to the text
    // after it at compile time.
    QDir().mkpath(QStringLiteral(HORALUX_BINARY_DIR "/screenshots"));
    img.save(QStringLiteral(HORALUX_BINARY_DIR "/screenshots/sheet_") + name + QStringLiteral(".png"));
}

// Checks the block above the table: title in row 1, condition lines in rows 2 to 5, each row
// merged on its own over three columns from firstCol, so B gives B1:D1 to B5:D5. borderFrom tells
// whether the title row is bordered (1) or the border starts below it (2); row 5 is bordered in
// both cases.
void expectTitleBlock(const ReadSheet &s, const QString &firstCol, int borderFrom)
{
    const int c = platform::xlsx::columnNumber(firstCol);
    EXPECT_EQ(s.text(1, c), QStringLiteral("사원명부목록"));
    EXPECT_TRUE(s.format(1, c).bold);
    EXPECT_EQ(s.format(1, c).hAlign, QStringLiteral("center"));
    EXPECT_EQ(s.rowHeights.at(1), 20);
    EXPECT_EQ(s.text(2, c), QStringLiteral(" - 재직구분 : 재직"));
    EXPECT_EQ(s.text(5, c), QStringLiteral(" - 출력구분 : "));
    EXPECT_EQ(s.format(3, c).hAlign, QStringLiteral("left"));
    const QString last = platform::xlsx::columnLetter(c + 2);
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE(s.merges.contains(firstCol + QString::number(row) + QLatin1Char(':') + last + QString::number(row)))
            << row;
    EXPECT_EQ(s.format(1, c).border, borderFrom == 1);
    EXPECT_TRUE(s.format(5, c + 2).border);
}

} // namespace

class ExcelExport : public platform::testing::AppFixture {};

TEST_F(ExcelExport, ListWithTickColumnMovesTheTitleBlock)
{
    // CK | 사번 | 이름 | 부서 (hidden) | 입사일 | filler
    GridTable g(6, 2);
    // Index 0 is the row-header column. The tick column's 3 is narrow enough to push the title
    // block to B, and the 0 at index 4 marks the hidden department.
    const std::vector<double> widths = {0, 3, 8, 10, 0, 12, 5};
    for (int c = 0; c <= 6; ++c)
        g.setColWidth(c, widths[std::size_t(c)]);
    g.setRow(0, {QStringLiteral("CK"), QStringLiteral("사번"), QStringLiteral("이름"), QStringLiteral("부서"),
                 QStringLiteral("입사일"), QStringLiteral(" ")});
    g.setRow(1, {QStringLiteral("1"), QStringLiteral("00123"), QStringLiteral("홍길동"), QStringLiteral("총무"),
                 QStringLiteral("2006-01-02"), QString()});
    g.setRow(2, {QStringLiteral("0"), QStringLiteral("00124"), QStringLiteral("김철수"), QStringLiteral("영업"),
                 QStringLiteral("2006-02-03"), QString()});
    // Grid cells are addressed column first, the sheet read back row first, and data row r lands
    // on sheet row r + 7: g.cell(2, 1) is checked as s.format(8, 2).
    g.cell(2, 1).hAlign = AlignCentre;
    g.cell(5, 1).hAlign = AlignRight;
    g.cell(3, 2).fore = 0x0000FF;
    g.cell(6, 2).back = 0xF0F0F0;   // the filler column's colour marks a shaded row
    EXPECT_EQ(lastReportColumn(g), 5);

    const ReadSheet s = writeAndRead(listSheet(g, report(2)), QStringLiteral("list"));
    expectTitleBlock(s, QStringLiteral("B"), 1);
    EXPECT_TRUE(s.columns.at(1).hidden);
    EXPECT_TRUE(s.columns.at(4).hidden);
    // The sheet stores a grid width of 8 as 8.71; the monthly sheet's 4 becomes 4.71 in the same
    // way.
    EXPECT_NEAR(s.columns.at(2).width, 8.71, 0.01);
    EXPECT_EQ(s.defaultRowHeight, 14.5);

    // Header row 7, shaded and centred across A..E, with the tick column left empty.
    EXPECT_EQ(s.text(7, 2), QStringLiteral("사번"));
    EXPECT_EQ(s.text(7, 5), QStringLiteral("입사일"));
    EXPECT_EQ(s.text(7, 1), QString());
    EXPECT_EQ(s.format(7, 1).fill, kGrey);
    EXPECT_EQ(s.format(7, 5).fill, kGrey);
    EXPECT_EQ(s.format(7, 3).hAlign, QStringLiteral("center"));

    // Two key columns among the shown ones (the tick column and 사번) are text; the rest general.
    EXPECT_EQ(s.text(8, 2), QStringLiteral("00123"));
    // As a number, 00123 would lose its leading zeros.
    EXPECT_FALSE(s.cell(8, 2)->isNumber);
    EXPECT_EQ(s.format(8, 2).numFormat, QStringLiteral("@"));
    EXPECT_EQ(s.format(8, 3).numFormat, QStringLiteral("General"));
    EXPECT_EQ(s.format(8, 5).numFormat, QStringLiteral("General"));
    EXPECT_EQ(s.format(8, 2).hAlign, QStringLiteral("center"));
    EXPECT_EQ(s.format(8, 5).hAlign, QStringLiteral("right"));
    EXPECT_EQ(s.text(8, 4), QString());   // hidden column stays empty
    EXPECT_EQ(s.format(9, 3).fontColor, QStringLiteral("FF0000FF"));
    EXPECT_EQ(s.format(8, 3).fontColor, QString());
    EXPECT_EQ(s.format(9, 1).fill, kGrey);
    EXPECT_EQ(s.format(9, 5).fill, kGrey);
    // The shade comes from the filler cell of grid row 2, so sheet row 9 is grey from A to E and
    // row 8 stays clear.
    EXPECT_EQ(s.format(8, 5).fill, QString());
    EXPECT_TRUE(s.format(9, 5).border);
    EXPECT_TRUE(s.format(7, 1).border);
    EXPECT_FALSE(s.format(9, 6).border);
    EXPECT_EQ(s.selection, QStringLiteral("A3"));
}

TEST_F(ExcelExport, EmployeeListShapeFollowsItsShownColumns)
{
    // The employee list: 17 columns; 1 (workplace) and 16 (registered) hidden, 17 the filler.
    // Its screen asks for 15 text columns, more than it shows; the table ends at O whatever it asks.
    const std::vector<std::pair<const char *, double>> columns = {
        {" ", 3},     {"사 업 장", 0}, {"사원번호", 10}, {"부서구분", 13}, {"사원이름", 10}, {"직위구분", 10},
        {"성별", 5},  {"입사일자", 10}, {"퇴사일자", 10}, {"사원구분", 7},  {"국적", 7},      {"인증", 4},
        {"입금은행", 8}, {"계좌번호", 11}, {"우편번호", 7}, {"주    소", 33}, {"등록일자", 0},  {" ", 0}};
    GridTable g(17, 2);
    for (int c = 0; c <= 17; ++c) {
        g.setColWidth(c, columns[std::size_t(c)].second);
        g.setText(c, 0, QString::fromUtf8(columns[std::size_t(c)].first));
    }
    g.setRow(1, {QStringLiteral("00001"), QStringLiteral("0012"), QStringLiteral("총무부"), QStringLiteral("이둘"),
                 QStringLiteral("대리"), QStringLiteral("남"), QStringLiteral("2006-01-02"), QString(),
                 QStringLiteral("정규직"), QStringLiteral("한국"), QStringLiteral("지문"), QStringLiteral("국민"),
                 QStringLiteral("123-45"), QStringLiteral("04524"), QStringLiteral("서울시 중구"),
                 QStringLiteral("2006-01-02")});
    // A short row leaves its remaining cells empty, yet the border in O9 is still expected.
    g.setRow(2, {QStringLiteral("00001"), QStringLiteral("0013"), QStringLiteral("영업부"), QStringLiteral("박셋")});
    EXPECT_EQ(lastReportColumn(g), 15);

    const ReadSheet s = writeAndRead(listSheet(g, report(15)), QStringLiteral("employee_list"));
    // Column A (hidden workplace) is narrower than 4: the block moves to B:D.
    expectTitleBlock(s, QStringLiteral("B"), 1);
    EXPECT_TRUE(s.columns.at(1).hidden);
    EXPECT_TRUE(s.columns.at(16).hidden);
    EXPECT_EQ(s.text(7, 2), QStringLiteral("사원번호"));
    EXPECT_EQ(s.text(7, 15), QStringLiteral("주    소"));
    EXPECT_EQ(s.text(8, 2), QStringLiteral("0012"));
    EXPECT_EQ(s.text(8, 14), QStringLiteral("04524"));
    EXPECT_EQ(s.text(8, 16), QString());   // hidden: never written
    // Columns 2 and 15 are the ends of the shown range; 8 holds no text in this row and still has
    // to be formatted as text.
    for (const int c : {2, 8, 14, 15})
        EXPECT_EQ(s.format(8, c).numFormat, QStringLiteral("@")) << c;
    EXPECT_EQ(s.format(7, 15).fill, kGrey);
    EXPECT_TRUE(s.format(9, 15).border);
    EXPECT_EQ(s.format(7, 16).fill, QString());
    EXPECT_FALSE(s.format(9, 16).border);
}

TEST_F(ExcelExport, EmptyListKeepsHeaderAndBlockInColumnA)
{
    GridTable g(3, 0);
    for (int c = 1; c <= 3; ++c)
        g.setColWidth(c, 10);
    g.setRow(0, {QStringLiteral("일자"), QStringLiteral("내용"), QStringLiteral(" ")});
    const ReadSheet s = writeAndRead(listSheet(g, report(0)), QStringLiteral("empty"));
    expectTitleBlock(s, QStringLiteral("A"), 1);
    EXPECT_EQ(s.text(7, 1), QStringLiteral("일자"));
    EXPECT_TRUE(s.format(7, 2).border);
    // Sheet row 8 would hold the first data row; with none, the lines stop at the header.
    EXPECT_EQ(s.format(8, 1).border, false);
}

TEST_F(ExcelExport, SummaryWritesGroupKeysOnTheGroupsFirstRow)
{
    GridTable g(6, 4);
    for (int c = 1; c <= 6; ++c)
        g.setColWidth(c, 8);
    g.setRow(0, {QStringLiteral("부서"), QStringLiteral("사번"), QStringLiteral("이름"), QStringLiteral("구분"),
                 QStringLiteral("시간"), QString()});
    // Only row 1 has a mark in the row header; row 3 has none but changes the keys, and its keys
    // must still be written.
    g.setText(0, 1, QStringLiteral("1"));
    g.setRow(1, {QStringLiteral("총무"), QStringLiteral("001"), QStringLiteral("홍길동"), QStringLiteral("정근"), QStringLiteral("160")});
    g.setRow(2, {QStringLiteral("총무"), QStringLiteral("001"), QStringLiteral("홍길동"), QStringLiteral("연장"), QStringLiteral("12")});
    g.setRow(3, {QStringLiteral("영업"), QStringLiteral("002"), QStringLiteral("김철수"), QStringLiteral("정근"), QStringLiteral("150")});
    g.setRow(4, {QStringLiteral("영업"), QStringLiteral("002"), QStringLiteral("김철수"), QStringLiteral("계"), QStringLiteral("150")});
    // The shade of the whole totals row comes from column 4 here, not from the filler column as in
    // the list.
    g.cell(4, 4).back = 0xC0C0C0;
    g.cell(2, 2).fore = 0x0000FF;

    const ReadSheet s = writeAndRead(summarySheet(g, report(1)), QStringLiteral("summary"));
    expectTitleBlock(s, QStringLiteral("A"), 2);
    EXPECT_EQ(s.text(7, 1), QStringLiteral("부서"));
    EXPECT_EQ(s.text(8, 1), QStringLiteral("총무"));
    EXPECT_EQ(s.text(8, 2), QStringLiteral("001"));
    EXPECT_EQ(s.format(8, 2).numFormat, QStringLiteral("@"));   // k + 1 = 2 text columns
    EXPECT_EQ(s.format(8, 3).numFormat, QStringLiteral("General"));
    // Grid row 2 repeats the keys of row 1, so the first column is blank while column 4 is still
    // written.
    EXPECT_EQ(s.text(9, 1), QString());
    EXPECT_EQ(s.text(9, 4), QStringLiteral("연장"));
    EXPECT_EQ(s.format(9, 2).fontColor, QStringLiteral("FF0000FF"));
    EXPECT_EQ(s.text(10, 1), QStringLiteral("영업"));
    EXPECT_EQ(s.text(10, 3), QStringLiteral("김철수"));
    EXPECT_TRUE(s.cell(10, 5)->isNumber);
    EXPECT_EQ(s.format(11, 1).fill, kGrey);
    EXPECT_EQ(s.format(10, 1).fill, QString());
    EXPECT_TRUE(s.format(11, 5).border);
}

TEST_F(ExcelExport, EmployeeDutyShadesTheTotalsRow)
{
    GridTable g(4, 3);
    for (int c = 1; c <= 4; ++c)
        g.setColWidth(c, 9);
    g.setRow(0, {QStringLiteral("일자"), QStringLiteral("출근"), QStringLiteral("퇴근")});
    g.setRow(1, {QStringLiteral("04-01"), QStringLiteral("08:55"), QStringLiteral("18:02")});
    g.setRow(2, {QStringLiteral("04-02"), QStringLiteral("08:50"), QStringLiteral("18:10")});
    g.setRow(3, {QStringLiteral("합계"), QString(), QString()});
    // Asks for 20 key columns from a table of 4; the times in column 3 come out as text.
    const ReadSheet s = writeAndRead(employeeDutySheet(g, report(20)), QStringLiteral("duty"));
    expectTitleBlock(s, QStringLiteral("A"), 1);
    // This sheet has its header in row 6, one higher than the list, so data row r is on sheet row
    // r + 6.
    EXPECT_EQ(s.text(6, 1), QStringLiteral("일자"));
    EXPECT_EQ(s.format(6, 1).fill, kGrey);
    EXPECT_EQ(s.text(7, 2), QStringLiteral("08:55"));
    EXPECT_EQ(s.format(7, 3).numFormat, QStringLiteral("@"));
    EXPECT_EQ(s.text(9, 1), QStringLiteral("합계"));
    // No cell was given a colour: the grey of sheet row 9 has to come from the export itself, for
    // the totals in the grid's last row.
    EXPECT_EQ(s.format(9, 3).fill, kGrey);
    EXPECT_EQ(s.format(8, 3).fill, QString());
    EXPECT_TRUE(s.format(9, 3).border);
    EXPECT_EQ(s.selection, QStringLiteral("A4"));
}

TEST_F(ExcelExport, DailyWritesSummaryBlockThenMainGrid)
{
    GridTable mainGrid(3, 2), summary(3, 1);
    for (int c = 1; c <= 3; ++c) {
        mainGrid.setColWidth(c, 10);
        summary.setColWidth(c, 10);
    }
    summary.setRow(0, {QStringLiteral("총원"), QStringLiteral("출근")});
    summary.setRow(1, {QStringLiteral("10"), QStringLiteral("9")});
    mainGrid.setRow(0, {QStringLiteral("사번"), QStringLiteral("이름")});
    mainGrid.setRow(1, {QStringLiteral("001"), QStringLiteral("홍길동")});
    mainGrid.setRow(2, {QStringLiteral("002"), QStringLiteral("김철수")});
    // The summary takes rows 6 and 7, row 8 separates the blocks, and the main grid has its header
    // in row 9, so its data row r is on sheet row r + 9.
    const ReadSheet s = writeAndRead(dailySheet(mainGrid, summary, report(0)), QStringLiteral("daily"));
    expectTitleBlock(s, QStringLiteral("A"), 1);
    EXPECT_EQ(s.text(6, 1), QStringLiteral("총원"));
    EXPECT_EQ(s.format(6, 1).fill, kGrey);
    EXPECT_EQ(s.text(7, 1), QStringLiteral("10"));
    EXPECT_TRUE(s.format(7, 14).border);   // the first block's lines reach column N
    EXPECT_EQ(s.format(7, 3).hAlign, QStringLiteral("center"));
    EXPECT_EQ(s.text(9, 1), QStringLiteral("사번"));
    EXPECT_EQ(s.format(9, 2).fill, kGrey);
    EXPECT_EQ(s.text(11, 2), QStringLiteral("김철수"));
    EXPECT_EQ(s.format(11, 1).numFormat, QStringLiteral("@"));   // k + 1 = 1 text column
    EXPECT_TRUE(s.format(11, 2).border);
    // Row 11 is the last data row, so nothing may be ruled below it.
    EXPECT_FALSE(s.format(12, 2).border);
}

TEST_F(ExcelExport, MonthlyShadesAndMergesEmployeeBlocks)
{
    // Row header: the employee marker on each block's first row; columns 1-3 texts, 4.. days.
    GridTable g(6, 4);
    g.setColWidth(0, 4);
    g.setColWidth(1, 8);
    g.setColWidth(2, 8);
    g.setColWidth(3, 6);
    g.setColWidth(4, 4);
    g.setColWidth(5, 4);
    g.setColWidth(6, 0);
    g.setRow(0, {QStringLiteral("사번"), QStringLiteral("이름"), QStringLiteral("구분"), QStringLiteral("1"),
                 QStringLiteral("2")});
    // A number opens an employee's block and a blank or empty row header continues it: rows 1 and
    // 2 are one block, rows 3 and 4 the next.
    g.setText(0, 1, QStringLiteral("1"));
    g.setText(0, 3, QStringLiteral("2"));
    g.setText(0, 2, QStringLiteral(" "));
    g.setRow(1, {QStringLiteral("001"), QStringLiteral("홍길동"), QStringLiteral("출근"), QStringLiteral("08:55")});
    g.setRow(2, {QString(), QString(), QStringLiteral("퇴근"), QStringLiteral("18:00")});
    g.setRow(3, {QStringLiteral("002"), QStringLiteral("김철수"), QStringLiteral("출근"), QStringLiteral("09:01")});
    g.setRow(4, {QString(), QString(), QStringLiteral("퇴근"), QStringLiteral("18:30")});

    const ReadSheet s = writeAndRead(monthlySheet(g, 3, report(0)), QStringLiteral("monthly"));
    expectTitleBlock(s, QStringLiteral("A"), 2);
    // The row header is written too, as column A, so grid column c is sheet column c + 1: 사번 from
    // column 1 is in B and day 1 from column 4 in E.
    EXPECT_EQ(s.text(7, 2), QStringLiteral("사번"));
    EXPECT_EQ(s.text(8, 1), QStringLiteral("1"));
    EXPECT_EQ(s.text(8, 2), QStringLiteral("001"));
    EXPECT_EQ(s.text(8, 5), QStringLiteral("08:55"));
    EXPECT_FALSE(s.cell(8, 1)->isNumber);
    // The yellow marks the first row of each block, sheet rows 8 and 10, across to the last
    // column; row 9 in between stays clear.
    EXPECT_EQ(s.format(8, 6).fill, kYellow);
    EXPECT_EQ(s.format(9, 6).fill, QString());
    EXPECT_EQ(s.format(10, 1).fill, kYellow);
    EXPECT_EQ(s.format(8, 2).hAlign, QStringLiteral("left"));
    EXPECT_EQ(s.format(8, 5).hAlign, QStringLiteral("center"));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A9:A10")));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("C11:C12")));
    EXPECT_NEAR(s.columns.at(5).width, 4.71, 0.01);
    EXPECT_TRUE(s.format(11, 6).border);
    EXPECT_EQ(s.selection, QStringLiteral("A1"));   // at most 10 rows: the title stays selected
}

TEST_F(ExcelExport, MonthlyTotalsColumnBelongsToTheBlock)
{
    // The month screen's shape: keys in columns 0 to 3, 31 days, "주차" and the row total "소 계"
    // as the grid's last column (AK on the sheet).
    GridTable g(36, 2);
    // Columns 0 to 3 take these, the total in column 36 is 6 wide and the rest 5.
    const double keyWidths[] = {8, 13, 10, 5};
    for (int c = 0; c <= 36; ++c)
        g.setColWidth(c, c < 4 ? keyWidths[c] : (c == 36 ? 6 : 5));
    g.setText(0, 0, QStringLiteral("사원번호"));
    g.setText(35, 0, QStringLiteral("주차"));
    g.setText(36, 0, QStringLiteral("소 계"));
    g.setText(0, 1, QStringLiteral("1001"));
    g.setText(0, 2, QStringLiteral(" "));
    g.setText(36, 1, QStringLiteral("160:00"));
    g.setText(36, 2, QStringLiteral("20"));

    const ReadSheet s = writeAndRead(monthlySheet(g, 2, report(0)), QStringLiteral("monthly_total"));
    // Grid column 36 is sheet column 37, which is AK: 26 + 11.
    EXPECT_EQ(s.text(7, 37), QStringLiteral("소 계"));
    EXPECT_EQ(s.format(7, 37).fill, kGrey);
    EXPECT_EQ(s.format(7, 37).hAlign, QStringLiteral("center"));
    EXPECT_EQ(s.text(8, 37), QStringLiteral("160:00"));
    EXPECT_EQ(s.format(8, 37).fill, kYellow);
    EXPECT_EQ(s.format(8, 37).numFormat, QStringLiteral("@"));
    for (int row : {7, 8, 9})
        EXPECT_TRUE(s.format(row, 37).border) << row;
    // The day columns' width, as every column from D on.
    ASSERT_TRUE(s.columns.contains(37));
    // The grid widths differ, 6 for the total against 5 for grid column 3 behind sheet column D,
    // but the sheet must give both the same. at() throws on an absent column, hence the ASSERT
    // first.
    EXPECT_NEAR(s.columns.at(37).width, s.columns.at(4).width, 0.01);
    // Nothing beyond the grid.
    EXPECT_FALSE(s.format(7, 38).border);
    EXPECT_EQ(s.format(8, 38).fill, QString());
}

TEST_F(ExcelExport, ReportFileGoesIntoFiles)
{
    // The slash and the colon cannot stand in a Windows file name; each becomes an underscore, and
    // the time follows as yyyyMMdd_HHmmss.
    const QString path = reportPath(QStringLiteral("근무/현황:표"), QDateTime(QDate(2006, 4, 20), QTime(9, 1, 2)));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("근무_현황_표_20060420_090102.xlsx"));
    // Both sides are made absolute, so a relative home path would not make them differ.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(homePath() + QStringLiteral("/Files")).absoluteFilePath());
}
