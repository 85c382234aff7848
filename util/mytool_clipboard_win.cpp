/*
 * Carries out the clipboard, pause and key requests with the forms library and Windows calls.
 */
#include "util/mytool_clipboard_os.h"

#include "platform/forms/clipbrd.h"

// Callers pass these codes as bare numbers, so a mismatch must stop the build.
static_assert(VK_SHIFT == 16 && VK_CONTROL == 17 && VK_MENU == 18);

namespace clipboard_os {

bool SetAndReadBack(std::string_view text, std::string& readBack) {
    try {
        Clipboard().SetAsText(text);
        readBack = Clipboard().AsText();
        return true;
    } catch (...) {
        return false;
    }
}

void Pause(unsigned milliseconds) {
    Sleep(milliseconds);
}

bool KeyDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

} // namespace clipboard_os
