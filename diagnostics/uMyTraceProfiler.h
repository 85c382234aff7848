// The profiler: named timers that a developer starts and stops around a slow path, with their
// statistics (hits, total, first, last, minimum and maximum with their hit numbers) and their
// texts. The trace state owns one, whose timers feed the trace log's profiler section.
//
// The counter comes from the time base (the performance counter on Windows, the steady clock
// elsewhere; tests set their own), and the summaries go to a line sink (the debugger on
// Windows). A profiler is used by one thread at a time, as every component.
#pragma once
#include "platform/forms/classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TTimeUnit { tuNanosecond, tuMicrosecond, tuMillisecond, tuSecond, tuMinute, tuHour };
using enum TTimeUnit;

std::string TimeUnitText(TTimeUnit unit); // "ns", "us", "ms", "s", "m", "h"
double TimeUnitFactor(TTimeUnit unit);    // units per second

// The process-wide time base: the tick length in seconds, the count at the start, and the
// counter that is read.
struct TTraceTimeBase {
    double TickSeconds = 0.001;
    std::int64_t StartCount = 0;
    std::function<std::int64_t()> Counter;
};
TTraceTimeBase& TraceTimeBase();
// Sets the time base up once from the system's counter; later calls do nothing.
void InitTimeBase();
// The system's counter and its tick length: the performance counter, or the millisecond tick
// count without one (Windows); the steady clock (elsewhere).
TTraceTimeBase SystemTimeBase();
double TicksToUnit(std::int64_t ticks, TTimeUnit unit);

class TProfiler;
class TProfilerTimers;

class TProfilerTimer {
public:
    explicit TProfilerTimer(TProfilerTimers& collection);

    const std::string& Name() const { return FName; }
    // Tells the collection, so that the profiler's name index follows.
    void SetName(const std::string& name);
    std::string DisplayFormat = "###0.0";
    TTimeUnit TimeUnit = tuMillisecond;

    std::uint32_t Hits() const { return FHits; }
    std::uint32_t MinimumIndex() const { return FMinimumIndex; }
    std::uint32_t MaximumIndex() const { return FMaximumIndex; }
    // In the timer's unit.
    double First() const { return TicksToUnit(FFirst, TimeUnit); }
    double Last() const { return TicksToUnit(FLast, TimeUnit); }
    double Minimum() const { return TicksToUnit(FMinimum, TimeUnit); }
    double Maximum() const { return TicksToUnit(FMaximum, TimeUnit); }
    double Total() const { return TicksToUnit(FTotal, TimeUnit); }
    double Average() const { return FHits ? Total() / FHits : 0; }
    // 1 total, 2 average, 3 first, 4 last, 5 minimum, 6 maximum, as "<value> <unit>"; any other
    // kind the summary.
    std::string GetValueText(int kind) const;
    std::string GetSummary() const;
    std::string GetDisplayName() const { return FName; }
    // Name, display format and statistics; the unit stays.
    void Assign(const TProfilerTimer& source);
    int Index() const;

    // The measuring calls of instrumentation. A stop without a start does nothing; a start on a
    // running timer starts it anew. The profiler's events run outside the measured time.
    void Start();
    void Stop();
    // A stop with a measured duration, as Stop takes it.
    void AddDuration(std::int64_t ticks);

private:
    TProfilerTimers& FCollection;
    std::string FName;
    std::int64_t FFirst = 0, FLast = 0, FMinimum = 0, FMaximum = 0, FTotal = 0;
    std::uint32_t FMinimumIndex = 0, FMaximumIndex = 0, FHits = 0;
    std::int64_t FStartedAt = 0;
    bool FRunning = false;
};

// The timers of a profiler in order, owned.
class TProfilerTimers {
public:
    explicit TProfilerTimers(TProfiler& owner) : FOwner(owner) {}
    TProfiler& Owner() const { return FOwner; }
    TProfilerTimer& Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TProfilerTimer& Items(int index) const { return *FItems.at(std::size_t(index)); }
    void Delete(int index);
    void Move(int from, int to);
    void Clear();
    int IndexOf(const TProfilerTimer& timer) const;
    // The profiler re-indexes the timer (all timers for none).
    void Update(TProfilerTimer* item);

private:
    TProfiler& FOwner;
    std::vector<std::unique_ptr<TProfilerTimer>> FItems;
};

using TProfilerNotifyEvent = std::function<void(TObject* sender, TProfilerTimer& timer)>;

class TProfiler : public TComponent {
public:
    explicit TProfiler(TComponent* owner);
    // Sends the summaries when AutoOutputDebug is set.
    ~TProfiler() override;
    std::string ClassName() const override { return "TProfiler"; }

    TProfilerTimers& Timers() { return FTimers; }
    const TProfilerTimers& Timers() const { return FTimers; }
    // Takes copies of the given timers' names, formats and statistics in place of its own.
    void SetTimers(const TProfilerTimers& timers);
    bool AutoOutputDebug = true;
    TProfilerNotifyEvent OnTimerStart;
    TProfilerNotifyEvent OnTimerStop;

    // The first timer of that name in collection order (letter case ignored), or nothing.
    TProfilerTimer* FindTimer(std::string_view name) const;
    void Start(std::string_view name);
    void Stop(std::string_view name);
    // Re-indexes the timer under its current name, or every timer for none.
    void UpdateTimerIndex(TProfilerTimer* timer);
    // Each timer's summary, in collection order, to the sink.
    void OutputSummaries() const;

    virtual void DoTimerStart(TProfilerTimer& timer);
    virtual void DoTimerStop(TProfilerTimer& timer);

private:
    void Unindex(const TProfilerTimer& timer);
    friend class TProfilerTimers;
    TProfilerTimers FTimers;
    // Names (letter case ignored) to their timers in collection order.
    struct TNoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct TNoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, std::vector<TProfilerTimer*>, TNoCaseHash, TNoCaseEqual> FIndex;
};

// Where OutputSummaries sends its lines: the debugger on Windows (OutputDebugStringW), nothing
// elsewhere; tests set their own.
std::function<void(const std::string&)>& ProfilerDebugSink();
