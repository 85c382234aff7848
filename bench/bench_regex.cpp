// The regular-expression engine against PCRE2's 16-bit interpreter (no JIT) on the same UTF-16
// subject, and against std::regex on the same text in 8-bit characters (std::regex has no
// UTF-16 traits). Every case counts all matches of its expression in one 1 MiB text.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "util/myregex.h"

namespace {

// Three engines count the non-overlapping matches of six expressions in a generated text. A table
// registers one benchmark for each pair of expression and engine before main starts. Each runner
// sets up its expression once, ahead of the timed loop, then searches the whole text again in
// every iteration. The text and its UTF-16 copy are function-local statics grown from a fixed
// seed, so the runners see the same content and their counts are comparable.
constexpr std::size_t kSubjectSize = 1 << 20;

// Words, numbers, mail addresses and a few marked words, in lines of about 70 characters.
const std::string& Text() {
    static const std::string text = [] {
        static const char* words[] = {
            "the",   "launcher", "starts",  "programs", "from",    "a",        "tray",
            "menu",  "and",      "keeps",   "running",  "quietly", "while",    "loading",
            "apple", "banana",   "cherry",  "orange",   "window",  "settings", "folder",
            "icon",  "search",   "typing",  "quick",    "start",   "list",     "entry",
            "drive", "letter",   "moving",  "portable", "stick",   "message",  "error",
            "log",   "thread",   "waiting", "paths",    "config",  "backup",   "saving"};
        static const char* marked[] = {"needle",
                                       "Driftpad",
                                       "DRIFTPAD",
                                       "driftPAD",
                                       "john.doe@example.com",
                                       "info@driftpad.example.org",
                                       "x_y+z@mail-host.net"};
        std::string s;
        // One round adds at most 28 characters (the longest address, a comma, a space and a line
        // break), so the spare 100 prevent reallocation.
        s.reserve(kSubjectSize + 100);
        std::uint32_t seed = 20240611;
        auto next = [&seed](std::uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            // The eight lowest bits are dropped because they repeat after short cycles, which a
            // remainder by an even n would expose.
            return (seed >> 8) % n;
        };
        std::size_t line = 0;
        while (s.size() < kSubjectSize) {
            // Of 100 tokens, about two are marked, eight are numbers and 90 are plain words.
            const std::uint32_t kind = next(100);
            if (kind < 2)
                s += marked[next(std::size(marked))];
            else if (kind < 10)
                s += std::to_string(next(100000));
            else
                s += words[next(std::size(words))];
            s += next(12) == 0 ? ", " : " ";
            // Tested after the separator, so a line breaks between tokens, once it has passed 70
            // characters.
            if (s.size() - line > 70) {
                s += "\n";
                line = s.size();
            }
        }
        // Cuts the overshoot, possibly inside the last token, because Report counts exactly
        // kSubjectSize per iteration.
        s.resize(kSubjectSize);
        return s;
    }();
    return text;
}

const std::u16string& Subject() {
    static const std::u16string subject = Utf8ToUtf16(Text());
    return subject;
}

struct TCase {
    const char* Expression;
    bool IgnoreCase;
};

constexpr TCase Literal{"needle", false};
constexpr TCase Alternation{"apple|banana|cherry|orange", false};
constexpr TCase Class{"[0-9]+", false};
// Matches four of the seven marked words: the three spellings of the name and the one inside the
// info@ address.
constexpr TCase CaseInsensitive{"driftpad", true};
// In "running", \w+ first takes all seven characters, then gives back three so that "ing" can
// match.
constexpr TCase Backtracking{"\\b\\w+ing\\b", false};
constexpr TCase EmailLike{"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", false};

// The rate counts characters, not the two bytes each takes in UTF-16, so the figures of the 8-bit
// and 16-bit engines compare directly.
void Report(benchmark::State& state, long matches) {
    state.counters["matches"] = double(matches);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSubjectSize));
}

void RunOwn(benchmark::State& state, const TCase& c) {
    TMyRegex r;
    r.SetExpression(Utf8ToUtf16(c.Expression));
    r.SetIgnoreCase(c.IgnoreCase);
    long matches = 0;
    for (auto _ : state) {
        // Reset in each iteration, so that Report gets the count of one pass rather than a sum.
        matches = 0;
        for (bool found = r.Exec(Subject()); found; found = r.ExecNext())
            ++matches;
        benchmark::DoNotOptimize(matches);
    }
    Report(state, matches);
}

void RunPcre2(benchmark::State& state, const TCase& c) {
    const std::u16string pattern = Utf8ToUtf16(c.Expression);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     c.IgnoreCase ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
    if (!code)
        throw std::runtime_error("PCRE2 does not compile the expression");
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const std::u16string& subject = Subject();
    const auto text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        PCRE2_SIZE start = 0;
        // A start equal to the size is still valid, since an empty match can lie at the end. Any
        // negative result, no match included, ends the pass.
        while (start <= subject.size() &&
               pcre2_match(code, text, subject.size(), start, 0, data, nullptr) >= 0) {
            ++matches;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            // The search resumes at the end of the match: one at 10 to 16 continues from 16. An
            // empty match moves one unit further, or the loop would find it again forever.
            start = ov[1] + (ov[1] == ov[0] ? 1 : 0);
        }
        benchmark::DoNotOptimize(matches);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    Report(state, matches);
}

void RunStdRegex(benchmark::State& state, const TCase& c) {
    auto flags = std::regex::ECMAScript | std::regex::optimize;
    if (c.IgnoreCase)
        flags |= std::regex::icase;
    const std::regex re(c.Expression, flags);
    const std::string& text = Text();
    long matches = 0;
    for (auto _ : state) {
        // The iterator searches as it advances, so std::distance performs the whole pass; a
        // default-constructed iterator marks the end.
        matches = std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                std::sregex_iterator());
        benchmark::DoNotOptimize(matches);
    }
    Report(state, matches);
}

// BM_Regex_<case>_Own, _Pcre2 and _StdRegex for every case.
const bool Registered = [] {
    const struct {
        const char* Name;
        TCase Case;
    } cases[] = {{"Literal", Literal},
                 {"Alternation", Alternation},
                 {"Class", Class},
                 {"CaseInsensitive", CaseInsensitive},
                 {"Backtracking", Backtracking},
                 {"EmailLike", EmailLike}};
    for (const auto& [name, c] : cases) {
        const std::string prefix = std::string("BM_Regex_") + name;
        benchmark::RegisterBenchmark((prefix + "_Own").c_str(), RunOwn, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "_Pcre2").c_str(), RunPcre2, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "_StdRegex").c_str(), RunStdRegex, c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
