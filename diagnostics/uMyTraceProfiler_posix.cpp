/*
 * Measures time with the steady clock, whose period as a fraction of a second is the tick length;
 * the default summary sink drops its lines.
 */
#include "diagnostics/uMyTraceProfiler.h"

#include <chrono>

TTraceTimeBase SystemTimeBase() {
    using Clock = std::chrono::steady_clock;
    TTraceTimeBase base;
    base.TickSeconds = double(Clock::period::num) / double(Clock::period::den);
    base.Counter = [] { return std::int64_t(Clock::now().time_since_epoch().count()); };
    base.StartCount = base.Counter();
    return base;
}

std::function<void(const std::string&)>& ProfilerDebugSink() {
    static std::function<void(const std::string&)> sink = [](const std::string&) {};
    return sink;
}
