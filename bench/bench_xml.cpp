// Reading a large configuration file: the own XML document against pugixml on the same text.
#include "platform/xml/NativeXml.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace {

constexpr int kEntries = 10'000;
constexpr int kIconChars = 1024; // Base64 of a packed icon of about 760 bytes

std::string PackedLike(std::uint32_t& seed, int length) {
    static constexpr char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    s.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s += kBase64[seed >> 26];
    }
    return s;
}

// The readable form of a configuration with kEntries entries, as the launcher writes it.
const std::string& ConfigText() {
    static const std::string text = [] {
        std::uint32_t seed = 12345;
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
                        "    <version>1</version>\r\n"
                        "    <CheckIfAppsRunning>False</CheckIfAppsRunning>\r\n"
                        "    <CheckForChangedApps>True</CheckForChangedApps>\r\n"
                        "    <AskBeforeExit>True</AskBeforeExit>\r\n"
                        "    <ShowDriveLetterInTrayIcon>False</ShowDriveLetterInTrayIcon>\r\n"
                        "    <QuickStartHotkey>16465</QuickStartHotkey>\r\n"
                        "    <QuickStartTab>kelvo</QuickStartTab>\r\n"
                        "  </header>\r\n  <applications>\r\n";
        for (int i = 0; i < kEntries; ++i) {
            const std::string n = std::to_string(i);
            const bool folder = i % 10 == 0;
            s += "    <item>\r\n";
            s += "      <node>\\Tools &amp; More\\Group " + std::to_string(i / 10) +
                 (folder ? "" : "\\App " + n) + "</node>\r\n";
            s += folder ? "      <isfolder>True</isfolder>\r\n"
                        : "      <isfolder>False</isfolder>\r\n";
            s += folder ? "      <exe/>\r\n"
                        : "      <exe>$:\\Apps\\App" + n + "\\app.exe</exe>\r\n";
            s += i % 3 ? "      <param/>\r\n"
                       : "      <param>-data {$drive$}\\Data\\" + n + "</param>\r\n";
            s += "      <crc32>" + std::to_string(3000000000u - static_cast<unsigned>(i)) +
                 "</crc32>\r\n";
            if (i % 7 == 0)
                s += "      <autostart>True</autostart>\r\n";
            s += "      <windowstate>Normal</windowstate>\r\n";
            if (i % 50 == 1)
                s += "      <customicon>" + PackedLike(seed, kIconChars) + "</customicon>\r\n";
            if (!folder)
                s += "      <icon>" + PackedLike(seed, kIconChars) + "</icon>\r\n";
            s += "    </item>\r\n";
        }
        s += "  </applications>\r\n</root>\r\n";
        return s;
    }();
    return text;
}

void BM_XmlParse_Own(benchmark::State& state) {
    const std::string& text = ConfigText();
    for (auto _ : state) {
        TNativeXml doc;
        const bool complete = doc.ReadFromString(text);
        benchmark::DoNotOptimize(complete);
        benchmark::DoNotOptimize(doc.Root());
    }
    TNativeXml doc;
    doc.ReadFromString(text);
    int items = 0;
    for (const TXmlNode* n = doc.Root()->FindChild("applications")->FirstChild(); n;
         n = n->NextSibling())
        ++items;
    if (items != kEntries)
        state.SkipWithError("the document lost entries");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse_Own)->Unit(benchmark::kMillisecond);

void BM_XmlParse_Pugixml(benchmark::State& state) {
    const std::string& text = ConfigText();
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(doc.first_child());
    }
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    const auto apps = doc.child("root").child("applications");
    if (std::distance(apps.begin(), apps.end()) != kEntries)
        state.SkipWithError("pugixml lost entries");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse_Pugixml)->Unit(benchmark::kMillisecond);

} // namespace
