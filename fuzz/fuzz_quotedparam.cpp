// The command line is the user's (or another program's) text: a quoted value is found for any
// key in any line, and it is the text between two quotes of that line.
#include "fuzz/fuzz_check.h"
#include "util/mytool_startup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckValue(const std::string& line, const std::string& key) {
    const std::string value = GetQuotedParam(line, key);
    Check(value.find('"') == std::string::npos);
    if (!value.empty())
        Check(line.find('"' + value + '"') != std::string::npos);
}

} // namespace

// Input: the key up to the first NUL byte, the command line after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string line = nul == std::string::npos ? input : input.substr(nul + 1);
    CheckValue(line, input.substr(0, nul));
    for (const char* key : {"testbuild", "/pid", "/out"})
        CheckValue(line, key);
    return 0;
}
