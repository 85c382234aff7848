#include "diagnostics/uMyTraceThread.h"

#include <chrono>

std::function<std::uint64_t()>& WatchdogTickSource() {
    static std::function<std::uint64_t()> source = [] {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    };
    return source;
}
