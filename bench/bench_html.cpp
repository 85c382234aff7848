// The HTML tokenizer against libxml2's HTML parser (SAX, empty callbacks) and gumbo (which
// builds a tree too) on the same generated pages; its growth on long and on hostile pages; the
// page parser of the light HTML view, one paint's copy of its visible lines and the text
// surface's whole paint of them onto a recording target.
#include "bench/article_page.h"
#include "markup/myhtmlparser.h"
#include "markup/myhtmlscan.h"
#include "markup/wvlayout.h"
#include "tests/unit/htmlview/recording_paint_target.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

// The smoke run of the test suite (DRIFTPAD_BENCH_SMOKE) takes an eighth of each size.
std::size_t Bytes(std::size_t mebibytes) {
    // The shift turns MiB into bytes: 1 gives 1 048 576, or 131 072 in the smoke run. Only the
    // presence of the variable counts, not its value.
    const std::size_t bytes = mebibytes << 20;
    return std::getenv("DRIFTPAD_BENCH_SMOKE") ? bytes / 8 : bytes;
}

// Puts a table with a form inside a cell of another table and mixes quoted and unquoted
// attributes. The fixed seed keeps the page the same from run to run.
std::string TablesPage(std::size_t size) {
    return Repeat(size, 2, [](std::mt19937& r) {
        return "<table class=grid><tr><th>" + Words(r, 2) + "</th><td><table><tr><td>" +
               Words(r, 3) + "</td><td><form action=\"/go\"><input name=q value=\"" + Words(r, 1) +
               "\"><button>Go</button></form></td></tr></table></td></tr><tr><td>" + Words(r, 5) +
               "</td><td>" + Words(r, 2) + "</td></tr></table>\n";
    });
}

// The script holds "<" and ">" as operators and the style holds quoted strings, none of which may
// be taken for tags; the svg adds a self-closed element.
std::string ScriptsPage(std::size_t size) {
    return Repeat(size, 3, [](std::mt19937& r) {
        return "<script type=\"text/javascript\">var a = " + std::to_string(r() % 100) +
               "; if (a < 3 && a > 1) { run('x'); }</script><style>.i" + std::to_string(r() % 50) +
               " { background: url('icon.png'); } @import \"s.css\";"
               "</style><svg width=\"16\" height=\"16\"><path d=\"M0 0L16 16\"/><text>" +
               Words(r, 1) + "</text></svg><p>" + Words(r, 6) + "</p>\n";
    });
}

// The elements have names unknown to HTML, and the closing font tags carry attributes, which a
// tokenizer has to read past to find the end of the tag.
std::string MonitorPage(std::size_t size) {
    return Repeat(size, 4, [](std::mt19937& r) {
        return "<zuvrssitem><div class=\"csszuvitemnew\"><zuvrssitemtitle>" + Words(r, 3) +
               "</zuvrssitemtitle><zuvrssitemlink>http://h/" + std::to_string(r() % 999) +
               "</zuvrssitemlink><zuvrssitemdescription>" + Words(r, 6) +
               " <font zuvinfo=\"zuvchange\" style=\";color:#ff0000;background:#ffff00\">" +
               Words(r, 2) + "</font zuvinfo=\"zuvchange\"> <font zuvinfo=\"zuvkeyword\">" +
               Words(r, 1) +
               "</font zuvinfo=\"zuvkeyword\"></zuvrssitemdescription></div>"
               "</zuvrssitem>\n";
    });
}

// Pages that make a careless tokenizer rescan the rest of the page at every step.
std::string HostilePage(const std::string& kind, std::size_t size) {
    std::string page;
    // Appends whole pieces until the page reaches the size, so it may run over by less than one
    // piece.
    const auto fill = [&](const std::string& piece) {
        while (page.size() < size)
            page += piece;
    };
    // A closing tag that gets neither a name nor an end, only blanks up to the end of the page.
    if (kind == "blanks") {
        page = "</";
        page += std::string(size, ' ');
    } else if (kind == "comments") {
        // No comment is ever closed, so a search for the end from each "<!--" would run through
        // the rest of the page. At 7 bytes a piece, 1 MiB holds 149 797 openings.
        fill("<!-- x ");
    } else if (kind == "divs") {
        // No div is closed, so a tokenizer that tracks nesting sees it grow with every piece.
        fill("<div class=a>t");
    } else if (kind == "svg") {
        fill("<svg>x");
    } else {
        // Any other kind lands here, "style" among those registered: an unclosed style element
        // whose content looks like tags.
        page = "<style>";
        fill("a<b>c{}");
    }
    return page;
}

// Each page is built on first use and kept, so all three parsers get the same bytes. The
// references stay valid as more shapes are added, because a std::map doesn't move its elements. A
// name other than the first three gives the monitor page.
const std::string& Shape(const std::string& name) {
    static std::map<std::string, std::string> pages;
    auto& page = pages[name];
    if (page.empty()) {
        const std::size_t size = Bytes(1);
        page = name == "article"   ? ArticlePage(size)
               : name == "tables"  ? TablesPage(size)
               : name == "scripts" ? ScriptsPage(size)
                                   : MonitorPage(size);
    }
    return page;
}

const char* const Shapes[] = {"article", "tables", "scripts", "monitor"};

// The measured work includes copying the page into the parser and fetching the text of each text
// element. Selector matching is added only when a selector is given.
void TokenizeOwn(const std::string& page, std::string_view selector = "") {
    TMyHtmlParserCore parser;
    parser.Page = page;
    parser.ParsePage();
    for (TMyHtmlElem& e : parser.Elements)
        if (e.Kind == HtmlKind::Text)
            benchmark::DoNotOptimize(e.GetText());
    if (!selector.empty())
        parser.FindSelectorMatches(selector);
}

void BM_HtmlTokenize_Own(benchmark::State& state, const char* shape) {
    const std::string& page = Shape(shape);
    for (auto _ : state)
        TokenizeOwn(page);
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

void BM_HtmlTokenize_Libxml2(benchmark::State& state, const char* shape) {
    const std::string& page = Shape(shape);
    for (auto _ : state) {
        // A zeroed handler has no callbacks, so libxml2 parses without building a tree.
        htmlSAXHandler sax{};
        htmlParserCtxtPtr context =
            htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        htmlCtxtUseOptions(context, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        // The whole page goes in as one chunk, and the closing 1 tells the parser that no more
        // follows. The length is an int, which limits a page to less than 2 GiB.
        htmlParseChunk(context, page.data(), int(page.size()), 1);
        htmlFreeParserCtxt(context);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

void BM_HtmlTokenize_Gumbo(benchmark::State& state, const char* shape) {
    const std::string& page = Shape(shape);
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
        benchmark::DoNotOptimize(output->root);
        // Freeing the tree is part of the measured time. It takes the options used for parsing
        // because they carry the allocator.
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

// Growth: 1 and 8 MiB of the article and of each hostile page (8 times the bytes should take
// about 8 times the time); the unclosed divs are matched by "div.a".
void BM_HtmlTokenize_Growth(benchmark::State& state, const char* kind) {
    // The argument is in MiB, so the smoke run compares 128 KiB with 1 MiB and keeps the ratio of
    // 8.
    const std::size_t size = Bytes(std::size_t(state.range(0)));
    const std::string page =
        std::string(kind) == "article" ? ArticlePage(size) : HostilePage(kind, size);
    for (auto _ : state)
        TokenizeOwn(page, std::string(kind) == "divs" ? "div.a" : "");
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}

// One document and one measurer serve all turns, so the measurer's calls add up; kAvgIterations
// divides them by the turns and reports the calls of one parse.
void BM_ParseHtml_Article(benchmark::State& state) {
    const std::string page = ArticlePage(Bytes(std::size_t(state.range(0))));
    TFakeWVMeasurer measurer;
    TWVPars doc(measurer);
    for (auto _ : state)
        doc.ParseHtml(page, 800, true, false, "");
    state.counters["measures"] =
        benchmark::Counter(double(measurer.Calls), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * std::int64_t(page.size()));
}
BENCHMARK(BM_ParseHtml_Article)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_CopyVisibleLines_60(benchmark::State& state) {
    TFakeWVMeasurer measurer;
    TWVPars doc(measurer);
    doc.ParseHtml(ArticlePage(64 << 10), 800, true, false, "");
    TWVPars visible(measurer);
    for (auto _ : state)
        visible.CopyVisibleLines(doc, 100, 60, true);
}
BENCHMARK(BM_CopyVisibleLines_60)->Unit(benchmark::kMicrosecond);

int Unscaled(int n) {
    return n;
}

// What the text surface does for one paint of 60 rows: the visible copy rebuilt, then the rows
// painted onto a target that records the calls.
void BM_SurfacePaintPlan_60(benchmark::State& state) {
    TFakeWVMeasurer measurer;
    TWVPars doc(measurer);
    doc.ParseHtml(ArticlePage(64 << 10), 800, true, false, "");
    TWVPars visible(measurer);
    TRecordingPaintTarget target;
    TWVPaintState paint;
    // The same width as the layout above was made for.
    paint.ClientWidth = 800;
    paint.FirstLine = 100;
    paint.LineHeight = 16;
    paint.SpaceWidth = 6;
    paint.Scale = Unscaled;
    // Parsing has already used the measurer, so its calls up to here are subtracted below and the
    // counter shows those of painting alone.
    const long long measuredBefore = measurer.Calls;
    std::size_t calls = 0;
    for (auto _ : state) {
        visible.Reset();
        visible.CopyVisibleLines(doc, paint.FirstLine, 60, true);
        // Without this the recorded calls would pile up over the turns, and calls would no longer
        // be the number for one paint.
        target.Calls.clear();
        WVPaintPage(doc, visible, paint, target);
        calls = target.Calls.size();
    }
    state.counters["measures"] = benchmark::Counter(double(measurer.Calls - measuredBefore),
                                                    benchmark::Counter::kAvgIterations);
    // A plain counter, not an average: it holds the number from the last paint.
    state.counters["paint_calls"] = double(calls);
}
BENCHMARK(BM_SurfacePaintPlan_60)->Unit(benchmark::kMicrosecond);

// Runs before main and only registers; the pages are made when a benchmark runs. The names passed
// along are string literals, so their pointers are still valid then.
const int Registered = [] {
    for (const char* shape : Shapes) {
        benchmark::RegisterBenchmark((std::string("BM_HtmlTokenize_Own/") + shape).c_str(),
                                     BM_HtmlTokenize_Own, shape)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_HtmlTokenize_Libxml2/") + shape).c_str(),
                                     BM_HtmlTokenize_Libxml2, shape)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_HtmlTokenize_Gumbo/") + shape).c_str(),
                                     BM_HtmlTokenize_Gumbo, shape)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* kind : {"article", "blanks", "comments", "divs", "svg", "style"})
        benchmark::RegisterBenchmark((std::string("BM_HtmlTokenize_Growth/") + kind).c_str(),
                                     BM_HtmlTokenize_Growth, kind)
            ->Arg(1)
            ->Arg(8)
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
