// The map tool on nm and objdump output as the toolchain prints it, and its map read back by
// the program's reader: own code names its unit and procedure, other code nothing.
#include "tools/maptool/maptool.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTokenCipher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

using namespace maptool;

constexpr const char* Root = "/src/driftpad";

// Of eight lines three remain. Names that begin with a dot, data symbols and lines of another
// shape are dropped, and of two names at one address the first is kept.
TEST(MapTool, NmTextKeepsCodeSymbolsOncePerAddress) {
    const std::vector<TSymbol> symbols = ParseNmText("0000000100001620 T helper(int)\n"
                                                     "0000000100001000 t .text\n"
                                                     "0000000100001530 T Name[abi:cxx11](int)\n"
                                                     "0000000100001530 T Name alias\n"
                                                     "0000000100009000 D data_symbol\n"
                                                     "00000001000014b4 t .l_startw\n"
                                                     "0000000100001600 W ns::K::Go(int) const\r\n"
                                                     "garbage line\n");
    ASSERT_EQ(symbols.size(), 3u);
    // The input begins with the highest of the kept addresses, so this order shows that the result
    // is sorted: 1530, 1600, 1620.
    EXPECT_EQ(symbols[0].Address, 0x100001530u);
    EXPECT_EQ(symbols[0].Name, "Name[abi:cxx11](int)");
    // The line of this symbol ends in CR LF, and the CR must not become part of the name.
    EXPECT_EQ(symbols[1].Name, "ns::K::Go(int) const");
    EXPECT_EQ(symbols[2].Name, "helper(int)");
}

TEST(MapTool, OwnSourcesAreTheFilesBelowTheRootOutsideTheBuildFolders) {
    // Each file is paired with its path below the root, or with an empty text if it is not own
    // code. The dots are resolved before the comparison, so "driftpad/../other" falls outside, and
    // the root has to end at a folder boundary, so "driftpad2" is not below it.
    const std::pair<const char*, const char*> cases[] = {
        {"/src/driftpad/app/main_win.cpp", "app/main_win.cpp"},
        {"/src/driftpad/./util/../util/x.h", "util/x.h"},
        {"/src/driftpad//platform/forms.cpp", "platform/forms.cpp"},
        {"/src/driftpad/build/win/generated.cpp", ""},
        {"/src/driftpad2/app/a.cpp", ""},
        {"/src/driftpad/../other/a.cpp", ""},
        {"/usr/include/c++/12/bits/basic_string.h", ""},
        {"crtexe.c", ""},
    };
    for (const auto& [file, own] : cases)
        EXPECT_EQ(OwnSourcePath(file, Root), own) << file;
}

// A decoded line table as objdump prints it: a unit named by its bare name whose first rows
// are of a header, inlined library rows, a switch back by full path, sequence ends.
constexpr const char* DecodedLines = R"(
prog.exe:     file format pei-x86-64

Contents of the .debug_line section:

crtexe.c:
File name                            Line number    Starting address    View    Stmt
crtexe.c                                     118         0x100000f00               x
crtexe.c                                       -         0x100000f40


a.cpp:
File name                            Line number    Starting address    View    Stmt
a.cpp                                         10         0x100001000               x
a.cpp                                         10         0x100001000       1
a.cpp                                         11         0x100001008               x

/usr/include/c++/bits/basic_string.h:
basic_string.h                               634         0x100001010       4       x
basic_string.h                               238         0x100001014       5       x

/src/driftpad/app/a.cpp:
a.cpp                                         12         0x100001020               x
a.cpp                                          0         0x100001028

/usr/include/c++/bits/basic_string.h:
basic_string.h                               700         0x100001030               x
basic_string.h                               701         0x100001038

/src/driftpad/app/a.cpp:
a.cpp                                         20         0x100001040               x
a.cpp                                         21         0x100001048               x
a.cpp                                          -         0x100001050

/src/driftpad/app/a_inline.h:
a_inline.h                                     5         0x100002000               x
a_inline.h                                     6         0x100002004               x
a_inline.h                                     -         0x100002010


b.cpp:
File name                            Line number    Starting address    View    Stmt
stdio.h                                      369         0x100001060               x
stdio.h                                      370         0x100001064               x
b.cpp                                          3         0x100001080               x
b.cpp                                          4         0x100001088               x
b.cpp                                          -         0x100001090
)";

// The function passed in turns the bare name of a unit into its full path. Other names come back
// as they are, so stdio.h stays without a folder and cannot count as own code.
TLineTable Lines() {
    return ParseDecodedLines(DecodedLines, [](std::string_view name) {
        if (name == "a.cpp")
            return std::string("/src/driftpad/app/a.cpp");
        if (name == "b.cpp")
            return std::string("/src/driftpad/util/b.cpp");
        return std::string(name);
    });
}

TEST(MapTool, DecodedLinesGiveRowsWithTheirFilesAndSequenceEnds) {
    const TLineTable lines = Lines();
    // The sequences are sorted by their addresses and not by their place in the text: the inline
    // header comes before b.cpp there but starts at 0x100002000 and is last here.
    ASSERT_EQ(lines.Sequences.size(), 4u);
    const auto fileOf = [&](const TLineRow& row) { return lines.Files[std::size_t(row.File)]; };
    EXPECT_EQ(lines.Sequences[0].Rows.front().Address, 0x100000f00u);
    const TLineSequence& a = lines.Sequences[1];
    // The row with "-" in place of a line number only sets the end of the sequence and is not
    // counted as a row.
    EXPECT_EQ(a.End, 0x100001050u);
    ASSERT_EQ(a.Rows.size(), 11u);
    EXPECT_EQ(fileOf(a.Rows[0]), "/src/driftpad/app/a.cpp");
    EXPECT_EQ(fileOf(a.Rows[3]), "/usr/include/c++/bits/basic_string.h");
    EXPECT_EQ(a.Rows[3].Line, 634);
    EXPECT_EQ(fileOf(a.Rows[5]), "/src/driftpad/app/a.cpp");
    const TLineSequence& b = lines.Sequences[2];
    EXPECT_EQ(fileOf(b.Rows[0]), "stdio.h");
    EXPECT_EQ(fileOf(b.Rows[2]), "/src/driftpad/util/b.cpp");
    EXPECT_EQ(fileOf(lines.Sequences[3].Rows[0]), "/src/driftpad/app/a_inline.h");
}

// The symbols that go with the line table above. LibraryCode and the two last names have no rows
// of their own there, and they stand behind own functions so that a name reaching too far would
// show.
std::vector<TSymbol> Symbols() {
    return ParseNmText("0000000100000f00 T mainCRTStartup\n"
                       "0000000100001000 T First(int)\n"
                       "0000000100001030 t std::string::_M_append()\n"
                       "0000000100001040 T Second()\n"
                       "0000000100001060 t printf\n"
                       "0000000100001080 T Util(char)\n"
                       "00000001000010a0 T LibraryCode\n"
                       "0000000100002000 W Inline::Get() const\n"
                       "0000000100002010 T __mingw_tail\n"
                       "0000000100003000 T end_of_code\n");
}

constexpr const char* Password = "the build's password";

std::string Plain(const std::string& token) {
    // The opening mark has 4 characters and the closing bracket 1. Anything shorter or without the
    // mark is returned unchanged, which keeps an empty lookup result empty and keeps size() - 5
    // below from wrapping round.
    if (token.size() < 5 || token.rfind("[$1:", 0) != 0)
        return token;
    return DecryptTokenText(token.substr(4, token.size() - 5), Password);
}

TEST(MapTool, TheReaderNamesEveryAddressOfOwnCodeAfterItsFirstByteAndNothingElse) {
    const TMapBuild build = BuildMapText(Symbols(), Lines(), Root, Password);
    ASSERT_EQ(build.Text.rfind("u[$1:", 0), 0u);
    // No address has two records.
    std::set<std::string> addresses;
    // The walk takes one line at a time and relies on each of them ending in a line feed, since
    // end + 1 is where the next one starts.
    for (std::size_t from = 0; from < build.Text.size();) {
        const std::size_t end = build.Text.find('\n', from);
        const std::string line = build.Text.substr(from, end - from);
        from = end + 1;
        // Only lines that begin with a digit are address records, and the address reaches up to
        // the first tab. insert reports false for one that is already in the set.
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            EXPECT_TRUE(addresses.insert(line.substr(0, line.find('\t'))).second) << line;
        }
    }
    // Four of the ten symbols are own code: First, Second, Util and the inline Get, in the order
    // of their addresses.
    ASSERT_EQ(build.Functions.size(), 4u);
    EXPECT_EQ(build.Functions[0].Unit, "app/a.cpp");
    EXPECT_EQ(build.Functions[0].FirstLine, 10);
    EXPECT_EQ(build.Functions[2].Unit, "util/b.cpp");
    EXPECT_EQ(build.Functions[3].Unit, "app/a_inline.h");

    TMyMapFile map;
    map.LoadFromText(build.Text);
    // Takes an offset from ImageBase, looks it up as the program's reader would, and decrypts both
    // names. The text is "$" and 16 hexadecimal digits, 18 bytes with the terminator, so 24 are
    // enough.
    const auto at = [&](std::uint64_t offset) {
        char text[24];
        std::snprintf(text, sizeof text, "$%016llX",
                      static_cast<unsigned long long>(ImageBase + offset));
        const TMapLookup found = map.FindAddress(text);
        return std::pair(Plain(found.UnitName), Plain(found.ProcName));
    };
    for (const TMappedFunction& f : build.Functions)
        for (std::uint64_t a = f.Start + 1; a < f.End; ++a)
            EXPECT_EQ(at(a), std::pair(f.Unit, f.Name)) << f.Name << " +" << a - f.Start;
    // The start-up code, the library code between two functions of a unit, the header's
    // printf, the library code and what follows the inline function name nothing.
    for (const std::uint64_t a :
         {0xf01u, 0xf3fu, 0x1031u, 0x103fu, 0x1061u, 0x107fu, 0x10a1u, 0x1500u, 0x2011u, 0x2fffu})
        EXPECT_EQ(at(a), std::pair(std::string(), std::string())) << std::hex << a;
    // The inlined library rows keep the line of the call.
    EXPECT_EQ(map.FindAddress("100001016").LineText, "11");
}

TEST(MapTool, ASmallMapIsPaddedAndTheAppendedBlockReadsBack) {
    const TMapBuild build = BuildMapText(Symbols(), Lines(), Root, Password);
    const std::string stream = CompressMapText(build.Text);
    // The map text of this small program is short, so the stream reaches this length only through
    // the padding.
    EXPECT_GE(stream.size(), 1000u);
    // The block stands at the end of 4096 other bytes, and the reader gets no hint where it
    // begins.
    const std::string program = std::string(4096, 'P') + MapBlock(stream);
    const std::string text = ExtractEmbeddedMapFromBytes(program);
    // The padding may follow the map text, so only the beginning has to be equal.
    ASSERT_EQ(text.rfind(build.Text, 0), 0u);
    // A record has a tab after its address, so text without one adds no record, and the equal
    // counts below confirm it.
    EXPECT_EQ(text.find('\t', build.Text.size()), std::string::npos);
    TMyMapFile fromText, fromBlock;
    fromText.LoadFromText(build.Text);
    fromBlock.LoadFromText(text);
    EXPECT_EQ(fromBlock.LineItems().size(), fromText.LineItems().size());
    EXPECT_EQ(fromBlock.AddressToSymbol("100001081"), fromText.AddressToSymbol("100001081"));
    // Without this check two empty results would pass the comparison above.
    EXPECT_NE(fromText.AddressToSymbol("100001081"), "");
}

TEST(MapTool, NameTokensAreRepeatableAndPairWithThePassword) {
    const std::string token = NameToken("app/main_win.cpp", Password);
    // The same name and password must give the same token, so that a build made twice from the
    // same input gives the same map.
    EXPECT_EQ(token, NameToken("app/main_win.cpp", Password));
    EXPECT_NE(token, NameToken("app/main_win.cpp", "another password"));
    EXPECT_EQ(Plain(token), "app/main_win.cpp");
    // The name must not be readable in the token as it stands.
    EXPECT_EQ(token.find("main_win"), std::string::npos);
}

} // namespace
