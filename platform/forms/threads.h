// Threads of the class library: a thread object runs Execute on its own thread (with a stack
// size of its choice); Synchronize runs a call on the main thread while the thread waits, and
// the main thread serves those calls in its message loops and while it waits for a thread with
// WaitFor, so that a thread that synchronises while it is being waited for cannot deadlock.
#pragma once
#include "platform/forms/classes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

class TThread : public TObject {
public:
    // The thread waits for Start, which the creator calls once the object is complete (Execute
    // is virtual). A derived class ends its thread (Terminate, WaitFor) in its destructor, while
    // its members still exist.
    explicit TThread(std::size_t stackSize = 0);
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    std::string ClassName() const override { return "TThread"; }

    void Start();
    // Asks Execute to end (it looks at Terminated).
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits for the thread to end; on the main thread, serving synchronised calls meanwhile.
    void WaitFor();
    bool Finished() const { return FFinished; }
    // The thread object deletes itself once Execute has ended (nobody may wait for it then).
    bool FreeOnTerminate = false;
    std::uint32_t ThreadID() const { return FThreadId; }
    HANDLE Handle() const { return FHandle; }

    // Runs the call on the main thread and returns when it has run (directly on the main
    // thread). An exception of the call comes back to the caller.
    static void Synchronize(TThread* thread, const std::function<void()>& call);
    // Runs the calls that threads are waiting for (main thread only).
    static void CheckSynchronize();
    // The thread whose Execute runs on the calling thread, or null.
    static TThread* CurrentThread();
    static std::uint32_t MainThreadId();

    // Where an exception that leaves Execute goes (the crash handler sets it); without one it
    // is dropped and the thread ends.
    static std::function<void(TThread* thread, std::exception_ptr e)>& UnhandledException();

protected:
    virtual void Execute() = 0;

private:
    static unsigned long __stdcall ThreadProc(void* self);
    HANDLE FHandle = nullptr;
    std::uint32_t FThreadId = 0;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    bool FStarted = false;
};
