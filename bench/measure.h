// What the benchmarks report beside the wall clock: the process's processor time, which other
// programs on a busy machine do not inflate, and its peak memory.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace benchmeasure {

// Seconds of processor time the process has used, on every thread.
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The process's peak resident size (getrusage's ru_maxrss), in megabytes.
inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:").
inline long statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return -1;
}

// Starts the resident high-water mark (VmHWM) again from the resident size now, after handing
// the free memory back, so that what a side takes shows as new resident pages.
inline void resetResidentPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The middle value: on a shared machine a run that another program slowed moves it least.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Wall-clock seconds since a moment.
inline double secondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A run against its baseline, each side's wall and processor seconds: the counters <run>_s,
// <run>_cpu_s, baseline_s and baseline_cpu_s, and the two ratios.
inline void reportSides(benchmark::State &state, const std::string &run, double wall, double cpu, double baselineWall,
                        double baselineCpu)
{
    state.counters[run + "_s"] = wall;
    state.counters[run + "_cpu_s"] = cpu;
    state.counters["baseline_s"] = baselineWall;
    state.counters["baseline_cpu_s"] = baselineCpu;
    state.counters["ratio"] = wall / baselineWall;
    state.counters["processor_ratio"] = cpu / baselineCpu;
}

} // namespace benchmeasure
