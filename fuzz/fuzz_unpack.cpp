// Packed bytes come from the configuration file and the icon cache, which other programs or a
// damaged disk may have changed: unpacking any text must neither fail nor accept a wrong check.
#include "util/mytool_packing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string decoded = Base64DecodeString(text);
    if (decoded.size() > size / 4 * 3)
        std::abort();

    const std::string payload = UnpackChecked(text);
    if (!payload.empty()) {
        // Only a value whose check text matches its payload comes back, and it packs again to
        // a value that unpacks to the same payload.
        const std::size_t colon = decoded.find(':');
        if (colon == std::string::npos || decoded.substr(0, colon) != Crc32Text(payload) ||
            decoded.substr(colon + 1) != payload)
            std::abort();
    }
    if (UnpackChecked(PackChecked(text)) != text)
        std::abort();
    if (Base64DecodeString(Base64EncodeString(text)) != text)
        std::abort();
    return 0;
}
