// The developer settings file is a plain text file that anyone may edit: any text is taken as
// lines, and a value read from it comes back trimmed, whatever the key.
#include "fuzz/fuzz_check.h"
#include "util/mySimpleIni.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool Trimmed(const std::string& value) {
    return value.empty() || (static_cast<unsigned char>(value.front()) > ' ' &&
                             static_cast<unsigned char>(value.back()) > ' ');
}

} // namespace

// Input: the key up to the first NUL byte, the file's text after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view key = input.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? input : input.substr(nul + 1);
    TMySimpleIni ini("");
    ini.SetText(text);
    for (const std::string& line : ini.Lines())
        Check(line.empty() || static_cast<unsigned char>(line.front()) >= 33);
    for (const std::string_view k : {key, std::string_view("MyIdeWindow"), std::string_view("")}) {
        const std::string value = ini.ReadValue(k, "\x01");
        Check(value == "\x01" || Trimmed(value));
    }
    return 0;
}
