/*
 * Runs the trace thread, which alternates between serving one viewer message, checking the GUI
 * thread's heartbeat and sleeping for up to a second. StartTraceThread creates it and
 * StopTraceThread deletes it, both through the one TraceThread pointer, which has no lock and so
 * belongs to the main thread.
 */
#include "diagnostics/uMyTraceThread.h"

#include "diagnostics/dlg_MyTraceXX.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceCrypt.h"
#include "diagnostics/uMyTraceUtils.h"
#include "platform/forms/threads.h"

namespace {

class TMyTraceThread : public TThread {
public:
    TMyTraceThread() : TThread(4 << 20) {}
    // The order matters: the flag is set before the event wakes the loop, and the handle is closed
    // after WaitFor because Execute still waits on it.
    ~TMyTraceThread() override {
        Terminate();
        SetEvent(WakeEvent);
        WaitFor();
        CloseHandle(WakeEvent);
    }
    std::string ClassName() const override { return "TMyTraceThread"; }
    const HANDLE WakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);

protected:
    void Execute() override {
        while (!Terminated()) {
            MSG msg;
            // A message with another number is taken off the queue and dropped.
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == TraceCommandMessage)
                RunTraceCommand(std::int64_t(msg.lParam), TraceMessageBox);
            const TTraceSettings& settings = TraceSettings();
            if (WatchdogShouldKill(WatchdogTickSource()(), settings.HeartbeatTicks,
                                   settings.KillFrozenSeconds)) {
                // The log has to be written first, as TraceTerminateSelf does not return.
                TraceAssert(false,
                            "KILL FROZEN APP\r\n" + ExpandTraceTokens(BuildTraceLog(true, true)));
                TraceTerminateSelf();
            }
            if (WaitForSingleObject(WakeEvent, 1000) == WAIT_OBJECT_0)
                break;
        }
    }
};

TMyTraceThread* TraceThread = nullptr;

void NoteIfNotMainThread() {
    // A main thread id of 0, not known yet, passes too.
    TraceAssert(GetCurrentThreadId() == TThread::MainThreadId() || !TThread::MainThreadId(),
                "not in MainThread");
}

} // namespace

std::function<std::uint64_t()>& WatchdogTickSource() {
    // The interrupt time without the machine's sleeps, in 100-nanosecond steps.
    static std::function<std::uint64_t()> source = [] {
        ULONGLONG time = 0;
        QueryUnbiasedInterruptTime(&time);
        // 10000 steps of 100 nanoseconds make one millisecond.
        return std::uint64_t(time / 10000);
    };
    return source;
}

void StartTraceThread(TComponent* owner) {
    NoteIfNotMainThread();
    if (TraceThread)
        return;
    TraceThread = new TMyTraceThread();
    TraceThread->Start();
    if (TraceSettings().TraceWindowEnabled && owner) {
        TdlgMyTraceXX* window = CreateForm<TdlgMyTraceXX>(owner);
        // The caption carries the thread's id, so the thread must be started before the window is
        // made.
        window->SetCaption(TraceWindowCaption(TraceThread->ThreadID()));
    }
}

void StopTraceThread() {
    NoteIfNotMainThread();
    delete TraceThread;
    TraceThread = nullptr;
}

std::uint32_t TraceThreadId() {
    return TraceThread ? TraceThread->ThreadID() : 0;
}
