// Time-log download through the simulated terminal over a pseudo-terminal, and the reply
// state machine alone. The line carries at most 11,520 bytes a second at 115200 8N1, so the
// library's own CPU time per record should be a small share of a record's line time.
#include "vexcom/link.h"
#include "vexcom/sim/device.h"
#include "vexcom/transfer.h"
#include "vexcom/vexcom.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int kRecords = 100000;
constexpr double kLineBytesPerSecond = 11520.0;

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::uint32_t pack(int year, int month, int day, int hour, int minute, int second)
{
    return std::uint32_t(year - 2000) << 26 | std::uint32_t(month) << 22 | std::uint32_t(day) << 17
        | std::uint32_t(hour) << 12 | std::uint32_t(minute) << 6 | std::uint32_t(second);
}

// Bytes both ways for a download of the given ring slots: link check, range, chunks.
double wireBytes(std::int32_t first, std::int32_t last)
{
    double bytes = 2 * 25 + 2 * 25;
    for (const vexcom::LogChunk &chunk : vexcom::logChunkPlan(first, last))
        bytes += 25 + 29 + 12.0 * chunk.count;
    return bytes;
}

void BM_TimeLogDownload(benchmark::State &state)
{
    char dirName[] = "/tmp/vexcom-bench-XXXXXX";
    if (!mkdtemp(dirName)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("VEXCOM_PORT_DIR", dirName, 1);
    vexsim::Device device;
    device.linkAs(dirName, 3);
    device.with([](vexsim::Terminal &t) {
        std::vector<TimeLogRecord> records;
        records.reserve(kRecords);
        // Starting near the end of the ring makes the download wrap, as on a busy terminal.
        for (int i = 0; i < kRecords; ++i) {
            const int minutes = i / 60;
            records.push_back({i, std::int16_t(1 + i % 4), 0,
                               pack(2006, 1 + minutes / 40000 % 12, 1 + minutes / 1440 % 28, minutes / 60 % 24,
                                    minutes % 60, i % 60)});
        }
        t.loadLog(vexsim::kRingSlots - 5000, records);
        t.behaviour.rangeAnswer = std::pair {vexsim::kRingSlots - 5000, kRecords - 5000 - 1};
    });
    if (VEX_OpenPort() != 0) {
        state.SkipWithError("the simulated terminal did not answer");
        return;
    }
    const std::string file = std::string(dirName) + "/Log.txt";
    const DateParts from {2006, 1, 1};
    const DateParts to {2032, 12, 31};
    double cpu = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        std::int32_t count = 0;
        const double before = threadCpuSeconds();
        if (VEX_GetTimeLog(&from, &to, file.c_str(), &count) != 0 || count != kRecords) {
            state.SkipWithError("download failed");
            break;
        }
        cpu += threadCpuSeconds() - before;
        records += count;
    }
    VEX_ClosePort();
    unsetenv("VEXCOM_PORT_DIR");
    std::filesystem::remove_all(dirName);
    if (records == 0)
        return;
    const double bytesPerRecord = wireBytes(vexsim::kRingSlots - 5000, kRecords - 5000 - 1) / kRecords;
    const double cpuPerRecord = cpu / double(records);
    const double linePerRecord = bytesPerRecord / kLineBytesPerSecond;
    state.SetItemsProcessed(records);
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["wire_bytes_per_record"] = bytesPerRecord;
    state.counters["cpu_us_per_record"] = cpuPerRecord * 1e6;
    state.counters["line_us_per_record"] = linePerRecord * 1e6;
    state.counters["cpu_share_of_line_pct"] = 100.0 * cpuPerRecord / linePerRecord;
}
BENCHMARK(BM_TimeLogDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The reply state machine over full 100-record chunk replies, without any I/O.
void BM_ReplyParser(benchmark::State &state)
{
    vexcom::TerminalPacket reply;
    reply.command = 12;
    reply.p1 = 100;
    reply.payload.assign(1200, 0x5A);
    const std::vector<std::uint8_t> frame = vexcom::sealFrame(reply);
    for (auto _ : state) {
        vexcom::ReplyParser parser;
        for (const std::uint8_t byte : frame)
            benchmark::DoNotOptimize(parser.feed(byte));
        benchmark::DoNotOptimize(parser.packet().payload.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.SetBytesProcessed(state.iterations() * std::int64_t(frame.size()));
}
BENCHMARK(BM_ReplyParser);

} // namespace

BENCHMARK_MAIN();
