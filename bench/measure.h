// What the benchmarks report beside the wall clock: the process's processor time, which other
// programs on a busy machine do not inflate, and its peak memory.
#pragma once

#include <sys/resource.h>

#include <ctime>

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

} // namespace benchmeasure
