// The clipboard object of the class library: text in and out as UTF-8 (CF_UNICODETEXT).
#pragma once
#include "platform/sysutils.h"

#include <string>
#include <string_view>

// Raised when the clipboard cannot be opened (another program holds it) or written.
class EClipboardException : public Exception {
public:
    using Exception::Exception;
};

class TClipboard {
public:
    // Opening nests: only the outermost Open and Close reach Windows.
    void Open();
    void Close();
    void Clear();
    // Empty when the clipboard holds no text.
    std::string AsText();
    void SetAsText(std::string_view text);
    bool HasFormat(unsigned format);

private:
    int FOpenCount = 0;
};

TClipboard& Clipboard();
