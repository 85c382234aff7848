// Thread objects under Wine: Execute on its own thread, calls synchronised onto the main
// thread, waiting that serves them, and exceptions that leave Execute.
#include "platform/forms/threads.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A thread whose work is given as a function, so that each test can write its body in place and
// reach its own locals by reference.
class TCallingThread : public TThread {
public:
    explicit TCallingThread(std::function<void(TCallingThread&)> body, std::size_t stack = 0)
        : TThread(stack), FBody(std::move(body)) {}
    // The wait belongs in this destructor: once it returns, FBody is destroyed, and a thread still
    // inside Execute would be running a function that no longer exists.
    ~TCallingThread() override {
        Terminate();
        WaitFor();
    }
    std::string ClassName() const override { return "TCallingThread"; }

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TCallingThread&)> FBody;
};

TEST(Threads, SynchronisedCallsRunOnTheMainThreadWhileItWaits) {
    const DWORD main = GetCurrentThreadId();
    DWORD ranOn = 0, workerId = 0;
    TThread* current = nullptr;
    TCallingThread worker([&](TCallingThread& self) {
        workerId = GetCurrentThreadId();
        current = TThread::CurrentThread();
        // The main thread is inside WaitFor meanwhile: it serves the call.
        Sleep(100);
        TThread::Synchronize(&self, [&] { ranOn = GetCurrentThreadId(); });
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    // The locals the worker writes are read only after WaitFor has returned, so no lock is needed.
    EXPECT_EQ(ranOn, main);
    EXPECT_EQ(workerId, worker.ThreadID());
    EXPECT_EQ(current, &worker);
    // The main thread has no thread object of its own, hence null here.
    EXPECT_EQ(TThread::CurrentThread(), nullptr);
    EXPECT_EQ(TThread::MainThreadId(), main);
}

TEST(Threads, ASynchronisedCallsExceptionComesBackAndOneLeavingExecuteIsHandedOn) {
    bool caught = false;
    TCallingThread worker([&](TCallingThread& self) {
        try {
            TThread::Synchronize(&self, [] { throw std::runtime_error("in the call"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        throw std::logic_error("left Execute");
    });
    std::string handed;
    TThread* from = nullptr;
    // The handler is shared by all threads, so it is set before Start. It refers to locals of this
    // test and must be taken out again before they go.
    TThread::UnhandledException() = [&](TThread* thread, std::exception_ptr e) {
        from = thread;
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            handed = ex.what();
        }
    };
    worker.Start();
    worker.WaitFor();
    TThread::UnhandledException() = nullptr;
    EXPECT_TRUE(caught);
    EXPECT_EQ(handed, "left Execute");
    EXPECT_EQ(from, &worker);
}

TEST(Threads, TheStackSizeIsTheGivenOne) {
    // A 4 MiB stack holds what a default 1 MiB one would not.
    bool ran = false;
    TCallingThread worker(
        [&](TCallingThread&) {
            // The array takes 3 MiB of the 4 << 20 = 4194304 bytes. It is volatile so that the
            // writes to both ends really happen.
            volatile char big[3 << 20];
            big[0] = 1;
            big[sizeof big - 1] = 1;
            ran = big[0] == 1;
        },
        4 << 20);
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(ran);
}

TEST(Threads, AThreadObjectFreedBeforeItsStartNeverRunsExecute) {
    bool ran = false;
    {
        // Leaving the block runs the destructor, whose WaitFor has to return although the thread
        // was never started.
        TCallingThread never([&](TCallingThread&) { ran = true; });
    }
    EXPECT_FALSE(ran);
}

} // namespace
