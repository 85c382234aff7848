// The symbol map appended to the program file: the block's defects, the map text's records and
// the look-up rules, and the binary searches against the plain scans on generated maps.
#include "diagnostics/uMyMapFile.h"

#include "bench/map_reference.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>

namespace {

std::string Compress(const std::string& text) {
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
    out.resize(size);
    return out;
}

std::string Digits16(std::size_t n) {
    std::string s = std::to_string(n);
    return std::string(16 - s.size(), '0') + s;
}

// A program file: some bytes, the block, and a signature behind it.
std::string ProgramWith(const std::string& stream, const std::string& lengthField) {
    return std::string(300, 'M') + MapMarker() + std::string(16, '0') + lengthField + stream +
           "SIGNATURE";
}

// A map text long enough for a stream of 1000 bytes and more.
std::string BigMapText() {
    std::string text = "u[$1:unit0]\n";
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i * 16) + "\t" + std::to_string(random() % 100000) + "\n";
    return text;
}

TEST(MapBlock, DefectsLeaveNoMap) {
    const std::string text = BigMapText();
    const std::string stream = Compress(text);
    ASSERT_GE(stream.size(), 1000u);
    EXPECT_EQ(ExtractEmbeddedMapFromBytes(ProgramWith(stream, Digits16(stream.size()))), text);
    std::string blank = Digits16(stream.size());
    blank[3] = ' ';
    std::string notMap = Compress(std::string(2000, 'x'));
    const struct {
        const char* what;
        std::string file;
    } defects[] = {
        {"no marker", std::string(300, 'M') + std::string(2000, '0')},
        {"999 bytes behind the marker", std::string(10, 'M') + MapMarker() + std::string(999, '0')},
        {"a blank in the length", ProgramWith(stream, blank)},
        {"a length below 1000", ProgramWith(stream, Digits16(999))},
        {"a length past the end", ProgramWith(stream, Digits16(stream.size() + 100))},
        {"a length past 32 bits", ProgramWith(stream, "0000009999999999")},
        {"a stream that does not inflate", ProgramWith(std::string(1500, 'z'), Digits16(1500))},
        {"a cut stream", ProgramWith(stream.substr(0, 1200), Digits16(1200))},
        {"another text", ProgramWith(notMap, Digits16(notMap.size()))},
    };
    for (const auto& d : defects) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(ExtractEmbeddedMapFromBytes(d.file), "");
    }
    // The last marker counts.
    EXPECT_EQ(ExtractEmbeddedMapFromBytes(ProgramWith(stream, Digits16(stream.size())) +
                                          MapMarker() + std::string(2000, 'q')),
              "");
    EXPECT_TRUE(MapPresentIn(ProgramWith(stream, Digits16(stream.size()))));
    EXPECT_FALSE(MapPresentIn(std::string(3000, 'M')));
    // The marker itself is nowhere in the reader's constant.
    EXPECT_EQ(MapMarker().size(), 23u);
    EXPECT_EQ(std::string(MapMarkerConstant).find(MapMarker().substr(0, 22)), std::string::npos);
}

TEST(MapBlock, InflatingBeyond256MiBIsNoMap) {
    const std::string bomb = Compress(std::string((std::size_t(256) << 20) + 1, 'u'));
    EXPECT_EQ(InflateText(bomb), "");
    EXPECT_EQ(InflateText(Compress("u[$1:x]\n")), "u[$1:x]\n");
    EXPECT_EQ(InflateText(""), "");
}

// Units A (records at 100, 200, 250, 300) and B (records at 400, 500, a shared 600, 700),
// procedures of A at lines 10 and 20 and of B at line 5. A unit's last record marks its end.
const char* const SmallMap = "u[$1:A]\r\n"
                             "p[$1:Start]\t10\n"
                             "p[$1:Work]\t20\n"
                             "100\t10\n"
                             "300\t30\n"
                             "200\t20\n"
                             "250\t25\n"
                             "u[$1:B]\n"
                             "p[$1:Main]\t5\n"
                             "400\t7\n"
                             "500\t8\n"
                             "600\t9\n"
                             "600\t11\n"
                             "700\t12\n";

TEST(MapLookup, TheRulesOfTheRecords) {
    TMyMapFile map;
    map.LoadFromText(SmallMap);
    ASSERT_EQ(map.UnitNames().size(), 2u);
    ASSERT_EQ(map.LineItems().size(), 9u);
    const struct {
        const char *address, *symbol;
    } cases[] = {
        {"64", ""},                         // at the first record: none below
        {"65", "[$1:A] (10)"},              // line 10 is no procedure's inside
        {"$C8", "[$1:A] (10)"},             // equal to a record: the one before
        {"c9", "[$1:A] (20) - [$1:Start]"}, // the procedure strictly below
        {"FB", "[$1:A] (25) - [$1:Work]"},
        {"12C", "[$1:A] (25) - [$1:Work]"},
        {"12D", ""}, // behind A's last record, which marks its end, up to B's first
        {"191", "[$1:B] (7) - [$1:Main]"},
        {"1F5", ""}, // the next record's address is shared: it is no one's, nor B's
        {"259", ""}, // a shared address names nothing
        {"2BC", ""}, // at the last record
        {"2BD", ""}, // above the last record
        {"$0000000100000191", "[$1:B] (7) - [$1:Main]"}, // "$" and 16 digits: the low 8
        {"00000191", "[$1:B] (7) - [$1:Main]"},
        {"xyz", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(map.AddressToSymbol(c.address), c.symbol);
    }
}

TEST(MapLookup, TextsThatAreNoMap) {
    TMyMapFile map;
    map.LoadFromText("x[$1:A]\n100\t1\n");
    EXPECT_TRUE(map.LineItems().empty());
    map.LoadFromText("u[$1:A]\n100\t-1\n");
    EXPECT_TRUE(map.LineItems().empty()) << "a number that is not decimal";
    map.LoadFromText("u[$1:A]\n4294967296\t1\n");
    EXPECT_TRUE(map.LineItems().empty()) << "an address past 32 bits";
    map.LoadFromText("u[$1:A]\n4294967295\t1\n\n\t\np\t\n");
    ASSERT_EQ(map.LineItems().size(), 1u);
    EXPECT_EQ(map.LineItems()[0].Address, 4294967295u);
}

TEST(MapLookup, BinarySearchesGiveThePlainScansResults) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // Few units and dense addresses make shared addresses, gaps and unit changes common;
        // some rounds have more than 10 000 units, where the sort interleaves the addresses.
        const int units = round % 20 == 19 ? 10050 : 1 + int(random() % 6);
        std::string text;
        for (int u = 0; u < units; ++u) {
            text += "u[$1:U" + std::to_string(u) + "]\n";
            const int procs = int(random() % 4);
            for (int p = 0; p < procs; ++p)
                text += "p[$1:P" + std::to_string(u) + "_" + std::to_string(p) + "]\t" +
                        std::to_string(random() % 60) + "\n";
            const int records = units > 100 ? int(random() % 2) : 1 + int(random() % 30);
            for (int r = 0; r < records; ++r)
                text +=
                    std::to_string(random() % 2000) + "\t" + std::to_string(random() % 60) + "\n";
        }
        TMyMapFile map;
        map.LoadFromText(text);
        for (std::uint32_t address = 0; address < 2100; address += 1 + random() % 3) {
            const TMapLookup ours = map.FindAddress(std::to_string(address).empty() ? "" : [&] {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%X", address);
                return std::string(hex);
            }());
            const TMapLookup reference = ReferenceFindAddress(map, address);
            ASSERT_EQ(ours.UnitName, reference.UnitName) << round << " " << address;
            ASSERT_EQ(ours.LineText, reference.LineText) << round << " " << address;
            ASSERT_EQ(ours.ProcName, reference.ProcName) << round << " " << address;
        }
    }
}

} // namespace

TEST(MapBase, OwnAddressesMoveToTheLinkedBaseOthersStay) {
    constexpr std::uint64_t Loaded = 0x7ff612340000, Size = 0x30000;
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {Loaded, MapImageBase},
        {Loaded + 0x1234, MapImageBase + 0x1234},
        {Loaded + Size - 1, MapImageBase + Size - 1},
        {Loaded + Size, Loaded + Size},   // the next module
        {Loaded - 1, Loaded - 1},         // below the image
        {0x7ffb00001000, 0x7ffb00001000}, // a system library
    };
    for (const auto& [address, atBase] : cases)
        EXPECT_EQ(AddressAtMapBase(address, Loaded, Size), atBase) << std::hex << address;
    // Loaded where it was linked, nothing moves.
    EXPECT_EQ(AddressAtMapBase(MapImageBase + 0x500, MapImageBase, Size), MapImageBase + 0x500);
}
