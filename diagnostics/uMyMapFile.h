// The symbol map appended to the program file: for each stretch of the program's own code the
// source unit and line, and the procedures of each unit by their first line. The crash handler
// turns raw code addresses of the error log into "unit (line) - procedure" with it. The unit and
// procedure names are "[$1:" tokens, carried as they are. Writing the map is the map tool's
// business (tools/), which shares the marker constant and the token cipher with this reader.
//
// The block in the file: the marker, a 16-character field that the reader skips, the length of
// the stream as 16 decimal digits, the zlib stream; whatever follows is ignored. Its text: lines
// "u" + unit token, "p" + procedure token + TAB + first line, and address + TAB + line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 22-character constant the marker is made from. The marker is its characters reversed and a
// zero byte, built at run time, so that the program's own image never holds it.
inline constexpr std::string_view MapMarkerConstant = "DriftpadSymbolMap-v1.0";
inline std::string MapMarker() {
    std::string marker(MapMarkerConstant.rbegin(), MapMarkerConstant.rend());
    marker.push_back('\0');
    return marker;
}

// The program is linked at this base, so that the low 32 bits of an address of its image are
// the offset the map gives.
inline constexpr std::uint64_t MapImageBase = 0x100000000;
// An address of the program's image, loaded at actualBase with imageSize bytes, as it lies at
// MapImageBase; other addresses stay as they are. Windows may load the image elsewhere (its
// addresses are randomised); frame addresses go through this before they are written or
// looked up, so that the log and the map agree.
std::uint64_t AddressAtMapBase(std::uint64_t address, std::uint64_t actualBase,
                               std::uint64_t imageSize);
// The same for the running program's own image (Windows).
std::uint64_t OwnAddressAtMapBase(std::uint64_t address);
// The size of the program's image (Windows reads it from the program's header; 0 natively
// until set): an address from MapImageBase up to that size is one of the program's own code,
// in this process or, in the stack walker, in the crashed copy of the same program.
std::uint64_t& OwnImageSize();
bool IsOwnImageAddress(std::uint64_t addressAtMapBase);

struct TMyMapLineItem {
    std::uint32_t Address = 0; // offset from the image start
    std::int32_t UnitIndex = -1;
    std::int32_t Line = 0;
};

struct TMyMapProcItem {
    std::int32_t StartLine = 0;
    std::int32_t UnitIndex = -1;
    std::string Name;
};

// What an address names; every part empty when it names nothing.
struct TMapLookup {
    std::string ProcName, UnitName, LineText;
};

class TMyMapFile {
public:
    // A load was attempted (LoadEmbedded runs once, also when it found no map).
    bool Loaded() const { return FLoaded; }
    const std::vector<TMyMapLineItem>& LineItems() const { return FLineItems; }
    const std::vector<TMyMapProcItem>& ProcItems() const { return FProcItems; }
    const std::vector<std::string>& UnitNames() const { return FUnitNames; }

    // The map of the program's own file, on the first call only.
    void LoadEmbedded();
    // A map text given directly, which the look-ups then use instead of the program's own; one
    // that does not begin with "u[$1:" is ignored. A number that is not decimal leaves the map
    // empty.
    void LoadFromText(std::string_view text);

    // The address ("$" optional, hexadecimal; of a longer text its last 9 characters) as unit,
    // line and procedure. It belongs to the record strictly below it; an address behind a unit's
    // last record, or on a record whose address another one shares, names nothing.
    TMapLookup FindAddress(std::string_view addressText);
    // "unit (line) - procedure", or empty.
    std::string AddressToSymbol(std::string_view addressText);

private:
    void Clear();
    // The record an address belongs to (its index), or -1.
    std::ptrdiff_t LineItemBelow(std::uint32_t address) const;

    bool FLoaded = false;
    std::vector<TMyMapLineItem> FLineItems;
    std::vector<TMyMapProcItem> FProcItems;
    std::vector<std::string> FUnitNames;
    // The procedures of each unit in the map's order (by first line): positions in FProcItems.
    std::vector<std::vector<std::size_t>> FUnitProcs;
    // The sorted records rise by address; with more than 10 000 units the sort key lets them
    // interleave, and look-ups then scan as the records lie.
    bool FAddressesRise = true;
};

// The zlib-inflated bytes (header included); empty for empty input, a damaged stream or one
// that inflates beyond 256 MiB.
std::string InflateText(std::string_view bytes);
// The inflated map text of a program file's bytes, or empty when its block is missing or
// damaged.
std::string ExtractEmbeddedMapFromBytes(std::string_view file);
std::string ExtractEmbeddedMap(const std::string& path);
// The file holds the marker.
bool MapPresentIn(std::string_view file);

// The process-wide map, loaded at the first look-up.
TMyMapFile& TraceMapFile();
// Whether the program file carries a map: searched once, at the first call.
bool MapPresent();
