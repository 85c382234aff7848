/*
 * Keeps one process-wide trace state and builds the texts of the trace log from it. InitTrace
 * creates the state and DoneTrace deletes it; in between, threads report their name, activity and
 * trace points, and other setters fill the log ring, the ping counters and the crash slots. The
 * Build functions turn these into sections, which BuildTraceLog joins under one lock. While there
 * is no state, the functions that need it do nothing or return an empty result, except
 * RegisterTracePoints, which creates it.
 */
#include "diagnostics/uMyTrace.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTraceCrypt.h"
#include "diagnostics/uMyTraceProfiler.h"
#include "diagnostics/uMyTraceText.h"
#include "platform/forms/classes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int LogSlots = 25;
constexpr int PingSlots = 9;
constexpr int CrashSlotCount = 7;
constexpr std::size_t ListedThreads = 30;

struct TPing {
    std::uint32_t Count = 0;
    std::uint64_t Total = 0;
};

// A call stack text kept for one exception address, which GetCrashCallstack looks up. An empty
// Text marks a free slot, whatever its address.
struct TCrashSlot {
    std::uint64_t Address = 0;
    std::string Text;
};

// The lock is recursive because functions call one another while holding it: BuildTraceLog takes
// it, then BuildThreadList takes it again. The profiler is set before the state is published, so
// its users do not test it for null.
struct TTraceState {
    std::recursive_mutex Lock;
    TMyTrace Main;
    std::vector<std::unique_ptr<TMyTrace>> Records;
    std::array<TPing, PingSlots> Pings{};
    std::array<std::string, LogSlots> LogRing;
    // The slot to be written next; the newest entry lies just before it in the ring.
    int NextLogSlot = 0;
    // The trace points' four parallel arrays: id, hits and two further counters.
    std::vector<std::uint64_t> PointIds, PointHits, PointThird, PointFourth;
    TTracePointCount PointCount;
    TTracePointName PointName;
    bool Registered = false;
    bool PointsEnabled = false;
    std::array<TCrashSlot, CrashSlotCount> CrashSlots;
    std::unique_ptr<TProfiler> Profiler;
    std::vector<std::string> ProfilerReport;
};

// Stored with release once the state is complete and read with acquire, so a thread that sees the
// pointer also sees a finished state. CreationLock keeps creation and deletion apart.
std::atomic<TTraceState*> TheState{nullptr};
std::mutex CreationLock;

TTraceState* State() {
    return TheState.load(std::memory_order_acquire);
}

// Also serves ResetTrace: the assignment destroys the previous profiler, so references to it or
// its timers must not outlive a reset.
void CreateTraceProfiler(TTraceState& state) {
    InitTimeBase();
    state.Profiler = std::make_unique<TProfiler>(nullptr);
    state.Profiler->AutoOutputDebug = false;
    state.ProfilerReport.clear();
}

// The first record of the calling thread, or null.
TMyTrace* RecordOf(TTraceState& state, std::uint32_t threadId) {
    for (const auto& record : state.Records)
        if (record->ThreadId == threadId)
            return record.get();
    return nullptr;
}

bool IsMainThread() {
    return TraceSystem().CurrentThreadId() == TraceSystem().MainThreadId();
}

// The limits are tested from the longest down and are exclusive: 60 s gives "running(60s)", 90 s
// "running(1min)", 700 s "!running(11min)" and 7250 s "!running(2h)". A record that is not busy is
// "idle" just with the idle mark; with a start time it is "running".
std::string StateText(const TMyTrace& record) {
    if (!record.Busy)
        return record.BusySince == TraceBusyIdle ? "idle" : "running";
    const std::int64_t s = SecondsSince(record.BusySince);
    if (s > 3600)
        return "!running(" + std::to_string(s / 3600) + "h)";
    if (s > 600)
        return "!running(" + std::to_string(s / 60) + "min)";
    if (s > 60)
        return "running(" + std::to_string(s / 60) + "min)";
    return "running(" + std::to_string(s) + "s)";
}

// Lists the latest point first. StackTop is the index of the last entry, so a negative value means
// an empty stack.
std::string TracePointStack(const TMyTrace& record, const char* whenEmpty) {
    std::string out;
    if (record.StackTop < 0)
        return std::string("  ") + whenEmpty + CrLf;
    for (std::int32_t i = std::min<std::int32_t>(record.StackTop, 99); i >= 0; --i)
        out += "  " + TracePointToken(record.Stack[std::size_t(i)]) + CrLf;
    return out;
}

// Frames the thread headings. ExtractCrashCallstack recognises the next heading by five leading
// stars, so the two must stay in step.
const std::string Stars(50, '*');

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachTraceLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

} // namespace

void InitTrace() {
    std::lock_guard creation(CreationLock);
    if (State())
        return;
    auto state = std::make_unique<TTraceState>();
    state->Main.ThreadId = TraceSystem().MainThreadId();
    // The answer is kept after the first call, so the search through the whole program file is
    // done here and not later, in the middle of an error report.
    MapPresent();
    CreateTraceProfiler(*state);
    TheState.store(state.release(), std::memory_order_release);
}

bool IsTraceInitialized() {
    return State() != nullptr;
}

void DoneTrace() {
    std::lock_guard creation(CreationLock);
    // The pointer is cleared before the deletion, so later calls find no state. Threads still
    // working with the old state must have finished by now.
    delete TheState.exchange(nullptr);
}

// Names the calling thread; the thread object just supplies the class name, as in "TLoader:
// images". The name goes scrambled to the system and to the thread's record. A thread without a
// record gets none here. For the main thread an empty name shows as "MAIN THREAD" in the system,
// while its record is given the empty name.
void SetTraceThreadName(const TObject* thread, std::string_view name) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    if (IsMainThread()) {
        TraceSystem().SetCurrentThreadDescription(
            ScrambleThreadName(name.empty() ? std::string_view("MAIN THREAD") : name));
        state->Main.Name = ScrambleThreadName(name);
        return;
    }
    std::string text = thread ? thread->ClassName() : "TThread";
    if (!name.empty())
        text.append(": ").append(name);
    const std::string scrambled = ScrambleThreadName(text);
    TraceSystem().SetCurrentThreadDescription(scrambled);
    if (TMyTrace* record = RecordOf(*state, TraceSystem().CurrentThreadId()))
        record->Name = scrambled;
}

// Updates the calling thread's record and creates one at the first report. The main thread has its
// own record, which is not part of Records, and returns early.
void SetTraceThreadState(const TObject* thread, TTraceTime time, bool busy) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    if (IsMainThread()) {
        state->Main.BusySince = time;
        state->Main.Busy = busy;
        return;
    }
    const std::uint32_t id = TraceSystem().CurrentThreadId();
    if (TMyTrace* record = RecordOf(*state, id)) {
        record->BusySince = time;
        record->Busy = busy;
        if (thread)
            SetTraceThreadName(thread, "");
        // Without trace points an ended thread has nothing left to show and its record goes. With
        // them it stays, because BuildTraceLog still prints its stack. The erase destroys what
        // record points to, so it has to come last.
        if (!TracePointsEmbedded() && time == TraceBusyEnded)
            std::erase_if(state->Records, [&](const auto& r) { return r.get() == record; });
        return;
    }
    // The new record is the last one, and it stays so because this function still holds the lock.
    NewTraceRecord();
    TMyTrace& record = *state->Records.back();
    record.BusySince = time;
    record.Busy = busy;
    if (thread)
        SetTraceThreadName(thread, "");
}

// A start time with busy false makes StateText say "running" without a duration.
void TraceThreadStarted(const TObject* thread) {
    SetTraceThreadState(thread, TraceSystem().Now(), false);
}

void TraceThreadEnded() {
    SetTraceThreadState(nullptr, TraceBusyEnded, false);
}

// Appends without looking for an existing record. RecordOf returns the first match, so a second
// record of the same thread stays hidden behind the first.
void NewTraceRecord() {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    auto record = std::make_unique<TMyTrace>();
    record->ThreadId = TraceSystem().CurrentThreadId();
    state->Records.push_back(std::move(record));
}

std::string GetTraceThreadName(std::uint32_t threadId) {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    if (threadId == state->Main.ThreadId)
        return state->Main.Name;
    const TMyTrace* record = RecordOf(*state, threadId);
    return record ? record->Name : "";
}

TMyTrace MainTraceRecord() {
    TTraceState* state = State();
    if (!state)
        return {};
    std::lock_guard lock(state->Lock);
    return state->Main;
}

void SetTraceThreadException(std::uint32_t threadId) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    if (threadId == state->Main.ThreadId)
        state->Main.HadException = true;
    else if (TMyTrace* record = RecordOf(*state, threadId))
        record->HadException = true;
}

// Fills up to 14 characters, so "idle" gets ten dots. A state of 14 or more gets two, which keeps
// it apart from the name that follows.
std::string PadStateText(std::string_view state) {
    std::string out(state);
    if (out.size() < 14)
        out.append(14 - out.size(), '.');
    else
        out += "..";
    return out;
}

std::string BuildThreadList(std::uint32_t exceptionThreadId) {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    std::string out;
    if (TraceSystem().DeveloperMode() && !state->Records.empty()) {
        out += "Threads: " + std::to_string(state->Records.size()) + CrLf;
        if (state->Records.size() > ListedThreads)
            out += std::string("Threads 1-30:") + CrLf;
    }
    for (std::size_t i = 0; i < state->Records.size() && i < ListedThreads; ++i) {
        const TMyTrace& record = *state->Records[i];
        if (record.BusySince == TraceBusyEnded)
            continue;
        // Gives eight digits: 4242 becomes "00004242", and an id of more than eight digits keeps
        // its last eight.
        const std::string id = "00000000" + std::to_string(record.ThreadId);
        out += "#" + id.substr(id.size() - 8) + ": ";
        if (!TraceSystem().IsThreadAlive(record.ThreadId))
            out += "INVALID ";
        out += PadStateText(StateText(record));
        if (exceptionThreadId != 0 && exceptionThreadId == record.ThreadId)
            out += "**EXCEPTION**";
        out += record.Name + CrLf;
    }
    return out;
}

std::string BuildLogSection() {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    std::string out;
    const int next = std::clamp(state->NextLogSlot, 0, LogSlots - 1);
    for (int k = 0; k < LogSlots; ++k) {
        // Walks backwards from the newest entry: with next at 3 the order is 2, 1, 0, 24 and so on
        // down to 3. Adding LogSlots keeps the left side of % from going negative.
        const int slot = (next - 1 - k + LogSlots) % LogSlots;
        if (!state->LogRing[std::size_t(slot)].empty())
            out += state->LogRing[std::size_t(slot)] + CrLf;
    }
    return out;
}

std::string FormatProfilerTotals(std::vector<TProfilerTotal> timers) {
    // Cuts the part that tells instances apart, so "Load(#1)" and "Load(#2)" both become "Load".
    // The sort then makes equal names neighbours, which the summing loop needs, as it compares
    // with the last sum alone.
    for (TProfilerTotal& t : timers)
        t.Name = t.Name.substr(0, t.Name.find("(#"));
    std::stable_sort(timers.begin(), timers.end(),
                     [](const auto& a, const auto& b) { return a.Name < b.Name; });
    std::vector<TProfilerTotal> summed;
    for (const TProfilerTotal& t : timers) {
        if (!summed.empty() && summed.back().Name == t.Name) {
            summed.back().Hits += t.Hits;
            summed.back().TotalMs += t.TotalMs;
        } else {
            summed.push_back(t);
        }
    }
    std::size_t longest = 0;
    for (const TProfilerTotal& t : summed)
        longest = std::max(longest, t.Name.size());
    std::string out;
    for (const TProfilerTotal& t : summed) {
        char average[32];
        std::snprintf(average, sizeof average, "%.1f", t.Hits ? t.TotalMs / double(t.Hits) : 0.0);
        // The dots align the figures: with a longest name of 10 characters, that name gets 3 dots
        // and one of 4 characters gets 9.
        out += t.Name + std::string(longest + 3 - t.Name.size(), '.') +
               std::to_string(static_cast<std::int64_t>(t.TotalMs)) + " ms (" +
               std::to_string(t.Hits) + " hits, Avg: " + average + " ms)" + CrLf;
    }
    return out;
}

// The work runs under the lock, so other threads wait for it. It must not keep the reference, nor
// call ResetTrace, which destroys the profiler it is using.
void WithTraceProfiler(const std::function<void(TProfiler&)>& work) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    work(*state->Profiler);
}

std::string BuildPingSection() {
    TTraceState* state = State();
    if (!state || !TraceSystem().DeveloperMode())
        return "";
    std::lock_guard lock(state->Lock);
    std::string out;
    for (int k = 1; k <= PingSlots; ++k)
        if (state->Pings[std::size_t(k - 1)].Count != 0)
            out += "Pings[" + std::to_string(k) +
                   "]: " + std::to_string(state->Pings[std::size_t(k - 1)].Count) + CrLf;
    std::vector<TProfilerTotal> timers;
    const TProfilerTimers& all = state->Profiler->Timers();
    for (int i = 0; i < all.Count(); ++i) {
        const TProfilerTimer& timer = all.Items(i);
        // Timers may count in different units; both factors together bring each total to
        // milliseconds before totals of the same name are added.
        const double totalMs =
            timer.Total() * TimeUnitFactor(tuMillisecond) / TimeUnitFactor(timer.TimeUnit);
        timers.push_back({timer.Name(), timer.Hits(), totalMs});
    }
    return out + FormatProfilerTotals(std::move(timers));
}

std::string BuildTraceLog(bool withSystemInfo, bool allThreads) {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    std::string out;
    if (allThreads) {
        out += std::string("===== TRACE-LOG =====") + CrLf;
        out += withSystemInfo ? TraceSystem().SystemInfo() + CrLf : std::string(CrLf);
    }
    // An empty section leaves out its header too.
    const auto section = [&](const char* header, const std::string& text) {
        if (!text.empty())
            out += std::string(header) + CrLf + text + CrLf + CrLf;
    };
    section("===== THREADS =====", BuildThreadList(0));
    section("===== LOG =====", BuildLogSection());
    section("===== PROFILER =====", BuildPingSection());
    if (!TracePointsEmbedded())
        return out;
    if (allThreads || IsMainThread()) {
        out += Stars + CrLf + "* MAIN THREAD (#" + std::to_string(state->Main.ThreadId) + ")" +
               CrLf + Stars + CrLf + CrLf + TracePointStack(state->Main, "Idle") + CrLf;
    }
    const std::uint32_t caller = TraceSystem().CurrentThreadId();
    for (const auto& record : state->Records) {
        if (!allThreads && record->ThreadId != caller)
            continue;
        out += Stars + CrLf + "* THREAD (#" + std::to_string(record->ThreadId) + ")" +
               (record->Name.empty() ? "" : " - " + record->Name) + CrLf + Stars + CrLf + CrLf;
        if (record->HadException) {
            out += std::string("THREAD EXCEPTION !!!!!") + CrLf + CrLf;
            // The mark is cleared once written, so building a log changes the state: the next log
            // no longer shows this exception.
            record->HadException = false;
        }
        out += TracePointStack(*record, "No entries") + CrLf;
    }
    return out;
}

std::string GetTraceLogFileName() {
    static const std::string name = TraceGetTempDir() + "vexlo_tracelog.dat";
    return name;
}

// The switch for stacks in the log, handed out by reference so that callers can set it. It also
// decides whether records of ended threads are kept and whether GetCrashCallstack answers.
// PointsEnabled is separate and concerns the hit counters.
bool& TracePointsEmbedded() {
    static bool embedded = false;
    return embedded;
}

void RegisterTracePoints(TTracePointCount count, TTracePointName name) {
    InitTrace();
    TTraceState* state = State();
    {
        std::lock_guard lock(state->Lock);
        state->PointCount = std::move(count);
        state->PointName = std::move(name);
        state->Registered = true;
    }
    StartTracePoints();
}

void StartTracePoints() {
    TTraceState* state = State();
    if (!state || !state->Registered)
        return;
    std::lock_guard lock(state->Lock);
    // The argument -1 asks for the number of points. With none, the arrays stay unsized and the
    // counters stay off.
    const std::int64_t count = state->PointCount ? state->PointCount(-1) : 0;
    if (count <= 0)
        return;
    for (auto* points :
         {&state->PointIds, &state->PointHits, &state->PointThird, &state->PointFourth})
        points->assign(std::size_t(count), 0);
    state->PointsEnabled = true;
    // Has to follow the line above, since the reset returns early while the points are disabled.
    ResetTracePointStats();
}

void ResetTracePointStats() {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    if (!state->PointsEnabled)
        return;
    for (auto* points :
         {&state->PointIds, &state->PointHits, &state->PointThird, &state->PointFourth})
        std::fill(points->begin(), points->end(), 0);
}

bool TracePointsEnabled() {
    TTraceState* state = State();
    if (!state)
        return false;
    std::lock_guard lock(state->Lock);
    return state->PointsEnabled;
}

std::string BuildTracePointReport() {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    if (!state->PointsEnabled)
        return "";
    // Fetched once for the whole report. DecryptTokenText returns a name as it stands when its
    // check value does not match.
    const std::string password =
        TracePasswordSource() ? TraceTrimControls(TracePasswordSource()()) : "";
    std::string out;
    for (std::size_t i = 0; i < state->PointIds.size(); ++i) {
        if (state->PointHits[i] == 0)
            continue;
        const std::string name =
            state->PointName ? DecryptTokenText(state->PointName(state->PointIds[i]), password)
                             : "";
        out += name + "\t" + std::to_string(state->PointHits[i]) + "\t" +
               std::to_string(state->PointThird[i]) + "\t" + std::to_string(state->PointFourth[i]) +
               CrLf;
    }
    return out;
}

std::string TracePointToken(std::uint64_t pointId) {
    TTraceState* state = State();
    if (!state)
        return "";
    std::lock_guard lock(state->Lock);
    if (!state->PointName)
        return "";
    const std::string name = state->PointName(pointId);
    // The name goes out still enciphered, as a token for the log expansion; a point without a name
    // appears as its plain number.
    return name.empty() ? std::to_string(pointId) : "[$1:" + name + "]";
}

// Renews the profiler and clears the ping counts; thread records, log ring, crash slots and trace
// points stay as they are.
void ResetTrace() {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    CreateTraceProfiler(*state);
    for (TPing& ping : state->Pings)
        ping.Count = 0;
}

void SetTraceLogSlot(int slot, std::string_view text, int nextSlot) {
    TTraceState* state = State();
    if (!state || slot < 0 || slot >= LogSlots)
        return;
    std::lock_guard lock(state->Lock);
    // Keeps the first 255 bytes. A slot outside the ring is refused above, whereas a next slot out
    // of range is moved to the nearest valid one.
    state->LogRing[std::size_t(slot)] = std::string(text.substr(0, 255));
    state->NextLogSlot = std::clamp(nextSlot, 0, LogSlots - 1);
}

void SetPingCounter(int slot, std::uint32_t count) {
    TTraceState* state = State();
    if (!state || slot < 1 || slot > PingSlots)
        return;
    std::lock_guard lock(state->Lock);
    state->Pings[std::size_t(slot - 1)].Count = count;
}

void SetCrashCallstackSlot(int slot, std::uint64_t address, std::string_view text) {
    TTraceState* state = State();
    if (!state || slot < 0 || slot >= CrashSlotCount)
        return;
    std::lock_guard lock(state->Lock);
    state->CrashSlots[std::size_t(slot)] = {address, std::string(text)};
}

void SetTracePointHits(std::uint64_t pointId, std::uint64_t hits, std::uint64_t third,
                       std::uint64_t fourth) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    // The id doubles as the index into the four arrays, so it must be below the count given at the
    // start. The values replace the earlier ones and are not added.
    if (!state->PointsEnabled || pointId >= state->PointIds.size())
        return;
    state->PointIds[pointId] = pointId;
    state->PointHits[pointId] = hits;
    state->PointThird[pointId] = third;
    state->PointFourth[pointId] = fourth;
}

void PushTracePoint(std::uint64_t pointId) {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    TMyTrace* record =
        IsMainThread() ? &state->Main : RecordOf(*state, TraceSystem().CurrentThreadId());
    // A full stack, with StackTop at 99, drops the new point and keeps the older ones. A thread
    // without a record is ignored.
    if (record && record->StackTop < 99)
        record->Stack[std::size_t(++record->StackTop)] = pointId;
}

std::string GetCrashCallstack(std::uint32_t threadId, std::uint64_t exceptionAddress) {
    TTraceState* state = State();
    if (!state || !TracePointsEmbedded())
        return "";
    std::lock_guard lock(state->Lock);
    // The crashed thread's own block is put in front of the saved text, so it is read first.
    // Without a matching slot the answer is a fresh log of the threads as they are now.
    for (const TCrashSlot& slot : state->CrashSlots)
        if (slot.Address == exceptionAddress && !slot.Text.empty())
            return ExtractCrashCallstack(threadId, slot.Text) + slot.Text;
    return BuildTraceLog(false, true);
}

std::string ExtractCrashCallstack(std::uint32_t threadId, std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    // The closing bracket belongs to the mark, so that thread 12 does not match "(#123)".
    const std::string mark = "(#" + std::to_string(threadId) + ")";
    std::size_t found = 0;
    while (found < lines.size() && lines[found].find(mark) == std::string_view::npos)
        ++found;
    if (found == lines.size())
        return "";
    std::string taken;
    for (std::size_t i = found == 0 ? 0 : found - 1; i < lines.size(); ++i) {
        if (i > found + 2 && lines[i].rfind("*****", 0) == 0)
            break;
        taken.append(lines[i]).append(CrLf);
    }
    return taken.empty() ? ""
                         : std::string("===== CRASH-CALLSTACK =====") + CrLf + CrLf + taken + CrLf;
}

void ClearCrashCallstacks() {
    TTraceState* state = State();
    if (!state)
        return;
    std::lock_guard lock(state->Lock);
    for (TCrashSlot& slot : state->CrashSlots)
        slot = {};
}
