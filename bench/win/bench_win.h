// The small timing kit of the Windows timing program: a run measured with the performance
// counter, the median of repetitions, and the message pump between steps.
#pragma once
#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double Milliseconds(const std::function<void()>& run) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    run();
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Dispatches every message waiting in the thread's queue.
inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Paints the window and its children now, as a user sees them after the show.
inline void PaintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The Quick Start window's timings (bench_quickstart_win.cpp): ownEntries entries of the
// launcher's list and startMenuEntries Start menu links.
void RunQuickStartBench(int ownEntries, int startMenuEntries, int repetitions);
// The profiler's timings (bench_profiler_win.cpp).
void RunProfilerBench(int repetitions);
// The log memo filled while shown (bench_memo_win.cpp): lines and ten times as many.
void RunLogMemoBench(int lines, int repetitions);
// The HTML view's paint against plain DrawTextW, and a 1 MiB load (bench_htmlview_win.cpp).
void RunHtmlViewBench(int repetitions);
