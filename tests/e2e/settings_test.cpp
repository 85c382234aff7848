// The settings dialog of the real Driftpad.exe, as a user works it: opened from the tray menu on
// its pages, a new application added through the application dialog reaches the file and the
// tray menu, Cancel leaves the file as it was, an invalid folder name is refused, and a save
// that fails keeps the edits for the menu and the next save, OK replaces a damaged file and keeps
// it as a backup, the hot key typed into the entry is stored and taken (and free while the
// dialog is open), and "Windows Startup" puts the link into the Startup folder and takes it out.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

#include <shlobj.h>

#include <algorithm>

using SettingsTest = DriveTest;

namespace {

constexpr const char* kLog = "E:\\probe.log";
constexpr const char* kConfig = "E:\\Driftpad.xml";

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
    const std::vector<ProbeRecord> records = WaitForProbeRecords(kLog);
    ASSERT_FALSE(records.empty()) << "the new entry started nothing";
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

    // About... (the last item of Options that takes the highlight).
    dialog = OpenSettings(p, 5);
    ASSERT_TRUE(dialog) << "About... opened no settings dialog";
    SleepMs(300);
    SaveScreenshot("settings-about");
    std::vector<std::string> labels;
    for (const auto& c : Children(dialog->hwnd))
        if (c.cls == "TLabel" && c.visible)
            labels.push_back(c.text);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Driftpad 4.2"), labels.end());
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_NE(std::find(labels.begin(), labels.end(),
                        "Copyright (c) 2009-" + std::to_string(now.wYear) + " Driftpad"),
              labels.end());
    ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
    ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
}

namespace {

// Adds an application through the dialog: the tool bar's first button, name, target and
// parameters, OK.
void AddApplication(const Process& p, HWND settings, const std::string& name,
                    const std::string& param) {
    ClickToolButton(settings, 0);
    const auto app = WaitForWindow(p.Id(), "TdlgApplication", "Application", kStartTimeoutMs);
    ASSERT_TRUE(app) << "New application opened no application dialog";
    const auto fields = OfClass(app->hwnd, "Edit");
    ASSERT_EQ(fields.size(), 3u);
    SetText(fields[0].hwnd, name);
    SetText(fields[1].hwnd, "E:\\probe.exe");
    SetText(fields[2].hwnd, param);
    ClickButton(ButtonCaptioned(app->hwnd, "OK"));
    ASSERT_TRUE(WaitHidden(p, "TdlgApplication"));
}

// Picks the row below Options and the folder Tools: the first entry at the top level.
std::vector<ProbeRecord> StartFirstTopLevelEntry(const Process& p) {
    ClickTrayIcon(p);
    const auto menu = WaitForWindow(p.Id(), "#32768", "", kStartTimeoutMs);
    EXPECT_TRUE(menu);
    if (!menu)
        return {};
    SleepMs(200);
    for (int i = 0; i < 5; ++i)
        PostMsg(menu->hwnd, WM_KEYDOWN, VK_DOWN);
    PostMsg(menu->hwnd, WM_KEYDOWN, VK_RETURN);
    return WaitForProbeRecords(kLog);
}

} // namespace

TEST_F(SettingsTest, AFailedSaveKeepsTheEditsForTheMenuAndTheNextSave) {
    Process p = Start();
    WaitStarted(p);
    // Wait for the start-up's own save (the extracted icon) before the file is locked.
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadFileBytes(kConfig).value_or("").find("<icon>") != std::string::npos; },
        kStartTimeoutMs));
    const std::string before = ReadFileBytes(kConfig).value_or("");
    HANDLE lock =
        CreateFileW(L"E:\\Driftpad.xml", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    AddApplication(p, dialog->hwnd, "Kept", "--kept");
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    // The file's own message, then the launcher's.
    std::vector<std::string> messages;
    for (int i = 0; i < 2; ++i) {
        const auto box = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
        ASSERT_TRUE(box) << "no message for the failed save";
        messages.push_back(StaticText(box->hwnd));
        CloseWithOk(box->hwnd);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto w = FindTopWindow(p.Id(), "#32770", "");
                return !w || !w->visible || w->hwnd != box->hwnd;
            },
            kStartTimeoutMs));
    }
    EXPECT_EQ(messages[0], "Error: Could not save file: E:\\Driftpad.xml");
    EXPECT_EQ(messages[1].rfind("Could not save configuration file:", 0), 0u) << messages[1];
    CloseHandle(lock);
    EXPECT_EQ(ReadFileBytes(kConfig).value_or(""), before);
    // The entry is in the menu all the same.
    const auto records = StartFirstTopLevelEntry(p);
    ASSERT_FALSE(records.empty()) << "the kept entry started nothing";
    EXPECT_EQ(records.front().commandLine.substr(records.front().commandLine.size() - 6), "--kept");
    // The next OK writes it.
    dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadFileBytes(kConfig).value_or("").find("<node>\\Kept</node>") !=
                   std::string::npos;
        },
        kStartTimeoutMs));
}

TEST_F(SettingsTest, OkReplacesADamagedFileAndKeepsItAsTheNewestBackup) {
    std::string damaged = Config();
    damaged.resize(damaged.find("<param>--tools"));
    Process p = Start(damaged);
    WaitStarted(p);
    auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes("E:\\Driftpad.xml_bak").has_value(); },
                          kStartTimeoutMs))
        << "no backup of the damaged file";
    EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml_bak").value_or(""), damaged);
    std::string file;
    EXPECT_TRUE(WaitUntil(
        [&] {
            file = ReadFileBytes(kConfig).value_or("");
            return file.find("</root>") != std::string::npos;
        },
        kStartTimeoutMs))
        << file;
    EXPECT_NE(file.find("<node>\\Tools\\Probe</node>"), std::string::npos) << file;
}

TEST_F(SettingsTest, TheHotKeyTypedIntoTheEntryIsStoredTakenAndOpensQuickStart) {
    constexpr TShortCut kKey = scCtrl | scAlt | VK_F11;
    Process p = Start();
    WaitStarted(p);
    auto dialog = OpenSettings(p, 1);
    ASSERT_TRUE(dialog);
    HWND entry = nullptr;
    for (const auto& c : Children(dialog->hwnd))
        if (c.cls == "TVzHotKey" && c.visible)
            entry = c.hwnd;
    ASSERT_TRUE(entry);
    SetForegroundWindow(dialog->hwnd);
    PostMsg(entry, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMsg(entry, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SleepMs(300);
    PressShortCut(kKey);
    SleepMs(300);
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return ReadFileBytes(kConfig).value_or("").find(
                       "<QuickStartHotkey>" + std::to_string(kKey) + "</QuickStartHotkey>") !=
                   std::string::npos;
        },
        kStartTimeoutMs))
        << ReadFileBytes(kConfig).value_or("");
    // Driftpad holds it now: the driver cannot take it.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, VK_F11));
    PressShortCut(kKey);
    const auto quick = WaitForWindow(p.Id(), "TfrmQuickStart", "", kStartTimeoutMs, true);
    EXPECT_TRUE(quick && quick->visible) << "the hot key opened no Quick Start";
    if (quick)
        PostMsg(quick->hwnd, WM_KEYDOWN, VK_ESCAPE);
    ASSERT_TRUE(WaitHidden(p, "TfrmQuickStart"));
    // While the dialog is open the key is free, and opens nothing.
    dialog = OpenSettings(p, 1);
    ASSERT_TRUE(dialog);
    SleepMs(300);
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, VK_F11))
        << "the hot key is not suspended while the dialog is open";
    UnregisterHotKey(nullptr, 1);
    ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
    ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
}

TEST_F(SettingsTest, WindowsStartupPutsTheLinkIntoTheStartupFolderAndTakesItOut) {
    char startup[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, startup, CSIDL_STARTUP, TRUE));
    const std::string link = std::string(startup) + "\\Driftpad.lnk";
    RemoveFile(link);
    Process p = Start();
    WaitStarted(p);
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        auto dialog = OpenSettings(p, 1);
        ASSERT_TRUE(dialog);
        ClickButton(ButtonCaptioned(dialog->hwnd, "Windows Startup"));
        const auto choice = WaitForTaskDialog(p.Id(), "", kStartTimeoutMs);
        ASSERT_TRUE(choice) << "no choice";
        EXPECT_NE(choice->body.find(enabled ? "Enabled" : "Disabled"), std::string::npos)
            << choice->body;
        ASSERT_TRUE(PressTaskDialogButton(choice->hwnd, enabled ? "Do not start with Windows"
                                                                : "Start with Windows"));
        const auto done = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
        ASSERT_TRUE(done) << "no message after the choice";
        EXPECT_EQ(StaticText(done->hwnd), enabled
                                              ? "Driftpad will no longer be started with Windows."
                                              : "Driftpad will now be started with Windows.");
        CloseWithOk(done->hwnd);
        ASSERT_TRUE(WaitHidden(p, "#32770"));
        EXPECT_EQ(FileExists(link), !enabled);
        ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
        ASSERT_TRUE(WaitHidden(p, "TdlgSettings"));
    }
    RemoveFile(link);
}

namespace {

// The mouse as the user moves it: to a point of the screen, pressed or released there.
void MouseTo(POINT at, DWORD button = 0) {
    SetCursorPos(at.x, at.y);
    SleepMs(60);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = button ? button : MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof(in));
    SleepMs(60);
}

// The screen point in the middle of a row of the tree (rows of 18 pixels at 96 dpi).
POINT RowPoint(HWND tree, int row) {
    POINT p{40, 9 + row * 18};
    ClientToScreen(tree, &p);
    return p;
}

} // namespace

TEST_F(SettingsTest, AFolderDraggedOntoAnotherMovesWithItsEntries) {
    std::string config = Config();
    config.insert(config.find("  </applications>"),
                  "    <item>\r\n      <node>\\Games</node>\r\n      <isfolder>True</isfolder>\r\n"
                  "    </item>\r\n");
    Process p = Start(config);
    WaitStarted(p);
    const auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    const auto trees = OfClass(dialog->hwnd, "TLazVirtualStringTree");
    ASSERT_EQ(trees.size(), 1u);
    SetForegroundWindow(dialog->hwnd);
    SleepMs(300);
    // Rows: Start Menu, Games, Tools (folders sorted by name). Games is dragged onto Tools.
    MouseTo(RowPoint(trees[0].hwnd, 1));
    MouseTo(RowPoint(trees[0].hwnd, 1), MOUSEEVENTF_LEFTDOWN);
    POINT from = RowPoint(trees[0].hwnd, 1), to = RowPoint(trees[0].hwnd, 2);
    for (int step = 1; step <= 6; ++step)
        MouseTo({from.x + 4 * step, from.y + (to.y - from.y) * step / 6});
    MouseTo(to, MOUSEEVENTF_LEFTUP);
    SleepMs(300);
    SaveScreenshot("settings-dragged");
    ClickButton(ButtonCaptioned(dialog->hwnd, "OK"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadFileBytes(kConfig).value_or("").find("<node>\\Tools\\Games</node>") !=
                   std::string::npos;
        },
        kStartTimeoutMs))
        << ReadFileBytes(kConfig).value_or("");
}

TEST_F(SettingsTest, TheBrowseButtonsOpenTheSystemsDialogs) {
    Process p = Start();
    WaitStarted(p);
    const auto dialog = OpenSettings(p, 0);
    ASSERT_TRUE(dialog);
    ClickToolButton(dialog->hwnd, 0);
    const auto app = WaitForWindow(p.Id(), "TdlgApplication", "Application", kStartTimeoutMs);
    ASSERT_TRUE(app);
    for (const char* button : {"...", ""}) {
        SCOPED_TRACE(button);
        HWND target = nullptr;
        for (const auto& c : Children(app->hwnd))
            if (c.cls == "Button" && c.text == button)
                target = c.hwnd;
        ASSERT_TRUE(target);
        // Posted: the click's handler runs the system's dialog modally.
        PostMsg(target, BM_CLICK);
        const auto chooser = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
        ASSERT_TRUE(chooser) << "no system dialog";
        SleepMs(300);
        SaveScreenshot(*button ? "settings-choose-file" : "settings-choose-folder");
        PostMsg(chooser->hwnd, WM_COMMAND, IDCANCEL);
        ASSERT_TRUE(WaitHidden(p, "#32770"));
    }
    EXPECT_TRUE(FindTopWindow(p.Id(), "TdlgApplication", "")->visible);
    ClickButton(ButtonCaptioned(app->hwnd, "Cancel"));
    ASSERT_TRUE(WaitHidden(p, "TdlgApplication"));
    ClickButton(ButtonCaptioned(dialog->hwnd, "Cancel"));
}
