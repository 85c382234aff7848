// The address routines against uriparser on the same generated addresses, shaped like a page's
// links, and the removal of dot segments on long paths.
#include "util/mytool_url.h"

#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

#include <random>
#include <string>
#include <vector>

namespace {

// 100 000 addresses: 2 to 4 host labels, ports, user parts, dot segments, queries, anchors,
// spaces and "&amp;".
const std::vector<std::string>& PageLinks() {
    // Built once, on the first call. Each benchmark fetches the list before its timing loop, so
    // the generation is not measured, and all of them work on the same addresses.
    static const std::vector<std::string> links = [] {
        // The fixed seed gives the same list on every run of the program, so timings of separate
        // runs can be compared.
        std::mt19937 random(11);
        const auto pick = [&](std::initializer_list<const char*> from) {
            return std::string(*(from.begin() + random() % from.size()));
        };
        std::vector<std::string> all;
        all.reserve(100'000);
        for (int i = 0; i < 100'000; ++i) {
            std::string url = pick({"http", "https", "HTTP", "ftp"}) + "://";
            if (random() % 8 == 0)
                url += pick({"user:secret@", "anna:pw@", "bob@"});
            // 2 plus a remainder of 0 to 2 gives two to four labels; the ending such as ".co.uk"
            // comes on top of them.
            const int labels = 2 + int(random() % 3);
            for (int l = 0; l < labels; ++l)
                url += (l ? "." : "") + pick({"www", "news", "example", "cdn", "static", "shop"});
            url += pick({".com", ".org", ".co.uk", ".de"});
            if (random() % 6 == 0)
                url += ":" + std::to_string(1024 + random() % 60000);
            // One to five segments. ".." and "." are among the choices, so some paths hold dot
            // segments that have to be resolved.
            const int segments = 1 + int(random() % 5);
            for (int s = 0; s < segments; ++s)
                url += "/" + pick({"images", "a", "..", ".", "blog", "2024", "page one", "x"});
            url += pick({"/index.html", "/photo.jpg", "/", "/list.php"});
            // About every third address gets a query; the empty choice leaves it with the id
            // alone.
            if (random() % 3 == 0)
                url += "?id=" + std::to_string(random() % 1000) + pick({"&amp;p=2", "&q=a", ""});
            if (random() % 5 == 0)
                url += pick({"#top", "#section-2"});
            all.push_back(url);
        }
        return all;
    }();
    return links;
}

void BM_CrackUrl_Own(benchmark::State& state) {
    const auto& links = PageLinks();
    for (auto _ : state)
        for (const std::string& url : links)
            benchmark::DoNotOptimize(CrackUrl(url));
    // Counts addresses, not passes over the list, so the rate reads as addresses per second and
    // compares directly with the uriparser run.
    state.SetItemsProcessed(state.iterations() * std::int64_t(links.size()));
}
BENCHMARK(BM_CrackUrl_Own)->Unit(benchmark::kMillisecond);

void BM_CrackUrl_Uriparser(benchmark::State& state) {
    const auto& links = PageLinks();
    for (auto _ : state)
        for (const std::string& url : links) {
            UriUriA uri;
            const char* error = nullptr;
            // An address with a space, as from "page one", is not valid URI syntax and ends here.
            // The members are freed only after a successful parse, since a failed one leaves
            // nothing to free.
            if (uriParseSingleUriA(&uri, url.c_str(), &error) == URI_SUCCESS) {
                benchmark::DoNotOptimize(uri.hostText.first);
                uriFreeUriMembersA(&uri);
            }
        }
    state.SetItemsProcessed(state.iterations() * std::int64_t(links.size()));
}
BENCHMARK(BM_CrackUrl_Uriparser)->Unit(benchmark::kMillisecond);

void BM_ResolveRelativeUrl_Own(benchmark::State& state) {
    const auto& links = PageLinks();
    for (auto _ : state)
        for (const std::string& url : links)
            benchmark::DoNotOptimize(ResolveRelativeUrl(url));
    state.SetItemsProcessed(state.iterations() * std::int64_t(links.size()));
}
BENCHMARK(BM_ResolveRelativeUrl_Own)->Unit(benchmark::kMillisecond);

// Parse, normalise (dot segments, case) and write back, as the tidying does.
void BM_ResolveRelativeUrl_Uriparser(benchmark::State& state) {
    const auto& links = PageLinks();
    // Kept outside the loop so that its buffer is reused; it grows only when a longer address
    // comes.
    std::string text;
    for (auto _ : state)
        for (const std::string& url : links) {
            UriUriA uri;
            const char* error = nullptr;
            if (uriParseSingleUriA(&uri, url.c_str(), &error) != URI_SUCCESS)
                continue;
            // Normalising can shorten the address, so it has to come before the length is asked
            // for.
            uriNormalizeSyntaxA(&uri);
            int chars = 0;
            if (uriToStringCharsRequiredA(&uri, &chars) == URI_SUCCESS) {
                // The required count leaves out the terminating null, while uriToStringA takes a
                // limit that includes it; hence the one extra here and in the call.
                text.resize(std::size_t(chars) + 1);
                uriToStringA(text.data(), &uri, chars + 1, nullptr);
                benchmark::DoNotOptimize(text.data());
            }
            uriFreeUriMembersA(&uri);
        }
    state.SetItemsProcessed(state.iterations() * std::int64_t(links.size()));
}
BENCHMARK(BM_ResolveRelativeUrl_Uriparser)->Unit(benchmark::kMillisecond);

// A path of n "x/../" pairs: the time grows with the path, not with its square.
void DotSegments(benchmark::State& state, int pairs) {
    std::string url = "http://h/";
    for (int i = 0; i < pairs; ++i)
        url += "x/../";
    url += "end.html";
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolveRelativeUrl(url));
}
void BM_ResolveRelativeUrl_DotSegments_1k(benchmark::State& state) {
    DotSegments(state, 1000);
}
// Ten times the pairs of the run above: about ten times its time means linear growth, about a
// hundred times would mean quadratic.
void BM_ResolveRelativeUrl_DotSegments_10k(benchmark::State& state) {
    DotSegments(state, 10'000);
}
BENCHMARK(BM_ResolveRelativeUrl_DotSegments_1k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveRelativeUrl_DotSegments_10k)->Unit(benchmark::kMicrosecond);

} // namespace
