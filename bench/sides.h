// The benchmarks that run each side in a process of its own, so that each peak is its own: the
// program runs itself with --side=<name> --rows=<n>, and the child prints its seconds, its peak
// and its own memory (the peak beyond what it held before its work) for the parent to read.
#pragma once

#include "bench/measure.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace benchsides {

struct SideRun {
    double seconds = 0;
    double peakMb = 0;
    double ownMb = 0;   // beyond what the child held before its work
};

// In the child: runs work (which returns its seconds) and prints what the parent reads.
inline int measure(const std::function<double()> &work)
{
    benchmeasure::resetResidentPeak();
    const long before = benchmeasure::statusKilobytes("VmRSS:");
    const double seconds = work();
    const double ownMb = double(benchmeasure::statusKilobytes("VmHWM:") - before) / 1024.0;
    std::printf("%f %f %f\n", seconds, benchmeasure::peakMegabytes(), ownMb);
    return 0;
}

inline std::string &selfPath()
{
    static std::string path;
    return path;
}

// Runs one side at rows in a child process.
inline SideRun runSide(const char *side, int rows)
{
    const std::string command = selfPath() + " --side=" + side + " --rows=" + std::to_string(rows);
    FILE *child = popen(command.c_str(), "r");
    SideRun run;
    if (!child || std::fscanf(child, "%lf %lf %lf", &run.seconds, &run.peakMb, &run.ownMb) != 3)
        std::abort();
    pclose(child);
    return run;
}

// The program's main: as a child, child(side, rows) in an application on the offscreen platform;
// otherwise the benchmarks asked for.
inline int main(int argc, char **argv, int (*child)(const char *side, int rows))
{
    if (argc == 3 && std::strncmp(argv[1], "--side=", 7) == 0 && std::strncmp(argv[2], "--rows=", 7) == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return child(argv[1] + 7, std::atoi(argv[2] + 7));
    }
    selfPath() = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsides
