// Meal-log processing beside a plain SQLite baseline measured in the same run: a month of meal
// authentications of 1,000 employees in two meal groups (three meal periods each, a default-key
// menu per meal and special menus on F2 and F3; about two authentications a day: every lunch,
// every other breakfast, every third dinner, a second lunch of every fifth employee, who is
// allowed two meals, and a repeated lunch of every eleventh, who is not) against making the same
// inserts and count-ups of the meal records and marking every authentication, raw, on a file with
// the same indexes, a savepoint per authentication and a commit per 1,000 (target: within 2
// times). Prints both sides' wall and processor times and their ratios.
#include "bench/measure.h"
#include "bench/rawsqlite.h"
#include "bench/sharefolder.h"
#include "core/modMain.h"
#include "desk/queue/processors.h"
#include "desk/meals/modFodData.h"
#include "platform/db/schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

constexpr int kEmployees = 1000;
constexpr int kDays = 31;
constexpr int kBatch = 1000;
constexpr int kRounds = 3;

struct NullSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

// A menu as a meal record takes it.
struct MenuOf {
    const char *meal;
    const char *mealName;
    const char *menucd;
    const char *menuName;
    int sales1, sales2;
};

// The meals of the two groups: periods (code, name, from, to) and each meal's menus.
struct PeriodDef {
    const char *group, *code, *name;
    int from, to;
};
const PeriodDef kPeriods[] = {
    {"10001", "10001", "조식", 360, 540},  {"10001", "10002", "중식", 660, 840},
    {"10001", "10003", "석식", 1020, 1200}, {"10002", "20001", "조식", 360, 600},
    {"10002", "20002", "중식", 690, 870},  {"10002", "20003", "석식", 1050, 1230},
};
struct MenuDef {
    const char *meal, *menucd, *name;
    int sales1, sales2, key;
};
const MenuDef kMenus[] = {
    {"10001", "10001", "기본식사", 2000, 1000, 10}, {"10002", "10001", "기본식사", 3000, 1500, 10},
    {"10002", "10002", "특식", 5000, 2500, 17},     {"10003", "10001", "기본식사", 2500, 1500, 10},
    {"10003", "10002", "야식", 3500, 1500, 18},     {"20001", "20001", "한식", 2200, 1100, 10},
    {"20002", "20001", "한식", 3200, 1600, 10},     {"20003", "20001", "한식", 2700, 1400, 10},
};

QString empid(int e) { return QString::number(100000 + e); }
QString dayText(int d) { return QDate(2026, 3, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")); }
int allowed(int e) { return e % 5 == 0 ? 2 : 1; }

// One authentication of the queue, with the menu it is registered with.
struct Auth {
    qint64 num;   // its history row
    int employee;
    int day;
    QString time;
    int key;
    MenuOf menu;
};

MenuOf menuOf(const char *meal, const char *mealName, const char *menucd)
{
    for (const MenuDef &m : kMenus)
        if (qstrcmp(m.meal, meal) == 0 && qstrcmp(m.menucd, menucd) == 0)
            return {meal, mealName, menucd, m.name, m.sales1, m.sales2};
    std::abort();
}

// The month's authentications in the order they are stored (num 1, 2, ...).
std::vector<Auth> month()
{
    std::vector<Auth> out;
    for (int d = 0; d < kDays; ++d) {
        for (int e = 0; e < kEmployees; ++e) {
            const bool first = e % 2 == 0;   // the first meal group
            const int m = e % 10;
            auto add = [&](const QString &time, int key, const MenuOf &menu) {
                out.push_back({qint64(out.size()) + 1, e, d, time, key, menu});
            };
            if (e % 2 == 0)
                add(QStringLiteral("07:3%1:00").arg(m), 10,
                    first ? menuOf("10001", "조식", "10001") : menuOf("20001", "조식", "20001"));
            // Every seventh lunch of the first group is the special on F2.
            const bool special = first && e % 7 == 0;
            const MenuOf lunch = first ? menuOf("10002", "중식", special ? "10002" : "10001")
                                       : menuOf("20002", "중식", "20001");
            add(QStringLiteral("12:0%1:00").arg(m), special ? 17 : 10, lunch);
            if (e % 5 == 0 || e % 11 == 0)
                add(QStringLiteral("12:3%1:00").arg(m), special ? 17 : 10, lunch);
            if (e % 3 == 0)
                add(QStringLiteral("18:1%1:00").arg(m), 10,
                    first ? menuOf("10003", "석식", "10001") : menuOf("20003", "석식", "20001"));
        }
    }
    return out;
}

// A new database file in a temporary folder with the meal settings and the month's queue: on the
// local disk, or in a folder on a share's road.
struct BenchDb {
    QTemporaryDir dir;
    platform::db::Connection conn;
    explicit BenchDb(const std::vector<Auth> &auths, const benchshare::ShareFolder *share = nullptr)
    {
        const QString name = QStringLiteral("Horalux.db");
        platform::db::openDatabase(conn, share ? share->sharedPath(name) : dir.filePath(name), 5);
        platform::db::Transaction tx(conn);
        for (const PeriodDef &p : kPeriods)
            conn.exec(QStringLiteral("insert into TFoodSet(compcode,code,name,instime,endtime,insdate,modid) "
                                     "values(?1,?2,?3,?4,?5,'2026-01-01','admin')"),
                      {QString::fromLatin1(p.group), QString::fromLatin1(p.code), QString::fromUtf8(p.name), p.from,
                       p.to});
        for (const MenuDef &m : kMenus)
            conn.exec(QStringLiteral("insert into TFoodMenu(foodcd,menucd,name,sales1,sales2,funckey) "
                                     "values(?1,?2,?3,?4,?5,?6)"),
                      {QString::fromLatin1(m.meal), QString::fromLatin1(m.menucd), QString::fromUtf8(m.name),
                       m.sales1, m.sales2, m.key});
        auto member = conn.prepare(QStringLiteral("insert into TFoodMan(empid,code,iscount) values(?1,?2,?3)"));
        for (int e = 0; e < kEmployees; ++e) {
            member.bindAll({empid(e), e % 2 == 0 ? QStringLiteral("10001") : QStringLiteral("10002"), allowed(e)});
            member.execute();
            member.reset();
        }
        auto history = conn.prepare(QStringLiteral("insert into TEHistory(empid,hisdate,histime,funckey,btype,hardno) "
                                                   "values(?1,?2,?3,?4,1,'1')"));
        for (const Auth &a : auths) {
            history.bindAll({empid(a.employee), dayText(a.day), a.time, a.key});
            history.execute();
            history.reset();
        }
        tx.commit();
    }
};

using benchraw::Raw;

// The batching of the program's runs.
struct RawBatch : benchraw::RawBatch {
    explicit RawBatch(sqlite3 *db) : benchraw::RawBatch(db, kBatch) {}
};

// The writes processing makes for the month, in its order (date, time, row), on a new file with
// the same rows: each authentication inserts its day's record or counts it up (a key's menu at
// its current prices), or is refused at the allowed count, and is marked with its result.
QString outcome(platform::db::Connection &conn);

double baseline(const std::vector<Auth> &auths, double &cpu, QString &written)
{
    BenchDb fresh(auths);
    sqlite3 *h = fresh.conn.handle();
    Raw insert(h, "insert into TFAttend(compcode,attid,attdate,atttime,foodcd,menucd,menunm,sales1,sales2,funckey,"
                  "modid,moddate) values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
    Raw countUp(h, "update TFAttend set atttime=?1,iscount=?2,modid=?3,moddate=?4 where num=?5");
    Raw countUpAtPrices(h, "update TFAttend set atttime=?1,iscount=?2,modid=?3,moddate=?4,sales1=?5,sales2=?6 "
                           "where num=?7");
    Raw mark(h, "update TEHistory set attoption=?2, etc=?3, isview=1 where num=?1 and isview=0");
    std::vector<const Auth *> order;
    for (const Auth &a : auths)
        order.push_back(&a);
    std::sort(order.begin(), order.end(), [](const Auth *a, const Auth *b) {
        return std::tie(a->day, a->time, a->num) < std::tie(b->day, b->time, b->num);
    });
    const QByteArray comp("00001"), admin("admin");
    // The day's record of an employee, meal and key: its row and count.
    QHash<QString, std::pair<qint64, int>> records;
    RawBatch batch(h);
    const double cpuStart = benchmeasure::cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const Auth *a : order) {
        const MenuOf &m = a->menu;
        const QByteArray id = empid(a->employee).toUtf8(), date = dayText(a->day).toUtf8(), time = a->time.toUtf8();
        const QByteArray stamp = date + ' ' + time;
        const QString label = QString::fromUtf8(m.mealName) + QLatin1Char('[') + QString::fromUtf8(m.menuName) +
                              QLatin1Char(']');
        const QString key = QString::fromLatin1(id) + QLatin1Char('|') + QLatin1String(m.meal) + QLatin1Char('|') +
                            QString::number(a->key) + QLatin1Char('|') + QString::fromLatin1(date);
        batch.row([&] {
            auto found = records.find(key);
            int code = QByteArray(m.meal).right(2).toInt();
            QString text;
            if (found == records.end()) {
                insert.text(1, comp).text(2, id).text(3, date).text(4, time).text(5, m.meal).text(6, m.menucd);
                insert.text(7, QByteArray(m.menuName)).integer(8, m.sales1).integer(9, m.sales2).integer(10, a->key);
                insert.text(11, admin).text(12, stamp).run();
                records.insert(key, {sqlite3_last_insert_rowid(h), 1});
                text = label + QStringLiteral(" 정상등록");
            } else if (found->second < allowed(a->employee)) {
                ++found->second;
                if (a->key == 10)
                    countUp.text(1, time).integer(2, found->second).text(3, admin).text(4, stamp)
                        .integer(5, found->first).run();
                else
                    countUpAtPrices.text(1, time).integer(2, found->second).text(3, admin).text(4, stamp)
                        .integer(5, m.sales1).integer(6, m.sales2).integer(7, found->first).run();
                text = label + QStringLiteral(" 추가등록");
            } else {
                code = modFodData::LimitReached;
                text = label + QStringLiteral(" 중복처리");
            }
            mark.integer(1, a->num).integer(2, code).text(3, text.toUtf8()).run();
        });
    }
    batch.finish();
    cpu = benchmeasure::cpuSeconds() - cpuStart;
    const double wall = benchmeasure::secondsSince(start);
    written = outcome(fresh.conn);
    return wall;
}

// What both sides wrote, to check that they made the same records.
QString outcome(platform::db::Connection &conn)
{
    const auto r = conn.rows(QStringLiteral("select count(*), sum(iscount), sum(iscount*sales1), sum(sales2) "
                                            "from TFAttend"));
    const auto h = conn.rows(QStringLiteral("select count(*), sum(attoption) from TEHistory where isview=1"));
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(r[0].value(0).toString(), r[0].value(1).toString(), r[0].value(2).toString(), r[0].value(3).toString(),
             h[0].value(0).toString(), h[0].value(1).toString());
}

void BM_MealProcessing(benchmark::State &state)
{
    modMain::CompCode = QStringLiteral("00001");
    modMain::UserId = QStringLiteral("admin");
    const std::vector<Auth> auths = month();
    for (auto _ : state) {
        // The fastest of the rounds of each side counts: the machine's other work only adds time.
        double processing = 1e9, processingCpu = 1e9, raw = 1e9, rawCpu = 1e9;
        int handled = 0;
        QString processed, written;
        for (int round = 0; round < kRounds; ++round) {
            {
                BenchDb fresh(auths);
                NullSink sink;
                const double cpuStart = benchmeasure::cpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                handled = modFodData::ApplyMealHistory(fresh.conn, sink);
                processing = std::min(processing, benchmeasure::secondsSince(start));
                processingCpu = std::min(processingCpu, benchmeasure::cpuSeconds() - cpuStart);
                processed = outcome(fresh.conn);
            }
            double cpu = 0;
            raw = std::min(raw, baseline(auths, cpu, written));
            rawCpu = std::min(rawCpu, cpu);
        }
        // The baseline's writes are those of processing: the same records, counts, charges and marks.
        if (processed != written) {
            const std::string error = "the baseline wrote " + written.toStdString() + " against " +
                                      processed.toStdString();
            state.SkipWithError(error.c_str());
        }
        state.counters["authentications"] = handled;
        benchmeasure::reportSides(state, "processing", processing, processingCpu, raw, rawCpu);
        state.SetIterationTime(processing);
    }
}

BENCHMARK(BM_MealProcessing)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

// The month's meal processing on a file on a share's road, against the same processing on the
// local disk; the two take turns at going first.
void BM_MealProcessingOnShare(benchmark::State &state)
{
    modMain::CompCode = QStringLiteral("00001");
    modMain::UserId = QStringLiteral("admin");
    const std::vector<Auth> auths = month();
    for (auto _ : state) {
        double onShare = 1e9, local = 1e9;
        QString outcomes[2];
        for (int round = 0; round < kRounds; ++round) {
            for (const bool shared : {round % 2 == 1, round % 2 == 0}) {
                benchshare::ShareFolder share;
                if (shared && !share.mounted()) {
                    state.SkipWithError(("no share's road here: " + share.why()).c_str());
                    return;
                }
                BenchDb fresh(auths, shared ? &share : nullptr);
                NullSink sink;
                const auto start = std::chrono::steady_clock::now();
                modFodData::ApplyMealHistory(fresh.conn, sink);
                double &fastest = shared ? onShare : local;
                fastest = std::min(fastest, benchmeasure::secondsSince(start));
                outcomes[shared] = outcome(fresh.conn);
            }
        }
        if (outcomes[0] != outcomes[1])
            state.SkipWithError("the share's run wrote other records than the local one");
        state.counters["share_s"] = onShare;
        state.counters["local_s"] = local;
        state.counters["share_to_local_ratio"] = onShare / local;
        state.SetIterationTime(onShare);
    }
}
BENCHMARK(BM_MealProcessingOnShare)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
