// The symbol map comes from the program file, which a damaged or changed copy may have altered:
// any block must neither crash nor inflate without bound, and any map text loads and answers
// look-ups as the plain scans do.
#include "bench/map_reference.h"
#include "diagnostics/uMyMapFile.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As a program file: its block, if any, inflated (within the cap).
    const std::string text = ExtractEmbeddedMapFromBytes(bytes);
    Check(text.empty() || text.rfind("u[$1:", 0) == 0);
    Check(InflateText(bytes).size() <= (std::size_t(256) << 20));
    // As a map text: look-ups agree with the scans.
    TMyMapFile map;
    map.LoadFromText("u[$1:fuzz]\n" + std::string(bytes));
    std::uint32_t address = 0;
    for (std::size_t i = 0; i < 24; ++i) {
        address = address * 2654435761u + static_cast<std::uint32_t>(i < size ? data[i] : i);
        const std::uint32_t probe =
            map.LineItems().empty()
                ? address
                : map.LineItems()[address % map.LineItems().size()].Address + (address & 3) - 1;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", probe);
        const TMapLookup ours = map.FindAddress(hex);
        const TMapLookup reference = ReferenceFindAddress(map, probe);
        Check(ours.UnitName == reference.UnitName && ours.LineText == reference.LineText &&
              ours.ProcName == reference.ProcName);
    }
    return 0;
}
