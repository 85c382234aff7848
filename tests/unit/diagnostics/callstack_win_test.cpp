// The stack walker under Wine: the test program walks a helper copy of itself, and is walked by
// one in walker mode, as the crash handler has the program walked.
#include "diagnostics/uMyWinCallstack.h"

#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceUtils.h"
#include "platform/sysutils.h"
#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <thread>

namespace {

// Started with /pid and /out, this program is a walker: it walks and ends before the tests.
const bool WalkerChecked = [] {
    MyWinCallstack_Initialize();
    return true;
}();

// The helper to be walked: a named worker waits in this program's code until it is killed.
[[gnu::noinline]] void WaitInOwnCode(HANDLE ready) {
    SetEvent(ready);
    for (;;)
        Sleep(1000);
}

const bool WalkedChild = [] {
    if (auto args = ChildArguments(L"walked")) {
        TNamedEvent ready((*args)[0], false);
        std::thread worker([&] {
            SetThreadName(GetCurrentThread(), "walked worker");
            WaitInOwnCode(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        });
        Sleep(200);
        ready.Set();
        worker.join();
    }
    return true;
}();

TEST(StackWalker, WalksAnotherCopyOfTheProgramThreadByThread) {
    const std::wstring readyName = UniqueObjectName(L"walked");
    TNamedEvent ready(readyName, true);
    TChildProcess child(L"walked", {readyName});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(ready.Wait(20000));
    DWORD childId = 0;
    // The helper is the last process started from this one.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId())
            childId = entry.th32ProcessID;
    CloseHandle(snapshot);
    ASSERT_NE(childId, 0u);

    const std::string own = GetProcessCallstacks(childId, false);
    // The worker's frames pass through this program's image; its description is in its header.
    EXPECT_NE(own.find(" - walked worker\r\n"), std::string::npos) << own;
    EXPECT_NE(own.find(" [x0000000"), std::string::npos) << own;
    EXPECT_EQ(own.find("ExtThread"), std::string::npos);
    const std::string all = GetProcessCallstacks(childId, true);
    EXPECT_NE(all.find(std::string(56, '=')), std::string::npos);
    EXPECT_EQ(GetProcessCallstacks(0, true), "");
}

TEST(StackWalker, AWalkerCopyWritesTheStacksOfThisProcess) {
    ASSERT_TRUE(StackWalkerReady());
    const std::string text = GetExternalCallstack();
    // The calling thread waits for the walker in this program's code.
    EXPECT_NE(text.find("* Thread (#" + std::to_string(GetCurrentThreadId()) + ")"),
              std::string::npos)
        << text;
}

TEST(StackWalker, AWalkerOfProcessZeroSaysSo) {
    const std::string out = TraceGetTempDir() + TraceUniqueId();
    ASSERT_TRUE(TraceRunAndWait(ProgramFilePath(), WalkerParameters(0, out), 20, "", SW_HIDE));
    std::string text;
    ASSERT_TRUE(TraceReadFileText(out, text));
    EXPECT_EQ(text, "Error getting callstack (PID=0)");
    EXPECT_FALSE(TraceFiles().Exists(out + ".part"));
    TraceFiles().Delete(out);
}

} // namespace
