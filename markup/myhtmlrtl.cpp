/*
 * Tells whether UTF-8 text holds right-to-left script: pure ASCII is answered without a
 * conversion, other text is turned into UTF-16 and its units are tested one by one until one fits
 * a range.
 */
#include "markup/myhtmlrtl.h"

#include "platform/text.h"
#include "util/mytool_strings.h"

bool IsRtlChar(char16_t u) {
    return (u >= 0x0590 && u <= 0x05FF) || (u >= 0x0600 && u <= 0x06FF) ||
           (u >= 0x0750 && u <= 0x077F) || (u >= 0x07C0 && u <= 0x07FF) ||
           (u >= 0x0800 && u <= 0x085F) || (u >= 0x08A0 && u <= 0x08FF) ||
           (u >= 0xFB1D && u <= 0xFB4F) || (u >= 0xFE70 && u <= 0xFEFF) || u == 0x200F;
}

bool ContainsRtlText(std::string_view text) {
    if (IsAsciiText(text))
        return false;
    for (const char16_t u : Utf8ToUtf16(text))
        if (u > 127 && IsRtlChar(u))
            return true;
    return false;
}
