// The address routines on arbitrary bytes: they never read or write out of bounds, the parts of
// a split address are pieces of it, decoding never lengthens a text, and the cutting routines
// give a beginning of their text.
#include "fuzz/fuzz_check.h"
#include "util/mytool_url.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsPrefix(std::string_view text, const std::string& part) {
    return text.substr(0, part.size()) == part;
}

bool IsPiece(std::string_view text, const std::string& part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RCrackUrl cracked = CrackUrl(text);
    for (const std::string* part :
         {&cracked.Protocol, &cracked.HostPort, &cracked.Path, &cracked.User, &cracked.Password})
        Check(IsPiece(text, *part));
    Check(IsPrefix(cracked.HostPort, cracked.Host));
    Check(cracked.Port.find_first_not_of("0123456789") == std::string::npos);
    MainDomain(text);
    IsHttpUrl(text);
    IsLocalPath(text);

    const std::string decoded = UrlDecode(text);
    Check(decoded.size() <= size);
    if (text.find('%') == std::string_view::npos)
        Check(decoded == text);
    Check(IsPrefix(text, StripUrlAnchor(text)));
    Check(IsPrefix(text, StripUrlQuery(text)));
    Check(IsPrefix(text, ExtractUrlDir(text)));
    FileUrlToPath(text);
    UrlHasFileName(text);
    ResolveRelativeUrl(text);
    const std::size_t half = size / 2;
    ResolveUrlReference(text.substr(0, half), text.substr(half));
    Check(IsPiece(text, ExtractFirstUrl(text)));
    const std::string type = SniffFileType(text);
    Check(type.empty() || type.front() == '.');
    return 0;
}
