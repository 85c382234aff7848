/*
 * Turns the text output of nm and objdump into a compressed symbol map, packed as a block that can
 * be appended to a program. The two parsers give symbols and line sequences sorted by address;
 * BuildMapText joins them by binary search and so depends on that order and on no sequence being
 * empty. It files each function under a source file below the root and writes names as tokens made
 * with the password. CompressMapText and MapBlock then take the text in that order, while
 * ListingText prints the same build result with plain names. The functions share no state and pass
 * everything on through arguments and results.
 */
#include "tools/maptool/maptool.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTokenCipher.h"
#include "diagnostics/uMyTraceText.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace maptool {
namespace {

// The words are views into the line and live only as long as its text does. Runs of blanks and
// tabs count as one separator, so no word is empty.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Takes at most 16 digits, which is what 64 bits hold; "0x1f" gives 1 * 16 + 15 = 31. The value
// counts only if true is returned, since a bad digit in the middle leaves the part read so far.
bool ReadHex(std::string_view text, std::uint64_t& value) {
    if (text.rfind("0x", 0) == 0)
        text.remove_prefix(2);
    if (text.empty() || text.size() > 16)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + std::uint64_t(digit);
    }
    return true;
}

bool ReadLineNumber(std::string_view text, std::int32_t& value) {
    // Nine digits reach 999999999 at most, which fits 32 bits signed, so the loop needs no
    // overflow check.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The path with "." and "name/.." segments and doubled separators taken out.
std::string NormalizedPath(std::string_view path) {
    // Holds the segments kept so far, and ".." takes back the last one: "/a/b/../c//d" collects a
    // and b, drops b, adds c and d, and gives "/a/c/d".
    std::vector<std::string_view> parts;
    const bool absolute = !path.empty() && path.front() == '/';
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".")
            continue;
        // A ".." with nothing before it to cancel is kept, and so is one that follows another:
        // "../../a" stays as it is.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else
            parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i)
        out.append(i ? "/" : "").append(parts[i]);
    return out;
}

std::string_view BareName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string NumberText(std::uint64_t n) {
    return std::to_string(n);
}

} // namespace

std::vector<TSymbol> ParseNmText(std::string_view text) {
    std::vector<TSymbol> symbols;
    ForEachTraceLine(text, [&](std::string_view line) {
        // "address type name": the name may hold blanks (demangled parameter lists).
        const std::size_t space = line.find(' ');
        // The type letter stands one past the first blank, another blank follows it, and the name
        // begins at the third place. The size test makes sure of at least one character of the
        // name before any of these is read.
        if (space == std::string_view::npos || line.size() < space + 4 || line[space + 2] != ' ')
            return;
        // Only symbols of the text section and weak ones are kept; data symbols would cut
        // functions short, as each symbol's address ends the one before.
        const char type = line[space + 1];
        if (type != 't' && type != 'T' && type != 'w' && type != 'W')
            return;
        TSymbol symbol;
        if (!ReadHex(line.substr(0, space), symbol.Address))
            return;
        symbol.Name = std::string(line.substr(space + 3));
        if (symbol.Name.empty() || symbol.Name.front() == '.')
            return;
        symbols.push_back(std::move(symbol));
    });
    // The sort puts equal addresses side by side, as std::unique needs, and being stable it keeps
    // the name nm listed first. BuildMapText relies on the strictly rising addresses that result:
    // the next symbol always begins behind this one.
    std::stable_sort(symbols.begin(), symbols.end(),
                     [](const TSymbol& a, const TSymbol& b) { return a.Address < b.Address; });
    symbols.erase(
        std::unique(symbols.begin(), symbols.end(),
                    [](const TSymbol& a, const TSymbol& b) { return a.Address == b.Address; }),
        symbols.end());
    return symbols;
}

TLineTable ParseDecodedLines(std::string_view text,
                             const std::function<std::string(std::string_view)>& resolveBareName) {
    TLineTable table;
    std::unordered_map<std::string, std::int32_t> fileIndex;
    // Gives each distinct path one index, its place in table.Files, so that rows can carry a
    // number and be compared cheaply.
    const auto fileOf = [&](const std::string& path) {
        const auto [it, added] = fileIndex.emplace(path, std::int32_t(table.Files.size()));
        if (added)
            table.Files.push_back(path);
        return it->second;
    };
    // The index from the last "path:" line, or -1 while there is none, in which case rows are
    // resolved by bare name.
    std::int32_t file = -1;
    std::unordered_map<std::string, std::int32_t> bareFiles;
    // Gathers rows until the "-" row closes it. Rows without such an end at the close of the text
    // are not put into the table.
    TLineSequence sequence;
    ForEachTraceLine(text, [&](std::string_view line) {
        if (line.empty())
            return;
        // A file that the rows switch to: "path:". A unit begins with its own name, which says
        // nothing of its first rows' file.
        if (line.back() == ':' && line.find("    ") == std::string_view::npos &&
            line.rfind("Contents of ", 0) != 0) {
            const std::string_view path = line.substr(0, line.size() - 1);
            file = path.find('/') == std::string_view::npos ? -1 : fileOf(NormalizedPath(path));
            return;
        }
        // A row: "name line address [view] [x]"; "-" for the line ends the sequence.
        std::vector<std::string_view> words = Words(line);
        if (!words.empty() && words.back() == "x")
            words.pop_back();
        // Looks for the address from the back, since a view number may follow it. In "a.cpp 12
        // 0x100001000 1 x" the x is dropped and the 1 passed over, which leaves at = 3: the
        // address is word 2, the line word 1 and the name word 0.
        std::size_t at = words.size();
        while (at > 0 && words[at - 1].rfind("0x", 0) != 0)
            --at;
        if (at < 3)
            return;
        std::uint64_t address = 0;
        if (!ReadHex(words[at - 1], address))
            return;
        const std::string_view lineText = words[at - 2];
        if (lineText == "-") {
            // The address of the "-" row is the first one behind the sequence, so End is
            // exclusive. A sequence without rows is dropped, because the sort below and
            // BuildMapText read its first row unasked.
            sequence.End = address;
            if (!sequence.Rows.empty())
                table.Sequences.push_back(std::move(sequence));
            sequence = {};
            return;
        }
        // The row names its file by bare name: the one of the last "path:" line, or, where the
        // unit's table has given none for it yet, one to be resolved.
        const std::string_view name = words[0];
        std::int32_t rowFile = file;
        // Included files show up here as rows whose name differs from that of the current path.
        // The answer for a bare name is remembered, so resolveBareName runs once for each name.
        if (rowFile < 0 || BareName(table.Files[std::size_t(rowFile)]) != name) {
            auto it = bareFiles.find(std::string(name));
            if (it == bareFiles.end())
                it = bareFiles.emplace(std::string(name), fileOf(resolveBareName(name))).first;
            rowFile = it->second;
        }
        std::int32_t number = 0;
        if (ReadLineNumber(lineText, number))
            sequence.Rows.push_back({address, number, rowFile});
    });
    // BuildMapText searches the sequences by their first address, which needs this order.
    std::stable_sort(table.Sequences.begin(), table.Sequences.end(),
                     [](const TLineSequence& a, const TLineSequence& b) {
                         return a.Rows.front().Address < b.Rows.front().Address;
                     });
    return table;
}

// Gives the path relative to the root, or an empty string for a file that is not own code. With
// the root /w/app, /w/app/src/../ui/a.cpp gives ui/a.cpp, while /w/app/build/x.cpp and anything
// outside the root give nothing.
std::string OwnSourcePath(std::string_view file, std::string_view root) {
    const std::string path = NormalizedPath(file);
    std::string base = NormalizedPath(root);
    if (base.empty())
        return "";
    // The closing slash makes the prefix end at a folder, or else /w/app2/a.cpp would pass as
    // lying below /w/app.
    if (base.back() != '/')
        base += '/';
    if (path.rfind(base, 0) != 0)
        return "";
    std::string relative = path.substr(base.size());
    if (relative.empty() || relative.rfind("build/", 0) == 0 || relative.rfind("../", 0) == 0)
        return "";
    return relative;
}

// Derives the salt from a hash of the name alone, so the same name and password always hand the
// same three values to EncryptTokenText, whatever the order of the symbols.
std::string NameToken(std::string_view name, std::string_view password) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::string salt;
    // Takes six base-36 digits of the hash, the lowest first. A hash of 37 would give 1, 1 and
    // then zeros, which is "bbaaaa".
    for (int i = 0; i < 6; ++i, h /= 36)
        salt += "abcdefghijklmnopqrstuvwxyz0123456789"[h % 36];
    return "[$1:" + EncryptTokenText(name, password, salt) + "]";
}

TMapBuild BuildMapText(const std::vector<TSymbol>& symbols, const TLineTable& lines,
                       std::string_view sourceRoot, std::string_view password) {
    // Both maps are ordered, so records come out by rising offset and procedures by rising start
    // line without a sort of their own.
    struct TUnit {
        std::map<std::uint64_t, std::int32_t> Records; // offset -> line
        std::map<std::int32_t, std::string> Procs;     // start line -> name
    };
    std::map<std::string, TUnit> units;
    std::vector<std::string> ownPathOfFile(lines.Files.size());
    for (std::size_t i = 0; i < lines.Files.size(); ++i)
        ownPathOfFile[i] = OwnSourcePath(lines.Files[i], sourceRoot);

    TMapBuild build;
    // Offsets where own functions begin and end, compared at the very end to find the places where
    // own code stops.
    std::set<std::uint64_t> ownStarts, ends;
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const std::uint64_t start = symbols[s].Address;
        // A symbol has no size here, so it reaches to the next one. The last symbol gets
        // UINT64_MAX, which lies outside the image and marks an unknown end.
        const std::uint64_t next = s + 1 < symbols.size() ? symbols[s + 1].Address : UINT64_MAX;
        // Offsets must fit 32 bits. The first comparison has to come first, as the subtraction
        // would wrap for an address below the base.
        const auto inImage = [](std::uint64_t a) {
            return a >= ImageBase && a - ImageBase <= UINT32_MAX;
        };
        // The stretch of line rows the function begins in.
        auto seq = std::upper_bound(
            lines.Sequences.begin(), lines.Sequences.end(), start,
            [](std::uint64_t a, const TLineSequence& q) { return a < q.Rows.front().Address; });
        const TLineSequence* sequence = nullptr;
        // The search finds the first sequence that begins behind start, so the candidate is the
        // one before it. With sequences 0x100 to 0x180 and 0x200 to 0x240, a start of 0x150 takes
        // the first, and 0x190 takes none as it is past the End.
        if (seq != lines.Sequences.begin() && start < std::prev(seq)->End)
            sequence = &*std::prev(seq);
        // Cut at the sequence's end, so that bytes between it and the next symbol are not counted
        // to the function.
        const std::uint64_t end = sequence ? std::min(next, sequence->End) : next;
        // Keeps a function without own source for the listing only; nothing of it enters the map
        // text. One whose end is unknown is left out altogether.
        const auto other = [&] {
            if (inImage(start) && next != UINT64_MAX && inImage(next))
                build.Other.push_back(
                    {start - ImageBase, next - ImageBase, "", symbols[s].Name, 0});
        };
        if (!sequence || !inImage(start) || !inImage(end)) {
            other();
            continue;
        }
        // The function's unit is the file of its first row with a line.
        const std::vector<TLineRow>& rows = sequence->Rows;
        auto row =
            std::lower_bound(rows.begin(), rows.end(), start,
                             [](const TLineRow& r, std::uint64_t a) { return r.Address < a; });
        std::int32_t unitFile = -1, firstLine = INT32_MAX;
        for (auto r = row; r != rows.end() && r->Address == start; ++r)
            if (r->Line > 0 && (unitFile < 0 || r->File == unitFile)) {
                unitFile = r->File;
                firstLine = std::min(firstLine, r->Line);
            }
        if (unitFile < 0 || ownPathOfFile[std::size_t(unitFile)].empty()) {
            other();
            continue;
        }
        // Keyed by the relative path, so functions of one source file gather in one unit however
        // far apart their code lies.
        TUnit& unit = units[ownPathOfFile[std::size_t(unitFile)]];
        // One record per address, the last row of the unit's file there; rows of inlined code
        // of other files leave the line of the statement that called it.
        std::int32_t lastLine = firstLine;
        for (auto r = row; r != rows.end() && r->Address < end; ++r)
            if (r->File == unitFile && r->Line > 0) {
                // Assigning lets a later row at the same address win. The emplace for the last
                // byte below does the opposite and leaves a record that is already there.
                unit.Records[r->Address - ImageBase] = r->Line;
                lastLine = r->Line;
            }
        // The last byte keeps the unit: the reader names nothing behind a unit's last record.
        unit.Records.emplace(end - 1 - ImageBase, lastLine);
        // Below the code's first line, as the reader takes the procedure beginning before it.
        unit.Procs.emplace(firstLine - 1, symbols[s].Name);
        // If own functions span 0x1000 to 0x1040 and 0x1040 to 0x1080, the end 0x1040 is also a
        // start and needs no closing record, but 0x1080 does.
        ownStarts.insert(start - ImageBase);
        ends.insert(end - ImageBase);
        build.Functions.push_back({start - ImageBase, end - ImageBase,
                                   ownPathOfFile[std::size_t(unitFile)], symbols[s].Name,
                                   firstLine});
    }

    std::unordered_map<std::string, std::string> tokens;
    // Makes each token once and reuses it for repeated names. The returned reference stays valid
    // while the table grows, as an unordered_map does not move its elements.
    const auto token = [&](const std::string& name) -> const std::string& {
        auto it = tokens.find(name);
        if (it == tokens.end())
            it = tokens.emplace(name, NameToken(name, password)).first;
        return it->second;
    };
    std::string& text = build.Text;
    // Each unit is a "u" line, then its "p" lines, then its records, all numbers in decimal. A
    // function whose first line is 10 at offset 4096 gives a "p" line ending in 9 and the record
    // 4096, TAB, 10.
    for (const auto& [name, unit] : units) {
        text.append("u").append(token(name)).append("\n");
        for (const auto& [startLine, proc] : unit.Procs)
            text.append("p")
                .append(token(proc))
                .append("\t")
                .append(NumberText(std::uint64_t(startLine)))
                .append("\n");
        for (const auto& [offset, line] : unit.Records)
            text.append(NumberText(offset))
                .append("\t")
                .append(NumberText(std::uint64_t(line)))
                .append("\n");
    }
    // Where other code follows an own function, a record of the nameless unit at its end.
    text.append("u\n");
    for (const std::uint64_t end : ends)
        if (!ownStarts.count(end))
            text.append(NumberText(end)).append("\t0\n");
    return build;
}

// Compresses the text and, while the result is below 1000 bytes, adds a filler line and compresses
// the whole again. The text is taken by value because the filler is added to it.
std::string CompressMapText(std::string text) {
    // The fixed start value makes the filler, and with it the result, the same for the same text.
    std::uint32_t seed = 12345;
    for (;;) {
        // compress2 takes the room in size and puts the length used there, so it must be set anew
        // in each round, and the stream is cut to it afterwards.
        uLongf size = compressBound(uLong(text.size()));
        std::string stream(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
                      reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
                      Z_BEST_COMPRESSION) != Z_OK)
            throw std::runtime_error("zlib could not compress the map");
        stream.resize(size);
        if (stream.size() >= 1000)
            return stream;
        // A line without TAB is no record; letters that do not repeat keep it from shrinking.
        text.append("#");
        for (int i = 0; i < 512; ++i) {
            // The unsigned product wraps around by design. The letter comes from the upper bits,
            // since the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            text.push_back(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"[(seed >> 16) % 52]);
        }
        text.append("\n");
    }
}

std::string MapBlock(std::string_view stream) {
    // Pads to a fixed width of 16 digits, so 1234 becomes 0000000000001234. The number must not
    // have more than 16 digits, or the count of zeros would wrap; a 32-bit checksum has at most
    // 10.
    const auto digits16 = [](std::uint64_t n) {
        std::string s = std::to_string(n);
        return std::string(16 - s.size(), '0') + s;
    };
    // The checksum covers the compressed bytes, not the text, so it can be checked before anything
    // is unpacked. The inner call gives zlib's start value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stream.data()),
                            uInt(stream.size()));
    // Checksum and length have fixed widths, so the stream begins exactly 32 characters behind the
    // marker.
    return MapMarker() + digits16(crc) + digits16(stream.size()) + std::string(stream);
}

// One line for each function with five fields split by TAB: kind, start, end, unit and name. The
// addresses are decimal offsets from the image base, as in the map, and the end is exclusive.
std::string ListingText(const TMapBuild& build) {
    std::string out;
    const auto list = [&out](const char* kind, const std::vector<TMappedFunction>& functions) {
        for (const TMappedFunction& f : functions)
            out += std::string(kind) + "\t" + NumberText(f.Start) + "\t" + NumberText(f.End) +
                   "\t" + f.Unit + "\t" + f.Name + "\n";
    };
    list("own", build.Functions);
    list("other", build.Other); // no unit: an empty field
    return out;
}

} // namespace maptool
