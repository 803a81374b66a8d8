// The helpers every screen calls: scrambler, formatting of minutes and dates, text helpers.
#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modUtil.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Builds a string out of numeric character codes, since scrambled text is easier to check as
// numbers than as literals. Each number becomes one UTF-16 unit, so a value above 65535 would be
// cut to its low 16 bits.
QString codes(std::initializer_list<int> list)
{
    QString s;
    for (int c : list)
        s.append(QChar(char16_t(c)));
    return s;
}

// Pins the offset table and the key number separately, so a failure tells which half of the
// calculation moved. With K = 0, "abc" is 97, 98, 99 and becomes 97-4 = 93, 98+6 = 104, 99+1 =
// 100.
TEST(Scrambler, WorkedFiguresAndKeyNumbers)
{
    // K = 0: offsets -4, +6, +1, +7, 0, +2 for positions 1..6.
    EXPECT_EQ(modHyDroc::EncodeText(QStringLiteral("abc"), QStringLiteral("1")), codes({93, 104, 100}));
    EXPECT_EQ(modHyDroc::DecodeText(codes({93, 104, 100}), QStringLiteral("1")), QStringLiteral("abc"));
    // An empty key has no characters to sum and still has to give a number, 0. That puts it in the
    // same band as "1".
    EXPECT_EQ(modHyDroc::KeyNumber(QString()), 0);
    EXPECT_EQ(modHyDroc::KeyNumber(QStringLiteral("1")), 0);     // 49
    // The key number comes from the sum of the character codes in bands of 60: 219 lies between
    // 180 and 239, hence 3. The last code below 60 still gives 0.
    EXPECT_EQ(modHyDroc::KeyNumber(QStringLiteral("qj")), 3);    // 113 + 106 = 219
    EXPECT_EQ(modHyDroc::KeyNumber(QStringLiteral("<")), 1);     // 60, the first of band 1
    // The seventh character is shifted like the first, the eighth like the second.
    const QString enc = modHyDroc::EncodeText(QStringLiteral("aaaaaaaa"), QStringLiteral("qj"));
    // Stops the test here if the length is wrong, because the indexed reads below need all eight
    // characters.
    ASSERT_EQ(enc.size(), 8);
    EXPECT_EQ(enc.at(6), enc.at(0));
    EXPECT_EQ(enc.at(7), enc.at(1));
    // K is added at odd positions and subtracted at even ones. For "qj" the first character moves
    // by 3-4 = -1, so 97 becomes 96; the sixth moves by 2-3 = -1 and also becomes 96.
    EXPECT_EQ(enc.at(0).unicode(), 97 + 3 - 4);
    EXPECT_EQ(enc.at(5).unicode(), 97 + 2 - 3);
    EXPECT_TRUE(modHyDroc::EncodeText(QString(), QStringLiteral("qj")).isEmpty());
    EXPECT_TRUE(modHyDroc::DecodeText(QString(), QStringLiteral("qj")).isEmpty());
}

// Stored forms as the database already holds them: a change of any offset would make the stored
// passwords of every earlier installation unreadable.
TEST(Scrambler, PasswordSamplesStoredEarlierReadBack)
{
    struct Case {
        QString plain;
        QString stored;
    };
    // Key "qj", K = 3: offsets -1, +3, +4, +4, +3, -1 for positions 1..6, then again from the seventh.
    const Case cases[] = {
        {QStringLiteral("7395"), QStringLiteral("66=9")},   // the default PIN
        {QStringLiteral("Secret7"), QStringLiteral("Rhgvhs6")},
    };
    // Each stored form is checked in both directions, as either one alone could drift. For "7395"
    // the codes 55, 51, 57, 53 become 54, 54, 61, 57, which reads "66=9"; in "Secret7" the seventh
    // character uses the first offset again, so 7 becomes 6.
    for (const Case &c : cases) {
        EXPECT_EQ(modHyDroc::EncodeText(c.plain, modHyDroc::PasswordKey), c.stored) << c.plain.toStdString();
        EXPECT_EQ(modHyDroc::DecodeText(c.stored, modHyDroc::PasswordKey), c.plain) << c.plain.toStdString();
    }
}

// Decoding has to undo encoding whatever the key and the position, including where a shifted
// character leaves the printable range. That is why the text is compared only after the round trip
// and the scrambled form is checked for length alone.
TEST(Scrambler, RoundTripsEveryPrintableTextUnderEveryKeyInUse)
{
    QString printable;
    for (int c = 32; c < 127; ++c)
        printable.append(QChar(char16_t(c)));
    // The keys mix the password key, single characters of bands 0 and 1, the empty key, and a long
    // one whose codes add up to 1220, far above the 219 of "qj".
    const QStringList keys = {QStringLiteral("qj"), QStringLiteral("1"), QStringLiteral("9"), QString(),
                              QStringLiteral("A"), QStringLiteral("zzzzzzzzzz")};
    for (const QString &key : keys) {
        // The offsets repeat every six characters, so dropping 0 to 5 leading characters moves the
        // rest through the positions. Characters from the sixth of the list onward meet all six
        // offsets; the leading ones meet fewer, as they drop out.
        for (int start = 0; start < 6; ++start) {
            const QString text = printable.mid(start);
            const QString enc = modHyDroc::EncodeText(text, key);
            EXPECT_EQ(enc.size(), text.size());
            EXPECT_EQ(modHyDroc::DecodeText(enc, key), text) << key.toStdString();
        }
    }
    // Hangul and other wide characters come back too.
    const QString wide = QStringLiteral("홍길동 900101-1234567");
    EXPECT_EQ(modHyDroc::DecodeText(modHyDroc::EncodeText(wide, QStringLiteral("qj")), QStringLiteral("qj")), wide);
}

TEST(Scrambler, KeysOfOneBandAgreeAndResidentNumbersUseTheFirstDigit)
{
    // "1" (49) and "9" (57) share band 0; "<" (60) is in band 1.
    const QString id = QStringLiteral("800101-1234567");
    // Using the whole text "1001" as key would give 49+48+48+49 = 194, which is band 3, and the
    // results would differ. They agree because only its first digit counts, and 1 and 9 are both
    // in band 0.
    EXPECT_EQ(modError::ScrambleIdNumber(id, QStringLiteral("1001")), modError::ScrambleIdNumber(id, QStringLiteral("9")));
    EXPECT_EQ(modError::UnscrambleIdNumber(modError::ScrambleIdNumber(id, QStringLiteral("1001")), QStringLiteral("2002")), id);
    // A key of another band must not open the text. The leading "8" is stored four codes lower, as
    // "4"; key "<" with K = 1 takes back only three, giving "7".
    EXPECT_NE(modHyDroc::DecodeText(modHyDroc::EncodeText(id, QStringLiteral("1")), QStringLiteral("<")), id);
    // Without any second text there is no first digit to take; the result then equals scrambling
    // with an empty key.
    EXPECT_EQ(modError::ScrambleIdNumber(id, QString()), modHyDroc::EncodeText(id, QString()));
}

// One input with the two results expected of it: shown is what FormatMinutes returns, always is
// what FormatMinutesAlways returns. The minutes are a QVariant so that a row can also pass a null
// value.
struct MinuteCase {
    QVariant minutes;
    int decimal;
    const char *shown;
    const char *always;
};

TEST(Formatting, MinutesAsHoursAndDecimalHours)
{
    // With decimal 0 the result is hours and minutes, and hours run on past 24: 1500 minutes are
    // 25:00. With decimal 1 it is hours with one decimal: 5/60 = 0.083 gives 0.1, while 3/60 =
    // 0.05 is expected as 0.0, so rounding that half upward would break the row. FormatMinutes
    // blanks zero, null and the negative value by the minutes themselves, not by the rounded
    // figure, which is why 3 minutes still show 0.0.
    const MinuteCase cases[] = {
        {510, 0, "08:30", "08:30"},     {1500, 0, "25:00", "25:00"}, {6000, 0, "100:00", "100:00"},
        {0, 0, "", "00:00"},            {-30, 0, "", "-00:30"},     {QVariant(), 0, "", "00:00"},
        {90, 1, "1.5", "1.5"},          {5, 1, "0.1", "0.1"},        {1500, 1, "25.0", "25.0"},
        {0, 1, "", "0.0"},              {3, 1, "0.0", "0.0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modError::FormatMinutes(c.minutes, c.decimal), QString::fromUtf8(c.shown)) << c.minutes.toInt();
        EXPECT_EQ(modError::FormatMinutesAlways(c.minutes, c.decimal), QString::fromUtf8(c.always))
            << c.minutes.toInt();
    }
}

TEST(Formatting, DatesSymbolsAndKeys)
{
    // The number picks the parts: 1 gives month and day, 2 the day alone, 3 the full date with a
    // four-digit year, 0 the full date with a two-digit year. The last argument is the separator.
    EXPECT_EQ(modError::FormatDateParts(QStringLiteral("2026-03-07"), 1, QStringLiteral("/")), QStringLiteral("03/07"));
    EXPECT_EQ(modError::FormatDateParts(QStringLiteral("2026-03-07"), 2, QStringLiteral("/")), QStringLiteral("07"));
    EXPECT_EQ(modError::FormatDateParts(QStringLiteral("2026-03-07"), 3, QStringLiteral("-")), QStringLiteral("2026-03-07"));
    EXPECT_EQ(modError::FormatDateParts(QStringLiteral("2026-03-07"), 0, QStringLiteral(".")), QStringLiteral("26.03.07"));
    // Text that is no date gives an empty string here, unlike LastDayOfMonth further down.
    EXPECT_EQ(modError::FormatDateParts(QStringLiteral("kein datum"), 3, QStringLiteral("-")), QString());

    // Each row holds a date, the first day of its month and the last. The rows cover a date that
    // has no counterpart in the following month (30 January), a date already on the last day,
    // December, where the year must not move on, and a leap February.
    const char *const bounds[][3] = {{"2026-01-30", "2026-01-01", "2026-01-31"}, {"2026-03-31", "2026-03-01", "2026-03-31"},
                                     {"2026-12-15", "2026-12-01", "2026-12-31"}, {"2024-02-10", "2024-02-01", "2024-02-29"}};
    for (const auto &b : bounds) {
        EXPECT_EQ(modError::FirstDayOfMonth(QLatin1String(b[0])), QLatin1String(b[1]));
        EXPECT_EQ(modError::LastDayOfMonth(QLatin1String(b[0])), QLatin1String(b[2]));
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Text that cannot be read as a date yields the current day itself, not the last day of the
    // current month.
    EXPECT_EQ(modError::LastDayOfMonth(QStringLiteral("x")), today);

    // Both the long code and the bare two-digit number find a symbol. A number without one, such
    // as 05, and empty text give an empty string.
    const std::pair<const char *, const char *> symbols[] = {{"E07001", "①"}, {"04", "④"}, {"10", "ⓗ"}, {"20", "ⓐ"},
                                                              {"30", "ⓢ"},     {"05", ""},  {"", ""}};
    for (const auto &[code, symbol] : symbols)
        EXPECT_EQ(modError::DutyCodeSymbol(QString::fromUtf8(code)), QString::fromUtf8(symbol)) << code;

    // Meal key 0 becomes 10, and 1 and 4 become 16 and 19, that is 15 more. A key already in
    // terminal form passes through unchanged, so converting twice does no harm; 5 and 20 fall
    // outside and give 0.
    const int meal[][2] = {{0, 10}, {10, 10}, {1, 16}, {16, 16}, {4, 19}, {19, 19}, {5, 0}, {20, 0}};
    for (const auto &m : meal)
        EXPECT_EQ(modError::MealKeyToTerminalKey(m[0]), m[1]) << m[0];
    // The way back: 16 and 19 lose 15 again and meal keys stay as they are. A result of 0 is
    // ambiguous, since it stands for terminal key 10 as well as for an unknown key such as 20.
    const int term[][2] = {{10, 0}, {0, 0}, {16, 1}, {1, 1}, {19, 4}, {4, 4}, {20, 0}};
    for (const auto &t : term)
        EXPECT_EQ(modError::TerminalKeyToMealKey(t[0]), t[1]) << t[0];
    EXPECT_EQ(modError::TransferStepText(1), QStringLiteral("≫ 단말기 -> PC 전송 중..."));
    EXPECT_EQ(modError::TransferStepText(modError::kStepStoring), QStringLiteral("≫ 단말기 인증기록 저장 중..."));
    EXPECT_EQ(modError::TransferStepText(9), QString());
}

TEST(Formatting, ErrorTexts)
{
    using platform::db::DbError;
    // This overload takes bare text and a number instead of a database error. Its box opens with a
    // fixed sentence and closes with the content and code lines; only these two ends are pinned.
    const auto general = modError::DescribeError(QStringLiteral("형식이 일치하지 않습니다."), -13);
    EXPECT_EQ(general.kind, modError::ErrorClass::General);
    EXPECT_TRUE(general.text.startsWith(QStringLiteral("다음과 같은 사항으로 인하여 오류가 발생 되었습니다.    \r\n\r\n")));
    EXPECT_TRUE(general.text.endsWith(QStringLiteral("오류내용 : 형식이 일치하지 않습니다.\r\n오류코드 : -13")));
    // SQLITE_IOERR, SQLITE_NOTADB, SQLITE_CONSTRAINT.
    EXPECT_EQ(modError::DescribeError(DbError(10, 10, QStringLiteral("disk I/O error"))).text, modError::NetworkErrorText);
    EXPECT_EQ(modError::DescribeError(DbError(26, 26, QStringLiteral("not a database"))).text, modError::ServerErrorText);
    // The general box tells the engine's failures in Korean and keeps the code; the engine's own
    // English words reach nobody. A message the layer wrote itself is shown as written.
    const struct {
        // DbError is built from SQLite's primary result code, the extended code and a text. The
        // low byte of an extended code normally repeats the primary one: 2067 = 8*256 + 19. The
        // unique, not-null and check failures share primary code 19, so only the extended code can
        // tell them apart.
        DbError error;
        const char *shown;
    } engineFailures[] = {
        {DbError(19, 2067, QStringLiteral("UNIQUE constraint failed: TLOffice.code")), "같은 자료가 이미 등록되어 있어 저장할 수 없습니다"},
        {DbError(19, 1555, QStringLiteral("UNIQUE constraint failed: TMaster.empid")), "같은 자료가 이미 등록되어 있어 저장할 수 없습니다"},
        {DbError(19, 1299, QStringLiteral("NOT NULL constraint failed: TMaster.empid")), "반드시 있어야 할 값이 비어 있어 저장할 수 없습니다"},
        {DbError(19, 275, QStringLiteral("CHECK constraint failed: x")), "자료가 저장 조건에 맞지 않아 저장할 수 없습니다"},
        {DbError(1, 1, QStringLiteral("no such table: TLOffice")), "데이터 파일의 자료를 처리할 수 없습니다"},
        {DbError(18, 18, QStringLiteral("string or blob too big")), "자료가 너무 커서 저장할 수 없습니다"},
        {platform::db::RunStopped(QStringLiteral("다른 PC에서 데이터 파일을 복원하고 있습니다.")), "다른 PC에서 데이터 파일을 복원하고 있습니다."},
    };
    // The RunStopped row is held as a plain DbError, so DescribeError sees no more than its codes
    // and text here. The remark for a RunStopped passed as its own type is checked in the test of
    // batch runs.
    for (const auto &c : engineFailures) {
        const auto shown = modError::DescribeError(c.error);
        EXPECT_EQ(shown.kind, modError::ErrorClass::General);
        EXPECT_TRUE(shown.text.endsWith(QStringLiteral("오류내용 : %1\r\n오류코드 : %2").arg(QString::fromUtf8(c.shown)).arg(c.error.code())))
            << shown.text.toStdString();
    }
    // A read-only file is a server-class failure whose box names the file, not the server text.
    const auto readOnly = modError::DescribeError(DbError(8, 1544, platform::db::readOnlyText(QStringLiteral("/x/Horalux.db"))));
    EXPECT_EQ(readOnly.kind, modError::ErrorClass::Server);
    EXPECT_EQ(readOnly.text, QStringLiteral("데이터 파일에 쓸 수 없습니다(읽기 전용): /x/Horalux.db"));
    // The file held past the wait by another PC or program, whichever step met the holder: told
    // as that, never as the network's failure, and nothing is reopened; an open's own words stay.
    const struct {
        DbError error;
        QString shown;
    } held[] = {
        {DbError(5, 5, platform::db::lockedText()), platform::db::heldText()},
        {DbError(5, 517, platform::db::lockedText()), platform::db::heldText()},
        {DbError(6, 6, platform::db::lockedText()), platform::db::heldText()},
        {DbError(5, 5, QStringLiteral("database is locked: /x/Horalux.db")), platform::db::heldText()},
        {DbError(5, 5, QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 열지 못했습니다.")),
         QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 열지 못했습니다.")},
    };
    // One busy file has to read the same in all three places: the error box, the remark and the
    // message that stops a run. The engine's English sentence and the layer's lockedText are both
    // replaced by heldText, while the Korean sentence of a failed open passes through unchanged.
    for (const auto &c : held) {
        const auto shown = modError::DescribeError(c.error);
        EXPECT_EQ(shown.kind, modError::ErrorClass::Held);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(modError::FailureRemark(c.error), modError::HeldRemark);
        EXPECT_EQ(modError::RunStopMessage(c.error, true), c.shown);
    }
    // A full disk ends the change as a lost file does, but the box says what it is.
    const auto full = modError::DescribeError(DbError(13, 13, platform::db::diskFullText(QStringLiteral("/x/Horalux.db"))));
    // The class and the wording are independent: the kind stays Network, but the text is the
    // layer's own and not NetworkErrorText, which code 10 with the engine's text receives.
    EXPECT_EQ(full.kind, modError::ErrorClass::Network);
    EXPECT_EQ(full.text, QStringLiteral("디스크 공간이 부족하여 데이터 파일에 쓸 수 없습니다: /x/Horalux.db"));
    // A file replaced under a save (SQLITE_IOERR as the layer tells it, with the engine's code of
    // a moved file): the box says so naming the file, and reopens the connection on the file now
    // at the name.
    const auto replaced =
        modError::DescribeError(DbError(10, 1032, platform::db::replacedFileText(QStringLiteral("/x/Horalux.db"))));
    // The class follows the primary code 10. The low byte of 1032 is 8, the read-only code, which
    // on its own would lead to the Server class.
    EXPECT_EQ(replaced.kind, modError::ErrorClass::Network);
    EXPECT_TRUE(replaced.text.startsWith(
        QStringLiteral("저장하는 중에 데이터 파일이 다른 파일로 바뀌어(복사되거나 옮겨져) 아무것도 저장하지 않았습니다: "
                       "/x/Horalux.db")))
        << replaced.text.toStdString();
}

TEST(Formatting, FailureRemarksOfBatchRuns)
{
    using platform::db::DbError;
    // The remarks are shorter than the box texts and can split one class: a full disk is Network
    // for DescribeError but has its own remark here. The unique failure falls through to the
    // general remark.
    const std::pair<DbError, const char *> cases[] = {
        {DbError(10, 10, QStringLiteral("disk I/O error")), "네트워크 오류"},
        {DbError(14, 14, QStringLiteral("unable to open database file")), "네트워크 오류"},
        {DbError(5, 5, QStringLiteral("database is locked")), "다른 PC나 프로그램이 사용 중"},
        {DbError(13, 13, platform::db::diskFullText(QStringLiteral("/x/Horalux.db"))), "디스크 공간 부족"},
        {DbError(23, 23, QStringLiteral("not authorized")), "서버권한 오류"},
        {DbError(8, 1544, QStringLiteral("attempt to write a readonly database")), "서버권한 오류"},
        {DbError(19, 1555, QStringLiteral("UNIQUE constraint failed")), "일반접속 오류"},
    };
    for (const auto &[error, remark] : cases)
        EXPECT_EQ(modError::FailureRemark(error), QString::fromUtf8(remark)) << error.code();
    // An exception that is not a database error carries no engine code and gets the general
    // remark.
    EXPECT_EQ(modError::FailureRemark(std::runtime_error("bad value")), QStringLiteral("일반접속 오류"));
    // A run stopped for its file's sake names why, though the engine's code is a general one.
    using platform::db::RunStopped;
    EXPECT_EQ(modError::FailureRemark(RunStopped(QStringLiteral("restored"))), QStringLiteral("데이터 파일 복원으로 중단"));
    // The cause given to RunStopped selects the remark, not its message text; without one it
    // counts as stopped by a restore.
    EXPECT_EQ(modError::FailureRemark(RunStopped(QStringLiteral("no side file"), RunStopped::Cause::SideFile)),
              QStringLiteral("잠금 파일 오류로 중단"));
}

TEST(TextHelpers, EmailCheck)
{
    // The check is looser than the mail standards in one respect: "ab@c..d" passes with two dots
    // in a row. A leading dot, a dot right after the @, a domain without a dot or ending in one, a
    // second @, spaces and Hangul are refused.
    const std::pair<const char *, bool> cases[] = {
        {"a@b.c", true},     {"A@B.C", true},    {"a.b-c@d-e.f", true}, {"ab@c..d", true}, {"@b.c", false},
        {".a@b.c", false},   {"a@.c", false},    {"a@bc", false},       {"a@b.c.", false}, {"a@b@c.d", false},
        {"a b@c.d", false},  {"가@b.c", false},  {"", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(modUtil::IsValidEmail(QString::fromUtf8(text)), valid) << text;
}

TEST(TextHelpers, NumbersAndAmounts)
{
    // Grouping commas are removed before the number is read, so "1,234.56" counts as 1234.56 and
    // not as 1.
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QStringLiteral("1,234.56"), 1), 1234.6);
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QStringLiteral("abc"), 1), 0);
    // Five decimals are asked for, yet the result has three: 1.23456 becomes 1.235.
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QStringLiteral("1.23456"), 5), 1.235);
    // Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; rounding halves
    // to even would give 2 and -2.
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QStringLiteral("2.5"), 0), 3);
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QStringLiteral("-2.5"), 0), -3);
    EXPECT_DOUBLE_EQ(modUtil::RoundToDecimals(QVariant(), 2), 0);
    EXPECT_DOUBLE_EQ(modUtil::TextToNumber(QStringLiteral(" 1,234,567.5 ")), 1234567.5);
    EXPECT_DOUBLE_EQ(modUtil::TextToNumber(QStringLiteral("1e3")), 1000);
    // Trailing letters make the whole text count as 0; the leading 12 is not kept.
    EXPECT_DOUBLE_EQ(modUtil::TextToNumber(QStringLiteral("12a")), 0);
    EXPECT_DOUBLE_EQ(modUtil::TextToNumber(QString()), 0);

    // Zero becomes blank and text that is no number comes back as typed. Beyond that the decimals
    // decide: "1234.5" is left alone without a comma, "1234.500" is grouped and loses its zeros,
    // and "1234.5678" is rounded to three places. An already grouped amount stays the same when
    // formatted again.
    const std::pair<const char *, const char *> amounts[] = {
        {"1234567", "1,234,567"}, {"0", ""}, {"", ""}, {"abc", "abc"}, {"1234.5", "1234.5"},
        {"1234.5678", "1,234.568"}, {"1234.500", "1,234.5"}, {"1,234", "1,234"},
    };
    for (const auto &[typed, shown] : amounts)
        EXPECT_EQ(modUtil::FormatAmountText(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
}

TEST(TextHelpers, DatesAndMaskedTimes)
{
    // 2000 and 1900 separate the century rules: a year divisible by 100 is a leap year only if 400
    // divides it too.
    const std::pair<const char *, int> days[] = {{"2000-02-10", 29}, {"2024-02-01", 29}, {"1900-02-01", 28},
                                                 {"2026-02-01", 28}, {"2026-04-30", 30}, {"2026-12-01", 31}};
    for (const auto &[date, n] : days)
        EXPECT_EQ(modUtil::DaysInMonth(QLatin1String(date)), n) << date;

    // The period ends one day before the same day of the next month.
    EXPECT_EQ(modUtil::MonthPeriodEnd(QStringLiteral("2026-01-15")), QStringLiteral("2026-02-14"));
    // The month is added first and the day taken off afterwards: 31 January moves to 28 February,
    // the last day there is, and then back to the 27th.
    EXPECT_EQ(modUtil::MonthPeriodEnd(QStringLiteral("2026-01-31")), QStringLiteral("2026-02-27"));
    EXPECT_EQ(modUtil::NormalizeDateText(QStringLiteral("20260105")), QStringLiteral("2026-01-05"));
    // Eight digits are not enough; the date must exist, and 30 February gives an empty string.
    EXPECT_EQ(modUtil::NormalizeDateText(QStringLiteral("20260230")), QString());
    EXPECT_EQ(modUtil::NormalizeDateText(QStringLiteral(" 2026-01-05 ")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(modUtil::NormalizeDateText(QStringLiteral("2026015")), QString());
}

struct PeriodCase {
    int closingDay;
    const char *month;
    const char *start;
    const char *end;
};

TEST(PayPeriod, ClosingDaysAcrossFebruaryLeapYearAndDecember)
{
    // Closing day 1 counts as a calendar month like 0; under the rule for later days it would run
    // from 2 February to 1 March. From 28 on, the end of the previous period decides the start:
    // for day 30 and March 2026 that period ended on 28 February, so March starts on the 1st,
    // while April starts on 31 March because March closed on the 30th.
    const PeriodCase cases[] = {
        // Calendar month.
        {0, "2026-02-01", "2026-02-01", "2026-02-28"},
        {0, "2024-02-01", "2024-02-01", "2024-02-29"},
        {0, "2026-12-01", "2026-12-01", "2026-12-31"},
        {1, "2026-03-01", "2026-03-01", "2026-03-31"},
        // From day d+1 of the previous month to day d.
        {15, "2026-02-01", "2026-01-16", "2026-02-15"},
        {15, "2024-03-01", "2024-02-16", "2024-03-15"},
        {15, "2026-12-01", "2026-11-16", "2026-12-15"},
        {15, "2027-01-01", "2026-12-16", "2027-01-15"},
        {25, "2026-03-01", "2026-02-26", "2026-03-25"},
        {27, "2026-02-01", "2026-01-28", "2026-02-27"},
        {27, "2026-03-01", "2026-02-28", "2026-03-27"},
        {27, "2024-03-01", "2024-02-28", "2024-03-27"},
        // 28 and more: ends on day d or the month's last day, starts after the last period.
        {28, "2026-02-01", "2026-01-29", "2026-02-28"},
        {28, "2026-03-01", "2026-03-01", "2026-03-28"},
        {28, "2024-02-01", "2024-01-29", "2024-02-28"},
        {28, "2024-03-01", "2024-02-29", "2024-03-28"},
        {30, "2026-03-01", "2026-03-01", "2026-03-30"},
        {30, "2026-04-01", "2026-03-31", "2026-04-30"},
        {31, "2026-02-01", "2026-02-01", "2026-02-28"},
        {31, "2024-02-01", "2024-02-01", "2024-02-29"},
        {31, "2024-03-01", "2024-03-01", "2024-03-31"},
        {31, "2026-12-01", "2026-12-01", "2026-12-31"},
        {31, "2027-01-01", "2027-01-01", "2027-01-31"},
    };
    for (const auto &c : cases) {
        const auto p = modCdLt::PayPeriodFor(c.closingDay, QLatin1String(c.month));
        EXPECT_EQ(p.start, QLatin1String(c.start)) << c.closingDay << " " << c.month;
        EXPECT_EQ(p.end, QLatin1String(c.end)) << c.closingDay << " " << c.month;
    }
}

TEST(PayPeriod, ConsecutiveMonthsMeetWithoutGapOrOverlap)
{
    // The table above fixes single periods; this loop checks the joins. Each end plus one day must
    // equal the start of the following month's period, or a working day would be paid twice or not
    // at all. The 36 months from January 2023 include the leap February of 2024.
    for (int day : {0, 2, 15, 27, 28, 29, 30, 31}) {
        QDate month(2023, 1, 1);
        for (int i = 0; i < 36; ++i, month = month.addMonths(1)) {
            const auto p = modCdLt::PayPeriodFor(day, modError::DateText(month));
            const auto next = modCdLt::PayPeriodFor(day, modError::DateText(month.addMonths(1)));
            EXPECT_EQ(modError::ParseDate(p.end).addDays(1), modError::ParseDate(next.start))
                << day << " " << p.end.toStdString();
        }
    }
}

} // namespace
