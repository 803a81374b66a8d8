// Two PCs processing one queue of meal authentications at once: every authentication is taken
// by one of them, so counts, charges and marks are those of a single run.
#include "desk/meals/modFodData.h"
#include "desk/meals/tests/meals_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

constexpr char kRunFileVariable[] = "HORALUX_TEST_MEAL_RUN_FILE";

// Tells the process that started this one when the queue is counted.
struct AnnouncingSink : desk::ProgressSink {
    void setTotal(int) override
    {
        std::printf("counted\n");
        std::fflush(stdout);
    }
    void setDone(int) override {}
};

// The other PC: started by the test below in a process of its own, one meal run on the file
// it names. Disabled, so it runs only when asked for by name.
TEST(MealRunOfAnotherPc, DISABLED_ProcessesTheQueue)
{
    if (qEnvironmentVariableIsEmpty(kRunFileVariable))
        GTEST_SKIP();
    modMain::DbPath = qEnvironmentVariable(kRunFileVariable);
    modMain::ConnTimeout = QStringLiteral("30");
    modMain::CompCode = QStringLiteral("00001");
    modMain::UserId = QStringLiteral("admin");
    ASSERT_TRUE(modMain::OpenDatabase());
    AnnouncingSink sink;
    const int taken = modFodData::ApplyMealHistory(sink);
    std::printf("taken %d\n", taken);
    std::fflush(stdout);
    modMain::CloseDatabase();
}

class MealQueueOfTwoPcs : public mealtest::MealsFixture {
protected:
    // Starts the other PC's run on the fixture's file.
    void start(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRunFileVariable), dbPath());
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=MealRunOfAnotherPc.DISABLED_ProcessesTheQueue")});
    }

    static bool waitForLine(QProcess &process, const QByteArray &start, QByteArray *line = nullptr)
    {
        for (int i = 0; i < 200; ++i) {
            while (process.canReadLine()) {
                const QByteArray read = process.readLine().trimmed();
                if (read.startsWith(start)) {
                    if (line)
                        *line = read;
                    return true;
                }
            }
            process.waitForReadyRead(100);
        }
        return false;
    }

    // Every meal record, then every history row's result, as texts.
    QStringList state()
    {
        QStringList out = records();
        for (const auto &r : db().rows(QStringLiteral("select num, attoption, etc, isview from TEHistory order by num")))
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

    // Both PCs read the queue while the file is held, so each finds every authentication
    // unprocessed; the second then meets, row by row, what the first has just taken.
    desktest::HeldDatabase held(dbPath());
    QProcess pcs[2];
    for (QProcess &pc : pcs)
        start(pc);
    for (QProcess &pc : pcs)
        ASSERT_TRUE(waitForLine(pc, "counted")) << pc.readAllStandardError().toStdString();
    QThread::msleep(200);
    held.release();
    int taken = 0;
    for (QProcess &pc : pcs) {
        QByteArray line;
        ASSERT_TRUE(waitForLine(pc, "taken", &line)) << pc.readAllStandardError().toStdString();
        taken += line.mid(6).toInt();
        pc.waitForFinished(20000);
        EXPECT_EQ(pc.exitCode(), 0);
    }
    EXPECT_EQ(taken, queued);
    const std::string twoPcs = state().join(u'\n').toStdString();

    modMain::DbPath = copy;
    ASSERT_TRUE(modMain::OpenDatabase());
    mealtest::CountingSink sink;
    EXPECT_EQ(modFodData::ApplyMealHistory(sink), queued);
    db().close();
    db().open(copy, 5);
    EXPECT_EQ(twoPcs, state().join(u'\n').toStdString());
    // Two of the three lunches of a day are counted, and each day's breakfast and dinner.
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(iscount) from TFAttend")).toInt(), 10 * 5 * 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(iscount * sales1) from TFAttend")).toInt(),
              10 * 5 * (2000 + 2 * 3000 + 2500));
}

} // namespace
