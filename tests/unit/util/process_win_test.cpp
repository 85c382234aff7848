// Starting programs under Windows: waiting for a started process, whatever its exit code, the
// time-out, the box for a missing file, and finding a window's program.
#include "util/mytool_process.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "tests/unit/util/test_child_win.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Helper role "exit": end at once with the given exit code; "linger": stay for the given
// milliseconds.
[[maybe_unused]] const int ChildExit = [] {
    if (auto args = ChildArguments(L"exit"))
        ExitProcess(args->empty() ? 0 : static_cast<UINT>(std::stoul(args->front())));
    if (auto args = ChildArguments(L"linger")) {
        Sleep(args->empty() ? 10000 : static_cast<DWORD>(std::stoul(args->front())));
        ExitProcess(0);
    }
    return 0;
}();

std::string Self() {
    return ProgramFilePath();
}

double SecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A process that ends with the code that the old poll took for "still running" has ended too.
TEST(RunAndWait, WaitsForTheProcessWhateverItsExitCode) {
    for (const char* code : {"0", "259", "3"}) {
        bool ended = false;
        const double seconds = SecondsOf([&] {
            ended =
                RunAndWait(Self(), std::string("--driftpad-child=exit ") + code, 20, "", SW_HIDE);
        });
        EXPECT_TRUE(ended) << code;
        EXPECT_LT(seconds, 15) << code;
    }
}

TEST(RunAndWait, TheTimeOutPassesAndTheProcessKeepsRunning) {
    bool ended = true;
    const double seconds = SecondsOf(
        [&] { ended = RunAndWait(Self(), "--driftpad-child=linger 4000", 1, "", SW_HIDE); });
    EXPECT_FALSE(ended);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 3.5);
}

// The shell reports the missing file in a box of its own; the call fails once it is closed.
TEST(RunAndWait, AFileThatCannotBeStartedFails) {
    bool result = true;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        result = RunAndWait("C:\\no\\such\\program.exe", "", 5, "", SW_HIDE);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        EnumWindows(
            [](HWND hwnd, LPARAM) -> BOOL {
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd))
                    PostMessageW(hwnd, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    caller.join();
    EXPECT_FALSE(result);
}

TEST(RunFileIfExists, AMissingFileIsReportedAndNothingStarts) {
    std::vector<TMessageBoxRequest> boxes;
    MessageBoxShower() = [&](const TMessageBoxRequest& r) {
        boxes.push_back(r);
        return BoxIdOk;
    };
    RunFileIfExists("C:\\no\\such\\tool.exe", "/x");
    MessageBoxShower() = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "File not found:\r\nC:\\no\\such\\tool.exe");
    EXPECT_EQ(boxes[0].Style, BoxStyleInfo);
}

TEST(ProcessPaths, OwnProcessAndWindow) {
    EXPECT_EQ(FastLowerCase(GetProcessExePath(GetCurrentProcessId())), FastLowerCase(Self()));
    EXPECT_EQ(GetProcessExePath(0xFFFFFFF0), "");

    const std::wstring title = L"driftpad-find-" + std::to_wstring(GetCurrentProcessId());
    HWND window = CreateWindowExW(0, L"STATIC", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    const std::string caption = WideToUtf8(title);
    EXPECT_EQ(GetWindowCaption(window), caption);
    EXPECT_EQ(FastLowerCase(GetWindowExePath(window)), FastLowerCase(Self()));
    const std::string name = Self().substr(Self().find_last_of('\\') + 1);
    EXPECT_EQ(FindWindowOfProgram(FastUpperCase(caption), ""), window);
    EXPECT_EQ(FindWindowOfProgram(caption, FastUpperCase(name)), window);
    EXPECT_EQ(FindWindowOfProgram(caption, Self()), window);
    EXPECT_EQ(FindWindowOfProgram(caption, "C:\\elsewhere\\" + name), nullptr);
    EXPECT_EQ(FindWindowOfProgram(caption, "other.exe"), nullptr);
    DestroyWindow(window);
}
