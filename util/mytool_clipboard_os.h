// What the clipboard routine needs of the system; one implementation per build
// (mytool_clipboard_win.cpp, mytool_clipboard_posix.cpp).
#pragma once
#include <string>
#include <string_view>

namespace clipboard_os {
// Sets the clipboard's text and reads it back; false when that fails or raises.
bool SetAndReadBack(std::string_view text, std::string& readBack);
void Pause(unsigned milliseconds);
// The key (a virtual-key code) is down for the calling thread's input.
bool KeyDown(int virtualKey);
} // namespace clipboard_os
