/*
 * Turns a raw code address into unit, line and procedure with the symbol map appended to the
 * program file. The last marker in the file leads to a zlib stream; its text is parsed by
 * LoadFromText into line and procedure records, which are sorted and indexed by unit. FindAddress
 * loads the program's own map on first use, unless a map text was loaded before, and then searches
 * those records. A missing or damaged block comes through as empty text, so the look-ups simply
 * find nothing.
 */
#include "diagnostics/uMyMapFile.h"

#include "diagnostics/uMyTraceText.h"

#include "platform/sysutils.h"
#include "platform/text.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view MapTextStart = "u[$1:";
// Applies both to what follows the marker and to the stream length. It also ensures that the 32
// bytes of header fields exist before they are cut out.
constexpr std::size_t MinimumBlock = 1000;
constexpr std::size_t MaximumInflated = std::size_t(256) << 20;

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of digits only, at most limit; false for anything else.
bool ReadDecimal(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
    // Nineteen digits cannot overflow 64 bits, as 9999999999999999999 is below 2^64; a twentieth
    // could wrap round and slip under the limit.
    if (!AllDigits(text) || text.size() > 19)
        return false;
    value = 0;
    for (const char c : text)
        value = value * 10 + std::uint64_t(c - '0');
    return value <= limit;
}

// The two fields of a line: up to the first TAB, then up to the next TAB, CR or LF.
void SplitFields(std::string_view line, std::string_view& first, std::string_view& second) {
    const std::size_t tab = line.find('\t');
    first = line.substr(0, tab);
    second = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    second = second.substr(0, second.find_first_of("\t\r\n"));
    first = first.substr(0, first.find_first_of("\r\n"));
}

// Orders by number first and unit second: address 4096 in unit 3 gives 40960003. This holds while
// unit indexes stay below 10000: address 5 in unit 10001 gives 60001 and sorts behind address 6 in
// unit 0, which gives 60000.
std::uint64_t SortKey(std::uint64_t number, std::int32_t unitIndex) {
    return number * 10000 + static_cast<std::uint64_t>(static_cast<std::int64_t>(unitIndex));
}

// Binary mode matters, since the marker ends in a zero byte and the stream is compressed. A file
// that cannot be opened reads as empty, like one without a map.
std::string ReadWholeFile(const std::string& path) {
#ifdef _WIN32
    std::FILE* f = _wfopen(Utf8ToWide(path).c_str(), L"rb");
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
    if (!f)
        return "";
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

} // namespace

std::uint64_t AddressAtMapBase(std::uint64_t address, std::uint64_t actualBase,
                               std::uint64_t imageSize) {
    // Comparing the distance avoids an overflow in actualBase + imageSize. With base
    // 0x7FF600000000 and size 0x50000, address 0x7FF600001234 becomes 0x100001234, while
    // 0x7FF600050000 is just outside and stays.
    if (address < actualBase || address - actualBase >= imageSize)
        return address;
    return address - actualBase + MapImageBase;
}

bool IsOwnImageAddress(std::uint64_t addressAtMapBase) {
    return addressAtMapBase >= MapImageBase && addressAtMapBase - MapImageBase < OwnImageSize();
}

std::string InflateText(std::string_view bytes) {
    if (bytes.empty())
        return "";
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return "";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    // Each round inflates up to 64 KiB. Leaving the loop with a status other than Z_STREAM_END
    // discards the output, so the caller gets the whole text or nothing.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof(buffer);
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(buffer, sizeof(buffer) - z.avail_out);
        if (out.size() > MaximumInflated) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            status = Z_BUF_ERROR; // the stream ends before its end mark
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : "";
}

bool MapPresentIn(std::string_view file) {
    return file.rfind(MapMarker()) != std::string_view::npos;
}

std::string ExtractEmbeddedMapFromBytes(std::string_view file) {
    const std::string marker = MapMarker();
    // The last occurrence counts, because the map is appended and the same bytes could also turn
    // up earlier in the file.
    const std::size_t at = file.rfind(marker);
    if (at == std::string_view::npos)
        return "";
    const std::string_view block = file.substr(at + marker.size());
    if (block.size() < MinimumBlock)
        return "";
    std::uint64_t length = 0;
    // The field must be sixteen digits: "0000000000001500" announces a stream of 1500 bytes at
    // offset 32, so the block must hold at least 1532 bytes.
    if (!ReadDecimal(block.substr(16, 16), std::numeric_limits<std::int32_t>::max(), length) ||
        block.substr(16, 16).size() != 16 || length < MinimumBlock)
        return "";
    if (block.size() - 32 < length)
        return "";
    std::string text = InflateText(block.substr(32, length));
    return text.rfind(MapTextStart, 0) == 0 ? text : "";
}

std::string ExtractEmbeddedMap(const std::string& path) {
    return ExtractEmbeddedMapFromBytes(ReadWholeFile(path));
}

void TMyMapFile::Clear() {
    FLineItems.clear();
    FProcItems.clear();
    FUnitNames.clear();
    FUnitProcs.clear();
    FAddressesRise = true;
}

void TMyMapFile::LoadEmbedded() {
    if (FLoaded)
        return;
    // Set before the load, so that a program file without a map is not read again at each look-up.
    FLoaded = true;
    LoadFromText(ExtractEmbeddedMap(ProgramFilePath()));
}

void TMyMapFile::LoadFromText(std::string_view input) {
    std::string_view text = input;
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.rfind(MapTextStart, 0) != 0)
        return;
    // A map given as text stays: the first look-up does not load the program's own over it.
    FLoaded = true;
    Clear();
    std::int32_t unit = -1;
    constexpr std::uint64_t MaxLine = std::numeric_limits<std::int32_t>::max();
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::string_view first, second;
        if (line.front() == 'u') {
            FUnitNames.emplace_back(line.substr(1));
            ++unit;
        } else if (line.front() == 'p') {
            SplitFields(line.substr(1), first, second);
            std::uint64_t start = 0;
            if (first.empty() || second.empty())
                continue;
            // A bad number drops what was read so far instead of keeping half a map. FLoaded stays
            // set, so the program's own map does not take its place.
            if (!ReadDecimal(second, MaxLine, start))
                return Clear();
            FProcItems.push_back({static_cast<std::int32_t>(start), unit, std::string(first)});
        } else if (unit >= 0) {
            SplitFields(line, first, second);
            std::uint64_t address = 0, number = 0;
            if (first.empty() || second.empty())
                continue;
            if (!ReadDecimal(first, UINT32_MAX, address) || !ReadDecimal(second, MaxLine, number))
                return Clear();
            FLineItems.push_back(
                {static_cast<std::uint32_t>(address), unit, static_cast<std::int32_t>(number)});
        }
    }
    // The sorts must come first: the duplicate check below compares neighbours, and FUnitProcs
    // stores positions that a later sort would make wrong.
    std::stable_sort(FLineItems.begin(), FLineItems.end(), [](const auto& a, const auto& b) {
        return SortKey(a.Address, a.UnitIndex) < SortKey(b.Address, b.UnitIndex);
    });
    std::stable_sort(FProcItems.begin(), FProcItems.end(), [](const auto& a, const auto& b) {
        return SortKey(std::uint64_t(a.StartLine), a.UnitIndex) <
               SortKey(std::uint64_t(b.StartLine), b.UnitIndex);
    });
    // An address that two records share is no one's.
    for (std::size_t i = 0; i + 1 < FLineItems.size(); ++i)
        if (FLineItems[i].Address == FLineItems[i + 1].Address) {
            // The address is kept, so a run of three equal ones is marked throughout. Unit -1 also
            // differs from a real unit, so FindAddress finds nothing between the preceding sound
            // record and the shared address.
            FLineItems[i].Line = FLineItems[i + 1].Line = 0;
            FLineItems[i].UnitIndex = FLineItems[i + 1].UnitIndex = -1;
        }
    FAddressesRise =
        std::is_sorted(FLineItems.begin(), FLineItems.end(),
                       [](const auto& a, const auto& b) { return a.Address < b.Address; });
    FUnitProcs.assign(FUnitNames.size(), {});
    // Within one unit the sort key rises with the first line, whatever the unit's index, so each
    // list suits the binary search in FindAddress.
    for (std::size_t i = 0; i < FProcItems.size(); ++i)
        if (FProcItems[i].UnitIndex >= 0 &&
            static_cast<std::size_t>(FProcItems[i].UnitIndex) < FUnitProcs.size())
            FUnitProcs[std::size_t(FProcItems[i].UnitIndex)].push_back(i);
}

std::ptrdiff_t TMyMapFile::LineItemBelow(std::uint32_t address) const {
    // With records at 100 and 200, address 200 gives index 0, 201 gives index 1 and 100 gives -1.
    // A return address right at the start of the next record thus still counts to the line of the
    // call.
    if (FAddressesRise) {
        const auto it = std::lower_bound(
            FLineItems.begin(), FLineItems.end(), address,
            [](const TMyMapLineItem& item, std::uint32_t a) { return item.Address < a; });
        return (it - FLineItems.begin()) - 1;
    }
    for (std::ptrdiff_t i = std::ptrdiff_t(FLineItems.size()) - 1; i >= 0; --i)
        if (FLineItems[std::size_t(i)].Address < address)
            return i;
    return -1;
}

TMapLookup TMyMapFile::FindAddress(std::string_view addressText) {
    TMapLookup found;
    LoadEmbedded();
    std::string_view hex = addressText;
    // Nine characters hold "$" with eight digits or an address at the map base: "0000000100401000"
    // is cut to "100401000", and the narrowing to 32 bits further down leaves the offset
    // 0x00401000.
    if (hex.size() > 8)
        hex = hex.substr(hex.size() - 9);
    if (!hex.empty() && hex.front() == '$')
        hex.remove_prefix(1);
    if (hex.empty() || hex.size() > 16)
        return found;
    std::uint64_t value = 0;
    for (const char c : hex) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return found;
        value = value * 16 + std::uint64_t(digit);
    }
    const auto address = static_cast<std::uint32_t>(value);
    if (FLineItems.empty() || address > FLineItems.back().Address)
        return found;
    const std::ptrdiff_t below = LineItemBelow(address);
    if (below < 0)
        return found;
    const TMyMapLineItem& hit = FLineItems[std::size_t(below)];
    // With the last record of one unit at 100 and the first of the next at 200, the addresses 101
    // to 200 name nothing.
    if (std::size_t(below) + 1 < FLineItems.size() &&
        FLineItems[std::size_t(below) + 1].UnitIndex != hit.UnitIndex)
        return found; // behind the last record of a unit
    found.LineText = std::to_string(hit.Line);
    if (hit.UnitIndex < 0 || std::size_t(hit.UnitIndex) >= FUnitNames.size())
        return found;
    found.UnitName = FUnitNames[std::size_t(hit.UnitIndex)];
    // The unit's last procedure that begins above the line.
    const std::vector<std::size_t>& procs = FUnitProcs[std::size_t(hit.UnitIndex)];
    const auto it = std::lower_bound(
        procs.begin(), procs.end(), hit.Line,
        [this](std::size_t p, std::int32_t line) { return FProcItems[p].StartLine < line; });
    if (it != procs.begin())
        found.ProcName = FProcItems[*std::prev(it)].Name;
    return found;
}

std::string TMyMapFile::AddressToSymbol(std::string_view addressText) {
    const TMapLookup found = FindAddress(addressText);
    if (found.UnitName.empty())
        return "";
    std::string symbol = found.UnitName;
    if (!found.LineText.empty())
        symbol += " (" + found.LineText + ")";
    if (!found.ProcName.empty())
        symbol += " - " + found.ProcName;
    return symbol;
}

TMyMapFile& TraceMapFile() {
    static TMyMapFile map;
    return map;
}

bool MapPresent() {
    static const bool present = MapPresentIn(ReadWholeFile(ProgramFilePath()));
    return present;
}
