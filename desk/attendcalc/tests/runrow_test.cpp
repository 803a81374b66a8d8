// One employee's work as a row of a batched run (platform::db::RunRow), as the windows' runs use
// it: a failure the work meets while the engine keeps the batch keeps what the employee wrote
// before it, and a lost connection among those settles the open batch before the caller reopens.
#include "desk/attendcalc/modDutyCell.h"
#include "core/tests/desk_fixture.h"

#include <sqlite3.h>

namespace {

class RowTestRun : public platform::db::Run<RowTestRun> {
public:
    static constexpr char RunName[] = "row test run";
    static constexpr char RunTitle[] = "시험 작업";
    explicit RowTestRun(platform::db::Connection &conn) : Run(conn, longBatches()) {}
    using Run::batch;

private:
    static platform::db::RunOptions longBatches()
    {
        platform::db::RunOptions options;
        options.hold = std::chrono::hours(1);
        return options;
    }
};

using RunRowTest = desktest::DeskFixture<>;

// A read that fails as a lost connection does (the engine keeps the transaction): the employees
// before it are committed as the row returns, the employee keeps and counts what he wrote, and
// nothing is undone.
TEST_F(RunRowTest, ALostConnectionTheWorkCaughtSettlesTheOpenBatchAtOnce)
{
    platform::db::Connection &conn = modMain::DbConn();
    ASSERT_EQ(sqlite3_create_function(
                  conn.handle(), "lose_link", 0, SQLITE_UTF8, nullptr,
                  [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_error_code(context, SQLITE_IOERR); },
                  nullptr, nullptr),
              SQLITE_OK);
    const auto write = [&](const QString &empid) {
        conn.exec(QStringLiteral("insert into TEAttend (attid, attdate, atttime, moddate) "
                                 "values (?1, '2026-03-02', '09:00:00', '2026-03-02 09:00:00')"),
                  {empid});
    };
    RowTestRun run(conn);
    for (const char *e : {"1", "2"}) {
        const platform::db::RowEnd end = platform::db::RunRow(run.batch(), conn, QLatin1String(e), [&](QString &, int &counted) {
            write(QLatin1String(e));
            counted = 1;
        });
        EXPECT_EQ(end.counted, 1);
    }
    const platform::db::RowEnd lost = platform::db::RunRow(run.batch(), conn, QStringLiteral("3"), [&](QString &day, int &counted) {
        day = QStringLiteral("2026-03-02");
        write(QStringLiteral("3"));
        counted = 1;
        conn.scalar(QStringLiteral("select lose_link()"));
        counted = 2;
    });
    ASSERT_TRUE(lost.networkError);
    EXPECT_EQ(*lost.networkError, QStringLiteral("디스크에 읽거나 쓸 수 없습니다")) << "the loss is told in Korean";
    EXPECT_EQ(lost.failure->date, QStringLiteral("2026-03-02"));
    EXPECT_EQ(lost.counted, 1);
    EXPECT_TRUE(run.batch().ledger().take().rows.empty());
    EXPECT_FALSE(run.batch().batchOpen());
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(attid) from (select attid from TEAttend order by attid)"))
                  .toString(),
              QStringLiteral("1,2,3"));
}

} // namespace
