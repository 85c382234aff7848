// The profiler on Windows: the performance counter as its time base, the trace command that
// gives the trace state a fresh profiler, and the summaries a destroyed profiler sends to the
// debugger, read by a small debug loop around a helper copy of this program.
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceProfiler.h"
#include "diagnostics/uMyTraceThread.h"
#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The helper: a profiler with two timers destroyed with AutoOutputDebug on, then the trace
// state's own profiler replaced (created with it off).
const bool ChildRole = [] {
    // The lambda runs while the program's globals are initialised, so the helper does its work and
    // exits without running a test. In an ordinary run the condition is false and the constant
    // simply becomes true.
    if (ChildArguments(L"profiler")) {
        InitTimeBase();
        {
            // The inner block ends this profiler's life before InitTrace, so its strings reach the
            // debugger ahead of anything the trace state could send.
            TProfiler profiler(nullptr);
            profiler.SetName("Child");
            profiler.Timers().Add().SetName("First");
            profiler.Timers().Add().SetName("Second \xC3\xA9");
        }
        InitTrace();
        ResetTrace();
        ExitProcess(0);
    }
    return true;
}();

// The debugger strings of the process, in order, until it ends.
std::vector<std::string> DebugStringsOf(PROCESS_INFORMATION& process) {
    std::vector<std::string> lines;
    for (;;) {
        DEBUG_EVENT event{};
        // The 20 seconds apply to each wait, not to the whole run. A timeout ends the loop with
        // the strings gathered so far.
        if (!WaitForDebugEvent(&event, 20000))
            break;
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
            const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
            // The length is taken as a count of characters: 10 characters of a Unicode string make
            // 20 bytes to read.
            const std::size_t unit = info.fUnicode ? 2 : 1;
            std::string bytes(std::size_t(info.nDebugStringLength) * unit, '\0');
            SIZE_T read = 0;
            // The string lies in the helper's address space, so it must be copied before
            // ContinueDebugEvent lets the helper run on. If nothing can be read, the count stays 0
            // and an empty line is recorded.
            ReadProcessMemory(process.hProcess, info.lpDebugStringData, bytes.data(), bytes.size(),
                              &read);
            bytes.resize(read);
            if (info.fUnicode) {
                std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data()), read / 2);
                bytes = WideToUtf8(wide);
            }
            // The reported length can include the terminating zero, which would spoil the exact
            // comparison with the expected text.
            while (!bytes.empty() && bytes.back() == '\0')
                bytes.pop_back();
            lines.push_back(bytes);
        } else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            // The debugger receives its own handle to the image file with this event and has to
            // close it, as with each DLL below.
            CloseHandle(event.u.CreateProcessInfo.hFile);
        } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
            CloseHandle(event.u.LoadDll.hFile);
        }
        const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        // Exceptions go back to the helper's own handlers. The exit event is continued too before
        // the loop ends, since the process stays suspended until then.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId,
                           event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT
                               ? DBG_EXCEPTION_NOT_HANDLED
                               : DBG_CONTINUE);
        if (ended)
            break;
    }
    return lines;
}

TEST(ProfilerWin, ThePerformanceCounterTimesASleep) {
    InitTimeBase();
    EXPECT_LT(TraceTimeBase().TickSeconds, 0.001) << "a counter finer than the tick count";
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    TProfilerTimer& timer = profiler.Timers().Add();
    timer.Start();
    Sleep(30);
    timer.Stop();
    // Totals are in milliseconds. The lower bound leaves room for a sleep that wakes a little
    // early, the upper one for a busy machine.
    EXPECT_GE(timer.Total(), 25.0);
    EXPECT_LT(timer.Total(), 5000.0);
}

TEST(ProfilerWin, TraceCommand103LeavesAFreshProfiler) {
    InitTrace();
    WithTraceProfiler([](TProfiler& profiler) { profiler.Timers().Add().SetName("Old"); });
    RunTraceCommand(103, [](const std::string&) {});
    // Both start with values that fail the checks below, so a callback that is not run cannot pass
    // unnoticed.
    int timers = -1;
    bool quiet = false;
    WithTraceProfiler([&](TProfiler& profiler) {
        timers = profiler.Timers().Count();
        quiet = !profiler.AutoOutputDebug;
    });
    EXPECT_EQ(timers, 0);
    EXPECT_TRUE(quiet);
}

TEST(ProfilerWin, ADestroyedProfilerSendsOneDebugStringPerTimer) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // CreateProcessW may write into its command line, so the text is kept in a modifiable string.
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --driftpad-child=profiler";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE,
                               DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi));
    // Debug events go to the thread that created the process, so the loop has to run on this one.
    const std::vector<std::string> lines = DebugStringsOf(pi);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::vector<std::string> ours;
    // Other code in the process may send strings too. The second condition also lets in a summary
    // from a profiler with another name, which would then break the count of two.
    for (const std::string& line : lines)
        if (line.rfind("[Child.", 0) == 0 || line.find("No hits") != std::string::npos)
            ours.push_back(line);
    ASSERT_EQ(ours.size(), 2u) << "one per timer, none from the trace state's profiler";
    EXPECT_EQ(ours[0], "[Child.First] No hits");
    // Just the ASCII start is compared, because the accented letter may not survive a string sent
    // in the ANSI code page.
    EXPECT_EQ(ours[1].rfind("[Child.Second ", 0), 0u) << ours[1];
}

} // namespace
