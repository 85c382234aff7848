// The map tool: turns the symbols and line tables of an unstripped Driftpad.exe into the symbol
// map that the crash handler reads (diagnostics/uMyMapFile.h), and appends it to the shipped,
// stripped file. It runs on the build machine; its input is the text that the toolchain's nm
// (demangled function names and addresses) and objdump (the decoded DWARF line table) print.
//
// Only the program's own code is mapped: one unit per source file under the source root, named
// by its path there. Library and system code is left out, and a record of a nameless unit
// after every own function that other code follows keeps that code from taking an own name.
#pragma once
#include "diagnostics/uMyMapFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace maptool {

// Where the program is linked, so that an address's low 32 bits are its offset in the image.
inline constexpr std::uint64_t ImageBase = MapImageBase;

struct TSymbol {
    std::uint64_t Address = 0;
    std::string Name;
};

// The code symbols of nm's output (lines "address type name"), sorted by address, one per
// address (the first name); section and label symbols (names beginning with ".") left out.
std::vector<TSymbol> ParseNmText(std::string_view text);

struct TLineRow {
    std::uint64_t Address = 0;
    std::int32_t Line = 0;
    std::int32_t File = -1; // index into TLineTable::Files
};

// A stretch of code with its rows in the order the table gives them; End is the first address
// past it.
struct TLineSequence {
    std::vector<TLineRow> Rows;
    std::uint64_t End = 0;
};

struct TLineTable {
    std::vector<std::string> Files;       // full paths, or a bare name that could not be resolved
    std::vector<TLineSequence> Sequences; // sorted by their first address
};

// The rows of "objdump --dwarf=decodedline". The table names a compilation unit's own file only
// by its bare name until the unit switches files; resolveBareName gives its full path (or the
// name itself when it knows none).
TLineTable ParseDecodedLines(std::string_view text,
                             const std::function<std::string(std::string_view)>& resolveBareName);

// The path of a file below root, with "/" separators, or empty for any other file (also for
// the build folders below it, whose sources are generated).
std::string OwnSourcePath(std::string_view file, std::string_view root);

// A function of the program's own code as it was mapped.
struct TMappedFunction {
    std::uint64_t Start = 0, End = 0; // image offsets; End is the first byte past it
    std::string Unit, Name;
    std::int32_t FirstLine = 0;
};

struct TMapBuild {
    std::string Text;                       // the map text
    std::vector<TMappedFunction> Functions; // own functions by address
    std::vector<TMappedFunction> Other;     // code symbols of everything else (no unit)
};

// The map text: the own units (sorted by name) with their procedures and line records, then the
// nameless unit. Names are "[$1:" tokens under the password. It begins with "u[$1:"; no address
// has two records.
TMapBuild BuildMapText(const std::vector<TSymbol>& symbols, const TLineTable& lines,
                       std::string_view sourceRoot, std::string_view password);

// The "[$1:" token of a name; its salt follows from the name, so that a build is repeatable.
std::string NameToken(std::string_view name, std::string_view password);

// The zlib stream of the text, padded with a line without TAB to at least 1000 bytes (the
// reader takes no shorter stream).
std::string CompressMapText(std::string text);
// What is appended to the program file: the marker, the stream's CRC-32 and its length as 16
// digits each, and the stream.
std::string MapBlock(std::string_view stream);

// The listing of a build: "own" or "other", start and end offsets, unit, name; TAB-separated.
std::string ListingText(const TMapBuild& build);

} // namespace maptool
