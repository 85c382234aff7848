// The trace thread runs for the life of the main form: it serves the commands of the maker's
// outside trace viewer (thread message 1025 with the command in lParam; the viewer finds the
// thread by the hidden control window "com.vexlo.mytrace." + its id) and watches the GUI
// thread's heartbeat: when the GUI thread has been blocked for longer than the limit, it ends
// the process.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// What the exception handler component gives the trace thread and the error dialog.
struct TTraceSettings {
    // The last heartbeat of the GUI thread, on the watchdog's clock.
    std::atomic<std::uint64_t> HeartbeatTicks{0};
    // The watchdog's limit in seconds; 0: off.
    std::atomic<int> KillFrozenSeconds{0};
    // The hidden control window is made when the trace thread starts.
    std::atomic<bool> TraceWindowEnabled{true};
    // The error dialog continues by itself after a countdown.
    std::atomic<bool> AutoContinueEnabled{false};
};
TTraceSettings& TraceSettings();

// The watchdog's clock in milliseconds: monotonic and without the time the machine slept, so
// that a clock change or a resume from sleep never looks like a blocked GUI thread.
std::function<std::uint64_t()>& WatchdogTickSource();
// The GUI thread's heartbeat: now.
void SetHeartbeat();
// More whole seconds than the limit (above 0) lie between the heartbeat and now.
bool WatchdogShouldKill(std::uint64_t nowTicks, std::uint64_t heartbeatTicks, int limitSeconds);

inline constexpr unsigned TraceCommandMessage = 0x0400 + 1; // WM_USER + 1
// "com.vexlo.mytrace." + the id.
std::string TraceWindowCaption(std::uint32_t threadId);
// Carries out a viewer's command: 1 writes the trace log to the trace-log file, 100 to 102
// work the trace points (instrumentation only; otherwise showMessage tells so, and 101 writes
// "disabled"), 103 resets the trace. Other numbers do nothing.
void RunTraceCommand(std::int64_t command,
                     const std::function<void(const std::string&)>& showMessage);

#ifdef _WIN32
class TComponent;
// Starts the trace thread (main thread only) and, when the control window is enabled and an
// owner is given, makes the control window owned by it. A second call does nothing.
void StartTraceThread(TComponent* owner);
// Ends the trace thread and waits for it.
void StopTraceThread();
// The trace thread's id, 0 when it does not run.
std::uint32_t TraceThreadId();
#endif
