/*
 * Turns ANSI text into UTF-8 by way of UTF-16, with a first call that only measures.
 */
#include "util/mytool_encoding_os.h"

#include "platform/text.h"

#include <climits>

namespace encoding_os {

unsigned AnsiCodePage() {
    return GetACP();
}

std::string AnsiToUtf8(std::string_view bytes) {
    // MultiByteToWideChar takes an int length and fails on 0, so both cases must end before the
    // cast.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), units) != units)
        return {};
    return WideToUtf8(wide);
}

} // namespace encoding_os
