/*
 * Times named stretches of work in raw counter ticks and turns the figures into units and text
 * when they are asked for. A profiler owns an ordered collection of timers and an index from name,
 * regardless of ASCII case, to the timers that bear it; starting and stopping by name goes through
 * that index. The index holds plain pointers into the collection, so adding, renaming, moving,
 * deleting and clearing each bring it up to date. Ticks come from one process-wide time base,
 * which InitTimeBase must set before durations mean anything.
 */
#include "diagnostics/uMyTraceProfiler.h"

#include "platform/sysutils.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The pattern must hold two "%s": with fewer, find gives npos and replace throws
// std::out_of_range.
std::string Format(const char* pattern, const std::string& a, const std::string& b) {
    std::string out = pattern;
    out.replace(out.find("%s"), 2, a);
    out.replace(out.find("%s"), 2, b);
    return out;
}

} // namespace

std::string TimeUnitText(TTimeUnit unit) {
    switch (unit) {
    case tuNanosecond:
        return "ns";
    case tuMicrosecond:
        return "us";
    case tuMillisecond:
        return "ms";
    case tuSecond:
        return "s";
    case tuMinute:
        return "m";
    case tuHour:
        return "h";
    }
    return "";
}

// Units per second, so seconds are multiplied by it: 90 seconds in tuMinute give 90 * 1/60 = 1.5.
double TimeUnitFactor(TTimeUnit unit) {
    switch (unit) {
    case tuNanosecond:
        return 1e9;
    case tuMicrosecond:
        return 1e6;
    case tuMillisecond:
        return 1e3;
    case tuSecond:
        return 1;
    case tuMinute:
        return 1.0 / 60;
    case tuHour:
        return 1.0 / 3600;
    }
    return 1;
}

TTraceTimeBase& TraceTimeBase() {
    static TTraceTimeBase base = [] {
        TTraceTimeBase b;
        // A callable counter from the outset: a timer run before InitTimeBase measures 0 ticks
        // instead of calling an empty function.
        b.Counter = [] { return std::int64_t(0); };
        return b;
    }();
    return base;
}

void InitTimeBase() {
    static std::once_flag once;
    // Happens once per process, so a time base put in place after the first call survives later
    // ones.
    std::call_once(once, [] { TraceTimeBase() = SystemTimeBase(); });
}

double TicksToUnit(std::int64_t ticks, TTimeUnit unit) {
    // With TickSeconds 1e-7, 25000 ticks are 0.0025 s, which is 2.5 in tuMillisecond.
    return double(ticks) * TraceTimeBase().TickSeconds * TimeUnitFactor(unit);
}

// ---- TProfilerTimer ----

TProfilerTimer::TProfilerTimer(TProfilerTimers& collection)
    : FCollection(collection), FName("Timer #" + std::to_string(collection.Count() + 1)) {}

void TProfilerTimer::SetName(const std::string& name) {
    if (name == FName)
        return;
    FName = name;
    // The index still files the timer under its old name; Update finds it there by address and
    // files it anew.
    FCollection.Update(this);
}

int TProfilerTimer::Index() const {
    return FCollection.IndexOf(*this);
}

std::string TProfilerTimer::GetValueText(int kind) const {
    double value = 0;
    switch (kind) {
    case 1:
        value = Total();
        break;
    case 2:
        value = Average();
        break;
    case 3:
        value = First();
        break;
    case 4:
        value = Last();
        break;
    case 5:
        value = Minimum();
        break;
    case 6:
        value = Maximum();
        break;
    default:
        // GetSummary calls back with kinds 1 to 6 alone, so the two cannot recurse endlessly.
        return GetSummary();
    }
    return FormatFloat(value, DisplayFormat) + " " + TimeUnitText(TimeUnit);
}

std::string TProfilerTimer::GetSummary() const {
    const std::string& owner = FCollection.Owner().Name();
    if (FHits == 0)
        return Format("[%s.%s] No hits", owner, FName);
    if (FHits == 1)
        return Format("[%s.%s] 1 hit total ", owner, FName) + GetValueText(1);
    return Format("[%s.%s] ", owner, FName) + std::to_string(FHits) + " hits total " +
           GetValueText(1) + ", Avg: " + GetValueText(2) + ", First: " + GetValueText(3) +
           ", Last: " + GetValueText(4) + ", Min@" + std::to_string(FMinimumIndex) + ": " +
           GetValueText(5) + ", Max@" + std::to_string(FMaximumIndex) + ": " + GetValueText(6);
}

// Copies the figures, format and name, but neither TimeUnit nor a run in progress; SetTimers
// copies the unit itself.
void TProfilerTimer::Assign(const TProfilerTimer& source) {
    if (&source == this)
        return;
    DisplayFormat = source.DisplayFormat;
    FFirst = source.FFirst;
    FLast = source.FLast;
    FMinimum = source.FMinimum;
    FMinimumIndex = source.FMinimumIndex;
    FMaximum = source.FMaximum;
    FMaximumIndex = source.FMaximumIndex;
    FHits = source.FHits;
    FTotal = source.FTotal;
    SetName(source.FName);
}

void TProfilerTimer::Start() {
    // The handler runs before the counter is read, so its own time stays out of the measurement.
    // Starting a running timer drops the earlier start.
    FCollection.Owner().DoTimerStart(*this);
    FStartedAt = TraceTimeBase().Counter();
    FRunning = true;
}

void TProfilerTimer::Stop() {
    // A stop without a start adds no hit.
    if (!FRunning)
        return;
    // Read first, so that the bookkeeping and the stop handler are not timed; the handler then
    // sees the new hit included.
    const std::int64_t now = TraceTimeBase().Counter();
    FRunning = false;
    AddDuration(now - FStartedAt);
    FCollection.Owner().DoTimerStop(*this);
}

// Durations 5, 3, 3, 9 give total 20, first 5, last 9, minimum 3 at hit 2 and maximum 9 at hit 4;
// hits count from 1.
void TProfilerTimer::AddDuration(std::int64_t ticks) {
    ++FHits;
    FTotal += ticks;
    if (FHits == 1) {
        FFirst = FMinimum = FMaximum = ticks;
        FMinimumIndex = FMaximumIndex = 1;
    } else {
        // A tie keeps the earlier hit.
        if (ticks < FMinimum) {
            FMinimum = ticks;
            FMinimumIndex = FHits;
        }
        if (ticks > FMaximum) {
            FMaximum = ticks;
            FMaximumIndex = FHits;
        }
    }
    FLast = ticks;
}

// ---- TProfilerTimers ----

TProfilerTimer& TProfilerTimers::Add() {
    // The timer is built before it joins the list, so the third gets "Timer #3". It must be in the
    // list before Update, which orders equal names by Index().
    FItems.push_back(std::make_unique<TProfilerTimer>(*this));
    Update(FItems.back().get());
    return *FItems.back();
}

void TProfilerTimers::Delete(int index) {
    const std::size_t i = std::size_t(index);
    // Unindexed while it still exists, or the index would keep a dangling pointer. A bad index,
    // negative ones included, throws in at() before anything changes.
    FOwner.Unindex(*FItems.at(i));
    FItems.erase(FItems.begin() + std::ptrdiff_t(i));
}

void TProfilerTimers::Move(int from, int to) {
    auto item = std::move(FItems.at(std::size_t(from)));
    FItems.erase(FItems.begin() + from);
    // The target counts after the removal: moving 0 to 2 in A B C D gives B C A D. The index is
    // then rebuilt, since the order among equal names may have changed.
    FItems.insert(FItems.begin() + std::clamp(to, 0, Count()), std::move(item));
    Update(nullptr);
}

void TProfilerTimers::Clear() {
    FItems.clear();
    Update(nullptr);
}

int TProfilerTimers::IndexOf(const TProfilerTimer& timer) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == &timer)
            return int(i);
    return -1;
}

void TProfilerTimers::Update(TProfilerTimer* item) {
    FOwner.UpdateTimerIndex(item);
}

// ---- TProfiler ----

std::size_t TProfiler::TNoCaseHash::operator()(std::string_view name) const {
    // Hashes the lower-cased bytes: names that TNoCaseEqual holds equal must hash alike, so both
    // have to fold case the same way.
    std::size_t h = 1469598103934665603ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    return h;
}

bool TProfiler::TNoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

TProfiler::TProfiler(TComponent* owner) : TComponent(owner), FTimers(*this) {}

TProfiler::~TProfiler() {
    // The timers are members and still exist while the destructor's body runs.
    if (AutoOutputDebug)
        OutputSummaries();
}

void TProfiler::SetTimers(const TProfilerTimers& timers) {
    // Clearing would empty the source too if it were the profiler's own collection.
    if (&timers == &FTimers)
        return;
    FTimers.Clear();
    for (int i = 0; i < timers.Count(); ++i) {
        TProfilerTimer& timer = FTimers.Add();
        timer.Assign(timers.Items(i));
        timer.TimeUnit = timers.Items(i).TimeUnit;
    }
}

TProfilerTimer* TProfiler::FindTimer(std::string_view name) const {
    const auto found = FIndex.find(name);
    // Among equal names the one earliest in the collection answers; the others are out of reach by
    // name.
    return found == FIndex.end() || found->second.empty() ? nullptr : found->second.front();
}

void TProfiler::Start(std::string_view name) {
    if (TProfilerTimer* timer = FindTimer(name))
        timer->Start();
}

void TProfiler::Stop(std::string_view name) {
    if (TProfilerTimer* timer = FindTimer(name))
        timer->Stop();
}

void TProfiler::Unindex(const TProfilerTimer& timer) {
    // Searches every entry by address, because after a rename the timer's name no longer leads to
    // its old entry. A timer not yet indexed is simply not found.
    for (auto entry = FIndex.begin(); entry != FIndex.end(); ++entry) {
        auto& timers = entry->second;
        const auto at = std::find(timers.begin(), timers.end(), &timer);
        if (at == timers.end())
            continue;
        timers.erase(at);
        if (timers.empty())
            FIndex.erase(entry);
        // Must leave here: the erase may have invalidated the iterator, and a timer sits in one
        // entry at most.
        return;
    }
}

void TProfiler::UpdateTimerIndex(TProfilerTimer* timer) {
    if (!timer) {
        FIndex.clear();
        for (int i = 0; i < FTimers.Count(); ++i)
            FIndex[FTimers.Items(i).Name()].push_back(&FTimers.Items(i));
        return;
    }
    Unindex(*timer);
    // Equal names stay in collection order.
    auto& timers = FIndex[timer->Name()];
    const int index = timer->Index();
    // With namesakes at positions 0 and 4, a timer at 2 goes between them, so FindTimer's choice
    // does not depend on the order of renames.
    const auto at = std::find_if(timers.begin(), timers.end(),
                                 [&](const TProfilerTimer* t) { return t->Index() > index; });
    timers.insert(at, timer);
}

void TProfiler::OutputSummaries() const {
    for (int i = 0; i < FTimers.Count(); ++i)
        ProfilerDebugSink()(FTimers.Items(i).GetSummary());
}

void TProfiler::DoTimerStart(TProfilerTimer& timer) {
    if (OnTimerStart)
        OnTimerStart(this, timer);
}

void TProfiler::DoTimerStop(TProfilerTimer& timer) {
    if (OnTimerStop)
        OnTimerStop(this, timer);
}
