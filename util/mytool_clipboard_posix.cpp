#include "util/mytool_clipboard_os.h"

#include <chrono>
#include <thread>

// Natively there is no system clipboard and no keyboard: the text stays in the process.
namespace clipboard_os {

bool SetAndReadBack(std::string_view text, std::string& readBack) {
    static std::string clipboard;
    clipboard = text;
    readBack = clipboard;
    return true;
}

void Pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool KeyDown(int) {
    return false;
}

} // namespace clipboard_os
