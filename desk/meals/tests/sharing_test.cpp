// Two PCs processing one queue of meal authentications at once: every authentication is taken
// by one of them, so counts, charges and marks are those of a single run.
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"
#include "platform/db/schema.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

using desktest::waitFor;

class MealQueueOfTwoPcs : public mealtest::MealsFixture {
protected:
    // Every meal record, then every history row's result, as texts.
    static QStringList state(platform::db::Connection &conn)
    {
        QStringList out = records(conn);
        for (const auto &r : conn.rows(QStringLiteral("select num, attoption, etc, isview from TEHistory order by num")))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.text(QStringLiteral("num")), r.text(QStringLiteral("attoption")),
                            r.text(QStringLiteral("etc")), r.text(QStringLiteral("isview")));
        return out;
    }
};

TEST_F(MealQueueOfTwoPcs, CountEveryAuthenticationOnceWithTwoMealsAllowed)
{
    standardMeals();
    {
        platform::db::Transaction tx(db());
        for (int e = 1; e <= 10; ++e) {
            const QString empid = QString::number(1000 + e);
            addEmployee(empid, QStringLiteral("사원%1").arg(e));
            addMember(empid, QStringLiteral("10001"), 2);
            for (int d = 2; d <= 6; ++d) {
                const QString date = QStringLiteral("2026-03-%1").arg(d, 2, 10, QLatin1Char('0'));
                for (const char *time : {"07:30:00", "12:00:00", "12:20:00", "12:40:00", "18:00:00"})
                    addHistory(empid, date, QLatin1String(time));
            }
        }
        tx.commit();
    }
    const int queued = int(count(QStringLiteral("select count(*) from TEHistory")));
    const QString copy = copyOfDatabase();

    // Both PCs read the queue before either takes a row, so each finds every authentication
    // unprocessed; the second then meets, row by row, what the first has just taken.
    std::atomic<int> atFirstBatch{0};
    std::atomic<bool> together{true};
    int taken[2] = {-1, -1};
    {
        const auto meet = desktest::atFirstBatch([&] {
            ++atFirstBatch;
            waitFor([&] { return atFirstBatch == 2; });
            together = together && atFirstBatch == 2;
        });
        std::thread pcs[2];
        for (int i = 0; i < 2; ++i) {
            pcs[i] = std::thread([&, i] {
                try {
                    platform::db::Connection conn;
                    platform::db::openDatabase(conn, dbPath(), 30);
                    mealtest::CountingSink sink;
                    taken[i] = modFodData::ApplyMealHistory(conn, sink, 1, meet);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << e.what();
                }
            });
        }
        for (auto &pc : pcs)
            pc.join();
    }
    EXPECT_TRUE(together);
    EXPECT_EQ(taken[0] + taken[1], queued);
    const std::string twoPcs = state(db()).join(u'\n').toStdString();

    platform::db::Connection oneRun;
    platform::db::openDatabase(oneRun, copy, 5);
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(oneRun, sink), queued);
    EXPECT_EQ(twoPcs, state(oneRun).join(u'\n').toStdString());
    // Two of the three lunches of a day are counted, and each day's breakfast and dinner.
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(iscount) from TFAttend")).toInt(), 10 * 5 * 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(iscount * sales1) from TFAttend")).toInt(),
              10 * 5 * (2000 + 2 * 3000 + 2500));
}

// Another program puts a copy from before the run in the file's place through the engine's own
// backup, between two of the run's batches: the run stops with the restore's message and writes
// nothing into the file put in its place.
TEST_F(MealQueueOfTwoPcs, ARunStopsWhenAnotherProgramPutsACopyInItsFile)
{
    struct SlowSink : desk::ProgressSink {
        std::atomic<int> done{0};
        void setTotal(int) override {}
        void setDone(int rows) override
        {
            done = rows;
            std::this_thread::sleep_for(10ms);   // a batch lasts about a second
        }
    };
    standardMeals();
    {
        platform::db::Transaction tx(db());
        for (int e = 1; e <= 40; ++e) {
            const QString empid = QString::number(1000 + e);
            addEmployee(empid, QStringLiteral("사원%1").arg(e));
            addMember(empid, QStringLiteral("10001"), 2);
            for (const char *time : {"07:30:00", "12:00:00", "18:00:00"})
                addHistory(empid, QStringLiteral("2026-03-02"), QLatin1String(time));
        }
        tx.commit();
    }
    const QString copy = copyOfDatabase();
    SlowSink sink;
    const auto stopped = desktest::runWhileAnotherProgramRestores(
        dbPath(), copy, [&] { return sink.done >= 10; },
        [&](platform::db::Connection &conn) { modFodData::ApplyMealHistory(conn, sink); });
    ASSERT_TRUE(stopped) << "the run went on in the file put in its place";
    EXPECT_TRUE(stopped->startsWith(QStringLiteral("작업 중에 데이터 파일이 복원되어 작업을 중단하였습니다.")))
        << stopped->toStdString();
    platform::db::Connection original;
    platform::db::openDatabase(original, copy, 5);
    EXPECT_EQ(state(db()), state(original));
}

} // namespace
