/*
 * Supplies the profiler's clock from the performance counter, or from the millisecond tick count
 * when that cannot be read, and sends summary lines to the debugger. The start count, counter and
 * tick length come from the same source, so count differences times the tick length are seconds.
 */
#include "diagnostics/uMyTraceProfiler.h"

#include "platform/text.h"

#include <windows.h>

TTraceTimeBase SystemTimeBase() {
    TTraceTimeBase base;
    LARGE_INTEGER frequency, count;
    // The fallback is chosen if either call fails.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
        QueryPerformanceCounter(&count)) {
        base.TickSeconds = 1.0 / double(frequency.QuadPart);
        base.StartCount = count.QuadPart;
        base.Counter = [] {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            return std::int64_t(now.QuadPart);
        };
    } else {
        base.TickSeconds = 0.001;
        base.StartCount = std::int64_t(GetTickCount64());
        base.Counter = [] { return std::int64_t(GetTickCount64()); };
    }
    return base;
}

std::function<void(const std::string&)>& ProfilerDebugSink() {
    // The wide function: the texts are UTF-8, which the A function would pass on garbled.
    static std::function<void(const std::string&)> sink = [](const std::string& line) {
        OutputDebugStringW(Utf8ToWide(line).c_str());
    };
    return sink;
}
