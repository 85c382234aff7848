// The tray menu of the real Driftpad.exe: the tray icon's click opens the skinned menu with the
// drive header and the list's entries, choosing an entry starts it with its parameters, and
// Exit ends the program with code 0, after "Exit Driftpad?" when that question is on.
#include "tests/e2e/fixture.h"

#include <shellapi.h>

#include <algorithm>

using TrayMenuTest = DriveTest;

namespace {

constexpr const char* kLog = "E:\\probe.log";

std::string Config(bool askBeforeExit, bool driveLetter = false, bool checkRunning = false) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n    <CheckIfAppsRunning>" +
           std::string(checkRunning ? "True" : "False") +
           "</CheckIfAppsRunning>\r\n    <AskBeforeExit>" +
           std::string(askBeforeExit ? "True" : "False") +
           "</AskBeforeExit>\r\n    <ShowDriveLetterInTrayIcon>" +
           std::string(driveLetter ? "True" : "False") +
           "</ShowDriveLetterInTrayIcon>\r\n  </header>\r\n  <applications>\r\n"
           "    <item>\r\n      <node>\\Tools</node>\r\n      <isfolder>True</isfolder>\r\n"
           "    </item>\r\n"
           "    <item>\r\n      <node>\\Tools\\Probe</node>\r\n"
           "      <exe>$:\\probe.exe</exe>\r\n      <param>--tray {$drive$}</param>\r\n"
           "      <windowstate>Normal</windowstate>\r\n    </item>\r\n"
           "    <item>\r\n      <node>\\Probe too</node>\r\n"
           "      <exe>$:\\probe.exe</exe>\r\n      <param>--top</param>\r\n"
           "      <windowstate>Normal</windowstate>\r\n    </item>\r\n"
           "  </applications>\r\n</root>\r\n";
}

Process StartWithMenu(bool askBeforeExit, bool driveLetter = false, bool checkRunning = false) {
    EXPECT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    EXPECT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    EXPECT_TRUE(
        WriteFileBytes("E:\\Driftpad.xml", Config(askBeforeExit, driveLetter, checkRunning)));
    Process p({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
    EXPECT_TRUE(p.Started());
    return p;
}

// The open menu of the process, or none within the timeout.
std::optional<WindowInfo> WaitForMenu(const Process& p) {
    return WaitForWindow(p.Id(), "#32768", "", kStartTimeoutMs);
}

// Moves the menu's highlight down steps times and chooses the item.
void Choose(HWND menuWindow, int steps) {
    for (int i = 0; i < steps; ++i)
        PostMsg(menuWindow, WM_KEYDOWN, VK_DOWN);
    PostMsg(menuWindow, WM_KEYDOWN, VK_RETURN);
}

} // namespace

TEST_F(TrayMenuTest, AClickOpensTheMenuAndAnItemStartsItsEntry) {
    Process p = StartWithMenu(true);
    WaitStarted(p);
    ClickTrayIcon(p);
    const auto menu = WaitForMenu(p);
    ASSERT_TRUE(menu) << "the tray click opened no menu";
    SleepMs(300);
    SaveScreenshot("tray-menu");
    // Under Wine another process cannot read the menu's items (its handle gives no items
    // there), so the rows are taken from the layout the skin gives them: the two headers,
    // Options, the folder "Tools", the entry "Probe too" and Exit take the highlight in this
    // order, "Add applications..." being hidden while the list has entries.
    // The items that take the highlight: the two headers, Options, Tools, "Probe too".
    Choose(menu->hwnd, 5);
    const std::vector<ProbeRecord> records = WaitForProbeRecords(kLog);
    ASSERT_FALSE(records.empty()) << "choosing the entry started nothing";
    EXPECT_EQ(records.front().commandLine.substr(records.front().commandLine.size() - 5), "--top");
    EXPECT_TRUE(p.Running());

    // Exit, after the question is answered Yes.
    ClickTrayIcon(p);
    const auto again = WaitForMenu(p);
    ASSERT_TRUE(again);
    Choose(again->hwnd, 6);
    const auto question = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
    ASSERT_TRUE(question) << "no question before Exit";
    EXPECT_EQ(StaticText(question->hwnd), "Exit Driftpad?");
    PressButton(question->hwnd, IDYES);
    ASSERT_TRUE(p.WaitExit(kStartTimeoutMs));
    EXPECT_EQ(p.ExitCode().value_or(99), 0u);
}

TEST_F(TrayMenuTest, WithoutTheQuestionExitEndsAtOnce) {
    Process p = StartWithMenu(false);
    WaitStarted(p);
    ClickTrayIcon(p);
    const auto menu = WaitForMenu(p);
    ASSERT_TRUE(menu);
    Choose(menu->hwnd, 6);
    ASSERT_TRUE(p.WaitExit(kStartTimeoutMs)) << "Exit did not end the program";
    EXPECT_EQ(p.ExitCode().value_or(99), 0u);
}

// A restarted shell has lost every icon and says so with "TaskbarCreated": the icon is added
// again, by its window and id, and opens the menu as before. The icon shows the drive letter.
TEST_F(TrayMenuTest, TheIconComesBackWhenTheShellRestarts) {
    Process p = StartWithMenu(false, true);
    WaitStarted(p);
    SleepMs(300);
    SaveScreenshot("tray-icon-letter");
    const auto tray = FindTopWindow(p.Id(), "TTrayIconWindow", "");
    ASSERT_TRUE(tray);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = tray->hwnd;
    nid.uID = kTrayIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid)) << "the icon was not there";
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid)) << "the icon is still there";
    PostMsg(tray->hwnd, RegisterWindowMessageW(L"TaskbarCreated"));
    EXPECT_TRUE(WaitUntil([&] { return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE; }, 5000))
        << "the icon did not come back";
    ClickTrayIcon(p);
    EXPECT_TRUE(WaitForMenu(p)) << "the icon's click opened no menu";
}

// "Applications..." opens the settings dialog; while it is open a click on the tray icon only
// brings it forward and opens no menu; closed, it leaves the menu as before.
TEST_F(TrayMenuTest, WhileTheSettingsAreOpenTheIconBringsThemForward) {
    Process p = StartWithMenu(false);
    WaitStarted(p);
    ClickTrayIcon(p);
    const auto menu = WaitForMenu(p);
    ASSERT_TRUE(menu);
    // Options (the third item that takes the highlight), its sub-menu, its first item.
    for (int i = 0; i < 3; ++i)
        PostMsg(menu->hwnd, WM_KEYDOWN, VK_DOWN);
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_RIGHT);
    SleepMs(200);
    const auto sub = WaitForWindow(p.Id(), "#32768", "", 2000);
    ASSERT_TRUE(sub);
    for (const auto& w : TopWindows(p.Id()))
        if (w.cls == "#32768" && w.visible)
            PostMsg(w.hwnd, WM_KEYDOWN, VK_RETURN);
    const auto dialog = WaitForWindow(p.Id(), "TdlgSettings", "", kStartTimeoutMs);
    ASSERT_TRUE(dialog) << "Applications... opened no settings dialog";
    EXPECT_EQ(dialog->title, "Driftpad 4.2");
    ClickTrayIcon(p);
    SleepMs(500);
    EXPECT_FALSE(WaitForWindow(p.Id(), "#32768", "", 500)) << "a menu opened beside the dialog";
    EXPECT_TRUE(FindTopWindow(p.Id(), "TdlgSettings", "")->visible);
    PostMsg(dialog->hwnd, WM_CLOSE);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto d = FindTopWindow(p.Id(), "TdlgSettings", "");
            return !d || !d->visible;
        },
        kStartTimeoutMs))
        << "the dialog did not close";
    ClickTrayIcon(p);
    EXPECT_TRUE(WaitForMenu(p)) << "no menu after the dialog closed";
    EXPECT_TRUE(p.Running());
}

// A real click of the X display on the icon in Wine's own tray window opens the menu; its
// entry starts, and Exit ends the program.
TEST_F(TrayMenuTest, ARealClickOnTheIconOpensTheMenu) {
    Process p = StartWithMenu(false);
    WaitStarted(p);
    // Wine shows its own tray window (no tray manager runs on the test display) once it has
    // an icon to show.
    HWND tray = nullptr;
    WaitUntil([&] { return (tray = FindWindowW(nullptr, L"Wine System Tray")) != nullptr; }, 5000);
    if (!tray)
        GTEST_SKIP() << "no Wine System Tray window on this display (a tray manager runs)";
    // Wine's tray shows its icons from the left, in the order they came; this copy's is the
    // last one added.
    RECT client;
    GetClientRect(tray, &client);
    POINT at{client.right - 10, 12};
    const int iconSize = GetSystemMetrics(SM_CXSMICON) + 4;
    at.x = std::min<LONG>(at.x, iconSize / 2 + 4);
    ClientToScreen(tray, &at);
    // The icons of copies started earlier in this run may still stand before it: try each.
    bool opened = false;
    for (int slot = 0; slot < 8 && !opened; ++slot) {
        const POINT target{at.x + slot * iconSize, at.y};
        ASSERT_TRUE(RunUnixProgram("/usr/bin/xdotool mousemove " + std::to_string(target.x) + " " +
                                   std::to_string(target.y) + " click 1"))
            << "xdotool did not run";
        opened = WaitForWindow(p.Id(), "#32768", "", 1500).has_value();
    }
    ASSERT_TRUE(opened) << "the real click opened no menu";
    SleepMs(500);
    SaveScreenshot("tray-menu-click");
    // The menu that the real click opened starts the entry, and the next one exits.
    const auto menu = WaitForMenu(p);
    ASSERT_TRUE(menu);
    Choose(menu->hwnd, 5);
    ASSERT_TRUE(WaitUntil([&] { return !ReadProbeLog(kLog).empty(); }, 15000))
        << "choosing the entry started nothing";
    ClickTrayIcon(p);
    const auto again = WaitForMenu(p);
    ASSERT_TRUE(again);
    Choose(again->hwnd, 6);
    ASSERT_TRUE(p.WaitExit(kStartTimeoutMs)) << "Exit did not end the program";
    EXPECT_EQ(p.ExitCode().value_or(99), 0u);
}

// With the alert option on, Exit lists what still runs from the drive, never Driftpad itself;
// Cancel keeps both running, "Exit Now" ends Driftpad and leaves the program running. With
// nothing running the usual question follows.
TEST_F(TrayMenuTest, ExitListsWhatStillRunsFromTheDrive) {
    Process p = StartWithMenu(true, false, true);
    WaitStarted(p);
    Process probe({.exe = "E:\\probe.exe",
                   .env = {{"DRIFTPAD_PROBE_LOG", kLog}, {"DRIFTPAD_PROBE_STAY", "1"}}});
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(WaitForWindow(probe.Id(), "ProbeWindow", "", kStartTimeoutMs, false));
    const auto exitQuestion = [&] {
        ClickTrayIcon(p);
        const auto menu = WaitForMenu(p);
        EXPECT_TRUE(menu);
        if (menu)
            Choose(menu->hwnd, 6);
        return WaitForTaskDialog(p.Id(), "Exit Driftpad", kStartTimeoutMs);
    };
    auto question = exitQuestion();
    ASSERT_TRUE(question) << "no list of running programs";
    EXPECT_EQ(question->buttons, (std::vector<std::string>{"Exit Now", "Cancel"}));
    EXPECT_TRUE(question->topmost);
    const std::string text = question->body;
    EXPECT_NE(text.find("The following applications are still running on drive E:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("E:\\probe.exe"), std::string::npos) << text;
    EXPECT_EQ(text.find("Driftpad.exe"), std::string::npos) << text;
    SleepMs(300);
    SaveScreenshot("exit-running-apps");
    ASSERT_TRUE(PressTaskDialogButton(question->hwnd, "Cancel"));
    SleepMs(500);
    EXPECT_TRUE(p.Running());
    EXPECT_TRUE(probe.Running());
    question = exitQuestion();
    ASSERT_TRUE(question);
    ASSERT_TRUE(PressTaskDialogButton(question->hwnd, "Exit Now"));
    ASSERT_TRUE(p.WaitExit(kStartTimeoutMs));
    EXPECT_EQ(p.ExitCode().value_or(99), 0u);
    EXPECT_TRUE(probe.Running()) << "nothing is closed for the user";
    const auto window = FindTopWindow(probe.Id(), "ProbeWindow", "");
    ASSERT_TRUE(window);
    PostMsg(window->hwnd, WM_CLOSE);
    EXPECT_TRUE(probe.WaitExit(kStartTimeoutMs));

    // Nothing running: "Exit Driftpad?", and No keeps it running.
    Process again = StartWithMenu(true, false, true);
    WaitStarted(again);
    ClickTrayIcon(again);
    const auto menu = WaitForMenu(again);
    ASSERT_TRUE(menu);
    Choose(menu->hwnd, 6);
    const auto ask = WaitForWindow(again.Id(), "#32770", "", kStartTimeoutMs);
    ASSERT_TRUE(ask);
    EXPECT_EQ(StaticText(ask->hwnd), "Exit Driftpad?");
    PressButton(ask->hwnd, IDNO);
    SleepMs(500);
    EXPECT_TRUE(again.Running());
}

// Exit chosen while the autostart entries are still being started: no further entry starts,
// no greeting follows, and the program ends.
TEST_F(TrayMenuTest, ExitWhileAutostartEntriesStart) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
                      "    <version>1</version>\r\n    <AskBeforeExit>False</AskBeforeExit>\r\n"
                      "  </header>\r\n  <applications>\r\n";
    for (int i = 0; i < 40; ++i)
        xml += "    <item>\r\n      <node>\\Probe " + std::to_string(100 + i) +
               "</node>\r\n      <exe>$:\\probe.exe</exe>\r\n      <autostart>True</autostart>"
               "\r\n      <windowstate>Normal</windowstate>\r\n    </item>\r\n";
    xml += "  </applications>\r\n</root>\r\n";
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", xml));
    Process p({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(WaitUntil([] { return !ReadProbeLog(kLog).empty(); }, 20000)) << "no entry started";
    ClickTrayIcon(p);
    const auto menu = WaitForMenu(p);
    ASSERT_TRUE(menu);
    // Two headers, Options and the first entries: the last item, Exit, is reached going up.
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_UP);
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_RETURN);
    ASSERT_TRUE(p.WaitExit(kStartTimeoutMs)) << "Exit did not end the program";
    EXPECT_EQ(p.ExitCode().value_or(99), 0u);
    const size_t started = ReadProbeLog(kLog).size();
    EXPECT_LT(started, 40u) << "every entry was started although Exit came first";
    SleepMs(1000);
    EXPECT_EQ(ReadProbeLog(kLog).size(), started) << "an entry started after Exit";
}
