// The global Quick Start hot key of the real Driftpad.exe: the combination stored in the
// configuration file is taken from Windows at the start, pressing it brings the Quick Start
// window to the front, and the key is written back by the next save, also when another program
// held it.
#include "tests/e2e/fixture.h"
#include "tests/helpers/keyboard_win.h"

using HotkeyTest = DriveTest;

namespace {

// Ctrl+Alt+F12, as the configuration file stores it.
constexpr TShortCut kQuickStartKey = scCtrl | scAlt | VK_F12;
constexpr const char* kStoredKey = "<QuickStartHotkey>49275</QuickStartHotkey>";

// A configuration with the hot key and one entry whose icon is not cached yet: the load
// extracts it and saves the file again.
std::string ConfigWithHotkey() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n    " +
           std::string(kStoredKey) +
           "\r\n  </header>\r\n  <applications>\r\n    <item>\r\n"
           "      <node>\\probe</node>\r\n      <exe>E:\\probe.exe</exe>\r\n"
           "    </item>\r\n  </applications>\r\n</root>\r\n";
}

// A combination held by the test itself, as another program would hold it; WM_HOTKEY then
// arrives in the test's own message queue.
class THeldKey {
public:
    explicit THeldKey(TShortCut key)
        : FHeld(RegisterHotKey(nullptr, 1,
                               ((key & scCtrl) ? MOD_CONTROL : 0) | ((key & scAlt) ? MOD_ALT : 0) |
                                   ((key & scShift) ? MOD_SHIFT : 0),
                               key & 0xFF) != FALSE),
          FError(FHeld ? 0 : GetLastError()) {}
    ~THeldKey() {
        if (FHeld)
            UnregisterHotKey(nullptr, 1);
    }
    THeldKey(const THeldKey&) = delete;
    THeldKey& operator=(const THeldKey&) = delete;
    bool Held() const { return FHeld; }
    DWORD Error() const { return FError; }
    // Whether a WM_HOTKEY for this key reaches the test within the time.
    static bool Pressed(uint32_t timeoutMs) {
        return WaitUntil(
            [] {
                MSG msg;
                return PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE) != FALSE;
            },
            timeoutMs);
    }

private:
    bool FHeld;
    DWORD FError;
};

void Install() {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", ConfigWithHotkey()));
}

// Whether another program holds the combination within the time: the test cannot have it.
bool TakenElsewhere(TShortCut key, uint32_t timeoutMs) {
    return WaitUntil([&] { return !THeldKey(key).Held(); }, timeoutMs);
}

// Waits for the save after the load (the extracted icon is in the file) and checks that the
// file still stores the key.
void ExpectKeySaved() {
    std::optional<std::string> saved;
    ASSERT_TRUE(WaitUntil(
        [&] {
            saved = ReadFileBytes("E:\\Driftpad.xml");
            return saved && saved->find("<icon>") != std::string::npos;
        },
        kStartTimeoutMs))
        << "the load did not save";
    EXPECT_NE(saved->find(kStoredKey), std::string::npos) << *saved;
}

} // namespace

TEST_F(HotkeyTest, TheStoredKeyIsTakenAndOpensQuickStartInFront) {
    ASSERT_NO_FATAL_FAILURE(Install());
    Process p({.exe = "E:\\Driftpad.exe"});
    ASSERT_TRUE(p.Started());
    // The load registers the key; the start-up goes on to its first activation, and the press
    // is handled by the message loop after it.
    ASSERT_TRUE(TakenElsewhere(kQuickStartKey, kStartTimeoutMs)) << "Driftpad did not take it";
    EXPECT_EQ(THeldKey(kQuickStartKey).Error(),
              static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    EXPECT_TRUE(THeldKey(scCtrl | scAlt | VK_F11).Held()) << "another combination is free";
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(ExpectKeySaved());

    const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
    ASSERT_TRUE(quickStart);
    EXPECT_FALSE(quickStart->visible) << "shown before the key was pressed";
    PressShortCut(kQuickStartKey);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(quickStart->hwnd) != FALSE; }, 5000))
        << "the hot key did not show the Quick Start window";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == quickStart->hwnd; }, 2000))
        << "the Quick Start window is not in front";
    SaveScreenshot("quickstart-hotkey");
}

// Another program holds the combination when Driftpad starts: Driftpad goes without it and
// says nothing, the press reaches the holder, and the file keeps the key for later starts.
TEST_F(HotkeyTest, AKeyHeldElsewhereIsLeftToItsHolderAndKeptInTheFile) {
    ASSERT_NO_FATAL_FAILURE(Install());
    const THeldKey held(kQuickStartKey);
    ASSERT_TRUE(held.Held());
    Process p({.exe = "E:\\Driftpad.exe"});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_NO_FATAL_FAILURE(ExpectKeySaved());
    EXPECT_FALSE(FindTopWindow(p.Id(), "#32770", "")) << "a message was shown";
    EXPECT_FALSE(FindTaskDialog(p.Id(), "")) << "a question was asked";

    PressShortCut(kQuickStartKey);
    EXPECT_TRUE(THeldKey::Pressed(5000)) << "the press did not reach the holder";
    SleepMs(500);
    const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
    ASSERT_TRUE(quickStart);
    EXPECT_FALSE(quickStart->visible);
}
