#include "controls/myTaskDialog.h"

#include "platform/text.h"

void MessageDialogTopmost(const std::string& title, const std::string& text) {
    // A plain system box until the markup task dialog exists.
    MessageBoxW(GetActiveWindow(), Utf8ToWide(text).c_str(), Utf8ToWide(title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}
