// Icon bytes come from the configuration file, the icon cache and .ico files the user picks:
// the directory reader accepts only images that lie inside the bytes, and the pick for any size
// is one of them.
#include "fuzz/fuzz_check.h"
#include "util/mytool_icons.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<TIcoEntry> entries = ReadIcoDirectory(bytes);
    for (const TIcoEntry& e : entries) {
        Check(e.Size > 0 && std::uint64_t(e.Offset) + e.Size <= size);
        Check(e.Width >= 1 && e.Width <= 256 && e.Height >= 1 && e.Height <= 256);
    }
    if (entries.empty())
        return 0;
    for (const int want : {16, 20, 24, 32, 48, 256, 1000}) {
        const std::size_t pick = PickIcoEntry(entries, want);
        Check(pick < entries.size());
        // An image of exactly the wanted size is always taken when there is one.
        bool exact = false;
        for (const TIcoEntry& e : entries)
            exact = exact || e.Width == want;
        Check(!exact || entries[pick].Width == want);
    }
    return 0;
}
