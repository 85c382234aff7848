// The HTML scanners on arbitrary bytes: they never read or write out of bounds, the removal of
// scripts and comments only removes bytes, and every position they report lies inside its tag
// and agrees with the value.
#include "fuzz/fuzz_check.h"
#include "markup/myhtmlscan.h"
#include "util/mytool_strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : part) {
        at = whole.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

void CheckPositions(std::string_view tag, const std::string& value, std::int32_t nameStart,
                    std::int32_t attributeEnd, std::int32_t valueStart, std::int32_t valueEnd) {
    const auto size = static_cast<std::int32_t>(tag.size());
    if (value.empty())
        return;
    Check(nameStart >= 1 && nameStart < valueStart);
    Check(valueStart >= 1 && valueStart <= valueEnd + 1 && valueEnd <= attributeEnd);
    Check(attributeEnd <= size);
    Check(RemoveLineBreaks(tag.substr(valueStart - 1, valueEnd - valueStart + 1)) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line names the attribute, the rest is the page.
    const std::size_t cut = input.find('\n');
    const std::string_view name = cut == std::string_view::npos ? "href" : input.substr(0, cut);
    const std::string_view page = cut == std::string_view::npos ? input : input.substr(cut + 1);

    const std::string normalized = NormalizeConditionalComments(page);
    Check(normalized.find("</ ") == std::string::npos);
    for (const bool keep : {false, true})
        Check(IsSubsequence(StripScriptsAndComments(page, keep), normalized));

    std::int32_t nameStart = 0, attributeEnd = 0, valueStart = 0, valueEnd = 0;
    std::string value = ParseTagAttribute(page, name, nameStart, attributeEnd, valueStart, valueEnd);
    CheckPositions(page, value, nameStart, attributeEnd, valueStart, valueEnd);

    std::int32_t tagStart = 0, tagEnd = 0;
    value = FindTagAttribute(page, "<a", name, tagStart, tagEnd, nameStart, attributeEnd,
                             valueStart, valueEnd);
    if (tagStart > 0) {
        Check(tagStart <= tagEnd && tagEnd <= static_cast<std::int32_t>(page.size()));
        CheckPositions(page.substr(tagStart - 1, tagEnd - tagStart + 1), value, nameStart,
                       attributeEnd, valueStart, valueEnd);
    }
    GetBaseHref(page);
    IsSvgDocument(page);
    IsWebpFile(page);
    return 0;
}
