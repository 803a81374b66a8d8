// Processing downloaded attendance records through the download window, as a user runs it with
// "근무기록 바로전송" ticked: 40,000 records, half of them from 2,500 terminal users who are not
// employees. Measured in the same run against the driver alone on the 20,000 records of the
// 1,000 employees: the window's cost per record should stay within 1.5 times that.
// The driver's peak memory above what it holds as it starts, at 100,000 and at 400,000 records
// (run each alone: --benchmark_filter=Memory/100000, then /400000): it should not grow with the
// work, the one at 400,000 within 1.1 times the one at 100,000.
#include "desk/attendcalc/modAtdCals.h"
#include "core/modMain.h"
#include "desk/queue/processors.h"
#include "desk/terminals/ui/frmLFileDataDown.h"
#include "platform/ui/prompter.h"

#include "bench/measure.h"
#include "core/tests/workdatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kEmployees = 1000;
constexpr int kEmployeeDays = 5;
constexpr int kStrangers = 2500;
constexpr int kStrangerDays = 2;

struct QuietSink : desk::ProgressSink {
    void setTotal(int) override {}
    void setDone(int) override {}
};

// The model-30 window with the download already done: the records wait in the history.
class StoredDownload : public frmLFileDataDown {
public:
    StoredDownload() : frmLFileDataDown(Options::model30()) {}

protected:
    qint64 download() override { return 0; }
};

// A new program folder and database, its history filled with four punches a day (arrival,
// going out, return, departure) of the employees, of the strangers, or of both.
class PunchDatabase {
public:
    PunchDatabase(bool employees, bool strangers, int employeeDays = kEmployeeDays)
    {
        benchwork::openWorkDatabase(m_home);
        auto &db = modMain::DbConn();
        platform::db::Transaction tx(db);
        benchwork::addDayShift(db, kEmployees, [](int e) { return QString::number(100000 + e); });
        if (employees)
            addPunches(db, 100000, kEmployees, employeeDays);
        if (strangers)
            addPunches(db, 900000, kStrangers, kStrangerDays);
        tx.commit();
    }
    ~PunchDatabase() { modMain::CloseDatabase(); }
    int rows() const { return m_rows; }

private:
    void addPunches(platform::db::Connection &db, int firstId, int people, int days)
    {
        auto st = db.prepare(QStringLiteral("insert into TEHistory (empid, hisdate, histime, funckey, btype, hardno) "
                                            "values (?1, ?2, ?3, ?4, 0, '3')"));
        const char *times[] = {"08:5%1:00", "12:0%1:00", "12:5%1:00", "18:0%1:00"};
        const int keys[] = {16, 18, 19, 17};
        for (int d = 0; d < days; ++d) {
            const QString day = QDate(2026, 3, 2).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
            for (int p = 0; p < people; ++p) {
                for (int k = 0; k < 4; ++k) {
                    st.bindAll({QString::number(firstId + p), day, QString::fromLatin1(times[k]).arg(p % 10), keys[k]});
                    st.execute();
                    st.reset();
                    ++m_rows;
                }
            }
        }
    }

    QTemporaryDir m_home;
    int m_rows = 0;
};

// Seconds per record of the driver alone.
double driverPerRecord(bool employees, bool strangers)
{
    PunchDatabase data(employees, strangers);
    QuietSink sink;
    const auto start = std::chrono::steady_clock::now();
    const int handled = modAtdCals::ApplyHistory(sink, 0);
    const double seconds = benchmeasure::secondsSince(start);
    if (handled != data.rows())
        std::abort();
    return seconds / handled;
}

// Seconds per record through the window's "가져오기" button.
double windowPerRecord()
{
    PunchDatabase data(true, true);
    platform::ui::ScriptedPrompterGuard answersYes;
    StoredDownload window;
    window.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    window.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    const double seconds = benchmeasure::secondsSince(start);
    const qint64 left =
        modMain::DbConn().scalar(QStringLiteral("select count(*) from TEHistory where isview=0")).toLongLong();
    if (left != 0)
        std::abort();
    return seconds / data.rows();
}

void BM_DownloadWindowProcessing(benchmark::State &state)
{
    desk::SetAttendanceProcessor(
        [](desk::ProgressSink &progress, int recordType) { modAtdCals::ApplyHistory(progress, recordType); });
    for (auto _ : state) {
        const double known = driverPerRecord(true, false);
        const double strangers = driverPerRecord(false, true);
        const double window = windowPerRecord();
        state.counters["known_us_per_record"] = known * 1e6;
        state.counters["strangers_us_per_record"] = strangers * 1e6;
        state.counters["window_mixed_us_per_record"] = window * 1e6;
        state.counters["strangers_to_known_ratio"] = strangers / known;
        state.counters["window_to_known_ratio"] = window / known;
    }
    desk::SetAttendanceProcessor(nullptr);
}
BENCHMARK(BM_DownloadWindowProcessing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size()));
    return 0;
}

void BM_DriverPeakMemory(benchmark::State &state)
{
    const int records = int(state.range(0));
    for (auto _ : state) {
        PunchDatabase data(true, false, records / (4 * kEmployees));
        // The file as another start finds it: nothing of the making in the engine's cache.
        modMain::CloseDatabase();
        if (!modMain::OpenDatabase())
            std::abort();
        std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts again from here
        const double before = statusKb("VmRSS");
        QuietSink sink;
        if (modAtdCals::ApplyHistory(sink, 0) != data.rows())
            std::abort();
        state.counters["peak_above_start_kB"] = statusKb("VmHWM") - before;
        state.counters["records"] = data.rows();
    }
}
BENCHMARK(BM_DriverPeakMemory)->Name("Memory")->Arg(100000)->Arg(400000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
