// The Quick Start window of the real Driftpad.exe, as a user works it: the hot key opens it in
// front with the search field focused, typed words select the entry holding all of them (the
// list's window text is its focused row, the detail line shows the entry with the words),
// Enter starts it and hides the window, Esc hides it and lets the foreground go, and Enter with
// nothing matching starts nothing.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

using QuickStartTest = DriveTest;

namespace {

constexpr const char* kLog = "E:\\probe.log";
constexpr TShortCut kQuickStartKey = scCtrl | scAlt | VK_F12;

std::string Item(const std::string& node, const std::string& param) {
    return "    <item>\r\n      <node>" + node +
           "</node>\r\n      <exe>E:\\probe.exe</exe>\r\n"
           "      <param>" +
           param + "</param>\r\n    </item>\r\n";
}

std::string Config() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n    <QuickStartHotkey>49275</QuickStartHotkey>\r\n"
           "  </header>\r\n  <applications>\r\n" +
           Item("\\Editors\\Notepad", "/np") + Item("\\Tools\\Padlock", "/lock") +
           Item("\\Tools\\Calc", "/calc") + "  </applications>\r\n</root>\r\n";
}

// Types the text key by key, as the keyboard sends it (letters, digits and blanks).
void Type(const std::string& text) {
    for (const char c : text) {
        const WORD vk = c == ' ' ? VK_SPACE : static_cast<WORD>(std::toupper(c));
        PressShortCut(vk);
        SleepMs(60);
    }
}

HWND ChildOfClass(HWND window, const std::string& cls, bool visibleOnly = true) {
    for (const auto& c : Children(window))
        if (c.cls == cls && (c.visible || !visibleOnly))
            return c.hwnd;
    return nullptr;
}

// The detail line: the markup label that is not the footer.
std::string DetailText(HWND window) {
    for (const auto& c : Children(window))
        if (c.cls == "TVzHtmLabel" && c.text.rfind(" Driftpad - ", 0) != 0)
            return c.text;
    return "";
}

class TOwnWindow {
public:
    TOwnWindow() {
        FHwnd = CreateWindowExW(0, L"STATIC", L"driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500,
                                200, 100, nullptr, nullptr, nullptr, nullptr);
    }
    ~TOwnWindow() { DestroyWindow(FHwnd); }
    HWND Handle() const { return FHwnd; }

private:
    HWND FHwnd;
};

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace

TEST_F(QuickStartTest, TypeToFindThenEnterStartsTheEntry) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", Config()));
    Process p({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
    ASSERT_TRUE(p.Started());
    // The key is Driftpad's once the test can no longer have it.
    ASSERT_TRUE(WaitUntil(
        [] {
            const bool free = RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_ALT, VK_F12) != FALSE;
            if (free)
                UnregisterHotKey(nullptr, 9);
            return !free;
        },
        kStartTimeoutMs))
        << "Driftpad did not take the hot key";
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
    ASSERT_TRUE(quickStart);
    EXPECT_EQ(quickStart->title, "Quick Start  (Driftpad)");

    // Opened while the driver's own window is in front, as from another program.
    const TOwnWindow own;
    SetForegroundWindow(own.Handle());
    Pump();
    const auto open = [&] {
        PressShortCut(kQuickStartKey);
        return WaitUntil(
            [&] {
                return IsWindowVisible(quickStart->hwnd) &&
                       GetForegroundWindow() == quickStart->hwnd;
            },
            5000);
    };
    ASSERT_TRUE(open()) << "the hot key did not bring the window to the front";
    const HWND search = ChildOfClass(quickStart->hwnd, "Edit");
    ASSERT_TRUE(search);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(WaitUntil(
        [&] {
            GetGUIThreadInfo(GetWindowThreadProcessId(quickStart->hwnd, nullptr), &info);
            return info.hwndFocus == search;
        },
        3000))
        << "the search field has no focus";
    const HWND list = ChildOfClass(quickStart->hwnd, "TLazVirtualStringTree");
    ASSERT_TRUE(list);
    EXPECT_EQ(WindowText(list), "Calc") << "the sorted list starts selected at its first row";

    Type("pad note");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(search) == "pad note"; }, 3000))
        << WindowText(search);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(list) == "Notepad"; }, 3000)) << WindowText(list);
    // The words in lower case, as the detail line highlights them.
    EXPECT_EQ(DetailText(quickStart->hwnd), "E:\\probe.exe /np\r\n\\Editors\\notepad");
    SleepMs(300);
    SaveScreenshot("quickstart-filter");

    // Esc: the window goes and gives the foreground away. Driftpad hands it to the driver's
    // window (SetForegroundWindow succeeds), but under Wine's X11 driver a window of another
    // process that did not get the activation through the X server stays inactive, so the
    // driver cannot see it arrive; it only checks that Driftpad let the foreground go.
    PressShortCut(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(quickStart->hwnd); }, 3000));
    EXPECT_NE(GetForegroundWindow(), quickStart->hwnd);

    // Nothing matching: Enter keeps the window and starts nothing.
    ASSERT_TRUE(open());
    EXPECT_EQ(WindowText(search), "") << "the search starts empty";
    Type("zzz");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(search) == "zzz"; }, 3000));
    PressShortCut(VK_RETURN);
    SleepMs(800);
    EXPECT_TRUE(IsWindowVisible(quickStart->hwnd));
    EXPECT_TRUE(ReadProbeLog(kLog).empty()) << "something was started";

    // A match: Enter starts it with its parameters and hides the window.
    PressShortCut(scCtrl | VK_BACK); // empties the search
    ASSERT_TRUE(WaitUntil([&] { return WindowText(search).empty(); }, 3000));
    Type("lock");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(list) == "Padlock"; }, 3000)) << WindowText(list);
    PressShortCut(VK_RETURN);
    std::vector<ProbeRecord> records;
    ASSERT_TRUE(WaitUntil(
        [&] {
            records = ReadProbeLog(kLog);
            return !records.empty();
        },
        kStartTimeoutMs))
        << "Enter started nothing";
    EXPECT_NE(records[0].commandLine.find("/lock"), std::string::npos) << records[0].commandLine;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(quickStart->hwnd); }, 3000));
}
