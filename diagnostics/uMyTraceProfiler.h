// The profiler of the trace state: named timers that a developer starts and stops around a
// slow path, with their hit counts and totals. So far its least form: the trace state creates
// and resets it, and it has no timers yet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sets up the clock the timers read.
void InitTimeBase();

class TProfilerTimer {
public:
    std::string Name;
    std::int64_t Count = 0; // hits
    double Total = 0;       // milliseconds
};

class TProfiler {
public:
    bool AutoOutputDebug = true;
    const std::vector<TProfilerTimer>& Timers() const { return FTimers; }

private:
    std::vector<TProfilerTimer> FTimers;
};
