// The diagnostics of the real Driftpad.exe from outside: the trace thread's hidden control
// window and its commands, and walker mode on a second copy that walks a running one.
#include "tests/e2e/fixture.h"

#include <tlhelp32.h>

using DiagnosticsTest = DriveTest;

namespace {

constexpr const char* kTracePrefix = "com.vexlo.mytrace.";

// The control window of the process, found as the maker's viewer finds it.
std::optional<WindowInfo> TraceWindow(uint32_t pid) {
    for (const WindowInfo& w : TopWindows(pid))
        if (w.title.rfind(kTracePrefix, 0) == 0)
            return w;
    return std::nullopt;
}

std::string TraceLogFile() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::string path;
    for (const wchar_t* c = temp; *c; ++c)
        path += char(*c);
    return path + "vexlo_tracelog.dat";
}

} // namespace

TEST_F(DiagnosticsTest, TheTraceThreadAnswersTheViewersCommands) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p({.exe = "E:\\Driftpad.exe"});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    std::optional<WindowInfo> window;
    ASSERT_TRUE(WaitUntil([&] { return (window = TraceWindow(p.Id())).has_value(); }, 5000));
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(GetWindow(window->hwnd, GW_OWNER), nullptr);
    // The id in the caption is a thread of the process, not its main (GUI) thread.
    const DWORD traceThread = std::stoul(window->title.substr(strlen(kTracePrefix)));
    const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
    ASSERT_TRUE(main);
    EXPECT_NE(traceThread, GetWindowThreadProcessId(main->hwnd, nullptr));
    const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, traceThread);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetProcessIdOfThread(thread), p.Id());
    CloseHandle(thread);

    // Command 1: the trace log in the temporary folder.
    const std::string log = TraceLogFile();
    RemoveFile(log);
    ASSERT_TRUE(PostThreadMessageW(traceThread, WM_USER + 1, 0, 1));
    std::optional<std::string> text;
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = ReadFileBytes(log);
            return text && !text->empty();
        },
        5000))
        << "no trace log";
    EXPECT_EQ(text->rfind("===== TRACE-LOG =====\r\n", 0), 0u) << *text;
    EXPECT_NE(text->find("\r\nApplication    : Driftpad.exe\r\n"), std::string::npos) << *text;

    // Command 101 without trace points: "disabled" and the box that says so.
    ASSERT_TRUE(PostThreadMessageW(traceThread, WM_USER + 1, 0, 101));
    // The box exists a moment before its text: wait for the text.
    std::optional<WindowInfo> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = FindTopWindow(p.Id(), "#32770", "");
            return box && !StaticText(box->hwnd).empty();
        },
        5000));
    EXPECT_EQ(StaticText(box->hwnd), "mytrace not embedded in sourcecode");
    EXPECT_EQ(ReadFileBytes(log).value_or(""), "disabled");
    EXPECT_TRUE(CloseWithOk(box->hwnd));
    RemoveFile(log);
}

TEST_F(DiagnosticsTest, ASecondCopyInWalkerModeWritesTheStacksOfTheFirst) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p({.exe = "E:\\Driftpad.exe"});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    const std::string out = "E:\\stacks.txt";
    Process walker({.exe = "E:\\Driftpad.exe",
                    .args = "/pid=\"" + std::to_string(p.Id()) + "\" /out=\"" + out + "\""});
    ASSERT_TRUE(walker.WaitExit(20000)) << "the walker did not end";
    EXPECT_EQ(walker.ExitCode(), 0u);
    const std::string stacks = ReadFileBytes(out).value_or("");
    // The GUI thread waits for messages in the program's own code: its header and frames.
    const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
    ASSERT_TRUE(main);
    EXPECT_NE(stacks.find("* Thread (#" +
                          std::to_string(GetWindowThreadProcessId(main->hwnd, nullptr)) + ")"),
              std::string::npos)
        << stacks;
    EXPECT_NE(stacks.find(" [x00000001"), std::string::npos) << stacks;
    EXPECT_FALSE(FileExists(out + ".part"));
    EXPECT_TRUE(p.Running()) << "the walked copy ended";
}
