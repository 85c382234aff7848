/*
 * Runs thread objects on Win32 threads and carries calls from them to the main thread. Synchronize
 * queues a pointer to a record on its own stack, sets an event, posts a window message and sleeps.
 * CheckSynchronize, reached from that message or from WaitFor, runs the call on the main thread
 * and wakes the sleeper through the record's own event.
 */
#include "platform/forms/threads.h"

#include <deque>
#include <mutex>

namespace {

// Captured when the first thread object is made, which the main thread does.
std::uint32_t TheMainThreadId = 0;
thread_local TThread* RunningThread = nullptr;

struct TPendingCall {
    const std::function<void()>* Call;
    std::exception_ptr Error;
    HANDLE Done;
};

std::mutex QueueLock;
std::deque<TPendingCall*> Queue;
// Signalled when a call is queued: wakes WaitFor on the main thread.
HANDLE QueuedEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
// A message-only window of the main thread: a queued call also wakes its message loops,
// modal ones included.
constexpr UINT WM_SYNCHRONIZE = WM_APP + 0x5E;
HWND SyncWindow = nullptr;

LRESULT CALLBACK SyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYNCHRONIZE) {
        TThread::CheckSynchronize();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void EnsureSyncWindow() {
    // Windows delivers a window's messages to the thread that created it, so another thread must
    // not create this one.
    if (SyncWindow || GetCurrentThreadId() != TheMainThreadId)
        return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = SyncWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DriftpadThreadSync";
    RegisterClassW(&wc);
    SyncWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
}

} // namespace

TThread::TThread(std::size_t stackSize) {
    if (!TheMainThreadId)
        TheMainThreadId = GetCurrentThreadId();
    EnsureSyncWindow();
    DWORD id = 0;
    // Starts suspended, so ThreadProc cannot reach Execute before Start. A non-zero stackSize sets
    // the reserved size instead of the initial commit; 0 takes the executable's default.
    FHandle =
        CreateThread(nullptr, stackSize, ThreadProc, this,
                     CREATE_SUSPENDED | (stackSize ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0), &id);
    FThreadId = id;
}

TThread::~TThread() {
    if (FHandle) {
        if (!FStarted) {
            // A thread that never ran ends at once, without running Execute.
            FTerminated = true;
            Start();
        }
        if (!FFinished) {
            Terminate();
            WaitFor();
        }
        CloseHandle(FHandle);
    }
}

void TThread::Start() {
    if (!FStarted && FHandle) {
        FStarted = true;
        ResumeThread(FHandle);
    }
}

unsigned long __stdcall TThread::ThreadProc(void* self) {
    auto* thread = static_cast<TThread*>(self);
    RunningThread = thread;
    // A thread object freed before its start ends without running.
    if (!thread->FTerminated) {
        try {
            thread->Execute();
        } catch (...) {
            if (UnhandledException())
                UnhandledException()(thread, std::current_exception());
        }
    }
    // Set before the delete, so a destructor running on this very thread skips Terminate and
    // WaitFor and just closes the handle.
    thread->FFinished = true;
    if (thread->FreeOnTerminate)
        delete thread;
    return 0;
}

void TThread::WaitFor() {
    // A thread that never started has nothing to wait for.
    if (!FHandle || !FStarted || GetCurrentThreadId() == FThreadId)
        return;
    if (GetCurrentThreadId() != TheMainThreadId) {
        WaitForSingleObject(FHandle, INFINITE);
        return;
    }
    const HANDLE handles[] = {FHandle, QueuedEvent};
    // The lowest signalled index is reported: 0 means the thread has ended and stops the loop, 1
    // means a call was queued.
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        CheckSynchronize();
}

void TThread::Synchronize(TThread*, const std::function<void()>& call) {
    if (GetCurrentThreadId() == TheMainThreadId || !TheMainThreadId) {
        call();
        return;
    }
    TPendingCall pending{&call, nullptr, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    {
        std::lock_guard lock(QueueLock);
        Queue.push_back(&pending);
    }
    SetEvent(QueuedEvent);
    if (SyncWindow)
        PostMessageW(SyncWindow, WM_SYNCHRONIZE, 0, 0);
    WaitForSingleObject(pending.Done, INFINITE);
    CloseHandle(pending.Done);
    if (pending.Error)
        std::rethrow_exception(pending.Error);
}

void TThread::CheckSynchronize() {
    if (GetCurrentThreadId() != TheMainThreadId)
        return;
    // The auto-reset event holds one signal however many calls were queued, so one wake-up empties
    // the queue. A message arriving later finds nothing and returns.
    for (;;) {
        TPendingCall* pending = nullptr;
        {
            // Held only while taking the entry: the call runs unlocked, so other threads can queue
            // meanwhile and a call that pumps messages can re-enter here.
            std::lock_guard lock(QueueLock);
            if (Queue.empty())
                return;
            pending = Queue.front();
            Queue.pop_front();
        }
        try {
            (*pending->Call)();
        } catch (...) {
            pending->Error = std::current_exception();
        }
        // Must be the last use of the record: once Done is set, the waiting thread may return and
        // its stack frame disappears.
        SetEvent(pending->Done);
    }
}

TThread* TThread::CurrentThread() {
    return RunningThread;
}

std::uint32_t TThread::MainThreadId() {
    return TheMainThreadId;
}

std::function<void(TThread*, std::exception_ptr)>& TThread::UnhandledException() {
    static std::function<void(TThread*, std::exception_ptr)> handler;
    return handler;
}
