// UTF-8 <-> UTF-16 conversion. Strings are UTF-8 std::string throughout the program; they are
// converted to UTF-16 only at a Windows call and in the regular-expression engine.
#pragma once
#include <string>
#include <string_view>

// Invalid UTF-8 sequences become U+FFFD, one per offending byte, as Windows converts them.
std::u16string Utf8ToUtf16(std::string_view text);
// Appends one code point (at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// The text with "&", "<" and ">" written as entities, so that markup and XML show it as it is.
std::string EscapeMarkup(std::string_view text);

#ifdef _WIN32
inline std::wstring Utf8ToWide(std::string_view text) {
    std::u16string u = Utf8ToUtf16(text);
    return std::wstring(u.begin(), u.end());
}
inline std::string WideToUtf8(std::wstring_view text) {
    return Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif
