// The text export: fields and lines, the stored layout, and whole runs whose files are compared
// byte for byte with the expected files under tests/data/printing/textexport/<case>/.
#include "desk/printing/textexport.h"
#include "platform/testing/testing.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace desk::printing;

namespace {

// Fills the slots from 0 up in the order given and leaves the rest as a fresh ExportLayout has
// them; the one-field cases below show that those add nothing to a line. The list must not be
// longer than the layout has slots, because the index is not checked. The text is read as UTF-8 so
// that a Korean fixed code can be given.
ExportLayout layoutOf(std::initializer_list<std::pair<int, const char *>> fields)
{
    ExportLayout l;
    std::size_t i = 0;
    for (const auto &[kind, text] : fields)
        l.fields[i++] = {kind, QString::fromUtf8(text)};
    return l;
}

// For layouts that must work. A refused line fails the test here with its message and then yields
// a null string. That matters where "" is expected: a null QString equals "", so the caller's
// comparison alone would let the failure pass.
QString line(const ExportLayout &l, const ExportRecord &r)
{
    QString error;
    const auto s = exportLine(l, r, &error);
    EXPECT_TRUE(s) << error.toStdString();
    return s.value_or(QString());
}

// A file that cannot be opened reads as empty, just like an empty one. Tests that compare contents
// therefore also check the list of files or that the bytes are not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each case puts one field in slot 0, so the whole line is that field's text.
TEST(TextExportLine, FieldsOfEachKind)
{
    const ExportRecord rec{QStringLiteral("12345"), QStringLiteral("2006-04-20"), QStringLiteral("08:05:30"),
                           QStringLiteral("01")};
    struct Case { int kind; const char *text; ExportRecord record; const char *expected; };
    const ExportRecord longId{QStringLiteral("123456789"), rec.date, rec.time, rec.kind};
    // An employee number is filled with zeros on the left and loses its front digits when too
    // long: 123456789 in 8 gives 23456789. A width of 20 still gives only 18 digits. Dates and
    // kinds keep their right end (20060420 in 6 is 060420, 01 in 1 is 1), times their left end
    // (080530 in 4 is 0805), and a date or time is not padded beyond its own length. Blanks around
    // a width are ignored and "abc" counts as no width, while a fixed code keeps its blanks.
    const Case cases[] = {
        {EmployeeNumber, "8", rec, "00012345"},   {EmployeeNumber, "8", longId, "23456789"},
        {EmployeeNumber, "0", rec, ""},           {EmployeeNumber, "20", rec, "000000000000012345"},
        {EmployeeNumber, " 8 ", rec, "00012345"}, {EmployeeNumber, "abc", rec, ""},
        {RecordDate, "8", rec, "20060420"},       {RecordDate, "6", rec, "060420"},
        {RecordDate, "10", rec, "20060420"},      {RecordTime, "6", rec, "080530"},
        {RecordTime, "4", rec, "0805"},           {RecordTime, "9", rec, "080530"},
        {Blanks, "3", rec, "   "},                {FixedCode, "A1", rec, "A1"},
        {FixedCode, " 7 ", rec, " 7 "},           {RecordKind, "2", rec, "01"},
        {RecordKind, "1", rec, "1"},              {NoField, "5", rec, ""},
        {RecordKind, "2", {rec.empid, rec.date, rec.time, authenticationKindCode(18)}, "03"},
        {RecordKind, "2", {rec.empid, rec.date, rec.time, authenticationKindCode(10)}, "00"},
        {RecordKind, "2", {rec.empid, rec.date, rec.time, authenticationKindCode(0)}, "00"},
        {RecordKind, "2", {rec.empid, rec.date, rec.time, authenticationKindCode(4)}, "04"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line(layoutOf({{c.kind, c.text}}), c.record), QString::fromUtf8(c.expected)) << c.kind << " " << c.text;
}

// Fields are joined with nothing between them: 001234, one blank, 20060420, 0805, 01 and A make
// the expected line. The NoField slot at the end adds nothing.
TEST(TextExportLine, SlotsJoinInOrder)
{
    const ExportLayout l = layoutOf({{EmployeeNumber, "6"}, {Blanks, "1"}, {RecordDate, "8"}, {RecordTime, "4"},
                                     {RecordKind, "2"}, {FixedCode, "A"}, {NoField, ""}});
    const ExportRecord rec{QStringLiteral("1234"), QStringLiteral("2006-04-20"), QStringLiteral("08:05:30"),
                           QStringLiteral("01")};
    EXPECT_EQ(line(l, rec), QStringLiteral("001234 20060420080501A"));
    EXPECT_EQ(encodeLine(line(l, rec)), QByteArray("001234 20060420080501A\r\n"));

    // Widths that cannot stand for a field stop the line; the widest allowed one still works.
    for (const char *bad : {"-1", "32768", "9999999999", "1e300"}) {
        // Declared inside the loop, so that a message left by one bad width cannot satisfy the
        // check for the next.
        QString error;
        EXPECT_FALSE(exportLine(layoutOf({{EmployeeNumber, "6"}, {Blanks, bad}}), rec, &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
        // The error argument may be left out, and a bad width stops an employee number just as it
        // stops blanks.
        EXPECT_FALSE(exportLine(layoutOf({{EmployeeNumber, bad}}), rec)) << bad;
    }
    // 32767 is accepted and 32768 above is refused, which fixes the limit from both sides.
    EXPECT_EQ(line(layoutOf({{Blanks, "32767"}}), rec).size(), 32767);
}

TEST(TextExportLine, CodePage949)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xA1A" would
    // be read as one escape, not as the byte A1 and the letter A.
    EXPECT_EQ(encodeLine(QStringLiteral("가A")), QByteArray("\xB0\xA1" "A\r\n"));
    EXPECT_EQ(encodeLine(QStringLiteral("홍길동")), QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF\r\n"));
    // A character outside the code page does not stop the line.
    EXPECT_EQ(encodeLine(QStringLiteral("a\U0001F600b")), QByteArray("a?b\r\n"));
    // An empty line still gets its CR LF.
    EXPECT_EQ(encodeLine(QString()), QByteArray("\r\n"));
}

// When both days are the same the name holds one date; otherwise the first and last day are joined
// by an underscore.
TEST(TextExportNames, DayAndRange)
{
    const QDate a(2006, 4, 20), b(2006, 4, 22);
    EXPECT_EQ(exportFileName(a, a, 0, 0), QStringLiteral("20060420.TXT"));
    EXPECT_EQ(exportFileName(a, b, 1, 1), QStringLiteral("20060420_20060422.DAT"));
}

// Adds nothing to AppFixture; it gives the settings tests their own suite name and access to
// homePath().
class TextExportSettings : public platform::testing::AppFixture {};

TEST_F(TextExportSettings, DefaultsAndRoundTrip)
{
    const platform::settings::IniFile ini;
    // Has to be asked before saveExportLayout below: it tells a layout that was stored from one
    // that only came from the defaults.
    EXPECT_FALSE(exportLayoutSaved(ini));
    // Loading works with nothing stored and then returns the default layout.
    const ExportLayout d = loadExportLayout(ini, QStringLiteral("admin1"));
    const QString widths[7] = {QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("6"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    for (int i = 0; i < 7; ++i) {
        // In the defaults, slot i holds the kind numbered i, so this check ties the order of the
        // kinds to the slots. The seventh slot is unused.
        EXPECT_EQ(d.fields[std::size_t(i)].kind, i < 6 ? i : NoField) << i;
        EXPECT_EQ(d.fields[std::size_t(i)].text, widths[i]) << i;
    }
    EXPECT_EQ(d.extension, 0);
    EXPECT_EQ(d.grouping, 0);
    EXPECT_EQ(d.recordKind, 0);
    // Defaults of the first six slots: id in 6, date in 8, time in 6, then the code "0".
    EXPECT_EQ(line(d, {QStringLiteral("1234"), QStringLiteral("2006-04-20"), QStringLiteral("08:05:30"),
                       QStringLiteral("01")}),
              QStringLiteral("001234200604200805300"));

    // Changes the first and the last slot as well as the three options, so that a loop that stops
    // short at either end when saving or loading would show.
    ExportLayout changed = d;
    changed.extension = 1;
    changed.grouping = 1;
    changed.recordKind = 1;
    changed.fields[6] = {FixedCode, QStringLiteral("XY")};
    changed.fields[0].text = QStringLiteral("10");
    saveExportLayout(ini, changed);
    EXPECT_TRUE(exportLayoutSaved(ini));
    // Reads the stored key directly, as the round trip alone would also pass if both directions
    // used a wrong name.
    EXPECT_EQ(ini.read(QStringLiteral("fileupset"), QStringLiteral("FILENUMBE0")), QStringLiteral("10"));
    // The second argument differs from the first load on purpose: the stored values come back all
    // the same.
    const ExportLayout back = loadExportLayout(ini, QStringLiteral("x"));
    EXPECT_EQ(back.extension, 1);
    EXPECT_EQ(back.grouping, 1);
    EXPECT_EQ(back.recordKind, 1);
    EXPECT_EQ(back.fields[6].kind, FixedCode);
    EXPECT_EQ(back.fields[6].text, QStringLiteral("XY"));
    EXPECT_EQ(back.fields[0].text, QStringLiteral("10"));
}

// Reading the folder has a side effect. With nothing stored, exportFolder returns LogFile under
// the home folder and also writes it to the settings.
TEST_F(TextExportSettings, FolderDefaultIsWrittenBack)
{
    const platform::settings::IniFile ini;
    const QString folder = exportFolder(ini);
    EXPECT_EQ(folder, homePath() + QStringLiteral("/LogFile/"));
    EXPECT_EQ(ini.read(QStringLiteral("FileUP"), QStringLiteral("F_Path")), folder);
    // Stored without a slash at its end, the folder comes back with one, so file names can be
    // appended to it directly.
    setExportFolder(ini, QStringLiteral("/tmp/x"));
    EXPECT_EQ(exportFolder(ini), QStringLiteral("/tmp/x/"));
}

// A small database of records around 2006-04-20 to 2006-04-22.
class TextExportRun : public platform::testing::AppFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before db() is used for the rows below.
        AppFixture::SetUp();
        const char *history = "insert into TEHistory (empid, hisdate, histime, funckey, btype, isview) values (?,?,?,?,?,?)";
        // Rows are inserted out of time order, so that order in a file must come from the export.
        // On the 20th the authentication export takes three of them: 08:05:30, 12:00:00 and
        // 18:01:00. The row with btype 1 and the row with isview 0 are left out. The 21st has no
        // row, and the long number on the 22nd is cut to the field's width.
        const struct { const char *empid, *date, *time; int key, btype, isview; } punches[] = {
            {"1234", "2006-04-20", "18:01:00", 17, 0, 1}, {"1234", "2006-04-20", "08:05:30", 16, 0, 1},
            {"55", "2006-04-20", "12:00:00", 10, 0, 1},   {"1234", "2006-04-20", "12:30:00", 1, 1, 1},
            {"99", "2006-04-20", "07:00:00", 16, 0, 0},   {"123456789", "2006-04-22", "08:00:00", 18, 0, 1},
        };
        for (const auto &p : punches)
            db().exec(QString::fromLatin1(history), {QString::fromLatin1(p.empid), QString::fromLatin1(p.date),
                                                    QString::fromLatin1(p.time), p.key, p.btype, p.isview});
        const char *attend = "insert into TEAttend (attid, attdate, atttime, attpart, enddate, endtime, moddate, isview) "
                             "values (?,?,?,'11',?,?,?,?)";
        // Covers a day with start and end, one without an end, a start at exactly midnight, a
        // shift that ends on the next day, and a row with isview 0.
        const struct { const char *attid, *date, *time, *enddate, *endtime; int isview; } days[] = {
            {"1234", "2006-04-20", "08:05:30", "2006-04-20", "18:01:00", 1},
            {"77", "2006-04-20", "09:00:00", "", "", 1},
            {"1234", "2006-04-22", "00:00:00", "", "", 1},
            {"78", "2006-04-22", "22:00:00", "2006-04-23", "06:00:00", 1},
            {"79", "2006-04-22", "08:00:00", "2006-04-22", "17:00:00", 0},
        };
        for (const auto &d : days)
            db().exec(QString::fromLatin1(attend),
                      {QString::fromLatin1(d.attid), QString::fromLatin1(d.date), QString::fromLatin1(d.time),
                       QString::fromLatin1(d.enddate), QString::fromLatin1(d.endtime),
                       QString::fromLatin1(d.date) + QStringLiteral(" ") + QString::fromLatin1(d.time), d.isview});
        const char *outing = "insert into TESalDuty (attid, moddate, outdate, outtime, insdate, instime, isview) "
                             "values (?,?,?,?,?,?,?)";
        // The times of 1234 are again out of order. One outing has no return time and gives a
        // single line, and the last row is hidden by isview 0.
        const struct { const char *attid, *moddate, *outtime, *instime; int isview; } outings[] = {
            {"1234", "2006-04-20", "14:00:00", "14:20:00", 1}, {"1234", "2006-04-20", "10:00:00", "10:30:00", 1},
            {"88", "2006-04-20", "11:00:00", "11:10:00", 1},   {"77", "2006-04-20", "15:00:00", "", 1},
            {"77", "2006-04-20", "16:00:00", "16:10:00", 0},
        };
        // One date serves as moddate, outdate and insdate, so each outing starts and ends on the
        // same day.
        for (const auto &o : outings)
            db().exec(QString::fromLatin1(outing),
                      {QString::fromLatin1(o.attid), QString::fromLatin1(o.moddate), QString::fromLatin1(o.moddate),
                       QString::fromLatin1(o.outtime), QString::fromLatin1(o.moddate), QString::fromLatin1(o.instime),
                       o.isview});
    }
    // Ends with a slash because file names are appended to it. SetUp does not create it, so a test
    // can check whether a run does.
    QString folder() const { return homePath() + QStringLiteral("/out/"); }
};

// The name is also the folder of the expected files. Days counts every day of the range, with or
// without records; lines is the total over all files of the run.
struct GoldenCase {
    const char *name;
    ExportLayout layout;
    QDate first, last;
    int days, lines;
};

TEST_F(TextExportRun, FilesMatchTheirExpectedBytes)
{
    // The "0" has two meanings here: for RecordKind in slot 1 it is a width and gives nothing, for
    // FixedCode it is the character to write.
    ExportLayout authDaily = layoutOf({{EmployeeNumber, "6"}, {RecordKind, "0"}, {RecordDate, "8"}, {RecordTime, "6"},
                                       {RecordKind, "2"}, {FixedCode, "0"}, {NoField, "0"}});
    authDaily.recordKind = 1;
    ExportLayout attendRange = layoutOf({{EmployeeNumber, "6"}, {Blanks, "1"}, {RecordDate, "8"}, {RecordTime, "4"},
                                         {RecordKind, "2"}, {FixedCode, "가"}, {NoField, ""}});
    attendRange.grouping = 1;
    attendRange.extension = 1;
    ExportLayout attendDaily = layoutOf({{RecordKind, "1"}, {EmployeeNumber, "4"}, {RecordTime, "6"}});
    // attend_daily has ten lines, all on the 20th: three from TEAttend (start and end of 1234,
    // start of 77) and seven from TESalDuty, where 77 has no return. The 19th has no records but
    // counts as a day. attend_range adds three for the 22nd, which fits the midnight start of 1234
    // and both times of 78, although that shift ends on the 23rd.
    const GoldenCase cases[] = {
        {"auth_daily", authDaily, QDate(2006, 4, 20), QDate(2006, 4, 22), 3, 4},
        {"attend_range", attendRange, QDate(2006, 4, 20), QDate(2006, 4, 22), 3, 13},
        {"attend_daily", attendDaily, QDate(2006, 4, 19), QDate(2006, 4, 20), 2, 10},
    };
    // Under the usual umask 022 new files would be readable by others, so the modes checked below
    // must be set by the export itself and not come from a strict umask of the test run.
    const platform::testing::UmaskScope usual(022);
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without a folder: files of the case before would spoil the list, and
        // the mode checked must be that of a folder the run made.
        QDir(folder()).removeRecursively();
        const ExportResult result = runTextExport(oneRead(), folder(), c.first, c.last, c.layout);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(platform::testing::fileMode(folder()), 0700u) << "records of people, kept for the user alone";
        for (const QString &file : result.files)
            EXPECT_EQ(platform::testing::fileMode(file), 0600u) << file.toStdString();
        EXPECT_EQ(result.days, c.days);
        EXPECT_EQ(result.lines, c.lines);

        const QDir expected(QStringLiteral(HORALUX_TEST_DATA_DIR "/printing/textexport/") + QString::fromLatin1(c.name));
        const QStringList expectedFiles = expected.entryList(QDir::Files, QDir::Name);
        // A missing folder lists as empty, and without this check the comparisons after it would
        // have nothing to compare.
        ASSERT_FALSE(expectedFiles.isEmpty()) << "no expected files in " << expected.path().toStdString();
        // Comparing the names finds extra files; the loop below reads only the expected ones.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), expectedFiles);
        for (const QString &name : expectedFiles)
            EXPECT_EQ(readAll(folder() + name), readAll(expected.filePath(name))) << name.toStdString();
    }
}

TEST_F(TextExportRun, SummaryAndReplacingAFile)
{
    ExportLayout l = layoutOf({{EmployeeNumber, "4"}});
    l.recordKind = 1;
    QDir().mkpath(folder());
    QFile old(folder() + QStringLiteral("20060420.TXT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The 100 bytes are longer than the new content of 18 (three lines of four digits and CR LF),
    // so a file written over in place without being cut would show the leftover.
    old.write(QByteArray(100, 'x'));
    old.close();
    old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ExportResult r = runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 20), l);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(platform::testing::fileMode(old.fileName()), 0600u) << "the replaced file was open to everybody";
    // A second run over the same day gives the same three lines, which shows that the file is
    // replaced and not appended to.
    r = runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 20), l);
    EXPECT_EQ(readAll(folder() + QStringLiteral("20060420.TXT")), QByteArray("1234\r\n0055\r\n1234\r\n"));
    EXPECT_EQ(exportSummary(r), QStringLiteral("1일 동안 3열의 근무기록이 저장되었습니다."));
}

TEST_F(TextExportRun, FailuresTouchNothingOrStopWhereTheyAre)
{
    ExportLayout l = layoutOf({{EmployeeNumber, "4"}});
    l.recordKind = 1;
    // A range that ends before it starts has its own flag, so that callers can tell it from other
    // failures, and not even the folder is created.
    const ExportResult backwards = runTextExport(oneRead(), folder(), QDate(2006, 4, 22), QDate(2006, 4, 20), l);
    EXPECT_TRUE(backwards.badRange);
    EXPECT_FALSE(backwards.ok);
    EXPECT_FALSE(QDir(folder()).exists());

    // A failing run leaves the file of an earlier run as it was, writes no partial file and
    // stops before the next days.
    ASSERT_TRUE(runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 20), l).ok);
    const QByteArray earlier = readAll(folder() + QStringLiteral("20060420.TXT"));
    ASSERT_FALSE(earlier.isEmpty());
    // The negative width makes the first record's line fail, on the 20th, whose file already
    // exists from the run before.
    l.fields[1] = {Blanks, QStringLiteral("-2")};
    const ExportResult negative = runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 22), l);
    EXPECT_FALSE(negative.ok);
    EXPECT_FALSE(negative.error.isEmpty());
    // Hidden files are listed too, so that a temporary file left behind would be seen.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("20060420.TXT")});
    EXPECT_EQ(readAll(folder() + QStringLiteral("20060420.TXT")), earlier);
    // With only the width put right, the same range runs through: the failed run leaves nothing
    // that blocks a later one.
    l.fields[1] = {Blanks, QStringLiteral("2")};
    EXPECT_TRUE(runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 22), l).ok);
}

// A day's file that meets a full disk, also when all of it would fit in one buffer: the run
// fails and names the file, the earlier file stays byte for byte, and nothing of the new one stays.
TEST_F(TextExportRun, AFullDiskKeepsTheEarlierFile)
{
    ExportLayout l = layoutOf({{EmployeeNumber, "4"}});
    l.recordKind = 1;
    ASSERT_TRUE(runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 20), l).ok);
    const QString path = folder() + QStringLiteral("20060420.TXT");
    const QByteArray earlier = readAll(path);
    auto insert = db().prepare(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, isview) "
                                              "values (?, '2006-04-20', '09:00:00', 16, 0, 1)"));
    // The rows are committed before the export starts, so that its own read sees them; one
    // transaction also saves a commit for each row.
    platform::db::Transaction many(db());
    // Adds 1000 lines to the three of that day: 1003 lines of 6 bytes are 6018 bytes, more than
    // the 4096 allowed below.
    for (int i = 0; i < 1000; ++i) {
        insert.reset();
        insert.bindAll({QString::number(i)}).execute();
    }
    many.commit();
    // Declared outside the block so that the result outlives the limit. The checks then run with
    // the limit lifted, as it could also hit files the test itself writes.
    ExportResult full;
    {
        platform::testing::FileSizeLimit limit(4096);
        full = runTextExport(oneRead(), folder(), QDate(2006, 4, 20), QDate(2006, 4, 20), l);
    }
    EXPECT_FALSE(full.ok);
    // The message names the day's file itself, not any temporary name used while writing.
    EXPECT_EQ(full.error, QStringLiteral("파일을 저장할 수 없습니다: ") + path);
    EXPECT_EQ(readAll(path), earlier);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("20060420.TXT")});
}
