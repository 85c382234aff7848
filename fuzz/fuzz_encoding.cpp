// Text files may come in any encoding from any program: detection and conversion must take any
// bytes, and their promises must hold for every input.
#include "fuzz/fuzz_check.h"
#include "util/mytool_encoding.h"
#include "util/mytool_strings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool WellFormed(std::string_view text) {
    return IsAsciiText(text) || IsStrictUtf8(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const int kind = BomKind(bytes);
    Check(kind >= 0 && kind <= 5);
    Check(IsUtf16Bom(bytes) == (kind == 1 || kind == 2));
    if (IsStrictUtf8(bytes))
        Check(!IsAsciiText(bytes));

    std::string without(bytes);
    RemoveBoms(without);
    Check(without.size() <= bytes.size());

    const std::string text = ToUtf8Text(bytes);
    Check(text.find('\0') == std::string::npos);
    // Well-formed UTF-8 stays as it is, less its marks and NUL bytes.
    if (WellFormed(bytes) && bytes.find('\0') == std::string_view::npos &&
        bytes.find("\xEF\xBB\xBF") == std::string_view::npos)
        Check(text == bytes);
    // Only a text that declares itself UTF-8 by its mark may keep bytes that are not UTF-8.
    if (kind != 0)
        Check(WellFormed(text));
    return 0;
}
