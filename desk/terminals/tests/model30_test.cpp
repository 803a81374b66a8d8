// The model-30 records, the imports of downloaded files and the downloads from the simulator.
#include "core/modTransper_Att.h"
#include "desk/queue/processors.h"
#include "desk/meals/modFodData.h"
#include "terminals/modTransper_Ext.h"
#include "platform/settings/settings.h"
#include "terminals/userDownload30.h"
#include "commitProbe.h"
#include "terminalsFixture.h"
#include "vexcom/commands.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

using namespace modDevice_30_1;
using termtest::CountingProgress;

// Takes the model-30 code from single records up to whole downloads: decoding of fields, import of
// log files into TEHistory, log downloads from a simulated terminal, and user downloads into Temp,
// TMaster and TFingers. A test sets the simulator's state, runs a download and then looks in
// several places: the result, the tables, the dates kept for the unit and the LogFile folder. Log
// downloads open and close the link themselves, while user downloads from the simulator run
// between OpenTerminal and CloseTerminal. The date of the last log download is kept in TInitLog,
// that of the last user download in the settings store.
TEST(Model30Records, PackedMomentsDecodeOrAreRefused)
{
    struct Case {
        std::uint32_t packed;
        const char *expected;   // empty: no moment
    };
    // Packing does not check its fields, so month 0 or hour 24 can reach the decoder. It must
    // answer with an invalid moment and not carry over into the next month or day. The last valid
    // case has the top bit set, so the value has to be handled as unsigned.
    const Case cases[] = {
        {vexsim::packMoment(2006, 3, 15, 8, 30, 45), "2006-03-15 08:30:45"},
        {vexsim::packMoment(2032, 1, 1, 0, 0, 0), "2032-01-01 00:00:00"},
        {vexsim::packMoment(2063, 12, 31, 23, 59, 59), "2063-12-31 23:59:59"},   // top bit set
        {vexsim::packMoment(2006, 0, 1, 0, 0, 0), ""},                           // month 0
        {vexsim::packMoment(2006, 2, 30, 0, 0, 0), ""},                          // no such day
        {vexsim::packMoment(2006, 3, 1, 24, 0, 0), ""},                          // hour 24
        {vexsim::packMoment(2006, 3, 1, 0, 60, 0), ""},
    };
    for (const Case &c : cases) {
        const QDateTime moment = DecodePackedDateTime(c.packed);
        // An invalid moment is turned into an empty text, so one comparison serves both the good
        // and the refused cases.
        EXPECT_EQ(moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(),
                  QString::fromLatin1(c.expected))
            << c.packed;
    }
}

TEST(Model30Records, KeysBasesAndPasswords)
{
    // Keys 1 to 4 become 15 plus the key, so 2 gives 17. Any other key tried here, negative ones
    // included, gives 0, the code of a punch without a function key.
    const std::pair<int, int> keys[] = {{1, 16}, {2, 17}, {3, 18}, {4, 19}, {0, 0}, {5, 0}, {7, 0}, {-1, 0}};
    for (const auto &[key, code] : keys)
        EXPECT_EQ(MapFunctionKey(key), code) << key;

    // Digits above 9 are written as capital letters and zero as a single 0. Bases 1 and 37 are
    // refused with a null text, not an exception.
    EXPECT_EQ(ConvertDecToBaseN(10, 2), QStringLiteral("1010"));
    EXPECT_EQ(ConvertDecToBaseN(255, 16), QStringLiteral("FF"));
    EXPECT_EQ(ConvertDecToBaseN(0, 2), QStringLiteral("0"));
    EXPECT_EQ(ConvertDecToBaseN(10, 1), QString());
    EXPECT_EQ(ConvertDecToBaseN(10, 37), QString());
    EXPECT_EQ(ConvertBaseNToDec(QStringLiteral("1010"), 2), QStringLiteral("10"));
    // Small letters are read as digits too, so ff gives 15 * 16 + 15 = 255.
    EXPECT_EQ(ConvertBaseNToDec(QStringLiteral("ff"), 16), QStringLiteral("255"));
    EXPECT_EQ(ConvertBaseNToDec(QStringLiteral("1010"), 37), QString());
    // A bad base gives a null text, but a bad number throws: here an empty one, and a digit 2 in
    // base 2.
    EXPECT_THROW(ConvertBaseNToDec(QString(), 2), std::invalid_argument);
    EXPECT_THROW(ConvertBaseNToDec(QStringLiteral("12"), 2), std::invalid_argument);

    // The field has eight bytes and no closing zero when all of them are used. Reading stops at
    // the first zero, so what follows it in the last case is ignored. That literal is in two
    // pieces because \045 would otherwise be read as one octal escape.
    const std::pair<const char *, const char *> passwords[] = {
        {"1234\0\0\0\0", "1234"}, {"12345678", "12345678"}, {"\0\0\0\0\0\0\0\0", ""}, {"12\0" "45678", "12"}};
    for (const auto &[field, expected] : passwords) {
        TerminalUserRecord r {};
        // Copied by length, as a string copy would stop at the first zero and never bring over the
        // bytes behind it.
        std::memcpy(r.password, field, 8);
        EXPECT_EQ(PasswordOf(r), QString::fromLatin1(expected));
    }

    // The first three digits are used: 1234 loses its 4. For 0 there is just one digit, and the
    // two places after it stay empty while the dots remain.
    EXPECT_EQ(FirmwareVersionText(123), QStringLiteral("1.2.3"));
    EXPECT_EQ(FirmwareVersionText(1234), QStringLiteral("1.2.3"));
    EXPECT_EQ(FirmwareVersionText(0), QStringLiteral("0.."));
}

// Adds readers for what a download leaves behind: history rows, requests the terminal received and
// the remembered date.
class Model30Test : public termtest::TerminalsFixture {
protected:
    // Ordered by num, so the list also shows the order in which the rows were stored.
    QStringList historyRows()
    {
        QStringList out;
        for (const auto &r : db().rows(QStringLiteral("select empid,hisdate,histime,funckey,btype,hardno,isview "
                                                      "from TEHistory order by num")))
            out << QStringList {r.text(QStringLiteral("empid")), r.text(QStringLiteral("hisdate")),
                                r.text(QStringLiteral("histime")), r.text(QStringLiteral("funckey")),
                                r.text(QStringLiteral("btype")), r.text(QStringLiteral("hardno")),
                                r.text(QStringLiteral("isview"))}
                       .join(QLatin1Char('|'));
        return out;
    }
    // Whether the terminal was asked for its log since the requests were last cleared.
    bool logRequested()
    {
        for (const std::uint32_t command : sim->device().commands())
            if (command == vexcom::CmdLogRange || command == vexcom::CmdLogChunk)
                return true;
        return false;
    }
    QString lastDownload(const QString &unit)
    {
        // With no row for the unit the scalar is null and the text empty.
        return db().scalar(QStringLiteral("select comcode||'/'||regdate from TInitLog where mechine=?1"), {unit}).toString();
    }
};

TEST_F(Model30Test, LogFileImportStoresEachValidRecordAndSkipsImpossibleMoments)
{
    const QDateTime at(QDate(2006, 3, 15), QTime(8, 30, 45));
    // The third record is built by hand with month 0, which a QDateTime can't hold.
    const QString path = writeRecords<TimeLogRecord>(
        QStringLiteral("Log_1.txt"),
        {logRecord(1205, 2, at), logRecord(1206, 7, at), {1207, 1, 0, vexsim::packMoment(2006, 0, 1, 0, 0, 0)},
         logRecord(1208, 0, at.addSecs(60))});
    CountingProgress progress;
    const LogResult result = ImportTimeLogFile(progress, path, 4, 3, 0);
    // A record with an impossible moment is counted and passed over; the records behind it are
    // still imported.
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(result.skipped, 1);
    // The bar counts handled records, three stored and one skipped, so it still reaches the end.
    EXPECT_EQ(progress.bar.first, 4);
    // Key 2 is stored as 17 and key 7 as 0. The last row shows 08:30:45 plus 60 seconds.
    EXPECT_EQ(historyRows(), (QStringList {QStringLiteral("1205|2006-03-15|08:30:45|17|0|3|0"),
                                           QStringLiteral("1206|2006-03-15|08:30:45|0|0|3|0"),
                                           QStringLiteral("1208|2006-03-15|08:31:45|0|0|3|0")}));
    // A successful import keeps its file, while a failed one removes it, as the test of a refused
    // row shows.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(Model30Test, LogImportTakesCountsAndUnitsBeyondSixteenBitsInBatches)
{
    std::vector<TimeLogRecord> records;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    // 32773 records go past the largest signed 16-bit count, and unit 40000 past the largest such
    // unit number. Person and second both change from record to record, so none is taken for a
    // repeated punch.
    for (int i = 0; i < 32768 + 5; ++i)
        records.push_back(logRecord(i, 1, start.addSecs(i)));
    const QString path = writeRecords(QStringLiteral("Log_2.txt"), records);
    CountingProgress progress;
    const LogResult result = ImportTimeLogFile(progress, path, qint64(records.size()), 40000, 1);
    EXPECT_EQ(result.stored, qint64(records.size()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where hardno='40000' and btype=1")),
              qint64(records.size()));
    // The last record has i = 32772, which is 9 hours (32400 seconds) and 372 seconds: 09:06:12. A
    // count cut to 16 bits would not get this far.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where empid='32772' and histime='09:06:12'")), 1);
}

TEST_F(Model30Test, LogImportFailureKeepsWholeBatchesAndRemovesTheFile)
{
    std::vector<TimeLogRecord> records;
    // People are numbered from 0, so the first batch holds numbers 0 to kImportBatchRows - 1, and
    // the refused one is the fourth row of the second batch.
    for (int i = 0; i < kImportBatchRows + 10; ++i)
        records.push_back(logRecord(i, 1, QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i)));
    const QString path = writeRecords(QStringLiteral("Log_3.txt"), records);
    // The row after the first batch is refused by the database.
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse before insert on TEHistory when new.empid='%1' "
                             "begin select raise(abort,'refused'); end")
                  .arg(kImportBatchRows + 3));
    CountingProgress progress;
    EXPECT_THROW(ImportTimeLogFile(progress, path, qint64(records.size()), 1, 0), platform::db::DbError);
    // The three good rows before the refused one are taken back with their batch; the first batch
    // was already committed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), kImportBatchRows);
    // The call throws and returns no result, so progress is the only way the caller learns how
    // many rows did go in.
    EXPECT_EQ(progress.inFile, kImportBatchRows) << "the batch in the file was not told";
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Model30Test, DownloadFromTheTerminalStoresTheRangeAndRemembersTheEndDate)
{
    const QDate today = QDate::currentDate();
    const QDate start = today.addDays(-5);
    terminal([&](vexsim::Terminal &t) {
        // The range begins two days before the start date, at midnight, and that first moment
        // belongs to it. Record 14 is later than the end date passed below and is stored all the
        // same; tomorrow's midnight is outside.
        t.loadLog(0, {logRecord(11, 1, QDateTime(start.addDays(-3), QTime(23, 59, 59))),   // before the range
                      logRecord(12, 1, QDateTime(start.addDays(-2), QTime(0, 0))),        // its first moment
                      logRecord(13, 2, QDateTime(start, QTime(9, 0))),
                      logRecord(14, 3, QDateTime(today, QTime(0, 0, 1))),
                      logRecord(15, 1, QDateTime(today.addDays(1), QTime(0, 0)))});   // after the range
        // Word 0 of the system information is the unit number the terminal reports.
        t.sysInfo.words[0] = 7;
    });
    // Unit 7 also exists in family 50 with another kind. The download must look at the row of
    // family 30, or kind 1 would be refused.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7','식당',1,'30'),('7','x',0,'50')"));
    CountingProgress progress;
    // The blanks around the number are trimmed: rows and date are stored under 7.
    const LogResult result = DownloadTimeLogs(progress, QStringLiteral(" 7 "), 1, start, today.addDays(-1), today);
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=1 and hardno='7' and isview=0")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where empid in ('11','15')")), 0);
    // The end date asked for is remembered, yesterday here, although a punch of today was stored.
    EXPECT_EQ(lastDownload(QStringLiteral("7")), QStringLiteral("00001/") + today.addDays(-1).toString(Qt::ISODate));
    EXPECT_EQ(progress.steps, (std::vector<int> {1, 7, 3, 4}));
    EXPECT_EQ(logFiles(), QStringList {QFileInfo(result.file).fileName()});
    EXPECT_TRUE(QFileInfo(result.file).fileName().startsWith(QStringLiteral("Log_")));

    // A second download fetches the same records again and one new one: only the new one is
    // added, and as the unit is no longer registered it counts as attendance.
    db().exec(QStringLiteral("delete from TMechine"));
    terminal([&](vexsim::Terminal &t) {
        auto records = t.logRecords();
        // Put in before the last record, which is tomorrow's, so that the log stays in order of
        // time.
        records.insert(records.end() - 1, logRecord(16, 1, QDateTime(today, QTime(9, 30))));
        t.loadLog(0, records);
    });
    const LogResult again = DownloadTimeLogs(progress, QStringLiteral("7"), 0, start, today, today);
    // Records 12, 13, 14 and 16 are counted as stored although only 16 makes a new row: a punch
    // that is already there counts too.
    EXPECT_EQ(again.stored, 4);
    // The three earlier punches keep kind 1 even though they were fetched again as kind 0; a
    // repeated punch doesn't change the kind it was stored with.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=1")), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(empid) from TEHistory where btype=0")).toString(),
              QStringLiteral("16"));
    EXPECT_EQ(lastDownload(QStringLiteral("7")), QStringLiteral("00001/") + today.toString(Qt::ISODate));
    // Each download has a file of its own and does not write over the one before.
    EXPECT_EQ(logFiles().size(), 2);
    EXPECT_FALSE(vexclient::VEX_CheckConnection() == 0);   // the link was closed
}

// A punch is stored once, as what its terminal is: a download of another kind than the unit's
// fetches nothing, so its punches can't end up as the wrong kind of record.
TEST_F(Model30Test, ADownloadOfAnotherKindThanTheUnitsIsRefusedBeforeAnythingIsFetched)
{
    const QDate today = QDate::currentDate();
    terminal([&](vexsim::Terminal &t) {
        t.loadLog(0, {logRecord(12, 1, QDateTime(today, QTime(8, 0)))});
        t.sysInfo.words[0] = 7;
    });
    struct Case {
        const char *registered;   // name/kind of unit 7, empty when it is not registered
        int kind;                 // the download's kind
        const char *refusal;
    };
    // The text names the kind the unit is registered as, and its name in brackets unless that is
    // empty. An unregistered unit is refused for kind 1 only; for kind 0 it is accepted, as the
    // end of the test shows.
    const Case cases[] = {
        {"식당/1", 0, "7번 단말기(식당)는 식수기록 장비로 등록되어 있습니다. 인증장비관리에서 장비구분을 확인 하십시오. "},
        {"정문/0", 1, "7번 단말기(정문)는 근무기록 장비로 등록되어 있습니다. 인증장비관리에서 장비구분을 확인 하십시오. "},
        {"/2", 0, "7번 단말기는 출입통제 장비로 등록되어 있습니다. 인증장비관리에서 장비구분을 확인 하십시오. "},
        {"", 1, "7번 단말기는 등록되지 않은 장비입니다. 장비설정..에서 식수기록 장비로 등록 하십시오. "},
    };
    CountingProgress progress;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        db().exec(QStringLiteral("delete from TMechine"));
        // Splitting an empty text gives one empty part, so the unit stays unregistered in that
        // case. "/2" gives two parts, an empty name and kind 2, and is registered.
        const QStringList registered = QString::fromUtf8(c.registered).split(QLatin1Char('/'));
        if (registered.size() == 2)
            db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7',?1,?2,'30')"),
                      {registered[0], registered[1].toInt()});
        const LogResult result = DownloadTimeLogs(progress, QStringLiteral("7"), c.kind, today, today, today);
        EXPECT_EQ(result.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(result.stored, 0);
        // No step was reported, so the refusal came from the register alone, before the link was
        // used. One progress object can serve all cases because it stays untouched.
        EXPECT_TRUE(progress.steps.empty()) << "the terminal was asked";
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
    EXPECT_TRUE(logFiles().isEmpty());

    // The unit's own kind is fetched; an unregistered unit counts as attendance.
    db().exec(QStringLiteral("delete from TMechine"));
    EXPECT_EQ(DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today).stored, 1);
    // The second download of the same punch is accepted as well, and the count below stays at 1.
    EXPECT_TRUE(DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today).refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where btype=0")), 1);
}

// The punches are stored under the number the terminal reports at the transfer: a terminal that
// is not the unit asked for, on the link before the transfer or put there during it (a cable
// moved), is refused by the number it reports, and nothing of it is kept.
TEST_F(Model30Test, AnotherTerminalOnTheLinkIsRefusedByTheNumberItReports)
{
    const QDate today = QDate::currentDate();
    terminal([&](vexsim::Terminal &t) { t.loadLog(0, {logRecord(12, 1, QDateTime(today, QTime(8, 0)))}); });
    // Puts the unit number `during` on the line once the transfer has begun.
    struct CableMoved : CountingProgress {
        explicit CableMoved(vexsim::SimulatedPort &sim) : sim(sim) {}
        // The first report, with done 0, comes after the number was checked and before the
        // transfer ends. Changing the number there leaves the second check to find it.
        void transferred(int done, int) override
        {
            if (done == 0)
                sim.with([&](vexsim::Terminal &t) { t.sysInfo.words[0] = during; });
        }
        vexsim::SimulatedPort &sim;
        std::int32_t during = 0;
    };
    struct Case {
        const char *name;
        std::int32_t before, during;
        QString refusal;
    };
    const QString otherUnit = QStringLiteral("연결된 단말기는 2번 단말기입니다. 1번 단말기가 아니므로 인증기록을 가져오지 "
                                             "않았습니다. 연결된 단말기의 장비번호와 기록일자를 확인하고 다시 가져오기 하십시오. ");
    // In the first two cases the number is already wrong before the transfer. In the last one the
    // terminal answers 1 at first, passes that check and reports 2 afterwards, so only the check
    // after the transfer can catch it.
    const Case cases[] = {
        {"another number", 2, 2, otherUnit},
        {"no number", -1, -1,
         QStringLiteral("연결된 단말기에 장비번호가 없습니다. 1번 단말기가 아니므로 인증기록을 가져오지 않았습니다. "
                        "장비설정..에서 장비번호를 설정 하십시오. ")},
        {"moved during the transfer", 1, 2, otherUnit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        terminal([&](vexsim::Terminal &t) { t.sysInfo.words[0] = c.before; });
        CableMoved progress(*sim);
        progress.during = c.during;
        // Earlier cases have left requests behind; without clearing them logRequested would answer
        // for those.
        sim->device().clearRequests();
        const LogResult result = DownloadTimeLogs(progress, QStringLiteral("1"), 0, today, today, today);
        EXPECT_EQ(result.refusal, c.refusal);
        // The flag tells this refusal from others, also for a terminal that has no number at all.
        EXPECT_TRUE(result.otherUnit);
        EXPECT_EQ((std::pair{result.stored, result.fresh}), (std::pair{qint64(0), qint64(0)}));
        // Another terminal on the link before the transfer is refused before it: none of its log is read.
        if (c.before != 1) {
            EXPECT_FALSE(logRequested()) << "the log of another terminal was transferred";
        }
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
    // In the moved case a log was transferred, so its file has to be removed again for the folder
    // to be empty.
    EXPECT_TRUE(logFiles().isEmpty());

    // Asked for the unit it is, the terminal's punches are stored under its number.
    CountingProgress progress;
    // The last case left the terminal reporting 2, so asking for unit 2 now matches.
    const LogResult result = DownloadTimeLogs(progress, QStringLiteral("2"), 0, today, today, today);
    EXPECT_EQ((std::tuple{result.stored, result.fresh, result.otherUnit}), (std::tuple{qint64(1), qint64(1), false}));
    // Key 1 is stored as 16, and the unit column holds the number 2.
    EXPECT_EQ(historyRows(), QStringList{QStringLiteral("12|%1|08:00:00|16|0|2|0").arg(today.toString(Qt::ISODate))});
}

// A terminal that does not tell its number, before the transfer (silent) or after it (refusing the
// request), is not taken for the unit asked for: nothing of its log is stored under that unit, and
// the download ends with its failure (before the transfer: without reading the log).
TEST_F(Model30Test, ATerminalThatDoesNotTellItsNumberIsRefused)
{
    const QDate today = QDate::currentDate();
    // Makes the terminal refuse the unit-number request once the transfer has begun.
    struct StopsTelling : CountingProgress {
        explicit StopsTelling(vexsim::SimulatedPort &sim) : sim(sim) {}
        // Refusing starts with the first report, so the check before the transfer is still
        // answered and only the one after it fails.
        void transferred(int done, int) override
        {
            if (done == 0)
                sim.with([](vexsim::Terminal &t) { t.behaviour.refuseOn = vexcom::CmdGetSysInfo; });
        }
        vexsim::SimulatedPort &sim;
    };
    for (const bool beforeTransfer : {true, false}) {
        SCOPED_TRACE(beforeTransfer ? "silent before the transfer" : "refusing after the transfer");
        terminal([&](vexsim::Terminal &t) {
            // Begins with a fresh terminal each time, so no behaviour set in one round reaches the
            // next.
            t = vexsim::Terminal();
            t.sysInfo.words[0] = 1;
            t.loadLog(0, {logRecord(12, 1, QDateTime(today, QTime(8, 0)))});
            t.behaviour.silentOn = beforeTransfer ? std::uint32_t(vexcom::CmdGetSysInfo) : 0u;
        });
        sim->device().clearRequests();
        StopsTelling progress(*sim);
        const LogResult result = DownloadTimeLogs(progress, QStringLiteral("1"), 0, today, today, today);
        // A number that was not told gives the general failure text, not the text about another
        // unit, since it is unknown which terminal is there.
        EXPECT_EQ(result.refusal, LogDownloadFailedText);
        EXPECT_EQ(result.stored, 0);
        // Silence stops the download before the log is asked for. In the other round the log is
        // read and then dropped.
        EXPECT_EQ(logRequested(), !beforeTransfer);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
    EXPECT_TRUE(logFiles().isEmpty());
}

// A full disk under LogFile keeps the log from arriving: the result names that disk, not the
// terminal, and nothing is stored or remembered.
TEST_F(Model30Test, ALogDownloadOntoAFullDiskNamesTheDisk)
{
    const QDate today = QDate::currentDate();
    terminal([&](vexsim::Terminal &t) {
        t.loadLog(0, {logRecord(11, 1, QDateTime(today, QTime(9, 0)))});
        t.sysInfo.words[0] = 7;
    });
    const QString folder = platform::settings::programPath(QStringLiteral("LogFile"));
    // The folder must exist before the small disk can be mounted on it.
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::testing::SmallDisk disk(folder, 16 << 10);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    // Filled before the download starts, so the log file has no room from its first bytes on.
    disk.fill();
    CountingProgress progress;
    const LogResult result = DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today);
    disk.unmount();
    EXPECT_EQ(result.refusal, LogDownloadDiskFullText.arg(folder));
    EXPECT_EQ(result.stored, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    // Without a remembered date the next download starts where this one would have, and no punch
    // is left out.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
}

TEST_F(Model30Test, DownloadsThatFetchNothingLeaveNoTraces)
{
    const QDate today = QDate::currentDate();
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = 7; });
    CountingProgress progress;
    // An empty terminal: nothing to say but that nothing came.
    LogResult result = DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today);
    // An empty log is no failure: nothing stored and no refusal text. Still no date is remembered,
    // as the count of TInitLog at the end shows.
    EXPECT_EQ((std::pair{result.stored, result.refusal}), (std::pair{qint64(0), QString()}));
    // A terminal whose log answer is malformed: a failure, not an empty log.
    terminal([&](vexsim::Terminal &t) {
        t.loadLog(0, {logRecord(12, 1, QDateTime(today, QTime(8, 0)))});
        // A negative number in the range answer can't describe a log, so it has to end as a
        // failure and not as zero records.
        t.behaviour.rangeAnswer = std::make_pair(-5, 3);
    });
    result = DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today);
    EXPECT_EQ((std::pair{result.stored, result.refusal}), (std::pair{qint64(0), LogDownloadFailedText}));
    // No terminal at all.
    sim.reset();
    result = DownloadTimeLogs(progress, QStringLiteral("7"), 0, today, today, today);
    EXPECT_EQ(result.stored, 0);
    // Only the beginning is compared, because the reason, which depends on the ports tried,
    // follows it.
    EXPECT_TRUE(result.refusal.startsWith(NoTerminalText)) << result.refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
    EXPECT_TRUE(logFiles().isEmpty());
}

// Every download fetches the two days before its start again. An employee allowed two meals a
// period must not get the second one from a punch fetched twice, only from a second punch.
TEST_F(Model30Test, AMealIsCountedOnceHoweverOftenItsPunchIsDownloaded)
{
    const QDate today = QDate::currentDate();
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('7','식당',1,'30')"));
    addBreakfastEater(2);
    terminal([&](vexsim::Terminal &t) {
        // With today as the start the range reaches back two days, so yesterday's punch is fetched
        // by both downloads.
        t.loadLog(0, {logRecord(1002, 0, QDateTime(today.addDays(-1), QTime(7, 0))),
                      logRecord(1002, 0, QDateTime(today, QTime(7, 0))),
                      logRecord(1002, 0, QDateTime(today, QTime(7, 30)))});   // the second meal of the day
        t.sysInfo.words[0] = 7;
    });
    struct : desk::ProgressSink {
        void setTotal(int) override {}
        void setDone(int) override {}
    } sink;
    CountingProgress progress;
    // The meals are worked out after each download, so the second round runs over punches that
    // have already been counted.
    for (int download = 0; download < 2; ++download) {
        SCOPED_TRACE(download);
        EXPECT_EQ(DownloadTimeLogs(progress, QStringLiteral("7"), 1, today, today, today).stored, 3);
        modFodData::ApplyMealHistory(sink, 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 3);
        // Yesterday has one punch and must stay at 1 in the second round. Two meals are allowed,
        // so counting the repeated punch would make it 2. Today has two different punches and
        // rightly shows 2.
        EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(attdate||'/'||iscount, ' ') from "
                                             "(select attdate, iscount from TFAttend order by attdate)")).toString(),
                  today.addDays(-1).toString(Qt::ISODate) + QStringLiteral("/1 ") + today.toString(Qt::ISODate) +
                      QStringLiteral("/2"));
    }
}

TEST_F(Model30Test, LastDownloadDateDefaultsToTheFirstOfThePreviousMonth)
{
    // Without a saved date the answer is the first day of the month before the given day: 15 March
    // gives 1 February, and 31 January goes back into December of the year before.
    EXPECT_EQ(GetLastLogDate(QStringLiteral("3"), QDate(2006, 3, 15)), QDate(2006, 2, 1));
    EXPECT_EQ(GetLastLogDate(QStringLiteral("3"), QDate(2006, 1, 31)), QDate(2005, 12, 1));
    SaveLastLogDate(QStringLiteral("3"), QDate(2006, 3, 10));
    SaveLastLogDate(QStringLiteral("3"), QDate(2006, 3, 12));
    EXPECT_EQ(GetLastLogDate(QStringLiteral("3"), QDate(2006, 3, 15)), QDate(2006, 3, 12));
    // The second save replaced the date of the unit and added no second row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TInitLog")), 1);
}

TEST_F(Model30Test, UnitNumberOnTheLink)
{
    ASSERT_TRUE(OpenTerminal());
    EXPECT_EQ(GetUnitId(), QStringLiteral("1"));
    // The number is written to the terminal and read back from it on the same link.
    EXPECT_TRUE(SetUnitId(7));
    EXPECT_EQ(GetUnitId(), QStringLiteral("7"));
    terminal([](vexsim::Terminal &t) { t.sysInfo.words[0] = -1; });
    // A terminal without a number reports -1, which comes out as an empty text and not as "-1".
    EXPECT_EQ(GetUnitId(), QString());
    CloseTerminal();

    sim.reset();
    QString why;
    EXPECT_FALSE(OpenTerminal(&why));
    // Why, in the program's words, naming the port tried first (COM3, where the terminal was):
    // no port is there.
    EXPECT_EQ(why, NoTerminalText + QStringLiteral("\n포트 /dev/ttyS2 이(가) 없고, 다른 포트(COM4 ~ COM64)도 없습니다. "
                                                   "단말기가 연결된 포트를 확인 하십시오."));
}

// A person as the outside-database import saves one, reduced to what these tests read back.
int saveForTest(const QString &number, const QString &password, int level, const QString &registered)
{
    // Level 0 goes to Temp as a waiting person, other levels to the administrators. The first ten
    // characters of the registration moment are its date.
    if (level == 0)
        modMain::DbConn().exec(QStringLiteral("insert into Temp(compcode,empid,name,insdate,isview,empcd) "
                                              "values('00001',?1,'',?2,2,?3)"),
                               {number, registered.left(10), password});
    else
        modTransper_Att::InsertAdministrator(QStringLiteral("00001"), number, QString(),
                                             level == 1 ? QStringLiteral("E05001") : QStringLiteral("E05002"),
                                             password, registered);
    // The download takes 1 as stored and 0 as failed, as the refusal of person 102 further down
    // shows.
    return 1;
}

TEST_F(Model30Test, UserDownloadEndsInEmployeesAdministratorsAndTemplates)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(10, 0));
    FingerprintBlock block {};
    // A block holds two templates of 400 bytes. The pattern repeats every 251 bytes, so the halves
    // differ: byte 0 is 0 while byte 400 is 400 - 251 = 149. Halves that were swapped or stored
    // twice would show.
    for (int i = 0; i < 800; ++i)
        block.data[i] = std::uint8_t(i % 251);
    terminal([&](vexsim::Terminal &t) {
        auto person = [&](std::int32_t id, int level, const char *pin, bool finger) {
            vexsim::Person p;
            p.record.userId = id;
            p.record.level = std::int16_t(level);
            p.record.registered = vexsim::packMoment(2026, 3, 1, 9, 0, 0);
            // At most eight bytes are copied, without a closing zero, so the administrator's
            // password fills the whole field.
            std::memcpy(p.record.password, pin, std::min<std::size_t>(8, std::strlen(pin)));
            if (finger)
                p.finger = block;
            return p;
        };
        t.sysInfo.words[0] = 7;
        // One person with password and fingerprint, one with the fingerprint alone, one with the
        // password alone, to get each mode below.
        t.users = {person(101, 0, "1234", true), person(102, 0, "", true), person(103, 0, "5678", false)};
        t.masters = {person(900, 2, "12345678", true)};
    });
    ASSERT_TRUE(OpenTerminal());
    CountingProgress progress;
    // Mode 0 fetches the users and mode 1 the administrators, both over the link opened above.
    EXPECT_EQ(DownloadUsers(progress, 0, QStringLiteral("7"), saveForTest, now).stored, 3);
    EXPECT_EQ(DownloadUsers(progress, 1, QStringLiteral("7"), saveForTest, now).stored, 1);
    CloseTerminal();

    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where isview=2 and insdate='2026-03-01'")), 3);
    const auto modes = db().rows(QStringLiteral("select empid,plusF1,finger from Temp order by empid"));
    ASSERT_EQ(modes.size(), 3u);
    // The two columns are read as one text. plusF1 is 3 for password and fingerprint, 1 for
    // fingerprint only and 2 for password only; finger is the number of templates, 2 or 0.
    EXPECT_EQ(modes[0].text(QStringLiteral("plusF1")) + modes[0].text(QStringLiteral("finger")), QStringLiteral("32"));
    EXPECT_EQ(modes[1].text(QStringLiteral("plusF1")) + modes[1].text(QStringLiteral("finger")), QStringLiteral("12"));
    EXPECT_EQ(modes[2].text(QStringLiteral("plusF1")) + modes[2].text(QStringLiteral("finger")), QStringLiteral("20"));
    EXPECT_EQ(db().scalar(QStringLiteral("select admin||'/'||plusF1||'/'||finger from TMaster where empid='900'")).toString(),
              QStringLiteral("E05002/3/2"));

    const auto templates = db().rows(QStringLiteral("select empid,fingerID,devices,nmaster from TFingers order by ID"));
    // Three people have a fingerprint, 101, 102 and 900, with two templates each. Person 103 has
    // none and gets no row.
    ASSERT_EQ(templates.size(), 6u);
    const QByteArray first = templates[0].value(QStringLiteral("fingerID")).toByteArray();
    const QByteArray second = templates[1].value(QStringLiteral("fingerID")).toByteArray();
    EXPECT_EQ(first, QByteArray(reinterpret_cast<const char *>(block.data), 400));
    EXPECT_EQ(second, QByteArray(reinterpret_cast<const char *>(block.data) + 400, 400));
    // The text is made of person 900, device family 30 and nmaster 2, the level of this
    // administrator.
    EXPECT_EQ(templates[5].text(QStringLiteral("empid")) + templates[5].text(QStringLiteral("devices"))
                  + templates[5].text(QStringLiteral("nmaster")),
              QStringLiteral("900302"));
    // The date is the day of now as passed in, not the day of the clock.
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_7")), QStringLiteral("2026-03-12"));
    EXPECT_TRUE(logFiles().isEmpty());
}

// A person who could not be stored is reported, gets no templates, and keeps the unit's date where
// it was, so the next download fetches him again.
TEST_F(Model30Test, APartialUserDownloadKeepsTheDate)
{
    const QDateTime now(QDate(2026, 3, 12), QTime(10, 0));
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = 7;
        for (std::int32_t id : {101, 102, 103}) {
            vexsim::Person p;
            p.record.userId = id;
            p.record.registered = vexsim::packMoment(2026, 3, 1, 9, 0, 0);
            t.users.push_back(p);
        }
    });
    QStringList refused;
    const auto refuse102 = [&](const QString &number, const QString &password, int level, const QString &registered) {
        if (number == QLatin1String("102")) {
            refused << number;
            return 0;
        }
        return saveForTest(number, password, level, registered);
    };
    ASSERT_TRUE(OpenTerminal());
    CountingProgress progress;
    const auto partial = DownloadUsers(progress, 0, QStringLiteral("7"), refuse102, now);
    // The list did arrive, so downloaded is true although one person failed, and the person after
    // him was still stored.
    EXPECT_EQ((std::tuple{partial.downloaded, partial.count, partial.stored, partial.failed}),
              (std::tuple{true, qint64(3), qint64(2), qint64(1)}));
    EXPECT_EQ(refused, QStringList {QStringLiteral("102")});
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_7")), QString());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='102'")), 0);

    // People 101 and 103 are fetched again because the date did not move. They are answered with 1
    // without a second insert, so only 102 is added.
    const auto saveMissing = [&](const QString &number, const QString &password, int level, const QString &registered) {
        if (db().scalar(QStringLiteral("select count(*) from Temp where empid=?1"), {number}).toInt() > 0)
            return 1;
        return saveForTest(number, password, level, registered);
    };
    const auto whole = DownloadUsers(progress, 0, QStringLiteral("7"), saveMissing, now);
    CloseTerminal();
    EXPECT_EQ(whole.failed, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='102'")), 1);
    // Nobody failed this time, so the date moves.
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_7")), QStringLiteral("2026-03-12"));
}

// A thousand and more new people of a terminal are saved in batches, not one commit each, each with
// his templates or not at all; after a failure under one person those of the batches before him
// stay, whole, and the unit's date stays for the next download.
TEST_F(Model30Test, ManyUsersAreSavedInBatchesAndAFailureKeepsEarlierBatches)
{
    constexpr int kUsers = 1100, kFailing = 1050;
    const QDateTime now(QDate(2026, 3, 12), QTime(10, 0));
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = 7;
        for (int i = 0; i < kUsers; ++i) {
            vexsim::Person p;
            p.record.userId = 10000 + i;
            p.record.registered = vexsim::packMoment(2026, 3, 1, 9, 0, 0);
            p.finger = FingerprintBlock {};
            p.finger->data[0] = 1;
            t.users.push_back(p);
        }
    });
    const auto save = [](const QString &number, const QString &password, int level, const QString &registered) {
        modTransper_Att::SaveTerminalPerson(number, password, level, registered);
        return 1;
    };
    // The people kept, as "<first>..<last>" when they are one unbroken run of numbers from 10000.
    const auto kept = [&] {
        // With n people kept, an unbroken run covers 10000 to 10000 + n - 1. If all n lie in it
        // there is no gap; otherwise -1 is returned, which equals no expected count.
        const qint64 n = count(QStringLiteral("select count(*) from Temp"));
        const qint64 run = count(QStringLiteral("select count(*) from Temp where cast(empid as integer) between 10000 and ?1"),
                              {10000 + n - 1});
        EXPECT_EQ(count(QStringLiteral("select count(*) from TFingers")), 2 * n) << "a person without his templates";
        return run == n ? n : qint64(-1);
    };
    // The probe is given the handle of the connection through which the people are saved, and it
    // must be there before the download begins.
    termtest::CommitProbe probe(modMain::DbConn().handle());
    ASSERT_TRUE(OpenTerminal());
    CountingProgress progress;
    EXPECT_EQ(DownloadUsers(progress, 0, QStringLiteral("7"), save, now).stored, kUsers);
    // At most ten commits for 1100 people: one commit each would make at least 1100.
    EXPECT_LE(probe.takeCommits(), 10) << "one commit per person";
    EXPECT_EQ(progress.bar, std::make_pair(kUsers, kUsers));
    EXPECT_EQ(kept(), qint64(kUsers));

    // The failure under the person at kFailing, after his row went in and before his templates: a
    // general one ends the download after his savepoint went back; a lost disk makes the engine
    // take the whole open batch back.
    const std::pair<int, bool> cases[] = {{SQLITE_ERROR, true}, {SQLITE_IOERR, false}};
    for (const auto &[code, keepsOpenBatch] : cases) {
        SCOPED_TRACE(code);
        db().exec(QStringLiteral("delete from Temp"));
        db().exec(QStringLiteral("delete from TFingers"));
        // The successful download above has stored a date, which must be gone for the empty value
        // checked below to mean anything.
        platform::settings::UserStore().remove(QStringLiteral("UserInfo_7"));
        // The trigger of the round before has the same name and another error code, so it goes
        // first.
        modMain::DbConn().exec(QStringLiteral("drop trigger if exists failing"));
        modMain::DbConn().exec(QStringLiteral("create temp trigger failing before insert on TFingers when new.empid='%1' "
                                 "begin select fail_with(%2); end")
                      .arg(10000 + kFailing)
                      .arg(code));
        EXPECT_THROW(DownloadUsers(progress, 0, QStringLiteral("7"), save, now), platform::db::DbError);
        const qint64 stayed = kept();
        // After the general error the people at positions 0 to 1049 stay, which is 1050, and the
        // failing one loses the row already inserted. After the disk error the open batch is lost
        // too, so fewer stay, but not none.
        if (keepsOpenBatch)
            EXPECT_EQ(stayed, kFailing);
        else
            EXPECT_TRUE(stayed > 0 && stayed < kFailing) << stayed;
        EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_7")), QString());
        EXPECT_TRUE(logFiles().isEmpty());
    }
    CloseTerminal();
}

// The shared download against a scripted terminal whose every list holds three people: how each
// way of ending counts them, leaves no file, and moves the unit's date only after a whole users'
// list.
TEST_F(Model30Test, SharedUserDownloadMovesTheDateOnlyAfterAWholeUserList)
{
    using userDownload30::Stored;
    struct Case {
        const char *what;
        // 0 is users, 1 administrators, 2 both.
        int mode;
        int usersResult, mastersResult;   // the terminal's answers to the two fetches
        Stored secondPerson;              // how storing the second person of each list ends
        bool downloaded, linkLost;
        qint64 stored, failed;
        bool dateMoves;
    };
    // A fetch answers 0 for delivered, 1 for refused and 2 for a lost link. A refused users' list
    // does not stop the administrators, but the date stays. When the link is lost at the second
    // person only the first counts, 1 stored and 0 failed, because the import ends there; a person
    // who merely failed leaves 2 stored and 1 failed.
    const Case cases[] = {
        {"everyone stored", 0, 0, 0, Stored::Yes, true, false, 3, 0, true},
        {"one refused", 0, 0, 0, Stored::Failed, true, false, 2, 1, false},
        {"link lost in the import", 0, 0, 0, Stored::LinkLost, true, true, 1, 0, false},
        {"link lost in the fetch", 2, 2, 0, Stored::Yes, false, true, 0, 0, false},
        {"users refused, administrators delivered", 2, 1, 0, Stored::Yes, true, false, 3, 0, false},
        {"administrators only", 1, 0, 0, Stored::Yes, true, false, 3, 0, false},
        {"users and administrators", 2, 0, 0, Stored::Yes, true, false, 6, 0, true},
    };
    const QDateTime now(QDate(2026, 3, 12), QTime(10, 0));
    for (const Case &c : cases) {
        platform::settings::UserStore().remove(QStringLiteral("UserInfo_9"));
        // The list is written and counted even when the fetch then answers with a failure, so the
        // download has to go by the answer and not by the file.
        const auto writeList = [&](const QString &path, std::int32_t &count) {
            std::vector<TerminalUserRecord> records(3);
            for (std::size_t i = 0; i < records.size(); ++i) {
                records[i] = TerminalUserRecord {};
                records[i].userId = std::int32_t(i + 1);
            }
            // The file object is closed when it goes out of scope at the end of the function, so
            // the records are on disk before the download reads them.
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(records.data()), qint64(records.size() * sizeof(TerminalUserRecord)));
            count = 3;
        };
        userDownload30::Access access;
        access.usersInPeriod = [&](const QDateTime &, const QDateTime &, const QString &path, std::int32_t &count) {
            writeList(path, count);
            return c.usersResult;
        };
        access.allMasters = [&](const QString &path, std::int32_t &count) {
            writeList(path, count);
            return c.mastersResult;
        };
        // Person 2 ends as the case says; 1 and 3 are always stored.
        access.storePerson = [&](const TerminalUserRecord &r) { return r.userId == 2 ? c.secondPerson : Stored::Yes; };
        CountingProgress progress;
        const auto outcome = userDownload30::DownloadUsers(progress, c.mode, QStringLiteral("9"), access, now);
        EXPECT_EQ((std::tuple{outcome.downloaded, outcome.linkLost, outcome.stored, outcome.failed}),
                  (std::tuple{c.downloaded, c.linkLost, c.stored, c.failed}))
            << c.what;
        // The bar stands at the people who were dealt with, so it stops early when the link is
        // lost.
        EXPECT_EQ(progress.bar.first, c.stored + c.failed) << c.what;
        EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_9")),
                  c.dateMoves ? QStringLiteral("2026-03-12") : QString())
            << c.what;
        EXPECT_TRUE(logFiles().isEmpty()) << c.what;
    }

    // A users' list of nobody is delivered and read, but the date stays for the next read.
    platform::settings::UserStore().setValue(QStringLiteral("UserInfo_9"), QStringLiteral("2026-03-01"));
    // allMasters stays unset, since mode 0 asks for the users only.
    userDownload30::Access empty;
    empty.usersInPeriod = [](const QDateTime &, const QDateTime &, const QString &, std::int32_t &count) {
        count = 0;
        return 0;
    };
    empty.storePerson = [](const TerminalUserRecord &) { return Stored::Yes; };
    CountingProgress progress;
    const auto nobody = userDownload30::DownloadUsers(progress, 0, QStringLiteral("9"), empty, now);
    EXPECT_TRUE(nobody.downloaded);
    EXPECT_EQ(nobody.count, 0);
    // The start of the period is the stored date, handed back so that the caller can name it when
    // nobody was found.
    EXPECT_EQ(nobody.usersSince, QDate(2026, 3, 1));
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_9")), QStringLiteral("2026-03-01"));
}

TEST_F(Model30Test, FingerprintsReplaceTheStoredTemplatesOfThePerson)
{
    db().exec(QStringLiteral("insert into Temp(compcode,empid,name,isview) values('00001','101','',2)"));
    // One old template belongs to family 30 and one to family 50; only the first may be replaced.
    db().exec(QStringLiteral("insert into TFingers(empid,fingerID,devices,nmaster) values('101',x'00','30',0),"
                             "('101',x'01','50',0)"));
    FingerprintBlock block {};
    // Marks the first byte of each half, so the two templates can be told apart below.
    block.data[0] = 0x11;
    block.data[400] = 0x22;
    terminal([&](vexsim::Terminal &t) {
        vexsim::Person p;
        p.record.userId = 101;
        p.finger = block;
        t.users = {p};
    });
    ASSERT_TRUE(OpenTerminal());
    EXPECT_EQ(StoreFingerprint(0, 101, QString()), 1);
    // Person 102 is not on the terminal. That still answers 1, because having no fingerprint is no
    // failure.
    EXPECT_EQ(StoreFingerprint(0, 102, QStringLiteral("12")), 1);   // no fingerprint, no row
    CloseTerminal();
    const auto rows = db().rows(QStringLiteral("select devices,hex(substr(fingerID,1,1)) as b from TFingers order by ID"));
    ASSERT_EQ(rows.size(), 3u);
    // The first half stands where the old template of family 30 was, ahead of the row of family
    // 50, and the second half comes after both.
    EXPECT_EQ(rows[0].text(QStringLiteral("devices")) + rows[0].text(QStringLiteral("b")), QStringLiteral("3011"));
    EXPECT_EQ(rows[1].text(QStringLiteral("devices")) + rows[1].text(QStringLiteral("b")), QStringLiteral("5001"));
    EXPECT_EQ(rows[2].text(QStringLiteral("devices")) + rows[2].text(QStringLiteral("b")), QStringLiteral("3022"));
}

} // namespace
