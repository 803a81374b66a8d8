/*
 * Checks column names, the choice between number and text, the layering of column and range
 * formats, and what a saved workbook holds. The value and sheet tests look at results in memory,
 * while the writer tests fill a Sheet, save it with writeWorkbook and compare what readFirstSheet
 * returns, so a failure there can come from either side. Rows and columns count from 1 here; the
 * writer subtracts one for the library. ASSERT guards the saving and reading steps because the
 * checks after them need the file and the returned sheet.
 */
#include "platform/xlsx/readback.h"
#include "platform/xlsx/sheet.h"
#include "platform/xlsx/writer.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace platform::xlsx;

TEST(XlsxColumns, LettersAndNumbersRoundTrip)
{
    // The pairs sit where the number of letters changes: 26 is the last single letter, 27 the
    // first pair, and 702 = 26 * 26 + 26 the last pair.
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("A")}, {12, QStringLiteral("L")}, {26, QStringLiteral("Z")},
        {27, QStringLiteral("AA")}, {37, QStringLiteral("AK")}, {702, QStringLiteral("ZZ")}};
    for (const auto &[n, letters] : cases) {
        EXPECT_EQ(columnLetter(n), letters);
        EXPECT_EQ(columnNumber(letters), n);
    }
    // Columns start at 1, so 0 is free to mean that the text is not a column name.
    EXPECT_EQ(columnNumber(QStringLiteral("A1")), 0);
    EXPECT_EQ(columnNumber(QString()), 0);
}

TEST(XlsxValues, NumbersOnlyWhenTheTextSurvives)
{
    struct Case { const char *text; bool number; double value; const char *format; };
    // Text becomes a number only if showing the number gives the same text again. "00123" would
    // lose its zeros and "1.50" its last digit, and "12,34" has a group of two digits where three
    // are needed. "1,234" is stored as 1234 and needs the format #,##0 to get its comma back.
    const Case cases[] = {
        {"123", true, 123, ""},     {"-4.5", true, -4.5, ""},      {"0", true, 0, ""},
        {"1,234", true, 1234, "#,##0"}, {"00123", false, 0, ""},   {"1.50", false, 0, ""},
        {"08:30", false, 0, ""},    {"12,34", false, 0, ""},       {"", false, 0, ""},
        {"홍길동", false, 0, ""}};
    for (const Case &c : cases) {
        const StoredValue v = storedValue(QString::fromUtf8(c.text), Style{});
        EXPECT_EQ(v.isNumber, c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(v.number, c.value) << c.text;
            EXPECT_EQ(v.numFormat, QString::fromUtf8(c.format)) << c.text;
        }
    }
    // The text format is checked before the characters are looked at, so even a plain "123" stays
    // text in such a cell.
    Style text;
    text.numFormat = kTextFormat;
    EXPECT_FALSE(storedValue(QStringLiteral("123"), text).isNumber);
}

TEST(XlsxSheet, ColumnFormatReachesOldAndNewCells)
{
    Sheet s;
    s.write(2, 1, QStringLiteral("before"));
    // The change comes between the two writes on purpose: it must update the cell already there
    // and also be picked up by a cell made later. Column 3 lies outside the change and keeps size
    // 11.
    s.formatColumns(1, 2, [](Style &st) { st.fontSize = 9; });
    s.write(3, 2, QStringLiteral("after"));
    EXPECT_EQ(s.style(2, 1).fontSize, 9);
    EXPECT_EQ(s.style(3, 2).fontSize, 9);
    EXPECT_EQ(s.style(3, 3).fontSize, 11);
}

TEST(XlsxWriter, WorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    Sheet s;
    s.setDefaultRowHeight(14.5);
    s.formatColumns(1, 3, [](Style &st) {
        st.fontSize = 9;
        st.vAlign = VAlign::Centre;
        st.hAlign = HAlign::Left;
    });
    s.setColumnWidth(1, 10);
    // The writer hides a column whose width is zero or less.
    s.setColumnWidth(2, 0);
    // This second change adds to the first one, so column 3 has both size 9 and the text format.
    s.formatColumns(3, 3, [](Style &st) { st.numFormat = kTextFormat; });
    s.write(1, 1, QStringLiteral("사원목록"));
    s.merge(1, 1, 1, 3);
    s.formatRange(1, 1, 1, 1, [](Style &st) { st.bold = true; });
    s.setRowHeight(1, 20);
    s.write(4, 1, QStringLiteral("42"));
    // This stays text for two reasons: the column has the text format, and the leading zeros alone
    // would rule out a number.
    s.write(4, 3, QStringLiteral("007"));
    // Cell (4, 2) never gets any text, so it shows that a format alone is enough for a cell to be
    // written, as a blank.
    s.formatRange(4, 1, 4, 3, [](Style &st) {
        st.fill = paletteColor(15);
        st.border = true;
        st.fontColor = 0x0000FF;
    });
    s.select(5, 1);

    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    QString error;
    ASSERT_TRUE(writeWorkbook(path, s, &error)) << error.toStdString();
    const auto read = readFirstSheet(path, &error);
    ASSERT_TRUE(read) << error.toStdString();

    EXPECT_EQ(read->text(1, 1), QStringLiteral("사원목록"));
    EXPECT_TRUE(read->format(1, 1).bold);
    EXPECT_EQ(read->merges, QStringList{QStringLiteral("A1:C1")});
    EXPECT_EQ(read->rowHeights.at(1), 20);
    EXPECT_EQ(read->defaultRowHeight, 14.5);
    // The file stores the width with the cell padding a spreadsheet adds (10 characters: 10.71).
    EXPECT_NEAR(read->columns.at(1).width, 10.71, 0.01);
    EXPECT_TRUE(read->columns.at(2).hidden);
    // Nothing was written in row 9, so the formats found there must come from the columns. Column
    // 2 keeps its format although it is hidden.
    EXPECT_EQ(read->format(9, 3).numFormat, QStringLiteral("@"));
    EXPECT_EQ(read->format(9, 2).fontSize, 9);

    EXPECT_TRUE(read->cell(4, 1)->isNumber);
    EXPECT_EQ(read->text(4, 1), QStringLiteral("42"));
    EXPECT_FALSE(read->cell(4, 3)->isNumber);
    EXPECT_EQ(read->text(4, 3), QStringLiteral("007"));
    const ReadFormat shaded = read->format(4, 2);
    // Colours read back as eight hex digits with a leading FF, so 0x0000FF set above returns as
    // FF0000FF.
    EXPECT_EQ(shaded.fill, QStringLiteral("FFC0C0C0"));
    EXPECT_TRUE(shaded.border);
    EXPECT_EQ(shaded.fontColor, QStringLiteral("FF0000FF"));
    EXPECT_EQ(shaded.hAlign, QStringLiteral("left"));
    EXPECT_EQ(shaded.vAlign, QStringLiteral("center"));
    EXPECT_EQ(read->selection, QStringLiteral("A5"));
}

TEST(XlsxSheet, RangeChangesKeepEachCellsOtherFormats)
{
    Sheet s;
    // The three changes overlap at (1, 2), which must end up with fill, bold and size 9 together,
    // while each neighbour shows only the changes that reached it.
    s.formatRange(1, 1, 1, 2, [](Style &st) { st.fill = 0xC0C0C0; });
    s.formatRange(1, 2, 2, 2, [](Style &st) { st.bold = true; });
    s.formatColumns(2, 2, [](Style &st) { st.fontSize = 9; });
    const struct { int row, col; bool fill, bold; double size; } cases[] = {
        {1, 1, true, false, 11}, {1, 2, true, true, 9}, {2, 2, false, true, 9}, {2, 1, false, false, 11}};
    for (const auto &c : cases) {
        const Style st = s.style(c.row, c.col);
        EXPECT_EQ(st.fill.has_value(), c.fill) << c.row << "," << c.col;
        EXPECT_EQ(st.bold, c.bold) << c.row << "," << c.col;
        EXPECT_EQ(st.fontSize, c.size) << c.row << "," << c.col;
    }
    // Asking for the style of (2, 1) above must not create a cell there.
    EXPECT_EQ(s.cell(2, 1), nullptr);
}

TEST(XlsxWriter, MergesAcrossRowsKeepEveryCellOfTheRowsTheyCross)
{
    // The file is written a row at a time: ranges given in any order, spanning rows, with row
    // heights and cells of their own inside, lose nothing.
    QTemporaryDir dir;
    Sheet s;
    s.write(5, 1, QStringLiteral("A5"));
    // This range is given before the rows above it, so the writer has to sort the rows itself.
    s.merge(5, 2, 6, 3);
    s.write(1, 1, QStringLiteral("위"));
    s.write(2, 1, QStringLiteral("A2"));
    s.write(2, 2, QStringLiteral("블록"));
    s.formatRange(2, 2, 2, 2, [](Style &st) { st.bold = true; });
    s.merge(2, 2, 4, 2);
    s.write(2, 3, QStringLiteral("C2"));
    s.merge(2, 3, 2, 4);
    s.write(3, 1, QStringLiteral("A3"));
    // B3 lies inside B2:B4 but is not its first cell, so its own text and format win over the
    // blank the range would put there.
    s.write(3, 2, QStringLiteral("own"));
    s.write(3, 3, QStringLiteral("12"));
    s.write(4, 3, QStringLiteral("C4"));
    s.setRowHeight(3, 30);
    s.setRowHeight(6, 25);

    const QString path = dir.filePath(QStringLiteral("m.xlsx"));
    QString error;
    ASSERT_TRUE(writeWorkbook(path, s, &error)) << error.toStdString();
    const auto read = readFirstSheet(path, &error);
    ASSERT_TRUE(read) << error.toStdString();

    QStringList merges = read->merges;
    // The writer announces a range at its last row, so C2:D2 comes out before B2:B4. Sorting keeps
    // the check independent of that order.
    merges.sort();
    EXPECT_EQ(merges, (QStringList{QStringLiteral("B2:B4"), QStringLiteral("B5:C6"), QStringLiteral("C2:D2")}));
    const std::pair<std::pair<int, int>, const char *> texts[] = {
        {{1, 1}, "위"}, {{2, 1}, "A2"}, {{2, 2}, "블록"}, {{2, 3}, "C2"}, {{3, 1}, "A3"},
        {{3, 2}, "own"}, {{3, 3}, "12"}, {{4, 3}, "C4"}, {{5, 1}, "A5"}};
    for (const auto &[at, text] : texts)
        EXPECT_EQ(read->text(at.first, at.second), QString::fromUtf8(text)) << at.first << "," << at.second;
    EXPECT_TRUE(read->cell(3, 3)->isNumber);
    EXPECT_TRUE(read->format(2, 2).bold);
    EXPECT_FALSE(read->format(3, 2).bold) << "a cell of its own keeps its format";
    ASSERT_NE(read->cell(4, 2), nullptr) << "the rest of a range is blank in the range's format";
    EXPECT_TRUE(read->cell(4, 2)->text.isEmpty());
    EXPECT_TRUE(read->format(4, 2).bold);
    // C6 has no cell of its own; it exists in the file only because B5:C6 covers it.
    ASSERT_NE(read->cell(6, 3), nullptr);
    EXPECT_NE(read->cell(2, 4), nullptr);
    EXPECT_EQ(read->rowHeights, (std::map<int, double>{{3, 30}, {6, 25}}));
}

namespace {

// Everything a read-back sheet shows, one line per cell, merge and row height.
QStringList described(const ReadSheet &s)
{
    QStringList out;
    for (const auto &[at, c] : s.cells) {
        const ReadFormat &f = c.format;
        // The five strings go into one arg call, which fills %7 to %11 together; border then takes
        // %12.
        out << QStringLiteral("%1,%2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                   .arg(at.first)
                   .arg(at.second)
                   .arg(c.text)
                   .arg(c.isNumber)
                   .arg(f.fontSize)
                   .arg(f.bold)
                   .arg(f.fontColor, f.fill, f.hAlign, f.vAlign, f.numFormat)
                   .arg(f.border);
    }
    QStringList merges = s.merges;
    merges.sort();
    out << merges;
    for (const auto &[row, height] : s.rowHeights)
        out << QStringLiteral("height %1 %2").arg(row).arg(height);
    out << s.selection;
    return out;
}

} // namespace

// Rows made one at a time while the file is written come out as the same rows held whole:
// formats from the column, changes worked out once, ranges a row merges ahead of itself, and
// a range reaching past the last row that holds cells.
TEST(XlsxWriter, StreamedRowsWriteAsTheSameRowsHeld)
{
    // Both sheets share this part, so only the way rows 2 to 5 are made differs. Row 3 is streamed
    // later, yet its height is set on the sheet, where the writer looks it up for held and
    // streamed rows alike.
    const auto columns = [](Sheet &s) {
        s.formatColumns(1, 4, [](Style &st) { st.fontSize = 9; });
        s.formatColumns(3, 3, [](Style &st) { st.numFormat = kTextFormat; });
        s.write(1, 1, QStringLiteral("위"));
        s.merge(1, 1, 1, 3);
        s.setRowHeight(3, 30);
        s.select(7, 1);
    };
    Sheet held;
    columns(held);
    const auto bold = [](Style &st) { st.bold = true; };
    const auto lined = [](Style &st) { st.border = true; };
    for (int r = 2; r <= 5; ++r) {
        held.write(r, 1, QStringLiteral("A%1").arg(r));
        held.write(r, 3, QString::number(r * 10));
        if (r % 2 == 0) {
            held.write(r, 2, QStringLiteral("블록%1").arg(r));
            held.formatRange(r, 2, r, 2, bold);
            // Row 2 merges B3:B4 and row 4 merges B5:B6. B4 then gets text of its own in row 4,
            // and B6 lies below the last row with cells.
            held.merge(r + 1, 2, r + 2, 2);
        }
    }
    held.formatRange(2, 1, 5, 4, lined);

    Sheet streamed;
    columns(streamed);
    // The row callback captures by value, so the shared pointers let its copies use one
    // FormatChange for all rows.
    auto boldChange = std::make_shared<FormatChange>(bold);
    auto linedChange = std::make_shared<FormatChange>(lined);
    // The range runs to 7 although content stops at 5. The callback adds nothing in rows 6 and 7,
    // but row 6 must still be written to close B5:B6.
    streamed.streamRows(2, 7, [=](RowCells &row) {
        const int r = row.row();
        if (r > 5)
            return;
        row.write(1, QStringLiteral("A%1").arg(r));
        row.write(3, QString::number(r * 10));
        if (r % 2 == 0) {
            row.write(2, QStringLiteral("블록%1").arg(r));
            row.format(2, 2, *boldChange);
            // The range starts on the row after this one. The writer notes it now and reads its
            // first cell when that row is written, so it must be announced no later than its first
            // row.
            row.merge(r + 1, 2, r + 2, 2);
        }
        // The border comes last and covers columns 1 to 4, as in the held sheet, which also
        // creates cells without text such as those in column 4.
        row.format(1, 4, *linedChange);
    });

    QTemporaryDir dir;
    QString error;
    std::vector<QStringList> read;
    // The held sheet goes first, so read[0] is the reference and read[1] the streamed result.
    for (const Sheet *s : {&held, &streamed}) {
        const QString path = dir.filePath(QStringLiteral("s%1.xlsx").arg(read.size()));
        ASSERT_TRUE(writeWorkbook(path, *s, &error)) << error.toStdString();
        const auto sheet = readFirstSheet(path, &error);
        ASSERT_TRUE(sheet) << error.toStdString();
        read.push_back(described(*sheet));
    }
    EXPECT_EQ(read[1], read[0]);
    EXPECT_TRUE(read[0].contains(QStringLiteral("B5:B6"))) << "the range past the last row is in the file";
    EXPECT_TRUE(streamed.rowCells(4).empty()) << "the sheet holds no streamed row";
}

TEST(XlsxWriter, UnwritableFolderIsReported)
{
    // A failing save must return false and also fill the message, since the caller has nothing
    // else to show.
    QString error;
    EXPECT_FALSE(writeWorkbook(QStringLiteral("/nonexistent-folder/x.xlsx"), Sheet{}, &error));
    EXPECT_FALSE(error.isEmpty());
}
