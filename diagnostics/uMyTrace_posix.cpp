/*
 * Builds the trace system from portable parts: counted thread ids, the system clock, and hooks
 * that ignore thread names and give no system text.
 */
#include "diagnostics/uMyTrace.h"

#include <atomic>

namespace {

// Native threads numbered in the order they first ask.
std::uint32_t CurrentId() {
    static std::atomic<std::uint32_t> next{1};
    thread_local const std::uint32_t id = next++;
    return id;
}

} // namespace

TTraceSystem& TraceSystem() {
    // Built once, so the thread that makes the first call stays the main one.
    static TTraceSystem system{
        CurrentId,
        [main = CurrentId()] { return main; },
        [](std::uint32_t) { return true; },
        [](const std::string&) {},
        [] { return std::chrono::system_clock::now(); },
        [] { return DeveloperMode(); },
        [] { return std::string(); },
    };
    return system;
}
