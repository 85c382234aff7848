// The crash handler of the real Driftpad.exe: faults made on request (the test build's switch,
// DRIFTPAD_TEST_FAULTS=1), the error dialog with its log, whose addresses name our code once
// expanded with the build's password, its buttons, the silent end after Exit, and the watchdog.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

#include "diagnostics/uMyTraceCrypt.h"

#include <tlhelp32.h>

#include <fstream>
#include <sstream>

using CrashTest = DriveTest;

namespace {

// The values cross to another process as the wParam of a posted message, so they must stay equal
// to the numbers the program expects. The last three change a setting and take their value from
// lParam; the tests send the others without a value.
enum TFault : uintptr_t {
    GuiException = 1,
    AccessViolation = 2,
    WorkerException = 3,
    ThrowOnClose = 4,
    SetKillFrozenSeconds = 5,
    SetAutoContinue = 6,
    SetAutoContinueSeconds = 7,
};

// The program must already lie on E:, so the tests call InstallWithEmptyConfig first. The variable
// is set for this process alone and switches on the fault message that Fault posts.
Process StartWithFaults() {
    return Process({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_TEST_FAULTS", "1"}}});
}

// The window is looked up again on each call, and the result is null while the process has no such
// window. Tests therefore wait with WaitStarted before they use it.
HWND MainForm(const Process& p) {
    const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
    return main ? main->hwnd : nullptr;
}

// RegisterWindowMessageW gives the same number for the same text in every process of a session,
// which is how the test and the program agree on the message. It is posted, not sent, so the test
// does not hang in a handler that opens a dialog. The ASSERT leaves just this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void Fault(const Process& p, TFault fault, intptr_t value = 0) {
    static const UINT message = RegisterWindowMessageW(L"DriftpadTestFault");
    ASSERT_TRUE(PostMsg(MainForm(p), message, fault, value));
}

// The handles belong to the program under test and are good while its dialog is open; a later
// dialog needs a new WaitForErrorDialog. The captions are kept exactly as read, so the Restart
// button is found with its leading line break and the copy button under the empty caption.
struct TErrorDialog {
    HWND Window = nullptr;
    HWND Memo = nullptr;
    std::map<std::string, HWND> Buttons; // by caption
};

std::optional<TErrorDialog> WaitForErrorDialog(const Process& p, uint32_t timeoutMs = 20000) {
    std::optional<WindowInfo> window;
    if (!WaitUntil(
            [&] {
                // The lambda writes to the outer variable, so the window found by the last,
                // successful try is the one whose controls are read below. Being visible is not
                // enough: the window must also answer WM_NULL within a second, or the later reads
                // and clicks could meet a loop that does not run yet.
                window = FindTopWindow(p.Id(), "TdlgMyExcept", "");
                // The dialog shows after a long time without messages (the stacks walked by a
                // second process), which the system counts as hung until its loop runs.
                return window && window->visible && SendMsg(window->hwnd, WM_NULL, 0, 0, 1000);
            },
            timeoutMs))
        return std::nullopt;
    TErrorDialog dialog{window->hwnd};
    for (const ControlInfo& c : Children(window->hwnd)) {
        // Controls of other classes are skipped. If two buttons shared a caption, the later one
        // would replace the earlier one in the map.
        if (c.cls == "Edit")
            dialog.Memo = c.hwnd;
        else if (c.cls == "Button")
            dialog.Buttons[c.text] = c.hwnd;
    }
    return dialog;
}

// Continue closes the dialog and the program goes on.
void ContinueFrom(const Process& p, const TErrorDialog& dialog) {
    ASSERT_TRUE(ClickButton(dialog.Buttons.at("Continue")));
    // Waiting for the handle to die matters when another fault follows: WaitForErrorDialog
    // searches by process and class, and could otherwise return the old dialog that is just
    // closing.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog.Window); }, 5000));
    EXPECT_TRUE(p.Running());
}

// Terminate ends the program with exit code 0 (posted: the program ends inside the click).
void TerminateFrom(const Process& p, const TErrorDialog& dialog) {
    ASSERT_TRUE(PostMsg(dialog.Buttons.at("Terminate"), BM_CLICK));
    ASSERT_TRUE(p.WaitExit(10000));
    EXPECT_EQ(p.ExitCode(), 0u);
}

// The environment variable wins when it is set and not empty; otherwise the password comes from
// the file named at build time. A file that cannot be opened gives an empty password, and the
// checks on the expanded log then report the trouble.
std::string BuildPassword() {
    if (const char* set = std::getenv("DRIFTPAD_MAP_PASSWORD"); set && *set)
        return set;
    std::ifstream in(UnixToDos(DRIFTPAD_MAP_PASSWORD_FILE), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string password = text.str();
    // A file usually ends in a line break, which is not part of the password: "abc\r\n" becomes
    // "abc". The cast is needed where char is signed, as a last byte of 0xC3 would count as -61
    // there, fall below the blank and be cut off too.
    while (!password.empty() && static_cast<unsigned char>(password.back()) <= ' ')
        password.pop_back();
    return password;
}

// The log as the maker reads it: every token expanded with the build's password.
std::string Expanded(const std::string& log) {
    const std::string password = BuildPassword();
    // The source is replaced before the expansion asks for it. The lambda holds its own copy of
    // the password, because it stays installed in the test process after this function has
    // returned.
    TracePasswordSource() = [password] { return password; };
    return ExpandTraceTokens(log);
}

} // namespace

TEST_F(CrashTest, AnExceptionInAGuiHandlerShowsTheDialogWhoseLogNamesOurCode) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog) << "no error dialog";
    EXPECT_EQ(WindowText(dialog->Window), "driftpad.exe");
    for (const char* caption : {"Send bug report", "Continue", "\r\nRestart", "Terminate"})
        EXPECT_TRUE(dialog->Buttons.count(caption)) << caption;
    EXPECT_TRUE(IsWindowEnabled(dialog->Buttons.at("Continue")));
    EXPECT_FALSE(IsWindowVisible(dialog->Buttons.at("myTraceLog"))) << "not in developer mode";
    ASSERT_NE(dialog->Memo, nullptr);
    const std::string log = WindowText(dialog->Memo);
    SaveScreenshot("crash-dialog");
    for (const char* part : {"===== ERROR-LOG =====\r\n", "\r\nApplication    : Driftpad.exe\r\n",
                             "\r\nException class: std::runtime_error\r\n",
                             "\r\nMessage: test fault: an exception in a GUI handler\r\n",
                             "\r\nMain Thread (#", "\r\n===== WIN-CALLSTACK =====\r\n"})
        EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
    // On the user's machine the names stay enciphered; the maker's password names our code.
    EXPECT_EQ(log.find("app/testfaults_win.cpp"), std::string::npos);
    const std::string plain = Expanded(log);
    EXPECT_NE(plain.find(" app/testfaults_win.cpp ("), std::string::npos) << plain;
    EXPECT_NE(plain.find("ThrowInGuiHandler"), std::string::npos) << plain;
    // The GUI thread's frames in the walked stacks name the message loop's code.
    const std::size_t walked = plain.find("===== WIN-CALLSTACK =====");
    // The search starts at the heading of the walked stacks, so a match in an earlier part of the
    // log does not count. Were the heading not there, walked would be npos and this search would
    // fail as well.
    EXPECT_NE(plain.find("] platform/forms/forms_win.cpp (", walked), std::string::npos) << plain;

    // Continue: the program goes on, and the next fault is a second one.
    ASSERT_NO_FATAL_FAILURE(ContinueFrom(p, *dialog));
    // The dialog above was crash 1. Crashes 2 to 4 must still offer Continue; at crash 5 the
    // button is disabled, so the loop ends the program with Terminate instead.
    for (int crash = 2; crash <= 5; ++crash) {
        ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
        const auto next = WaitForErrorDialog(p);
        ASSERT_TRUE(next) << "crash " << crash;
        if (crash == 3)
            SaveScreenshot("crash-dialog-third");
        if (crash < 5) {
            EXPECT_TRUE(IsWindowEnabled(next->Buttons.at("Continue"))) << crash;
            ASSERT_NO_FATAL_FAILURE(ContinueFrom(p, *next));
        } else {
            EXPECT_FALSE(IsWindowEnabled(next->Buttons.at("Continue"))) << "the fifth crash";
            ASSERT_NO_FATAL_FAILURE(TerminateFrom(p, *next));
        }
    }
}

// After Continue the program is whole: its global hot key still opens Quick Start.
TEST_F(CrashTest, AfterContinueTheHotKeyStillOpensQuickStart) {
    // The number is 0xC07B: its low byte 0x7B is VK_F12 and the rest, 0xC000, holds the Ctrl and
    // Alt bits. It must stay the same combination as the one pressed at the end of the test.
    ASSERT_NO_FATAL_FAILURE(
        InstallWithEmptyConfig("    <QuickStartHotkey>49275</QuickStartHotkey>\r\n"));
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(ContinueFrom(p, *dialog));
    const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
    ASSERT_TRUE(quickStart);
    // The window already exists while hidden, so its handle can be taken before the key press.
    // Without this check a window that was visible from the start would pass the wait below with
    // no hot key at work.
    EXPECT_FALSE(quickStart->visible);
    PressShortCut(scCtrl | scAlt | VK_F12);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(quickStart->hwnd) != FALSE; }, 5000))
        << "the hot key did not show the Quick Start window";
}

// With auto-continue the dialog goes on by itself when its countdown ends (shortened here from
// its minute); scrolling the log first stops the countdown, and the dialog waits for the user.
TEST_F(CrashTest, AutoContinueEndsTheDialogUnlessTheLogWasScrolled) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    // Messages posted to one window are taken from the queue in the order they were posted, so
    // both settings are in force before the third message raises the fault.
    ASSERT_NO_FATAL_FAILURE(Fault(p, SetAutoContinue, 1));
    ASSERT_NO_FATAL_FAILURE(Fault(p, SetAutoContinueSeconds, 4));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    // One second into a countdown of four the dialog must still be there; this tells a countdown
    // from a dialog that closes at once.
    SleepMs(1000);
    SaveScreenshot("crash-dialog-countdown");
    EXPECT_TRUE(IsWindow(dialog->Window)) << "gone before its countdown ended";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog->Window); }, 15000))
        << "the countdown did not continue";
    EXPECT_TRUE(p.Running());

    // The two settings are not sent again: they live in the running program, and this second
    // dialog counts down with the same four seconds.
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(SendMsg(dialog->Memo, WM_VSCROLL, SB_PAGEDOWN));
    // Eight seconds are twice the countdown, so a dialog still open after them has really stopped
    // counting.
    SleepMs(8000);
    EXPECT_TRUE(IsWindow(dialog->Window)) << "the scroll did not stop the countdown";
    SaveScreenshot("crash-dialog-countdown-stopped");
    ASSERT_NO_FATAL_FAILURE(ContinueFrom(p, *dialog));
}

// The worker's exception comes first because the program survives it; the access violation leaves
// Terminate as the way out and so has to be last. Both run in one process, which also shows that a
// continued worker fault does not spoil the next report.
TEST_F(CrashTest, AnAccessViolationCannotBeContinuedAWorkersExceptionCan) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, WorkerException));
    auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    std::string log = WindowText(dialog->Memo);
    EXPECT_NE(log.find("\r\nException class: std::runtime_error\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nThread (#"), std::string::npos) << log;
    // The line break before the words ties the match to the start of a line. A worker's report
    // must head its own thread and have no such heading for the main thread.
    EXPECT_EQ(log.find("\r\nMain Thread (#"), std::string::npos) << log;
    EXPECT_TRUE(IsWindowEnabled(dialog->Buttons.at("Continue")));
    ASSERT_NO_FATAL_FAILURE(ContinueFrom(p, *dialog));

    ASSERT_NO_FATAL_FAILURE(Fault(p, AccessViolation));
    dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    log = WindowText(dialog->Memo);
    EXPECT_NE(log.find("\r\nException class: EAccessViolation\r\n"), std::string::npos) << log;
    // The fault writes through a null pointer, and the address is printed with all 16 digits of a
    // 64-bit pointer.
    EXPECT_NE(log.find("Write of address 0000000000000000"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nMain Thread (#"), std::string::npos) << log;
    EXPECT_FALSE(IsWindowEnabled(dialog->Buttons.at("Continue")));
    SaveScreenshot("crash-dialog-access-violation");
    ASSERT_NO_FATAL_FAILURE(TerminateFrom(p, *dialog));
}

TEST_F(CrashTest, AfterExitAnExceptionEndsTheProgramWithoutDialog) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    // This request must be in the queue before WM_CLOSE, so that the program knows of it when the
    // closing begins.
    ASSERT_NO_FATAL_FAILURE(Fault(p, ThrowOnClose));
    ASSERT_TRUE(PostMsg(MainForm(p), WM_CLOSE));
    // A dialog would wait for a click that no one makes here, so the exit within the time limit is
    // what shows that the program ended silently.
    ASSERT_TRUE(p.WaitExit(20000));
    EXPECT_EQ(p.ExitCode(), 0u);
    EXPECT_FALSE(FindTopWindow(p.Id(), "TdlgMyExcept", ""));
}

TEST_F(CrashTest, TheWatchdogEndsAProgramWhoseGuiThreadStoppedOnlyWhenSwitchedOn) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    const DWORD gui = GetWindowThreadProcessId(MainForm(p), nullptr);
    // The id is that of the thread that created the main window, which is the GUI thread.
    // THREAD_SUSPEND_RESUME is the right that both SuspendThread and ResumeThread need.
    const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, gui);
    ASSERT_NE(thread, nullptr);
    // Off, the program's own setting: a stop of 5 seconds leaves it running.
    ASSERT_NE(SuspendThread(thread), DWORD(-1));
    SleepMs(5000);
    EXPECT_TRUE(p.Running());
    // The thread must run again before the next step, because the setting is posted to its window
    // and would lie unread in the queue of a stopped thread.
    ResumeThread(thread);

    ASSERT_NO_FATAL_FAILURE(Fault(p, SetKillFrozenSeconds, 3));
    SleepMs(1500); // the heartbeat runs
    EXPECT_TRUE(p.Running());
    // The clock is read just before the stop, so the measured time covers the whole freeze. With a
    // limit of 3 seconds the end may come after 3000 to 7000 ms, which leaves room for the
    // watchdog's own rhythm and a slow machine.
    const uint64_t stopped = NowMs();
    ASSERT_NE(SuspendThread(thread), DWORD(-1));
    // Nothing resumes the thread this time, so the end cannot come from the GUI thread itself.
    ASSERT_TRUE(p.WaitExit(15000)) << "the watchdog did not end it";
    const uint64_t after = NowMs() - stopped;
    EXPECT_GE(after, 3000u);
    EXPECT_LE(after, 7000u);
    EXPECT_EQ(p.ExitCode(), 0u);
    CloseHandle(thread);
}

namespace {

// What a copy of the report holds: the text without the blanks and line breaks at its end
// (the last stack line may end in a blank).
std::string CopiedReport(std::string report) {
    while (!report.empty() && static_cast<unsigned char>(report.back()) <= ' ')
        report.pop_back();
    return report;
}

// An empty result means that the clipboard was held by someone else, that it had no text, or that
// the text was empty. Callers that wait for a copy therefore poll until something arrives.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // With a length of -1 the count includes the closing zero: for "abc" n is 4 and the
            // string is sized to 3. The second call writes its fourth byte onto the string's own
            // terminator, which is already zero.
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            text.resize(std::size_t(n > 0 ? n - 1 : 0));
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
            // The memory belongs to the clipboard, so it is unlocked but not freed, and the text
            // has to be copied before CloseClipboard.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The Driftpad processes running from E: but the given one.
std::vector<DWORD> OtherCopiesOnE(DWORD except) {
    std::vector<DWORD> found;
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W pe{};
    // Process32FirstW fails unless the size is filled in, and the loop would then find no process
    // at all.
    pe.dwSize = sizeof pe;
    for (BOOL more = Process32FirstW(snap, &pe); more; more = Process32NextW(snap, &pe)) {
        // The name is compared first because it is at hand in the snapshot; just the processes
        // that match are opened for their full path.
        if (pe.th32ProcessID == except || _wcsicmp(pe.szExeFile, L"Driftpad.exe") != 0)
            continue;
        const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
        wchar_t image[MAX_PATH];
        // The call overwrites len with the length of the path, so it is set to the full size again
        // for each process. A process that cannot be opened or asked is left out of the result.
        DWORD len = MAX_PATH;
        if (h && QueryFullProcessImageNameW(h, 0, image, &len) && _wcsnicmp(image, L"E:\\", 3) == 0)
            found.push_back(pe.th32ProcessID);
        if (h)
            CloseHandle(h);
    }
    CloseHandle(snap);
    return found;
}

} // namespace

TEST_F(CrashTest, CopyPutsTheReportOnTheClipboardOrSaysItCouldNot) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    const std::string log = WindowText(dialog->Memo);
    // The copy button has no caption, so it is found under the empty string.
    ASSERT_TRUE(PostMsg(dialog->Buttons.at(""), BM_CLICK));
    std::string copied;
    // The lambda keeps what it read in copied, so the comparison below uses the very text that
    // ended the wait and does not open the clipboard again.
    EXPECT_TRUE(WaitUntil([&] { return !(copied = ClipboardText()).empty(); }, 5000));
    EXPECT_EQ(copied, CopiedReport(log));

    // The clipboard emptied and held open by another program's window: the copy cannot
    // arrive.
    const HWND holder =
        CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // While this window has the clipboard open, OpenClipboard fails in the program. Emptying it as
    // well removes the report of the first copy, which could otherwise pass for a successful
    // second one.
    ASSERT_TRUE(OpenClipboard(holder));
    EmptyClipboard();
    ASSERT_TRUE(PostMsg(dialog->Buttons.at(""), BM_CLICK));
    std::optional<WindowInfo> box;
    // The outcome is kept and asserted after the clipboard is closed and the window destroyed. An
    // ASSERT at this point would leave the test with the clipboard still open.
    const bool said = WaitUntil(
        [&] {
            box = FindTopWindow(p.Id(), "#32770", "");
            // The box can be found before its text control is filled, so an empty text counts as
            // not ready yet.
            return box && !StaticText(box->hwnd).empty();
        },
        10000);
    CloseClipboard();
    DestroyWindow(holder);
    ASSERT_TRUE(said) << "no message";
    EXPECT_EQ(StaticText(box->hwnd), "Error: Could not copy the bug report to the Clipboard!");
    EXPECT_TRUE(CloseWithOk(box->hwnd));
    ASSERT_NO_FATAL_FAILURE(TerminateFrom(p, *dialog));
}

TEST_F(CrashTest, RestartHandsTheProgramAndItsParametersToTheRestartHelper) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    // The probe takes the helper's place and name. It records the command line it is given and
    // starts nothing, so the test can read what the program handed over without a second copy
    // coming up.
    ASSERT_TRUE(CopyTo(ProbeExe(), "E:\\rstart.exe"));
    // The probe is started by the program and gets its log name through the environment inherited
    // from it. The argument is there so that the /param part of the helper's command line has
    // something to carry.
    Process p({.exe = "E:\\Driftpad.exe",
               .args = "/x",
               .env = {{"DRIFTPAD_TEST_FAULTS", "1"}, {"DRIFTPAD_PROBE_LOG", "E:\\probe.log"}}});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PostMsg(dialog->Buttons.at("\r\nRestart"), BM_CLICK));
    ASSERT_TRUE(p.WaitExit(10000));
    EXPECT_EQ(p.ExitCode(), 0u);
    // The helper is a process of its own and may write its record after the program has ended, so
    // the log is awaited and not read at once.
    const auto records = WaitForProbeRecords("E:\\probe.log");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].commandLine.find("/restart /exe=\"E:\\Driftpad.exe\" /param=\"/x\""),
              std::string::npos)
        << records[0].commandLine;
}

TEST_F(CrashTest, RestartWithoutTheHelperStartsANewCopyThroughABatchFile) {
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::string timeout;
    // Each wide character is cut down to one char, which is right for a system folder with a plain
    // ASCII path, such as C:\windows\system32.
    for (const wchar_t* c = system; *c; ++c)
        timeout += char(*c);
    timeout += "\\timeout.exe";
    // A system that has its own timeout.exe keeps it; the fake one is copied just where the file
    // is not there.
    if (!FileExists(timeout)) {
        ASSERT_TRUE(CopyTo(UnixToDos(FAKE_TIMEOUT_EXE_PATH), timeout));
    }
    Process p = StartWithFaults();
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PostMsg(dialog->Buttons.at("\r\nRestart"), BM_CLICK));
    ASSERT_TRUE(p.WaitExit(10000));
    std::vector<DWORD> copies;
    // The id of the first process is left out, so that an entry it might still have in the
    // snapshot is not taken for the new copy.
    EXPECT_TRUE(WaitUntil([&] { return !(copies = OtherCopiesOnE(p.Id())).empty(); }, 20000))
        << "no new copy started";
    // The batch file deleted itself.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const auto batchLeft = [&] {
        WIN32_FIND_DATAW found;
        // GetTempPathW returns a path that ends in a backslash, so the pattern can follow
        // directly. It matches any restart batch file in that folder, so one left there by
        // something else would fail the test too.
        const HANDLE find = FindFirstFileW((std::wstring(temp) + L"restart*.bat").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        FindClose(find);
        return true;
    };
    EXPECT_TRUE(WaitUntil([&] { return !batchLeft(); }, 10000)) << "the batch file is left";
}

TEST_F(CrashTest, SendCopiesTheReportSaysSoAndOpensTheBugReportPage) {
    // The page opens with the program registered for https: the probe, which records it.
    for (const wchar_t* scheme : {L"https", L"http"})
        ASSERT_NO_FATAL_FAILURE(OpenSchemeWithProbe(scheme));
    ASSERT_NO_FATAL_FAILURE(InstallWithEmptyConfig());
    Process p({.exe = "E:\\Driftpad.exe",
               .env = {{"DRIFTPAD_TEST_FAULTS", "1"}, {"DRIFTPAD_PROBE_LOG", "E:\\probe.log"}}});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(Fault(p, GuiException));
    const auto dialog = WaitForErrorDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PostMsg(dialog->Buttons.at("Send bug report"), BM_CLICK));
    std::optional<WindowInfo> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = FindTopWindow(p.Id(), "#32770", "");
            return box && !StaticText(box->hwnd).empty();
        },
        10000));
    EXPECT_EQ(StaticText(box->hwnd),
              "The bugreport has been copied to the Clipboard.\r\n\r\nPlease use our ticket system "
              "to send the bug report and paste it with Ctrl+V into the contact form.\r\n\r\n"
              "Press OK to continue.");
    // The clipboard is read while the message box is still open, since the box says that the copy
    // has already been made.
    EXPECT_EQ(ClipboardText(), CopiedReport(WindowText(dialog->Memo)));
    EXPECT_TRUE(CloseWithOk(box->hwnd));
    const auto records = WaitForProbeRecords("E:\\probe.log");
    ASSERT_EQ(records.size(), 1u);
    // The address is searched for within the line, because the record also holds the path of the
    // probe itself.
    EXPECT_NE(records[0].commandLine.find("https://driftpad.example/helpd/bugreport.htm"),
              std::string::npos)
        << records[0].commandLine;
    EXPECT_TRUE(IsWindow(dialog->Window)) << "the dialog stays open";
    ASSERT_NO_FATAL_FAILURE(TerminateFrom(p, *dialog));
}
