/*
 * Turns a shortcut value into the text a menu shows for it. Key names come from a table built at
 * compile time and indexed by virtual-key code. ShortCutKeyText splits the value into key and
 * modifiers and joins their texts, and ShortCutToMenuText puts the TAB in front or returns nothing
 * when there is no key.
 */
#include "app/main_captions.h"

#include "platform/text.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace {

// The key names by virtual-key code; codes without a name are empty.
constexpr std::array<std::string_view, 256> KeyNames = [] {
    std::array<std::string_view, 256> names{};
    // Names go to consecutive codes from first on, so a name's place in its list decides its code:
    // in the list that starts at 32, "Ins" is the fourteenth name and lands on 45. Adding or
    // dropping a name shifts every later one in that list.
    const auto set = [&](int first, std::initializer_list<std::string_view> list) {
        for (std::string_view name : list)
            names[first++] = name;
    };
    set(1, {"MouseLeft", "MouseRight", "Ctrl+Break", "MouseMiddle"});
    set(8, {"Backspace", "Tab"});
    set(12, {"Clear", "Enter"});
    set(16, {"Shift", "Ctrl", "Alt", "Pause", "CapsLock"});
    set(27, {"Esc"});
    set(32, {"Space", "PageUp", "PageDown", "End", "Pos1", "CursorLeft", "CursorUp", "CursorRight",
             "CursorDown", "Select", "Print", "Execute", "PrintScreen", "Ins", "Del", "Help"});
    set(91, {"LeftWin", "RightWin", "Apps"});
    set(96, {"NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4", "NumPad5", "NumPad6", "NumPad7",
             "NumPad8", "NumPad9", "NumPadMultiply", "NumPadAdd", "NumPadSeparator",
             "NumPadSubtract", "NumPadDecimal", "NumPadDevide"});
    set(112, {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
              "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"});
    set(144, {"NumLock", "Scroll"});
    set(231, {"Process"});
    set(246, {"Attn", "CrSel", "ExSel", "EraseEOF", "Play", "Zoom"});
    return names;
}();

} // namespace

std::string ShortCutKeyText(TShortCut shortcut) {
    std::uint16_t key = 0;
    TShiftState shift;
    ShortCutToKey(shortcut, key, shift);
    std::string text;
    if (shift.Contains(TShiftStateEnum::ssCtrl))
        text += "Ctrl+";
    if (shift.Contains(TShiftStateEnum::ssAlt))
        text += "Alt+";
    if (shift.Contains(TShiftStateEnum::ssShift))
        text += "Shift+";
    // Letters and digits have no name in the table: code 65 takes the other branch and becomes
    // "A".
    if (!KeyNames[key].empty())
        text += KeyNames[key];
    else
        AppendUtf8(text, key); // codes from 128 on as the Latin-1 character of that code
    return text;
}

std::string ShortCutToMenuText(TShortCut shortcut) {
    const std::string text = ShortCutKeyText(shortcut);
    // No key at all reads as the single character with code 0.
    if (text.empty() || text == std::string_view("\0", 1))
        return {};
    return "\t" + text;
}
