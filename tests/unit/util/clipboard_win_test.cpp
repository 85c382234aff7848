/*
 * Checks that clipboard text survives a round trip, that a busy clipboard is tried again with an
 * error box in between, and that the key helpers follow the thread's keyboard state. For the busy
 * cases a child process in a helper role holds the clipboard, and the parent waits for a named
 * event before it tries. The fixture swaps the message box for a recorder, so the tests can count
 * the boxes.
 */
#include "util/mytool_clipboard.h"

#include "platform/forms/clipbrd.h"
#include "tests/unit/util/test_child_win.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Helper process: opens the clipboard, signals the event and holds it for the given time.
const bool HolderRole = [] {
    // Runs during static initialization, so a helper process exits here before a test can start;
    // an ordinary run finds no role and goes on.
    if (const auto args = ChildArguments(L"hold-clipboard"); args && args->size() == 2) {
        TNamedEvent opened((*args)[0], false);
        const int ok = OpenClipboard(nullptr) ? 0 : 1;
        // Set even when opening failed, so the parent does not wait in vain; exit code 1 then
        // tells it.
        opened.Set();
        Sleep(static_cast<DWORD>(std::wcstoul((*args)[1].c_str(), nullptr, 10)));
        CloseClipboard();
        std::exit(ok);
    }
    return true;
}();

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxShower() = [this](const TMessageBoxRequest& r) {
            Boxes.push_back(r.Text);
            return BoxIdOk;
        };
    }
    void TearDown() override { MessageBoxShower() = nullptr; }
    std::vector<std::string> Boxes;
};

} // namespace

TEST_F(ClipboardTest, NonAsciiTextRoundTrips) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x80\x93 \xE2\x98\x83 \xF0\x9F\x98\x80\r\nzwei";
    EXPECT_TRUE(MyClipboard_SetText(text));
    EXPECT_EQ(Clipboard().AsText(), text);
    EXPECT_TRUE(Clipboard().HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(MyClipboard_SetText(""));
    EXPECT_EQ(Clipboard().AsText(), "");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ClipboardTest, HeldByAnotherProgramForAMoment) {
    const std::wstring name = UniqueObjectName(L"clip-open");
    TNamedEvent opened(name, true);
    TChildProcess holder(L"hold-clipboard", {name, L"150"});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(opened.Wait(10000));
    EXPECT_THROW(Clipboard().SetAsText("x"), EClipboardException);
    EXPECT_TRUE(MyClipboard_SetText("after the wait"));
    EXPECT_EQ(Clipboard().AsText(), "after the wait");
    // One box or two, depending on when the 150 ms hold ends relative to the attempts.
    ASSERT_GE(Boxes.size(), 1u);
    EXPECT_LE(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0], "MyClipboard_SetText: Error copy string to clipboard");
    EXPECT_EQ(holder.Wait(10000), 0);
}

TEST_F(ClipboardTest, HeldTooLongFailsAfterTwoBoxes) {
    const std::wstring name = UniqueObjectName(L"clip-open");
    TNamedEvent opened(name, true);
    TChildProcess holder(L"hold-clipboard", {name, L"3000"});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(opened.Wait(10000));
    EXPECT_FALSE(MyClipboard_SetText("never"));
    EXPECT_EQ(Boxes.size(), 2u);
    holder.Kill();
}

TEST(KeyState, FollowsTheThreadsInput) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    BYTE pressed[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
    // The high bit marks a key as held down.
    pressed[VK_SHIFT] = pressed[VK_CONTROL] = 0x80;
    pressed[VK_MENU] = 0;
    SetKeyboardState(pressed);
    EXPECT_TRUE(IsShiftDown());
    EXPECT_TRUE(IsCtrlDown());
    EXPECT_FALSE(IsAltDown());
    SetKeyboardState(keys);
    EXPECT_EQ(IsShiftDown(), (keys[VK_SHIFT] & 0x80) != 0);
}
