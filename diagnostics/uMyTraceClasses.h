// The diagnostics' countdown: a deadline in 64-bit milliseconds, so that a machine up for more
// than 49.7 days counts down like any other.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

// The millisecond tick count the countdowns read (GetTickCount64 by default; tests set a clock).
std::function<std::uint64_t()>& TraceTickSource();

class TMyTraceUtils_Timeout {
public:
    // Deadline := now + seconds; below 1 counts as 120 seconds.
    void Start(int seconds);
    // False without a deadline; true once the tick count is past it.
    bool Expired();
    // -1 past the deadline, else the whole seconds left.
    std::int64_t SecondsLeft() const;

private:
    std::mutex FLock;
    std::uint64_t FDeadline = 0; // 0: none
};
