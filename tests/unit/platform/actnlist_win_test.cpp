// Shortcuts in a running form: the form's action lists take a key before the focused control,
// and a key that no enabled action has reaches the control as before.
#include "platform/forms/actnlist.h"
#include "platform/forms/panels.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

namespace {

void SetCtrlDown(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(ActionListWindow, ShortCutsAreTakenBeforeTheFocusedControl) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    form->Show();
    std::vector<WPARAM> controlKeys;
    panel->SetMessageHandler(WM_KEYDOWN, [&](TMessage& m) { controlKeys.push_back(m.WParam); });

    auto* list = new TActionList(form);
    std::vector<std::string> ran;
    const auto addAction = [&](const char* name, TShortCut key) {
        auto* action = new TAction(form);
        action->SetName(name);
        action->ShortCut = key;
        action->SetActionList(list);
        action->OnExecute = [&ran, name](TObject*) { ran.push_back(name); };
        return action;
    };
    addAction("Esc", ShortCut(VK_ESCAPE, {}));
    addAction("NextPage", ShortCut(VK_TAB, TShiftState{TShiftStateEnum::ssCtrl}));
    addAction("Off", ShortCut(VK_F5, {}))->Enabled = false;

    struct Case {
        WPARAM key;
        bool ctrl;
        const char* action; // nullptr: the control gets the key
    } cases[] = {
        {VK_ESCAPE, false, "Esc"}, {VK_TAB, true, "NextPage"},  {VK_TAB, false, nullptr},
        {VK_F5, false, nullptr},   {VK_CONTROL, true, nullptr}, // a modifier alone is no shortcut
    };
    for (const Case& c : cases) {
        ran.clear();
        controlKeys.clear();
        SetCtrlDown(c.ctrl);
        PostMessageW(panel->Handle(), WM_KEYDOWN, c.key, 1);
        PumpMessages();
        SetCtrlDown(false);
        if (c.action) {
            EXPECT_EQ(ran, std::vector<std::string>{c.action}) << c.key;
            EXPECT_TRUE(controlKeys.empty()) << c.key;
        } else {
            EXPECT_TRUE(ran.empty()) << c.key;
            EXPECT_EQ(controlKeys, std::vector<WPARAM>{c.key});
        }
    }
    Free(form);
}

} // namespace
