/*
 * Ties one registered window message to the main form, whose handler turns wParam into a fault or
 * a changed setting. Cases 1 and 2 fail inside the handler itself and case 3 on a new thread,
 * while case 4 only sets a flag that TestFaultOnClose later turns into a throw. InstallTestFaults
 * must therefore run before a message can have an effect. Without the build switch both functions
 * are empty, so callers need no condition of their own.
 */
#include "app/testfaults.h"

#ifdef DRIFTPAD_TEST_FAULTS
#include "app/main.h"
#include "diagnostics/dlg_MyExcept.h"
#include "diagnostics/uMyTraceThread.h"
#include "platform/forms/threads.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

bool ThrowOnClose = false;

class TFailingThread : public TThread {
public:
    TFailingThread() : TThread() {}
    std::string ClassName() const override { return "TFailingThread"; }

protected:
    void Execute() override { throw std::runtime_error("test fault: an exception in a worker"); }
};

// A write through a null pointer that the compiler cannot see as one.
volatile std::uintptr_t NullAddress = 0;

[[gnu::noinline]] void AccessViolation() {
    *reinterpret_cast<volatile int*>(NullAddress) = 1;
}

[[gnu::noinline]] void ThrowInGuiHandler() {
    throw std::runtime_error("test fault: an exception in a GUI handler");
}

} // namespace

void InstallTestFaults(TfrmMain& form) {
    const char* on = std::getenv("DRIFTPAD_TEST_FAULTS");
    // The variable is read only here, so a later change has no effect.
    if (!on || std::string(on) != "1")
        return;
    const UINT message = RegisterWindowMessageW(L"DriftpadTestFault");
    // The handler keeps a reference to the form, which must outlive it.
    form.SetMessageHandler(message, [&form](TMessage& m) {
        switch (m.WParam) {
        case 1:
            ThrowInGuiHandler();
            break;
        case 2:
            AccessViolation();
            break;
        case 3:
            // Left to run out: the thread object lives as long as the process.
            (new TFailingThread())->Start();
            break;
        case 4:
            ThrowOnClose = true;
            break;
        case 5:
            form.MyExceptHandler1->SetKillFrozenExeSeconds(int(m.LParam));
            break;
        case 6:
            form.MyExceptHandler1->AutoContinue = m.LParam != 0;
            TraceSettings().AutoContinueEnabled = m.LParam != 0;
            break;
        case 7:
            AutoContinueSeconds() = int(m.LParam);
            break;
        default:
            break;
        }
        m.Result = 0;
    });
}

void TestFaultOnClose() {
    if (ThrowOnClose)
        throw std::runtime_error("test fault: an exception while closing");
}
#else
void InstallTestFaults(TfrmMain&) {}
void TestFaultOnClose() {}
#endif
