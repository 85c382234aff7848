// Log texts hold whatever the program wrote, also forged tokens: expanding any text ends, and the
// thread names and map names that the program and the map tool write come back.
#include "diagnostics/uMyTraceCrypt.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool passwordSet = [] {
        TracePasswordSource() = [] { return std::string("fuzz password"); };
        return true;
    }();
    (void)passwordSet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ExpandTraceTokens(text);
    ExtractByWildcard(text, "[$1:*]");
    // Round trips: a name without "[$" and line breaks comes back from either token.
    const std::string name(text.substr(0, 64));
    if (!name.empty() && name.find("[$") == std::string::npos &&
        name.find_first_of("\r\n]") == std::string::npos) {
        Check(ExpandTraceTokens(ScrambleThreadName(name)) == name);
        Check(ExpandTraceTokens("[$1:" + EncryptTokenText(name, "fuzz password", "salt01") + "]") ==
              name);
    }
    Check(TraceUnpackChecked(TracePackChecked(text)) == std::string(text));
    return 0;
}
