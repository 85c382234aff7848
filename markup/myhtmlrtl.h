// Right-to-left script in UTF-8 text, which the HTML view's layout keeps in whole blocks.
#pragma once
#include <string_view>

// Hebrew, Arabic with its supplements and presentation forms, NKo, Samaritan, Mandaic and the
// right-to-left mark; Syriac and Thaana are not counted.
bool IsRtlChar(char16_t unit);
bool ContainsRtlText(std::string_view text);
