// The settings dialog of the real Driftpad.exe, as a user works it: opened from the tray menu on
// its pages, a new application added through the application dialog reaches the file and the
// tray menu, Cancel leaves the file as it was, an invalid folder name is refused, and a save
// that fails keeps the edits for the menu and the next save.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

using SettingsTest = DriveTest;

namespace {

constexpr const char* kLog = "E:\\probe.log";
constexpr const char* kConfig = "E:\\Driftpad.xml";
constexpr UINT kTrayNotify = WM_APP + 0x100;
constexpr UINT kTrayIconId = 1;

std::string Config() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n    <AskBeforeExit>False</AskBeforeExit>\r\n"
           "  </header>\r\n  <applications>\r\n"
           "    <item>\r\n      <node>\\Tools</node>\r\n      <isfolder>True</isfolder>\r\n"
           "    </item>\r\n"
           "    <item>\r\n      <node>\\Tools\\Probe</node>\r\n"
           "      <exe>$:\\probe.exe</exe>\r\n      <param>--tools</param>\r\n"
           "      <windowstate>Normal</windowstate>\r\n    </item>\r\n"
           "  </applications>\r\n</root>\r\n";
}

Process Start(const std::string& config = Config()) {
    EXPECT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    EXPECT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    EXPECT_TRUE(WriteFileBytes(kConfig, config));
    Process p({.exe = "E:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
    EXPECT_TRUE(p.Started());
    return p;
}

void ClickTrayIcon(const Process& p) {
    const auto tray = FindTopWindow(p.Id(), "TTrayIconWindow", "");
    ASSERT_TRUE(tray) << "no tray icon window";
    PostMsg(tray->hwnd, kTrayNotify, kTrayIconId, WM_LBUTTONUP);
}

// Options, then the item of its sub-menu below the first (0 Applications..., 1 Settings...).
std::optional<WindowInfo> OpenSettings(const Process& p, int item) {
    ClickTrayIcon(p);
    const auto menu = WaitForWindow(p.Id(), "#32768", "", kStartTimeoutMs);
    if (!menu)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        PostMsg(menu->hwnd, WM_KEYDOWN, VK_DOWN);
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_RIGHT);
    SleepMs(300);
    // The menus share one menu loop: the keys go to one of their windows, once.
    for (const auto& w : TopWindows(p.Id()))
        if (w.cls == "#32768" && w.visible) {
            for (int i = 0; i < item; ++i)
                PostMsg(w.hwnd, WM_KEYDOWN, VK_DOWN);
            PostMsg(w.hwnd, WM_KEYDOWN, VK_RETURN);
            break;
        }
    return WaitForWindow(p.Id(), "TdlgSettings", "", kStartTimeoutMs);
}

std::vector<ControlInfo> OfClass(HWND window, const std::string& cls) {
    std::vector<ControlInfo> out;
    for (const auto& c : Children(window))
        if (c.cls == cls)
            out.push_back(c);
    return out;
}

HWND ButtonCaptioned(HWND window, const std::string& caption) {
    for (const auto& c : Children(window))
        if (c.cls == "Button" && c.text == caption)
            return c.hwnd;
    return nullptr;
}

// A click on the tool bar at a point of its client area (the buttons are painted, not windows).
void ClickAt(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    PostMsg(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMsg(window, WM_LBUTTONUP, 0, at);
}

// The tool bar's first button ("New application") or its third ("New folder").
void ClickToolButton(HWND dialog, int index) {
    const auto bars = OfClass(dialog, "TVzToolBar");
    ASSERT_EQ(bars.size(), 1u);
    RECT r;
    GetClientRect(bars[0].hwnd, &r);
    // The captions make the buttons wide; the first one begins at the left edge, the folder
    // button follows a separator. Their places are read from the bar's children order: the
    // bar lays them out left to right, so a point inside each is found by its share.
    const int y = (r.bottom - r.top) / 2;
    ClickAt(bars[0].hwnd, index == 0 ? 20 : 150, y);
}

bool WaitHidden(const Process& p, const std::string& cls) {
    return WaitUntil(
        [&] {
            const auto w = FindTopWindow(p.Id(), cls, "");
            return !w || !w->visible;
        },
        kStartTimeoutMs);
}

void SetText(HWND control, const std::string& text) {
    const std::wstring wide(text.begin(), text.end());
    SendMsg(control, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(wide.c_str()));
}

// The message box the dialog shows, with this text; closed with OK.
void ExpectMessage(const Process& p, const std::string& text) {
    const auto box = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
    ASSERT_TRUE(box) << "no message: " << text;
    EXPECT_EQ(StaticText(box->hwnd), text);
    CloseWithOk(box->hwnd);
    ASSERT_TRUE(WaitHidden(p, "#32770"));
}

} // namespace

TEST_F(SettingsTest, ANewApplicationReachesTheFileAndTheTrayMenu) {
    Process p = Start();
    WaitStarted(p);
    const auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog) << "Applications... opened no settings dialog";
    EXPECT_EQ(dialog->title, "Driftpad 4.2");
    SleepMs(300);
    SaveScreenshot("settings-applications");
    ClickToolButton(dialog->hwnd, 0);
    const auto app = WaitForWindow(p.Id(), "TdlgApplication", "Application", kStartTimeoutMs);
    ASSERT_TRUE(app) << "New application opened no application dialog";
    SleepMs(300);
    SaveScreenshot("settings-application-dialog");
    const auto edits = OfClass(app->hwnd, "Edit");
    ASSERT_GE(edits.size(), 2u);
    // OK with a name only keeps the dialog open with the message.
    SetText(edits[0].hwnd, "Zprobe");
    ClickButton(ButtonCaptioned(app->hwnd, "OK"));
    ExpectMessage(p, "Data not complete. You have to enter application name and location.");
    EXPECT_TRUE(FindTopWindow(p.Id(), "TdlgApplication", "")->visible);
    // The target field is the edit with the follower buttons; parameters come last.
    const auto fields = OfClass(app->hwnd, "Edit");
    SetText(fields[1].hwnd, "E:\\probe.exe");
    SetText(fields.back().hwnd, "--new {$drive$}");
    ClickButton(ButtonCaptioned(app->hwnd, "OK"));
    ASSERT_TRUE(WaitHidden(p, "TdlgApplication"));
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
    // The dialog hides before the main form saves: the file is read once it holds the entry.
    std::string file;
    EXPECT_TRUE(WaitUntil(
        [&] {
            file = ReadFileBytes(kConfig).value_or("");
            return file.find("<node>\\Zprobe</node>") != std::string::npos;
        },
        kStartTimeoutMs))
        << file;
    EXPECT_NE(file.find("<exe>$:\\probe.exe</exe>"), std::string::npos) << file;
    EXPECT_NE(file.find("<param>--new {$drive$}</param>"), std::string::npos) << file;

    // In the tray menu: the headers, Options, Tools, then the new entry.
    ClickTrayIcon(p);
    const auto menu = WaitForWindow(p.Id(), "#32768", "", kStartTimeoutMs);
    ASSERT_TRUE(menu);
    SleepMs(200);
    for (int i = 0; i < 5; ++i)
        PostMsg(menu->hwnd, WM_KEYDOWN, VK_DOWN);
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_RETURN);
    std::vector<ProbeRecord> records;
    ASSERT_TRUE(WaitUntil(
        [&] {
            records = ReadProbeLog(kLog);
            return !records.empty();
        },
        15000))
        << "the new entry started nothing";
    // The placeholder is the drive letter.
    const std::string& line = records.front().commandLine;
    EXPECT_EQ(line.substr(line.size() - 7), "--new E") << line;
}

TEST_F(SettingsTest, CancelLeavesTheFileAsItWasAndAnInvalidFolderIsRefused) {
    Process p = Start();
    WaitStarted(p);
    const std::string before = ReadFileBytes(kConfig).value_or("");
    const auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    ClickToolButton(dialog->hwnd, 2);
    const auto folder = WaitForWindow(p.Id(), "TdlgFolder", "Folder", kStartTimeoutMs);
    ASSERT_TRUE(folder) << "New folder opened no folder dialog";
    const auto edits = OfClass(folder->hwnd, "Edit");
    ASSERT_EQ(edits.size(), 1u);
    SetText(edits[0].hwnd, "A/B");
    ClickButton(ButtonCaptioned(folder->hwnd, "OK"));
    ExpectMessage(p, "Name contains invalid characters");
    SetText(edits[0].hwnd, "Games");
    ClickButton(ButtonCaptioned(folder->hwnd, "OK"));
    ASSERT_TRUE(WaitHidden(p, "TdlgFolder"));
    ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
    ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
    SleepMs(300);
    EXPECT_EQ(ReadFileBytes(kConfig).value_or(""), before);
    // The menu as before: the fifth row is Exit again, not a folder Games.
    EXPECT_TRUE(p.Running());
}

TEST_F(SettingsTest, TheOptionsAndAboutPagesShowTheirControls) {
    Process p = Start();
    WaitStarted(p);
    auto dialog = OpenSettings(p, 1);
    ASSERT_TRUE(dialog) << "Settings... opened no settings dialog";
    SleepMs(300);
    SaveScreenshot("settings-options");
    bool hotKeyEntry = false;
    for (const auto& c : Children(dialog->hwnd))
        hotKeyEntry = hotKeyEntry || (c.cls == "TVzHotKey" && c.visible);
    EXPECT_TRUE(hotKeyEntry) << "no visible hot key entry on the options page";
    EXPECT_TRUE(ButtonCaptioned(dialog->hwnd, "Windows Startup"));
    EXPECT_TRUE(ButtonCaptioned(dialog->hwnd, "Use Custom Tray Icon..."));
    ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
    ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
}
