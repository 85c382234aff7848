// The process-wide trace state: one record per thread with its name and state, the thread list
// that every error log carries, and the trace log, a text snapshot of the state that the trace
// thread writes on request. It also names threads for the system (thread descriptions, which
// the stack walker shows) and holds the hooks of source instrumentation: trace points, a log
// ring, ping counters and crash call stacks. The program registers no instrumentation, so
// those stay empty; the logs read them all the same.
//
// Worker threads report themselves with three calls: SetTraceThreadName, TraceThreadStarted
// and TraceThreadEnded. Every routine takes the state's lock, which the same thread may take
// again (naming from inside a state change).
#pragma once
#include "diagnostics/uMyTraceUtils.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TObject;

// The busy-since times that are no time: the thread ended, the thread is idle.
inline constexpr TTraceTime TraceBusyEnded = TTraceTime::min();
inline constexpr TTraceTime TraceBusyIdle = TTraceTime{};

struct TMyTrace {
    std::uint32_t ThreadId = 0;
    // Shown once as "THREAD EXCEPTION !!!!!" in the trace log, then cleared.
    bool HadException = false;
    std::string Name; // scrambled
    // The trace-point ids that instrumentation fills; StackTop -1: empty.
    std::int32_t StackTop = -1;
    std::array<std::uint64_t, 100> Stack{};
    TTraceTime BusySince = TraceBusyEnded;
    bool Busy = false;
};

// What the trace state asks of the system; tests put their own.
struct TTraceSystem {
    std::function<std::uint32_t()> CurrentThreadId;
    std::function<std::uint32_t()> MainThreadId;
    // The thread can be opened for query and has not ended.
    std::function<bool(std::uint32_t)> IsThreadAlive;
    // The calling thread's system description.
    std::function<void(const std::string&)> SetCurrentThreadDescription;
    std::function<TTraceTime()> Now;
    std::function<bool()> DeveloperMode;
    // The system information block of the trace log.
    std::function<std::string()> SystemInfo;
};
TTraceSystem& TraceSystem();

// ---- Set-up ----

// Creates the state unless it exists: the records, the counters, the map's presence, the
// thread-description functions and the trace profiler.
void InitTrace();
bool IsTraceInitialized();
void DoneTrace();

// ---- Threads ----

// Names the calling thread: the main thread's description is the scrambled name (or "MAIN
// THREAD"), another thread's the scrambled class name of its thread object ("TThread"
// without one) + ": " + name; a record of the calling thread takes that name too.
void SetTraceThreadName(const TObject* thread, std::string_view name);
// The calling thread is busy since time (TraceBusyIdle: idle, TraceBusyEnded: ended, which
// removes a worker's record). A worker without a record gets one.
void SetTraceThreadState(const TObject* thread, TTraceTime time, bool busy);
void TraceThreadStarted(const TObject* thread);
void TraceThreadEnded();
// A record for the calling thread, added to the list.
void NewTraceRecord();
// The scrambled name of the thread's record (the main thread's for its id); empty when none.
std::string GetTraceThreadName(std::uint32_t threadId);
// The main thread's record (a copy).
TMyTrace MainTraceRecord();
// Marks the thread's record (the main one for its id) as having had an exception.
void SetTraceThreadException(std::uint32_t threadId);

// ---- Texts ----

// "." up to 14 characters, or ".." after a longer text.
std::string PadStateText(std::string_view state);
// The workers' lines: "#" + 8-digit id + ": " + ["INVALID "] + state + ["**EXCEPTION**"] +
// name; in developer mode headed by the count. The first 30 records; ended ones are skipped.
std::string BuildThreadList(std::uint32_t exceptionThreadId);
// The log ring's filled slots, newest first.
std::string BuildLogSection();
// Developer mode only: the ping counts and the profiler's totals.
class TProfiler;
std::string BuildPingSection();
// Runs the work on the trace state's profiler under the trace lock; nothing before InitTrace.
void WithTraceProfiler(const std::function<void(TProfiler&)>& work);
// The trace log: header and system information (allThreads), threads, log, profiler and, with
// instrumentation, the threads' trace-point stacks.
std::string BuildTraceLog(bool withSystemInfo, bool allThreads);
// The temporary folder + "vexlo_tracelog.dat".
std::string GetTraceLogFileName();

// The profiler's timers as the ping section shows them: by name up to "(#", summed.
struct TProfilerTotal {
    std::string Name;
    std::int64_t Hits = 0;
    double TotalMs = 0;
};
std::string FormatProfilerTotals(std::vector<TProfilerTotal> timers);

// ---- Instrumentation hooks ----

// Only instrumentation would set it; it gates the trace log's per-thread blocks, the crash
// call stack and the trace commands 100 to 102.
bool& TracePointsEmbedded();
using TTracePointCount = std::function<std::int64_t(std::int64_t)>;
using TTracePointName = std::function<std::string(std::uint64_t)>;
// Stores the instrumentation's callbacks and starts the trace points.
void RegisterTracePoints(TTracePointCount count, TTracePointName name);
void StartTracePoints();
void ResetTracePointStats();
bool TracePointsEnabled();
// One line per hit point: deciphered name, hits and the two counters, TAB-separated.
std::string BuildTracePointReport();
// "[$1:" + name + "]", or the id in decimal when the point has no name; empty without state
// or name callback.
std::string TracePointToken(std::uint64_t pointId);
// A new trace profiler; the ping counts zeroed.
void ResetTrace();

// The slots instrumentation fills; tests fill them as it would.
void SetTraceLogSlot(int slot, std::string_view text, int nextSlot);
void SetPingCounter(int slot, std::uint32_t count);
void SetCrashCallstackSlot(int slot, std::uint64_t address, std::string_view text);
void SetTracePointHits(std::uint64_t pointId, std::uint64_t hits, std::uint64_t third,
                       std::uint64_t fourth);
// The calling thread's trace-point stack (as instrumentation pushes ids).
void PushTracePoint(std::uint64_t pointId);

// The crash call stack of the thread for the exception at the address (instrumentation only).
std::string GetCrashCallstack(std::uint32_t threadId, std::uint64_t exceptionAddress);
// The lines around the thread's block of a trace log, headed "===== CRASH-CALLSTACK =====".
std::string ExtractCrashCallstack(std::uint32_t threadId, std::string_view text);
void ClearCrashCallstacks();

#ifdef _WIN32
// The system's description of a thread (empty when it has none or the system lacks the call).
void SetThreadName(HANDLE thread, const std::string& text);
std::string GetThreadName(HANDLE thread);
#endif
