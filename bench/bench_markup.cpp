// Entity decoding against libxml2's HTML parser, on the same 1 MiB of text full of references,
// and the markup painter measuring a typical dialog text.
#include "markup/mydrawhtml.h"
#include "markup/myhtmlentities.h"
#include "tests/unit/markup/fake_html_canvas.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <string>

namespace {

// Only references that both decoders decode alike: named ones of both tables, numeric ones
// outside the code-page 1252 range, and the four of markup.
const std::string& EntityText() {
    static const std::string text = [] {
        const std::string piece =
            "Caf&eacute; cr&egrave;me &copy; 2024 &ndash; price &euro;5 &amp; more "
            "&lt;tag&gt; &#8226; item &#x2013; dash &quot;quoted&quot; &hellip; "
            "&auml;&ouml;&uuml;&szlig; &rarr; plain words without any reference here. ";
        std::string s;
        while (s.size() < (1u << 20))
            s += piece;
        return s;
    }();
    return text;
}

std::string DecodeOwn(const std::string& text) {
    return DecodeBasicEntities(DecodeHtmlEntities(text, true, true));
}

// The text of the document libxml2 makes of the text: every reference decoded.
std::string DecodeLibxml2(const std::string& text) {
    htmlDocPtr doc = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                        HTML_PARSE_NOIMPLIED | HTML_PARSE_COMPACT);
    std::string out;
    if (doc) {
        if (xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(doc))) {
            out = reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
        xmlFreeDoc(doc);
    }
    return out;
}

void BM_DecodeEntities_Own(benchmark::State& state) {
    const std::string& text = EntityText();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeOwn(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeEntities_Own)->Unit(benchmark::kMillisecond);

void BM_DecodeEntities_Libxml2(benchmark::State& state) {
    const std::string& text = EntityText();
    if (DecodeLibxml2(text) != DecodeOwn(text)) {
        state.SkipWithError("libxml2 decodes the text differently");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeLibxml2(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeEntities_Libxml2)->Unit(benchmark::kMillisecond);

// A task-dialog message: bold title, paragraphs, a path in another face, two links, a list.
constexpr std::string_view DialogText =
    "<b>Driftpad could not start the application</b><br><br>The file <font face=\"Consolas\" "
    "color=\"#800000\">E:\\Tools\\Editor\\editor.exe</font> was not found. It may have been "
    "moved, renamed or deleted, or the drive may have another letter now.<br><br>Check the "
    "entry in the <a href=\"settings\">settings</a>, or read about drive-independent paths on "
    "the <a href=\"https://example.org/help/paths.html\">help page</a> &ndash; then choose:"
    "<li>Start the modified application<li>Cancel &amp; keep the entry";

void BM_DrawHtmlMeasure(benchmark::State& state) {
    TFakeHtmlCanvas canvas;
    TMyDrawHtmlInfo info;
    for (auto _ : state) {
        DrawHtml(info, canvas, TRect{0, 0, 360, 0}, DialogText, true, TPoint{200, 40}, 4, false,
                 false);
        benchmark::DoNotOptimize(info);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DialogText.size()));
}
BENCHMARK(BM_DrawHtmlMeasure);

} // namespace
