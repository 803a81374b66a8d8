// The download window base under each family's options, with a download of its own.
#include "desk/attendcalc/modAtdCals.h"
#include "desk/queue/historyqueue.h"
#include "desk/queue/processors.h"
#include "desk/meals/modFodData.h"
#include "desk/terminals/ui/frmLFileDataDown.h"
#include "platform/testing/sharing.h"
#include "terminalsFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <optional>

namespace {

// Replaces only the fetching step of the download window with a function the test supplies, so
// that the questions, date check, button states, processing and messages around it are the base's
// own. A click on cmdSave leads to download(), which hands the window to body: the number returned
// counts as fetched, and an exception is a fetch that failed. After a successful fetch the
// processor set in desk runs, if chkDirect is ticked, and reports through its ProgressSink.
// Processors are shared by the process, so a test sets its own before the click and TearDown
// removes it. Some tests skip the window and check the message text or the count of waiting rows
// directly.
class FakeDownload : public frmLFileDataDown {
public:
    using frmLFileDataDown::frmLFileDataDown;
    // The default fetches nothing. An empty std::function would throw when called, so a test that
    // does not care about fetching can leave this as it is.
    std::function<qint64(FakeDownload &)> body = [](FakeDownload &) { return qint64(0); };
    // Tells how often the base got as far as fetching; 0 after a click means it stopped before
    // that.
    int calls = 0;

protected:
    qint64 download() override
    {
        // Counted before body runs, so a body that throws is counted too.
        ++calls;
        return body(*this);
    }
};

class DownloadWindowTest : public desktest::DeskFixture<> {
protected:
    void TearDown() override
    {
        // Processors set by the tests may capture local variables by reference, which are gone
        // once the test body ends, so none may stay registered.
        desk::SetAttendanceProcessor(nullptr);
        desk::SetMealProcessor(nullptr);
        DeskFixture::TearDown();
    }
    static QString label(QWidget *w, const char *name) { return child<QLabel>(w, name)->text(); }
};

TEST_F(DownloadWindowTest, EachFamilyDiffersOnlyWhereItsOptionsSay)
{
    struct Case {
        const char *family;
        frmLFileDataDown::Options options;
        const char *caption;       // opened from the meal-log screen
        const char *firstStep;
        bool dates;
    };
    // Family 70 is the one that differs in more than the first step: its caption does not mention
    // meals even in mode 1, and it shows no dates.
    const Case cases[] = {
        {"30", frmLFileDataDown::Options::model30(), "식수 인증기록 내려받기", "≫ 자료 전송 준비 중...", true},
        {"50", frmLFileDataDown::Options::family50(), "식수 인증기록 내려받기", "자료 진행상태..", true},
        {"70", frmLFileDataDown::Options::family70(), "인증기록 내려받기", "자료 진행상태..", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        modMain::PopupArg = QStringLiteral("1");
        FakeDownload w(c.options);
        EXPECT_EQ(w.mode(), 1);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(label(&w, "lblName"), QString::fromUtf8(c.firstStep));
        // isHidden is asked because the window is not shown yet: isVisible would be false for
        // every child, whereas isHidden tells which were hidden on purpose.
        EXPECT_EQ(child<QDateEdit>(&w, "dtInsDate")->isHidden(), !c.dates);
        EXPECT_EQ(child<QCheckBox>(&w, "chkDate")->isHidden(), !c.dates);
        EXPECT_TRUE(child<QCheckBox>(&w, "chkDirect")->isChecked());
        w.show();
        platform::testing::grabToPng(&w, QStringLiteral("frmLFileDataDown_family") + QString::fromLatin1(c.family));

        // An end before the start stops the windows with dates; the other one has none to check.
        child<QDateEdit>(&w, "dtInsDate")->setDate(QDate(2026, 3, 10));
        // The end, 9 March, lies a day before the start. It is set for family 70 as well, whose
        // fields are hidden, to show that it is not checked there.
        child<QDateEdit>(&w, "dtEndDate")->setDate(QDate(2026, 3, 9));
        // Keeps processing out of this test, so that only the fetching step has to be counted.
        child<QCheckBox>(&w, "chkDirect")->setChecked(false);
        prompts().clear();
        prompts().answer(true);
        click(&w, "cmdSave");
        // With dates the click ends before download() is reached, hence 0 calls. Without them the
        // same click fetches once.
        EXPECT_EQ(w.calls, c.dates ? 0 : 1);
        // Only the first two prompts are compared below, in their order; the end message that
        // follows them is not part of this check.
        if (!c.dates) {
            // No menu is set: said before the question, and the download goes on.
            EXPECT_EQ(prompts().texts().mid(0, 2),
                      (QStringList{NoMenuText, QStringLiteral("모든 단말기가 정상적으로 작동하는지 확인 하십시오. \n\n"
                                                              "모든 단말기의 인증기록을 전송 하시겠습니까? ")}));
            // Without processing, the server windows still end on step 4.
            EXPECT_EQ(label(&w, "lblName"), QStringLiteral("≫ 단말기 인증기록 전송완료..."));
        }
    }
}

TEST_F(DownloadWindowTest, ButtonsStayOffWhileADownloadRunsAndComeBackAfterAFailure)
{
    FakeDownload w(frmLFileDataDown::Options::family70());
    w.show();
    // The two flags are taken inside body, while the download runs, and checked after the click,
    // because body ends by throwing.
    bool offMeanwhile = false;
    bool stayedOpen = false;
    w.body = [&](FakeDownload &self) -> qint64 {
        offMeanwhile = !child<QPushButton>(&self, "cmdSave")->isEnabled()
            && !child<QPushButton>(&self, "emdExt")->isEnabled();
        // Closing is attempted in the middle of the download. A window that accepted it would be
        // hidden, so isVisible still being true shows that the close was refused.
        self.close();
        stayedOpen = self.isVisible();
        // Result code 1 is the one whose text is looked for in the prompt below.
        throw platform::db::DbError(1, 1, QStringLiteral("no such table: T_Log"));
    };
    // Fails the test when it is called at all: after a failed fetch no processing may start.
    desk::SetAttendanceProcessor([](desk::ProgressSink &, int) { ADD_FAILURE() << "processed after a failure"; });
    prompts().answer(true);
    click(&w, "cmdSave");
    EXPECT_TRUE(offMeanwhile);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(prompts().lastText().contains(platform::db::resultText(1))) << prompts().lastText().toStdString();
    EXPECT_TRUE(child<QPushButton>(&w, "cmdSave")->isEnabled());
    EXPECT_EQ(w.recordCount(), 0);
}

// A download that a failure stops says, after the failure's words, what it stored of the records it
// fetched and what its processing processed, and that the rest waits for the next download or the
// next processing: stopped while storing (after two of its commits), while processing (the real
// processing, stopped by a row it cannot write after its first batch of a thousand, and a stop of
// the connection), and before it stored anything (the failure's words alone). A run stopped
// because its file was replaced says only that its work went with that file.
TEST_F(DownloadWindowTest, AStoppedDownloadSaysWhatIsStoredAndWhatWaits)
{
    const auto punches = [this](int n) {
        // The n rows are stored by one commit, so when the file is held either all of them or none
        // arrive.
        platform::db::Transaction tx(modMain::DbConn());
        // Spreads the rows over 50 employees, one second apart, so no two rows of a call are
        // alike. With n = 2000 the last one, i = 1999, is employee 1049 at 08:33:19.
        for (int i = 0; i < n; ++i)
            modMain::DbConn().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) "
                                                  "values(?1,'2026-03-10',?2,16,0,'1')"),
                                   {QString::number(1000 + i % 50), QTime(8, 0).addSecs(i).toString(QStringLiteral("hh:mm:ss"))});
        tx.commit();
    };
    const platform::db::DbError lost(SQLITE_IOERR, SQLITE_IOERR, QStringLiteral("disk I/O error"));
    // Another PC or program that holds the file past the connection's wait, from the moment asked.
    modMain::ConnTimeout = QStringLiteral("1");
    // Opened again so that the connection works with the timeout of 1 just set, which keeps the
    // case with the held file short.
    ASSERT_TRUE(modMain::OpenDatabase());
    // Lives outside the download body because the file has to stay held while the exception
    // travels to the window and the message is built. The loop releases it after the click.
    std::optional<platform::testing::HoldingPc> holder;
    const auto heldPastTheWait = [&] {
        holder.emplace(modMain::DbPath);
        holder->take();
        ASSERT_TRUE(holder->held()) << holder->failure().toStdString();
    };
    struct Case {
        const char *name;
        std::function<qint64(FakeDownload &)> download;
        desk::HistoryProcessor processor;
        QString told;
    };
    const Case cases[] = {
        {"stopped while storing",
         [&](FakeDownload &w) -> qint64 {
             punches(2000);
             // The window is told the running total, not the increment: 1000 and then 2000 give
             // the 2,000 of the message, not 3,000.
             w.stored(1000);
             w.stored(2000);
             throw lost;
         },
         [](desk::ProgressSink &, int) { ADD_FAILURE() << "processed after a failure"; },
         modError::NetworkErrorText + QStringLiteral("\r\n\r\n단말기에서 가져온 로그기록 중 2,000건을 저장하였습니다. "
                                                     "나머지 기록은 다음 내려받기 때 저장됩니다. \n저장한 근무 인증기록은 "
                                                     "다음 처리 때 처리됩니다. ")},
        {"stopped while storing, the file held past the wait by another PC",
         [&](FakeDownload &w) -> qint64 {
             punches(2000);
             w.stored(1000);
             w.stored(2000);
             heldPastTheWait();
             // This write finds the file held, waits out the timeout and throws, so the return
             // after it is not reached. The 2,000 rows reported before are what the message tells
             // as stored.
             punches(1000);
             return 3000;
         },
         [](desk::ProgressSink &, int) { ADD_FAILURE() << "processed after a failure"; },
         platform::db::heldText() + QStringLiteral("\r\n\r\n단말기에서 가져온 로그기록 중 2,000건을 저장하였습니다. "
                                                   "나머지 기록은 다음 내려받기 때 저장됩니다. \n저장한 근무 인증기록은 "
                                                   "다음 처리 때 처리됩니다. ")},
        {"stopped while processing, by a row it cannot write",
         [&](FakeDownload &) -> qint64 {
             punches(1500);
             // The row numbered min(num) + 1200 is the 1,201st, so 1,200 rows precede it: a full
             // batch of 1,000 and 200 of the next. The message expects all 1,200 as processed, so
             // the 200 must be kept when the refused row stops the run. The abort raised by the
             // trigger reaches the program as SQLITE_CONSTRAINT.
             modMain::DbConn().exec(QStringLiteral(
                 "create temp trigger refuse before update on TEHistory when old.num = (select min(num) + 1200 "
                 "from TEHistory) begin select raise(abort, 'refused'); end"));
             return 1500;
         },
         [](desk::ProgressSink &p, int type) { modAtdCals::ApplyHistory(p, type); },
         modError::DescribeError(platform::db::resultText(SQLITE_CONSTRAINT), SQLITE_CONSTRAINT).text +
             QStringLiteral("\r\n\r\n단말기에서 로그기록[1,500]을 정상적으로 가져오기 하였습니다. \n근무 인증기록 "
                            "1,200건을 처리하였습니다. 나머지 근무 인증기록은 다음 처리 때 처리됩니다. ")},
        {"stopped while processing, the connection lost",
         [&](FakeDownload &) -> qint64 { return 3000; },
         [&](desk::ProgressSink &p, int) {
             p.setTotal(3000);
             // Done and taken differ on purpose: the message must give the 1,000 taken as
             // processed, not the 1,500 done, which only says how far the run had looked.
             p.setDone(1500);
             p.setTaken(1000);
             throw lost;
         },
         modError::NetworkErrorText + QStringLiteral("\r\n\r\n단말기에서 로그기록[3,000]을 정상적으로 가져오기 "
                                                     "하였습니다. \n근무 인증기록 1,000건을 처리하였습니다. 나머지 근무 "
                                                     "인증기록은 다음 처리 때 처리됩니다. ")},
        {"stopped before anything was stored",
         [&](FakeDownload &) -> qint64 { throw lost; },
         [](desk::ProgressSink &, int) { ADD_FAILURE() << "processed after a failure"; }, modError::NetworkErrorText},
        {"stopped with its file replaced",
         [&](FakeDownload &) -> qint64 { return 10; },
         [](desk::ProgressSink &p, int) {
             // Although 10 records were fetched and a count of taken rows was reported, the
             // expected text is the error alone, without the paragraph on stored and waiting
             // records.
             p.setTaken(0);
             throw platform::db::RunStopped(platform::db::restoredRunText());
         },
         modError::DescribeError(platform::db::restoredRunText(), SQLITE_ABORT).text},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty table, so that neither the processing nor the trigger's
        // min(num) sees rows of the case before.
        modMain::DbConn().exec(QStringLiteral("delete from TEHistory"));
        // The trigger belongs to the connection, not to the data file, and would otherwise stay in
        // force for the cases after the one that made it.
        modMain::DbConn().exec(QStringLiteral("drop trigger if exists temp.refuse"));
        desk::SetAttendanceProcessor(c.processor);
        FakeDownload w(frmLFileDataDown::Options::family50());
        w.body = c.download;
        prompts().clear();
        prompts().answer(true);
        click(&w, "cmdSave");
        // Lets go of the file before the next case deletes its rows, which would otherwise run
        // into the same hold.
        holder.reset();
        EXPECT_EQ(prompts().lastText().toStdString(), c.told.toStdString());
        // A stop must leave the program with an open connection. It is an ASSERT because the next
        // case begins by using that connection.
        ASSERT_TRUE(modMain::DbConn().isOpen());
    }
}

TEST_F(DownloadWindowTest, ProcessingRunsOverEarlierRecordsEvenWhenNothingCameAndShowsItsCounts)
{
    FakeDownload w(frmLFileDataDown::Options::family50());
    std::vector<int> types;
    // body is left at its default, so the download reports 0 records and the processor runs all
    // the same.
    desk::SetAttendanceProcessor([&](desk::ProgressSink &sink, int type) {
        types.push_back(type);
        sink.setTotal(1234);
        sink.setDone(1234);
    });
    prompts().answer(true);
    click(&w, "cmdSave");
    // One entry of 0 shows both that the processing ran exactly once and that it was asked for
    // attendance.
    EXPECT_EQ(types, std::vector<int> {0});
    EXPECT_EQ(label(&w, "lblCount1"), QStringLiteral("1,234"));
    EXPECT_EQ(label(&w, "lblCount2"), QStringLiteral("1,234"));
    EXPECT_EQ(label(&w, "lblName"), QStringLiteral("≫ 단말기 인증기록 전송완료..."));
}

TEST_F(DownloadWindowTest, RowsTheProcessingCouldNotReadAreCountedInItsMessage)
{
    FakeDownload w(frmLFileDataDown::Options::family50());
    desk::SetAttendanceProcessor([&](desk::ProgressSink &sink, int) {
        sink.setTotal(3000);
        // Progress is reported row by row, as a long run would. Whatever the window does with the
        // values in between, the last one has to be on the label, as checked below.
        for (int i = 1; i <= 3000; ++i)
            sink.setDone(i);
        // The first figure includes the 1,200 rows that could not be read, so the message must
        // subtract them: 3,000 - 1,200 = 1,800 processed.
        sink.setTally({3000, 0, 1200, {}});
    });
    prompts().answer(true);
    click(&w, "cmdSave");
    EXPECT_EQ(label(&w, "lblCount2"), QStringLiteral("3,000"));
    EXPECT_EQ(prompts().lastText(), QStringLiteral("단말기에서 가져온 로그기록이 없습니다. \n"
                                                   "근무 인증기록 1,800건을 처리하였습니다. \n"
                                                   "일시를 읽을 수 없는 근무 인증기록 1,200건은 처리하지 않았습니다. "
                                                   "인증기록 목록에서 확인 하십시오. "));
}

// The end message of a download whose rows were only stored, and of one whose rows wait for many
// settings: the settings most rows wait for are named, the rest summed up. Without processing the
// rows no run has looked at wait for "근무기록 바로전송", the others for their settings. Every line
// ends alike.
TEST_F(DownloadWindowTest, TheEndMessageSaysWhatWaitsAndForWhichSettings)
{
    using Fetched = frmLFileDataDown::Fetched;
    struct Case {
        const char *name;
        int mode;
        Fetched fetched;
        // Empty when no run took place. The rows still waiting are then told from queue, otherwise
        // from the tally's own list, as ManySettings shows with an empty queue.
        std::optional<desk::RunTally> tally;
        desk::WaitingRows queue;
        QString text;
    };
    // The list sums to 56 rows: 40 + 9 + 3 + 2 + 1 + 1. The first four settings are named, and the
    // last two, with one row each, become "2가지 2건".
    const desk::RunTally manySettings{
        12, 2, 0,
        {{QStringLiteral("식사메뉴설정 중식"), 40}, {QStringLiteral("사원별 식수설정"), 9},
         {QStringLiteral("식사시간설정 본사식당"), 3}, {QStringLiteral("식사메뉴설정 F3"), 2},
         {QStringLiteral("식사메뉴설정 석식"), 1}, {QStringLiteral("식사시간설정 공장식당"), 1}}};
    // In StoredOnly 1,500 rows wait although only 1,000 are new, because the queue also holds rows
    // of earlier downloads. In StoredOnlyOverWaitingRows the 3 rows no run has seen and the 3
    // waiting for settings are separate counts and get a line each.
    const Case cases[] = {
        {"StoredOnly", 0, {1234, 1000, QStringLiteral("일시가 올바르지 않은 기록 2건은 저장하지 않았습니다.")},
         std::nullopt, {1500, {}},
         QStringLiteral("단말기에서 로그기록[1,234]을 가져왔고 그 중 새 기록은 1,000건입니다. \n"
                        "일시가 올바르지 않은 기록 2건은 저장하지 않았습니다. \n"
                        "근무기록 바로전송을 하지 않아 근무 인증기록 1,500건이 처리를 기다립니다. ")},
        {"StoredOnlyOverWaitingRows", 0, {3, 3, {}}, std::nullopt,
         {3, {{QStringLiteral("사원별 근무설정"), 2}, {QStringLiteral("근무설정관리 정규근무 2조"), 1}}},
         QStringLiteral("단말기에서 로그기록[3]을 정상적으로 가져오기 하였습니다. \n"
                        "근무기록 바로전송을 하지 않아 근무 인증기록 3건이 처리를 기다립니다. \n"
                        "근무 인증기록 3건은 설정이 없어 처리를 기다립니다(사원별 근무설정 2건, 근무설정관리 정규근무 2조 "
                        "1건). 설정을 등록하면 다음 처리 때 근무기록으로 등록됩니다. 인증기록 목록의 비고에서 확인 "
                        "하십시오. ")},
        {"StoredOnlyNothingWaits", 1, {}, std::nullopt, {}, QStringLiteral("단말기에서 가져온 로그기록이 없습니다. ")},
        {"ManySettings", 1, {12, 12, {}}, manySettings, {},
         QStringLiteral("단말기에서 로그기록[12]을 정상적으로 가져오기 하였습니다. \n"
                        "식수 인증기록 12건을 처리하였습니다(그 중 설정을 기다리던 기록 2건). \n"
                        "식수 인증기록 56건은 설정이 없어 처리를 기다립니다(식사메뉴설정 중식 40건, 사원별 식수설정 9건, "
                        "식사시간설정 본사식당 3건, 식사메뉴설정 F3 2건, 그 밖의 설정 2가지 2건). 설정을 등록하면 "
                        "다음 처리 때 식수기록으로 등록됩니다. 인증기록 목록의 비고에서 확인 하십시오. ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // EndText takes the tally as a pointer, and null stands for a download without processing.
        EXPECT_EQ(frmLFileDataDown::EndText(c.mode, c.fetched, c.tally ? &*c.tally : nullptr, c.queue), c.text);
    }
}

// The remark of a row left waiting names the setting it waits for, and the queue's waiting rows
// are counted by it, whatever else the remark says of what is missing.
TEST_F(DownloadWindowTest, WaitingRowsAreCountedByTheSettingTheirRemarkNames)
{
    // Each remark is paired with the setting that has to be read back from it. The detail given
    // last varies, 12:30 and 07:05 for the same setting, and must neither become part of the name
    // nor split the count. The names contain spaces, so they cannot be cut at the first one.
    const std::pair<QString, QString> remarks[] = {
        {desk::WaitingRemark(QStringLiteral("출퇴근기록 적용없음(X)"), QStringLiteral("사원별 근무설정"), QStringLiteral("없음")),
         QStringLiteral("사원별 근무설정")},
        {desk::WaitingRemark(QStringLiteral("퇴근기록 적용없음(X)"), QStringLiteral("사원별 근무설정"), QStringLiteral("없음")),
         QStringLiteral("사원별 근무설정")},
        {desk::WaitingRemark(QStringLiteral("식사설정이 등록되지 않음"), QStringLiteral("식사시간설정 본사 식당"),
                             QStringLiteral("12:30")),
         QStringLiteral("식사시간설정 본사 식당")},
        {desk::WaitingRemark(QStringLiteral("식사설정이 등록되지 않음"), QStringLiteral("식사시간설정 본사 식당"),
                             QStringLiteral("07:05")),
         QStringLiteral("식사시간설정 본사 식당")},
        {desk::WaitingRemark(QStringLiteral("메뉴설정이 등록되지 않음"), QStringLiteral("식사메뉴설정 중식")),
         QStringLiteral("식사메뉴설정 중식")},
    };
    int n = 0;
    for (const auto &[remark, setting] : remarks) {
        EXPECT_EQ(desk::WaitingSetting(remark), setting) << remark.toStdString();
        // The rows get times one second apart, 08:00:00 to 08:00:04, so they stay distinct though
        // employee and day are the same.
        db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno,attoption,etc) "
                                 "values('1001','2026-03-10',?1,10,0,'1',10,?2)"),
                  {QTime(8, 0).addSecs(n++).toString(Qt::ISODate), remark});
    }
    // Neither row has a remark, but they differ in btype. The count below asks for type 0, so only
    // the first is found as not yet looked at.
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) values"
                             "('1001','2026-03-11','08:00:00',10,0,'1'),('1001','2026-03-11','09:00:00',10,1,'1')"));
    // A row already processed, with isview=1, has a remark too and must not be counted as waiting.
    db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno,attoption,etc,isview) "
                             "values('1001','2026-03-12','08:00:00',10,0,'1',11,'출근기록 정상처리(O)',1)"));
    const desk::WaitingRows rows = desk::WaitingHistoryRows(db(), 0);
    EXPECT_EQ(rows.unlooked, 1);
    // The order is part of the comparison: settings with more waiting rows come first, which is
    // what lets the end message name the leading ones and sum up the rest.
    EXPECT_EQ(rows.waitingFor, (std::vector<std::pair<QString, int>>{{QStringLiteral("사원별 근무설정"), 2},
                                                                     {QStringLiteral("식사시간설정 본사 식당"), 2},
                                                                     {QStringLiteral("식사메뉴설정 중식"), 1}}));
}

TEST_F(DownloadWindowTest, ProcessingOnAReadOnlyDataFolderSaysSoNamingTheFile)
{
    desk::SetAttendanceProcessor([](desk::ProgressSink &p, int type) { modAtdCals::ApplyHistory(p, type); });
    modFodData::RegisterMealProcessor();
    const QString folder = homePath() + QStringLiteral("/Data");
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Inserted while the file can still be written. The row gives the processing something to
        // write, and that write is what fails.
        db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) "
                                 "values('1001','2026-03-10','08:30:00',10,?1,'1')"),
                  {mode});
        // Closed before the modes change, because a file handle already open keeps the access it
        // was opened with.
        modMain::CloseDatabase();
        QFile::setPermissions(dbPath(), QFile::ReadOwner);
        // The folder is made read-only as well, since SQLite creates its journal beside the data
        // file. The execute bit stays, or the file could not be reached at all.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        {
            platform::testing::FileModesBind modes;
            // Opening has to succeed even so: the refusal is expected from the processing, not
            // from the start of the program.
            ASSERT_TRUE(modMain::OpenDatabase());
            modMain::PopupArg = QString::number(mode);
            // The default body stores nothing, so the message below can only come from the
            // processing.
            FakeDownload w(frmLFileDataDown::Options::family50());
            prompts().clear();
            prompts().answer(true);
            click(&w, "cmdSave");
            EXPECT_EQ(prompts().lastText(), QStringLiteral("데이터 파일에 쓸 수 없습니다(읽기 전용): ") + dbPath());
        }
        // Both modes are put back before the database is opened again, so that the second round
        // can insert its row.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(modMain::OpenDatabase());
        // The row is still unprocessed and there is one of it. The filter on btype is needed
        // because the row of mode 0 is still in the table during the round of mode 1.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0 and btype=?1"), {mode}), 1);
    }
}

} // namespace
