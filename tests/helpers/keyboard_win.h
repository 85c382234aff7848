// Key strokes injected as the keyboard sends them, for tests of system-wide hot keys.
#pragma once
#include "platform/forms/menus.h"

#include <vector>

// Presses and releases a combination: the modifiers down, the key down and up, the modifiers
// up in reverse order.
inline void PressShortCut(TShortCut key) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    std::vector<WORD> modifiers;
    if (key & scCtrl)
        modifiers.push_back(VK_CONTROL);
    if (key & scAlt)
        modifiers.push_back(VK_MENU);
    if (key & scShift)
        modifiers.push_back(VK_SHIFT);
    for (WORD m : modifiers)
        add(m, false);
    add(static_cast<WORD>(key & 0xFF), false);
    add(static_cast<WORD>(key & 0xFF), true);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
