#include "diagnostics/uMyTraceThread.h"

#include "diagnostics/uMyTraceClasses.h"

std::function<std::uint64_t()>& WatchdogTickSource() {
    // Natively the countdowns' tick source is a steady clock already.
    static std::function<std::uint64_t()> source = [] { return TraceTickSource()(); };
    return source;
}
