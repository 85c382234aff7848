// The log memo's costs over long logs: lines appended to the editor one at a time, the terms of
// the keyword markups laid over every line (and again with 5 000 address terms besides, which
// must not cost a scan per term), the address pass over a whole text, and the text hash beside
// the library's string hash as a yardstick.
#include "controls/VzLogMemo.h"
#include "controls/dlg_AlternativeMemo.h"
#include "platform/editor/synedit_text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The smoke run of the test suite (DRIFTPAD_BENCH_SMOKE) takes a tenth of the lines.
int Lines(int n) {
    return std::getenv("DRIFTPAD_BENCH_SMOKE") ? n / 10 : n;
}

// Log lines of 40 to 120 characters: markers, words, regex tokens, now and then an address.
std::vector<std::string> LogLines(int n) {
    std::mt19937 random(5);
    const char* const words[] = {"request", "sent",     "received", "error>",     "debug>", "value",
                                 "timeout", "Driftpad", "portable", "regex(a.b)", "[x]",    "+"};
    std::vector<std::string> lines;
    lines.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        std::string line = i % 7 == 0 ? "> " : i % 7 == 1 ? "< " : "";
        const std::size_t length = 40 + random() % 81;
        if (i % 20 == 0)
            line += "see https://host" + std::to_string(i) +
                    ".example/page?id=" + std::to_string(i) + " ";
        while (line.size() < length)
            line += std::string(words[random() % std::size(words)]) + " ";
        line.resize(length);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

void AppendLines(benchmark::State& state, int n) {
    const std::vector<std::string> lines = LogLines(Lines(n));
    for (auto _ : state) {
        TSynEditText text;
        for (const std::string& line : lines)
            text.AddLine(line);
        benchmark::DoNotOptimize(text.Count());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
void BM_EditorAppendLines_10k(benchmark::State& state) {
    AppendLines(state, 10'000);
}
void BM_EditorAppendLines_100k(benchmark::State& state) {
    AppendLines(state, 100'000);
}
BENCHMARK(BM_EditorAppendLines_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAppendLines_100k)->Unit(benchmark::kMillisecond);

// The keyword terms and ten user terms, as a memo with both switched on holds them.
void AddKeywordTerms(TSynEditMarkupManager& manager, TMemoMarkupList& list) {
    for (const TMemoTerm& t : MemoKeywordTerms())
        AddMemoTerm(manager, list, t);
    std::vector<std::string> user;
    for (int i = 0; i < 10; ++i)
        user.push_back("term" + std::to_string(i) + " #white#" + (i % 2 ? "red" : "blue"));
    user.push_back("Driftpad #green");
    for (const TMemoTerm& t : MemoUserTerms(user))
        AddMemoTerm(manager, list, t);
}

void HighlightTerms(benchmark::State& state, int addressTerms) {
    const std::vector<std::string> lines = LogLines(Lines(100'000));
    TSynEditMarkupManager manager;
    TMemoMarkupList list;
    AddKeywordTerms(manager, list);
    for (int i = 0; i < addressTerms; ++i)
        AddMemoTerm(
            manager, list,
            {"https://host" + std::to_string(i * 20) + ".example/page?id=" + std::to_string(i * 20),
             0xCC5500, clWindow, true});
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(manager.Spans(line));
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
void BM_HighlightTerms_100k(benchmark::State& state) {
    HighlightTerms(state, 0);
}
void BM_HighlightTerms_Urls(benchmark::State& state) {
    HighlightTerms(state, 5'000);
}
BENCHMARK(BM_HighlightTerms_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightTerms_Urls)->Unit(benchmark::kMillisecond);

void BM_MemoUrlPass_100k(benchmark::State& state) {
    const std::string text = Joined(LogLines(Lines(100'000)));
    TSynEditMarkupManager manager;
    TMemoMarkupList list;
    AddKeywordTerms(manager, list);
    for (auto _ : state) {
        std::string hash; // a changed text every time: hash, search and terms
        benchmark::DoNotOptimize(RunMemoUrlPass(text, hash, manager, list, FindMemoUrls));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_MemoUrlPass_100k)->Unit(benchmark::kMillisecond);

const std::string& SixMegabytes() {
    static const std::string text = [] {
        std::string t = Joined(LogLines(Lines(75'000)));
        return t;
    }();
    return text;
}

void BM_MemoTextHash(benchmark::State& state) {
    const std::string& text = SixMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(MemoTextHash(text));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
void BM_StdHash(benchmark::State& state) {
    const std::string& text = SixMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::hash<std::string_view>{}(text));
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_MemoTextHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdHash)->Unit(benchmark::kMillisecond);

} // namespace
