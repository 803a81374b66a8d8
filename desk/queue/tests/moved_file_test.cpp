// The program's connection between transactions: a file moved over the working file's name while
// the PC is idle or only reads is the file its next statement reads, and a run started after that
// works on it from its start, never told that it was restored under it.
#include "desk/queue/historyqueue.h"
#include "desk/queue/processors.h"
#include "core/tests/desk_fixture.h"

#include <QFile>

#include <cstdio>

namespace {

struct SilentProgress : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

// Takes every row as a punch of its day.
desk::HistoryMark takeAsPunch(const desk::HistoryRow &)
{
    desk::HistoryMark mark;
    mark.code = 1;
    return mark;
}

using MovedFile = desktest::DeskFixture<>;

void queuePunch(const char *time)
{
    modMain::DbConn().exec(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype) "
                                          "values ('1', '2026-03-02', ?1, 16, 0)"),
                           {QLatin1String(time)});
}

int queuedPunches() { return modMain::DbConn().scalar(QStringLiteral("select count(*) from TEHistory")).toInt(); }

TEST_F(MovedFile, AReadingPcReadsTheFileNowAtTheNameAndARunStartedAfterWorksOnIt)
{
    queuePunch("08:50:00");
    queuePunch("18:05:00");
    const QString backup = copyOfDatabase();
    queuePunch("19:00:00");
    ASSERT_EQ(queuedPunches(), 3);

    // A statement reading when the file moved reads on in the file it began in, and so does a read
    // made while it is under way; the first statement after it reads the file at the name.
    {
        platform::db::Statement reading = modMain::DbConn().prepare(QStringLiteral("select histime from TEHistory"));
        ASSERT_TRUE(reading.next());
        ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(), QFile::encodeName(dbPath()).constData()), 0);
        EXPECT_EQ(queuedPunches(), 3) << "a read under way was mixed with another file";
    }
    EXPECT_EQ(queuedPunches(), 2) << "the PC read the file that moved away";
    EXPECT_FALSE(modMain::DbConn().mustReopen());

    SilentProgress sink;
    EXPECT_EQ(desk::ProcessHistoryQueue(modMain::DbConn(), 0, sink, takeAsPunch), 2);
    platform::db::Connection atName;
    atName.openCopy(dbPath(), true);
    EXPECT_EQ(atName.scalar(QStringLiteral("select count(*) from TEHistory where attoption is not null")).toInt(), 2);
}

} // namespace
