/*
 * Puts text on the clipboard, trusting only an identical read-back, and asks the system layer
 * whether a modifier key is down.
 */
#include "util/mytool_clipboard.h"

#include "util/mytool_clipboard_os.h"
#include "util/mytool_forms.h"

#include <string>

bool MyClipboard_SetText(std::string_view text) {
    constexpr int attempts = 3;
    bool ok = false;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::string readBack;
        ok = clipboard_os::SetAndReadBack(text, readBack) && readBack == text;
        // Leaving here after the last attempt skips box and pause, so three failures show two
        // boxes and wait 200 ms.
        if (ok || attempt == attempts)
            break;
        ShowInfo("MyClipboard_SetText: Error copy string to clipboard");
        clipboard_os::Pause(100);
    }
    return ok;
}

bool IsShiftDown() {
    return clipboard_os::KeyDown(16);
}

bool IsCtrlDown() {
    return clipboard_os::KeyDown(17);
}

bool IsAltDown() {
    return clipboard_os::KeyDown(18);
}
