#include "desk/queue/historyqueue.h"

#include "desk/queue/processors.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace desk {

namespace {

// Rows read at a time: the queue may hold hundreds of thousands of punches, and the walk needs
// only the next few in memory.
constexpr int kPageRows = 500;

// Rows whose date or time is NULL sort before every other row but compare with nothing, so the
// walk by key cannot reach them; they are taken first. Every row read is marked unreadable or
// ends the run, so the same query returns the next ones until none are left.
const QString kUndatedPage = QStringLiteral(
    "select num, empid, hisdate, histime, funckey from TEHistory where btype=?1 and isview=0 "
    "and (hisdate is null or histime is null) limit ?2");
// The walk goes day by day: each unprocessed date is found by a probe of the isview index, and
// the day's rows are read on the (btype, hisdate, histime) index, which holds processed rows too.
// Walked from one key to the next, a row left waiting a year ago would make every run step over
// a year of processed punches; a day's punches are the most a waiting row costs.
const QString kFirstDate = QStringLiteral(
    "select min(hisdate) from TEHistory where isview=0 and btype=?1");
const QString kNextDate = QStringLiteral(
    "select min(hisdate) from TEHistory where isview=0 and btype=?1 and hisdate>?2");
const QString kDayPage = QStringLiteral(
    "select num, empid, hisdate, histime, funckey from TEHistory where btype=?1 and hisdate=?2 and isview=0 "
    "and (histime, num) > (?3, ?4) order by histime, num limit ?5");

struct Page {
    std::vector<HistoryRow> rows;
    // The time of the last row, as stored, for the next page of its day.
    QVariant time;
};

// Reads a page; the statement is reset before the rows are processed, so no read stays open
// across a batch commit.
bool readPage(platform::db::Connection &conn, const QString &sql, const std::vector<QVariant> &params, Page &page)
{
    page.rows.clear();
    page.rows.reserve(kPageRows);
    platform::db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    while (st.next()) {
        page.rows.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.integer(4)});
        page.time = st.value(3);
    }
    return !page.rows.empty();
}

// Most rows first, then by name: how a run's tally and the queue's waiting rows are listed.
void sortWaiting(std::vector<std::pair<QString, int>> &waitingFor)
{
    std::sort(waitingFor.begin(), waitingFor.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
}

} // namespace

QString WaitingRemark(const QString &result, const QString &setting, const QString &missing)
{
    return result + QStringLiteral(": ") + setting + (missing.isEmpty() ? QString() : QLatin1Char(' ') + missing);
}

QString WaitingSetting(const QString &remark)
{
    const qsizetype named = remark.indexOf(QStringLiteral(": "));
    if (named < 0)
        return remark;
    QString setting = remark.mid(named + 2);
    static const QRegularExpression missing(QStringLiteral(" (없음|[0-9]{2}:[0-9]{2})$"));
    setting.remove(missing);
    return setting;
}

WaitingRows WaitingHistoryRows(platform::db::Connection &conn, int btype)
{
    WaitingRows rows;
    QHash<QString, int> bySetting;
    // A row carries a remark (attoption) only once a run left it waiting.
    const QString waited = QStringLiteral("case when attoption is null then 0 else 1 end");
    for (const auto &row : conn.rows(QStringLiteral("select %1 as waited, etc, count(*) as n from TEHistory "
                                                    "where btype=?1 and isview=0 group by %1, etc")
                                         .arg(waited),
                                     {btype})) {
        const int n = int(row.integer(QStringLiteral("n")));
        if (row.integer(QStringLiteral("waited")) == 0)
            rows.unlooked += n;
        else
            bySetting[WaitingSetting(row.text(QStringLiteral("etc")))] += n;
    }
    for (auto it = bySetting.cbegin(); it != bySetting.cend(); ++it)
        rows.waitingFor.emplace_back(it.key(), it.value());
    sortWaiting(rows.waitingFor);
    return rows;
}

int UnprocessedHistoryRows(platform::db::Connection &conn, int btype)
{
    return int(conn.scalar(QStringLiteral("select count(*) from TEHistory where btype=?1 and isview=0"), {btype})
                   .toLongLong());
}

namespace {

// A walk of the queue of one record type, history or meals: a run holding the file before it
// reads the queue.
class QueueRun : public platform::db::Run<QueueRun> {
public:
    static constexpr char RunName[] = "history queue";
    static constexpr char RunTitle[] = "인증기록 처리";
    QueueRun(platform::db::Connection &conn, platform::db::RunOptions options) : Run(conn, std::move(options)) {}
};

} // namespace

int ProcessHistoryQueue(platform::db::Connection &conn, int btype, ProgressSink &progress,
                        const std::function<HistoryMark(const HistoryRow &)> &handle, platform::db::RunOptions options)
{
    // An empty queue costs no hold and no commit. The look decides only whether to start: the
    // queue is counted and read again once the run holds the file.
    if (!conn.scalar(QStringLiteral("select 1 from TEHistory where btype=?1 and isview=0 limit 1"), {btype}).isValid())
        return 0;
    // The run holds the file, and its mark is in it, before the queue is read: a file put in the
    // run's place after the rows were read stops the run at its first batch, instead of getting
    // the rows of the file it replaced.
    QueueRun batch(conn, std::move(options));
    const int total = UnprocessedHistoryRows(conn, btype);
    if (total == 0)
        return 0;
    progress.setTotal(total);

    // The run holds the write lock while it works a row: a row another PC took since the page was
    // read is passed over before its work, not worked and rolled back. A remark on it says that an
    // earlier run left it waiting.
    platform::db::Statement open = conn.prepare(
        QStringLiteral("select attoption is not null from TEHistory where num=?1 and isview=0"));
    platform::db::Statement mark = conn.prepare(
        QStringLiteral("update TEHistory set attoption=?2, etc=?3, isview=1 where num=?1 and isview=0"));
    platform::db::Statement remark = conn.prepare(
        QStringLiteral("update TEHistory set attoption=?2, etc=?3 where num=?1 and isview=0"));
    int taken = 0;
    int unreadable = 0;
    int waiting = 0;
    int takenFromWaiting = 0;
    QHash<QString, int> waitingFor;
    auto process = [&](const Page &page) {
        for (const HistoryRow &row : page.rows) {
            HistoryMark result;
            bool waited = false;
            // A punch is no row a window names: the ledger counts it without holding its key.
            const bool handled = batch.row([&] {
                const bool stillOpen = open.bindAll({row.num}).next();
                waited = stillOpen && open.integer(0) != 0;
                open.reset();
                if (!stillOpen)
                    return false;
                result = handle(row);
                platform::db::Statement &write = result.waiting ? remark : mark;
                write.bindAll({row.num, result.code, result.text});
                const int changed = write.execute();
                write.reset();
                return changed == 1;
            });
            if (!handled)
                continue;
            ++(result.waiting ? waiting : taken);
            if (result.waiting)
                ++waitingFor[result.waitsFor];
            else if (waited)
                ++takenFromWaiting;
            if (result.unreadable)
                ++unreadable;
            if (taken + waiting <= total)
                progress.setDone(taken + waiting);
        }
    };

    // A failure or a stop leaves the count at what the file holds of the run (none after a file
    // replaced under it), as the run's ledger has it once the rows before the failure are
    // committed where the file still takes them.
    struct CountOnFailure {
        QueueRun &run;
        ProgressSink &progress;
        int total;
        ~CountOnFailure()
        {
            if (std::uncaught_exceptions() == 0)
                return;
            try {
                try {
                    run.finish();
                } catch (const std::exception &) {
                    // Its rows are undone in the ledger.
                }
                progress.setTaken(std::min(run.ledger().kept(), total));
            } catch (...) {
                // The failure under way is what the caller tells.
            }
        }
    } countOnFailure{batch, progress, total};
    Page page;
    while (readPage(conn, kUndatedPage, {btype, kPageRows}, page)) {
        const int before = taken;
        process(page);
        if (taken == before)
            break;   // a page none of whose rows was marked would come back again
    }
    // Dates and times are stored with text affinity (text or NULL, and the rows without either
    // are taken above), and the empty time sorts before every text: a day's first page starts
    // with its first row.
    for (QVariant date = conn.scalar(kFirstDate, {btype}); !date.isNull();
         date = conn.scalar(kNextDate, {btype, date})) {
        QVariant time = QString();
        qint64 num = std::numeric_limits<qint64>::min();
        while (readPage(conn, kDayPage, {btype, date, time, num, kPageRows}, page)) {
            process(page);
            if (int(page.rows.size()) < kPageRows)
                break;   // the day's last page
            time = page.time;
            num = page.rows.back().num;
        }
    }
    batch.finish();
    progress.setTaken(std::min(taken + waiting, total));
    RunTally tally{taken, takenFromWaiting, unreadable, {}};
    for (auto it = waitingFor.cbegin(); it != waitingFor.cend(); ++it)
        tally.waitingFor.emplace_back(it.key(), it.value());
    sortWaiting(tally.waitingFor);
    progress.setTally(tally);
    return taken;
}

} // namespace desk
