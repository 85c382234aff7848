// The symbol map as the build appends it: a small program and Driftpad.exe are read back with
// the build's password, and every address of their own functions names its unit (and, where
// the lines allow, its procedure); library and system code names nothing.
#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTokenCipher.h"
#include "diagnostics/uMyTraceUtils.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr std::uint64_t ImageBase = MapImageBase;

// A path of the build folder as the program sees it under Wine.
std::string Dos(const char* unixPath) {
    return std::string("Z:") + unixPath;
}

struct TListed {
    bool Own = false;
    std::uint64_t Start = 0, End = 0;
    std::string Unit, Name;
};

std::vector<TListed> ReadListing(const char* path) {
    std::vector<TListed> listed;
    std::string text;
    EXPECT_TRUE(TraceReadFileText(Dos(path), text)) << path;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end - from);
        from = end == std::string::npos ? text.size() : end + 1;
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        if (fields.size() == 5)
            listed.push_back({fields[0] == "own", std::stoull(fields[1]), std::stoull(fields[2]),
                              fields[3], fields[4]});
    }
    return listed;
}

std::string BuildPassword() {
    if (const char* set = std::getenv("DRIFTPAD_MAP_PASSWORD"); set && *set)
        return set;
    std::string password;
    EXPECT_TRUE(TraceReadFileText(Dos(DRIFTPAD_MAP_PASSWORD_FILE), password));
    while (!password.empty() && static_cast<unsigned char>(password.back()) <= ' ')
        password.pop_back();
    return password;
}

// A program's map with its names deciphered once each.
class TReadMap {
public:
    explicit TReadMap(const char* exe) : FPassword(BuildPassword()) {
        FMap.LoadFromText(ExtractEmbeddedMap(Dos(exe)));
    }
    bool Empty() const { return FMap.LineItems().empty(); }

    // The plain unit and procedure at an image offset, written as the log writes addresses.
    std::pair<std::string, std::string> At(std::uint64_t offset) {
        char text[24];
        std::snprintf(text, sizeof(text), "$%016llX",
                      static_cast<unsigned long long>(ImageBase + offset));
        const TMapLookup found = FMap.FindAddress(text);
        return {Plain(found.UnitName), Plain(found.ProcName)};
    }

private:
    const std::string& Plain(const std::string& token) {
        auto it = FPlain.find(token);
        if (it == FPlain.end()) {
            std::string name = token;
            if (token.size() > 5 && token.rfind("[$1:", 0) == 0 && token.back() == ']')
                name = DecryptTokenText(token.substr(4, token.size() - 5), FPassword);
            it = FPlain.emplace(token, name).first;
        }
        return it->second;
    }

    std::string FPassword;
    TMyMapFile FMap;
    std::map<std::string, std::string> FPlain;
};

TEST(BuiltMap, EveryAddressOfTheSamplesOwnFunctionsNamesItAndOtherCodeNothing) {
    const std::vector<TListed> listed = ReadListing(MAP_SAMPLE_LISTING);
    TReadMap map(MAP_SAMPLE_EXE);
    ASSERT_FALSE(map.Empty());
    std::vector<std::string> ownNames;
    int otherChecked = 0;
    for (const TListed& f : listed) {
        if (f.Own) {
            ownNames.push_back(f.Name.substr(0, f.Name.find('(', 1)));
            // The first byte belongs to what lies before it, as the reader's look-ups go below.
            for (std::uint64_t a = f.Start + 1; a < f.End; ++a)
                ASSERT_EQ(map.At(a), std::make_pair(f.Unit, f.Name))
                    << f.Name << " +" << a - f.Start;
        } else {
            for (std::uint64_t a = f.Start + 1; a < f.End; ++a)
                ASSERT_EQ(map.At(a), std::make_pair(std::string(), std::string()))
                    << f.Name << " +" << a - f.Start;
            ++otherChecked;
        }
    }
    // Both units, their functions by name; the library code between them is left out.
    std::sort(ownNames.begin(), ownNames.end());
    EXPECT_EQ(ownNames,
              (std::vector<std::string>{"(anonymous namespace)::CountVowels", "SampleWordWeight",
                                        "SortedWords[abi:cxx11]", "TSampleCounter::Add", "main"}));
    EXPECT_GT(otherChecked, 100);
    for (const TListed& f : listed) {
        if (f.Own) {
            EXPECT_TRUE(f.Unit == "tests/helpers/mapsample/mapsample.cpp" ||
                        f.Unit == "tests/helpers/mapsample/mapsample_work.cpp")
                << f.Unit;
        }
    }
}

TEST(BuiltMap, DriftpadExeCarriesItsMapAndNamesOurFunctions) {
    std::string exe;
    ASSERT_TRUE(TraceReadFileBytes(Dos(DRIFTPAD_BUILT_EXE), exe));
    ASSERT_TRUE(MapPresentIn(exe));
    // Behind the marker: the stream's CRC-32 and its length, 16 digits each, then the stream.
    const std::size_t block = exe.rfind(MapMarker()) + MapMarker().size();
    const std::size_t length = std::stoull(exe.substr(block + 16, 16));
    ASSERT_EQ(exe.size(), block + 32 + length);
    const auto* stream = reinterpret_cast<const Bytef*>(exe.data() + block + 32);
    EXPECT_EQ(std::stoull(exe.substr(block, 16)), crc32(crc32(0, Z_NULL, 0), stream, uInt(length)));
    // The names are enciphered: the text holds no unit's plain path.
    const std::string text = ExtractEmbeddedMap(Dos(DRIFTPAD_BUILT_EXE));
    ASSERT_EQ(text.rfind("u[$1:", 0), 0u);
    EXPECT_EQ(text.find("diagnostics/"), std::string::npos);

    const std::vector<TListed> listed = ReadListing(DRIFTPAD_BUILT_LISTING);
    TReadMap map(DRIFTPAD_BUILT_EXE);
    std::size_t own = 0;
    std::map<std::string, std::string> procOf;
    for (const TListed& f : listed) {
        if (!f.Own)
            continue;
        ++own;
        for (std::uint64_t a = f.Start + 1; a < f.End; ++a)
            ASSERT_EQ(map.At(a).first, f.Unit) << f.Name << " +" << a - f.Start;
        procOf[f.Name] = map.At(f.Start + 1).second;
    }
    EXPECT_GT(own, 1000u);
    // Functions the crash handler's log will name, found by their names in the listing.
    int named = 0;
    for (const auto& [name, proc] : procOf)
        if (name == "wWinMain" || name == "TfrmMain::FormCreate(TObject*)" ||
            name == "TfrmMain::UpdateQuickStartCaption()") {
            EXPECT_EQ(proc, name);
            ++named;
        }
    EXPECT_EQ(named, 3);
}

TEST(BuiltMap, AStrippedCopyHasNoMap) {
    std::string copy;
    ASSERT_TRUE(TraceReadFileBytes(Dos(DRIFTPAD_STRIPPED_AGAIN), copy));
    EXPECT_FALSE(MapPresentIn(copy));
    EXPECT_EQ(ExtractEmbeddedMap(Dos(DRIFTPAD_STRIPPED_AGAIN)), "");
}

} // namespace

namespace {

TEST(BuiltMap, OwnAddressesOfTheRunningProgramAreTakenToTheLinkedBase) {
    const auto base = reinterpret_cast<std::uint64_t>(GetModuleHandleW(nullptr));
    const auto code = reinterpret_cast<std::uint64_t>(&ReadListing);
    EXPECT_EQ(OwnAddressAtMapBase(code), code - base + MapImageBase);
    const int onTheStack = 0;
    const auto stack = reinterpret_cast<std::uint64_t>(&onTheStack);
    EXPECT_EQ(OwnAddressAtMapBase(stack), stack);
}

} // namespace
