// The Quick Start window of the real Driftpad.exe, as a user works it: the hot key opens it in
// front with the search field focused, typed words select the entry holding all of them (the
// list's window text is its focused row, the detail line shows the entry with the words),
// Enter starts it and hides the window, Esc hides it and lets the foreground go, and Enter with
// nothing matching starts nothing.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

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

std::string Config(const std::string& tab = "kelvo") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n    <QuickStartHotkey>49275</QuickStartHotkey>\r\n"
           "    <QuickStartTab>" +
           tab +
           "</QuickStartTab>\r\n"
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

// Installs Driftpad, the probe and the configuration on E: and starts it with the probe's log.
Process StartWithConfig(const std::string& config) {
    EXPECT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    EXPECT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    EXPECT_TRUE(WriteFileBytes("E:\\Driftpad.xml", config));
    return Process({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
}

// Waits until Driftpad holds the hot key (the test can no longer have it).
bool HotkeyTaken() {
    return WaitUntil(
        [] {
            const bool free = RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_ALT, VK_F12) != FALSE;
            if (free)
                UnregisterHotKey(nullptr, 9);
            return !free;
        },
        kStartTimeoutMs);
}

std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

std::string StartMenuFolder() {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_STARTMENU, nullptr, 0, path);
    std::string out;
    for (const wchar_t* c = path; *c; ++c)
        out.push_back(static_cast<char>(*c));
    return out;
}

// A shell link to target, as an installer makes one.
bool MakeLink(const std::string& file, const std::string& target) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(Wide(target).c_str());
    IPersistFile* persist = nullptr;
    bool saved = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        saved = SUCCEEDED(persist->Save(Wide(file).c_str(), TRUE));
        persist->Release();
    }
    link->Release();
    return saved;
}

// The test's links in the user's Start menu and an uninstaller registered for the user, gone
// again at the end.
class TStartMenuFixture {
public:
    static constexpr const char* Uninstaller = "C:\\DriftpadQsTest\\uninst.exe";
    TStartMenuFixture() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Folder = StartMenuFolder() + "\\Driftpad Quick Start Test";
        CreateDirectoryW(Wide(Folder).c_str(), nullptr);
        // Enough links that the first scan takes a moment.
        for (int i = 0; i < 60; ++i)
            Add("Sample Tool " + std::to_string(i),
                "C:\\windows\\system32\\tool" + std::to_string(i) + ".exe");
        Add("Probe Link", "E:\\probe.exe");
        Add("Remove Sample", Uninstaller);
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, UninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr);
        const std::wstring command = L"\"" + Wide(Uninstaller) + L"\"";
        RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(command.c_str()),
                       DWORD((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~TStartMenuFixture() {
        for (const std::string& f : Files)
            DeleteFileW(Wide(f).c_str());
        RemoveDirectoryW(Wide(Folder).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, UninstallKey);
        CoUninitialize();
    }
    void Add(const std::string& name, const std::string& target) {
        Files.push_back(Folder + "\\" + name + ".lnk");
        EXPECT_TRUE(MakeLink(Files.back(), target)) << name;
    }

private:
    static constexpr const wchar_t* UninstallKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DriftpadQsTest";
    std::string Folder;
    std::vector<std::string> Files;
};

} // namespace

TEST_F(QuickStartTest, TypeToFindThenEnterStartsTheEntry) {
    Process p = StartWithConfig(Config());
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(HotkeyTaken()) << "Driftpad did not take the hot key";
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
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() != quickStart->hwnd; }, 3000))
        << "the hidden window kept the foreground";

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
    const std::vector<ProbeRecord> records = WaitForProbeRecords(kLog);
    ASSERT_FALSE(records.empty()) << "Enter started nothing";
    EXPECT_NE(records[0].commandLine.find("/lock"), std::string::npos) << records[0].commandLine;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(quickStart->hwnd); }, 3000));
}

// The Start menu page ("all" in the file): the first showing builds the icon cache under the
// progress window, the uninstaller's link stays out, a link row starts the link through the
// shell, typing never scans again, and F5 does.
TEST_F(QuickStartTest, TheStartMenuPageScansOnceUntilF5) {
    TStartMenuFixture menu;
    Process p = StartWithConfig(Config("all"));
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(HotkeyTaken()) << "Driftpad did not take the hot key";
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_FALSE(FileExists("E:\\wincache.xml"));
    const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
    ASSERT_TRUE(quickStart);

    PressShortCut(kQuickStartKey);
    bool progressSeen = false;
    std::string progressText;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const auto w = FindTopWindow(p.Id(), "TVzProgress", ""); w && w->visible) {
                if (!progressSeen) {
                    SleepMs(150); // painted
                    SaveScreenshot("quickstart-progress");
                }
                progressSeen = true;
                if (const HWND label = ChildOfClass(w->hwnd, "TVzHtmLabel", false);
                    label && !WindowText(label).empty())
                    progressText = WindowText(label);
            }
            return IsWindowVisible(quickStart->hwnd) && FileExists("E:\\wincache.xml") &&
                   !(FindTopWindow(p.Id(), "TVzProgress", "") &&
                     FindTopWindow(p.Id(), "TVzProgress", "")->visible);
        },
        kStartTimeoutMs))
        << "no icon cache after the first showing";
    EXPECT_TRUE(progressSeen) << "the first scan showed no progress window";
    EXPECT_EQ(progressText,
              "Build icon cache, this can take a moment...\r\nThis task is only performed once.");
    const HWND search = ChildOfClass(quickStart->hwnd, "Edit");
    const HWND list = ChildOfClass(quickStart->hwnd, "TLazVirtualStringTree");
    ASSERT_TRUE(search && list);

    // The uninstaller is not listed; the own entries and the links are.
    Type("remove sample");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(search) == "remove sample"; }, 3000));
    SleepMs(300);
    EXPECT_EQ(WindowText(list), "") << "the uninstaller's link is listed";
    PressShortCut(scCtrl | VK_BACK);
    Type("padlock");
    EXPECT_TRUE(WaitUntil([&] { return WindowText(list) == "Padlock"; }, 3000)) << WindowText(list);

    // A link added now is not found by typing: the Start menu is not scanned again.
    menu.Add("Fresh Tool", "C:\\windows\\system32\\fresh.exe");
    PressShortCut(scCtrl | VK_BACK);
    Type("fresh");
    SleepMs(500);
    EXPECT_EQ(WindowText(list), "") << "typing scanned the Start menu again";
    // F5 scans again.
    PressShortCut(VK_F5);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(list) == "Fresh Tool"; }, kStartTimeoutMs))
        << WindowText(list);

    // A link row opens the link through the shell, which starts its target.
    PressShortCut(scCtrl | VK_BACK);
    Type("probe link");
    ASSERT_TRUE(WaitUntil([&] { return WindowText(list) == "Probe Link"; }, 3000))
        << WindowText(list);
    PressShortCut(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !ReadProbeLog(kLog).empty(); }, kStartTimeoutMs))
        << "the link did not start the probe";
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(quickStart->hwnd); }, 3000));
}
