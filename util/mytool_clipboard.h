// Clipboard and keyboard state: text put on the clipboard so that it is really there (another
// program may hold the clipboard for a moment), and whether Shift, Ctrl or Alt is down. GUI
// thread only.
#pragma once
#include <string_view>

// Up to three attempts to set the clipboard's text and read it back the same; after a failed
// first or second attempt the error box is shown and the next attempt follows 100 ms later. True
// when the clipboard holds exactly the text.
bool MyClipboard_SetText(std::string_view text);

// The state of the calling thread's input: the key is down while the high bit of its state is
// set.
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();
