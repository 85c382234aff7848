// The system-wide hot key against Windows: registered, fired by injected key strokes,
// unregistered, and a combination another window holds.
#include "controls/VzSystemHotkey.h"

#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "tests/helpers/keyboard_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// Combinations that nothing else on a test machine uses.
constexpr TShortCut KeyA = scCtrl | scAlt | scShift | VK_F9;
constexpr TShortCut KeyB = scCtrl | scAlt | VK_F10;

// Handles messages for a while, or until done says so.
void PumpFor(int ms, const std::function<bool()>& done = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done())
            return;
        Sleep(5);
    }
}

// A window of the test that holds combinations, as another program would.
class TOtherWindow {
public:
    TOtherWindow()
        : FWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr)) {}
    ~TOtherWindow() {
        Release();
        DestroyWindow(FWindow);
    }
    bool Take(TShortCut key) {
        FTaken = RegisterHotKey(FWindow, 7, HotKeyModifiers(key), key & 0xFF) != FALSE;
        return FTaken;
    }
    void Release() {
        if (FTaken)
            UnregisterHotKey(FWindow, 7);
        FTaken = false;
    }

private:
    HWND FWindow;
    bool FTaken = false;
};

class SystemHotKey : public ::testing::Test {
protected:
    void SetUp() override {
        Application = &FApplication;
        HotKey = std::make_unique<TVzSystemHotKey>(nullptr);
        HotKey->OnHotKey = [this](TObject* sender) {
            EXPECT_EQ(sender, HotKey.get());
            ++Fired;
        };
    }
    void TearDown() override {
        HotKey.reset();
        Application = nullptr;
    }
    // Presses the combination and counts the events within half a second.
    int PressAndCount(TShortCut key, int presses = 1) {
        Fired = 0;
        for (int i = 0; i < presses; ++i)
            PressShortCut(key);
        PumpFor(500, [&] { return Fired >= presses; });
        PumpFor(50);
        return Fired;
    }

    TApplication FApplication;
    std::unique_ptr<TVzSystemHotKey> HotKey;
    int Fired = 0;
};

TEST(SystemHotKeyModifiers, ShiftCtrlAndAltInAnyMix) {
    const std::pair<TShortCut, UINT> cases[] = {
        {VK_F9, 0},
        {scShift | VK_F9, MOD_SHIFT},
        {scCtrl | VK_F9, MOD_CONTROL},
        {scAlt | VK_F9, MOD_ALT},
        {scCtrl | scAlt | 'Q', MOD_CONTROL | MOD_ALT},
        {scShift | scCtrl | scAlt | VK_SPACE, MOD_SHIFT | MOD_CONTROL | MOD_ALT},
    };
    for (const auto& [key, modifiers] : cases)
        EXPECT_EQ(HotKeyModifiers(key), modifiers) << std::hex << key;
    std::uint16_t vk = 0;
    TShiftState shift;
    ShortCutToKey(scCtrl | scShift | 'K', vk, shift);
    EXPECT_EQ(vk, 'K');
    EXPECT_EQ(shift, (TShiftState{TShiftStateEnum::ssCtrl, TShiftStateEnum::ssShift}));
    EXPECT_EQ(ShortCut('K', shift), scCtrl | scShift | 'K');
}

TEST_F(SystemHotKey, KeyZeroNeverRegisters) {
    EXPECT_TRUE(HotKey->Enabled());
    EXPECT_EQ(HotKey->Key(), 0);
    HotKey->Loaded();
    HotKey->SetEnabled(true);
    EXPECT_FALSE(HotKey->Registered());
}

TEST_F(SystemHotKey, RegisteredKeyFiresOncePerPress) {
    HotKey->SetKey(KeyA);
    ASSERT_TRUE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyA), 1);
    EXPECT_EQ(PressAndCount(KeyA, 3), 3);
    EXPECT_EQ(PressAndCount(KeyB), 0) << "another combination";
    // Windows holds the combination for the component: nobody else gets it.
    TOtherWindow other;
    EXPECT_FALSE(other.Take(KeyA));
}

TEST_F(SystemHotKey, DisableReleasesAndEnableRegistersAgain) {
    HotKey->SetKey(KeyA);
    HotKey->SetEnabled(false);
    EXPECT_FALSE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyA), 0);
    {
        TOtherWindow other;
        EXPECT_TRUE(other.Take(KeyA)) << "released to Windows";
    }
    HotKey->SetEnabled(true);
    EXPECT_TRUE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyA), 1);
}

TEST_F(SystemHotKey, SettingTheSameKeyDoesNotRegisterAgain) {
    HotKey->SetKey(KeyA);
    ASSERT_TRUE(HotKey->Registered());
    // Behind the component's back, so that a second registration would show.
    UnregisterHotKey(HotKey->WindowHandle(), 0);
    HotKey->SetKey(KeyA);
    EXPECT_EQ(PressAndCount(KeyA), 0);
    // A new key: the old one goes, the new one comes.
    HotKey->SetKey(KeyB);
    EXPECT_TRUE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyB), 1);
    EXPECT_EQ(PressAndCount(KeyA), 0);
}

TEST_F(SystemHotKey, AKeyHeldElsewhereStaysUnregisteredSilently) {
    TOtherWindow other;
    ASSERT_TRUE(other.Take(KeyB));
    HotKey->SetKey(KeyB);
    EXPECT_FALSE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyB), 0) << "the holder gets the key, not the component";
    // Still unregistered after loading while the other one holds it; once it lets go, the next
    // registration succeeds.
    HotKey->Loaded();
    EXPECT_FALSE(HotKey->Registered());
    other.Release();
    HotKey->Loaded();
    EXPECT_TRUE(HotKey->Registered());
    EXPECT_EQ(PressAndCount(KeyB), 1);
}

TEST_F(SystemHotKey, FreeingTheComponentReleasesTheKey) {
    HotKey->SetKey(KeyA);
    ASSERT_TRUE(HotKey->Registered());
    HotKey.reset();
    TOtherWindow other;
    EXPECT_TRUE(other.Take(KeyA));
}

TEST_F(SystemHotKey, ReadFromAFormFile) {
    TFormObject desc;
    std::string error;
    ASSERT_TRUE(ParseFormFile("object Root: TComponent\n"
                              "  object VzHotKey1: TVzSystemHotKey\n"
                              "    Key = " +
                                  std::to_string(KeyB) +
                                  "\n"
                                  "    OnHotKey = HotKeyPressed\n"
                                  "  end\n"
                                  "end\n",
                              desc, error))
        << error;
    TComponent root(nullptr);
    int pressed = 0;
    root.BindHandler("HotKeyPressed", TNotifyEvent([&](TObject*) { ++pressed; }));
    ReadComponentTree(&root, desc);
    auto* fromFile = dynamic_cast<TVzSystemHotKey*>(root.FindComponent("VzHotKey1"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->Enabled());
    EXPECT_EQ(fromFile->Key(), KeyB);
    EXPECT_TRUE(fromFile->Registered());
    PressShortCut(KeyB);
    PumpFor(500, [&] { return pressed > 0; });
    EXPECT_EQ(pressed, 1);
}

TEST_F(SystemHotKey, TheWindowIsHiddenAndPassesOtherMessagesOn) {
    const HWND window = HotKey->WindowHandle();
    SetWindowTextW(window, L"hot key window");
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    EXPECT_STREQ(text, L"hot key window") << "the window's own handling still runs";
    EXPECT_FALSE(IsWindowVisible(window));
    // A message-only window is not among the program's top-level windows: it has the parent of
    // the message-only windows. (In a prefix made moments before, Wine gives message-only
    // windows the desktop as parent and lists them among the top-level windows for a while, so
    // the test asks for the same parent rather than for a parent other than the desktop.)
    const HWND messageRoot =
        GetAncestor(FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr), GA_PARENT);
    ASSERT_NE(messageRoot, nullptr);
    EXPECT_EQ(GetAncestor(window, GA_PARENT), messageRoot);
}

} // namespace
