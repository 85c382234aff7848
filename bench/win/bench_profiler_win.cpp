// The profiler's cost beside the performance counter it reads: a start and stop of one timer,
// by reference and by name among 100, against two bare QueryPerformanceCounter calls.
#include "bench/win/bench_win.h"
#include "diagnostics/uMyTraceProfiler.h"

#include <cstdio>
#include <string>

namespace {

constexpr int Pairs = 1'000'000;

// Nanoseconds per pair, the median of the repetitions.
double PerPair(int repetitions, const std::function<void()>& pair) {
    std::vector<double> runs;
    for (int r = 0; r < repetitions; ++r)
        runs.push_back(Milliseconds([&] {
            for (int i = 0; i < Pairs; ++i)
                pair();
        }));
    return Median(runs) * 1e6 / Pairs;
}

} // namespace

void RunProfilerBench(int repetitions) {
    InitTimeBase();
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    TProfilerTimer& timer = profiler.Timers().Add();
    for (int i = 0; i < 100; ++i)
        profiler.Timers().Add().SetName("Section " + std::to_string(i));
    volatile LONGLONG sink = 0;
    const double own = PerPair(repetitions, [&] {
        timer.Start();
        timer.Stop();
    });
    const double byName = PerPair(repetitions, [&] {
        profiler.Start("Section 57");
        profiler.Stop("Section 57");
    });
    const double qpc = PerPair(repetitions, [&] {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        QueryPerformanceCounter(&b);
        sink = sink + b.QuadPart - a.QuadPart;
    });
    std::printf("BM_ProfilerStartStopWin     %9.1f ns  (median of %d)\n", own, repetitions);
    std::printf("BM_ProfilerStartStopByName  %9.1f ns\n", byName);
    std::printf("BM_QpcPair                  %9.1f ns\n", qpc);
    std::printf("Own / QpcPair               %9.3f  (by name %.3f)\n", own / qpc, byName / qpc);
}
