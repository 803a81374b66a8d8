#include "platform/xlsx/readback.h"
#include "platform/xlsx/sheet.h"
#include "platform/xlsx/writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::xlsx;

TEST(XlsxColumns, LettersAndNumbersRoundTrip)
{
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("A")}, {12, QStringLiteral("L")}, {26, QStringLiteral("Z")},
        {27, QStringLiteral("AA")}, {37, QStringLiteral("AK")}, {702, QStringLiteral("ZZ")}};
    for (const auto &[n, letters] : cases) {
        EXPECT_EQ(columnLetter(n), letters);
        EXPECT_EQ(columnNumber(letters), n);
    }
    EXPECT_EQ(columnNumber(QStringLiteral("A1")), 0);
    EXPECT_EQ(columnNumber(QString()), 0);
}

TEST(XlsxValues, NumbersOnlyWhenTheTextSurvives)
{
    struct Case { const char *text; bool number; double value; const char *format; };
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
    Style text;
    text.numFormat = kTextFormat;
    EXPECT_FALSE(storedValue(QStringLiteral("123"), text).isNumber);
}

TEST(XlsxSheet, ColumnFormatReachesOldAndNewCells)
{
    Sheet s;
    s.write(2, 1, QStringLiteral("before"));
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
    s.setColumnWidth(2, 0);
    s.formatColumns(3, 3, [](Style &st) { st.numFormat = kTextFormat; });
    s.write(1, 1, QStringLiteral("사원목록"));
    s.merge(1, 1, 1, 3);
    s.formatRange(1, 1, 1, 1, [](Style &st) { st.bold = true; });
    s.setRowHeight(1, 20);
    s.write(4, 1, QStringLiteral("42"));
    s.write(4, 3, QStringLiteral("007"));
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
    EXPECT_EQ(read->format(9, 3).numFormat, QStringLiteral("@"));
    EXPECT_EQ(read->format(9, 2).fontSize, 9);

    EXPECT_TRUE(read->cell(4, 1)->isNumber);
    EXPECT_EQ(read->text(4, 1), QStringLiteral("42"));
    EXPECT_FALSE(read->cell(4, 3)->isNumber);
    EXPECT_EQ(read->text(4, 3), QStringLiteral("007"));
    const ReadFormat shaded = read->format(4, 2);
    EXPECT_EQ(shaded.fill, QStringLiteral("FFC0C0C0"));
    EXPECT_TRUE(shaded.border);
    EXPECT_EQ(shaded.fontColor, QStringLiteral("FF0000FF"));
    EXPECT_EQ(shaded.hAlign, QStringLiteral("left"));
    EXPECT_EQ(shaded.vAlign, QStringLiteral("center"));
    EXPECT_EQ(read->selection, QStringLiteral("A5"));
}

TEST(XlsxWriter, UnwritableFolderIsReported)
{
    QString error;
    EXPECT_FALSE(writeWorkbook(QStringLiteral("/nonexistent-folder/x.xlsx"), Sheet{}, &error));
    EXPECT_FALSE(error.isEmpty());
}
