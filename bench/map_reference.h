// The symbol map's look-up as plain scans: from the end of the sorted records backwards to the
// first one strictly below the address, and from the end of the procedures backwards to the
// first of the unit that begins above the line. The tests hold the map's binary searches to it,
// and the benchmark measures against it.
#pragma once
#include "diagnostics/uMyMapFile.h"

#include <cstdint>
#include <string>

inline TMapLookup ReferenceFindAddress(const TMyMapFile& map, std::uint32_t address) {
    TMapLookup found;
    const auto& lines = map.LineItems();
    if (lines.empty() || address > lines.back().Address)
        return found;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].Address >= address)
            continue;
        if (i + 1 < lines.size() && lines[i + 1].UnitIndex != lines[i].UnitIndex)
            return found;
        found.LineText = std::to_string(lines[i].Line);
        const int unit = lines[i].UnitIndex;
        if (unit < 0 || std::size_t(unit) >= map.UnitNames().size())
            return found;
        found.UnitName = map.UnitNames()[std::size_t(unit)];
        const auto& procs = map.ProcItems();
        for (std::size_t p = procs.size(); p-- > 0;)
            if (procs[p].UnitIndex == unit && procs[p].StartLine < lines[i].Line) {
                found.ProcName = procs[p].Name;
                break;
            }
        return found;
    }
    return found;
}
