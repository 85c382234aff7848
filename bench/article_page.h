// The pages the HTML benchmarks lay out: pieces of a page shape repeated with random words
// until a size is reached; the article (headings, paragraphs, links, bold runs).
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>

// Pieces of a page shape, repeated with random words until the size is reached.
inline std::string Repeat(std::size_t size, std::uint32_t seed,
                          const std::function<std::string(std::mt19937&)>& piece) {
    std::mt19937 random(seed);
    std::string page = "<html><head><title>Bench</title></head><body>\n";
    while (page.size() < size)
        page += piece(random);
    return page + "</body></html>\n";
}

inline std::string Word(std::mt19937& random) {
    static const char* words[] = {"launcher", "portable",    "drive", "menu",
                                  "entry",    "caf&eacute;", "&amp;", "window",
                                  "&#8226;",  "search",      "key",   "tray"};
    return words[random() % 12];
}

inline std::string Words(std::mt19937& random, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " " : "") + Word(random);
    return text;
}

inline std::string ArticlePage(std::size_t size) {
    return Repeat(size, 1, [](std::mt19937& r) {
        return "<h2 class=\"title\">" + Words(r, 4) + "</h2><p>" + Words(r, 12) +
               " <a href=\"http://example.com/" + std::to_string(r() % 1000) + ".html\">" +
               Words(r, 2) + "</a> " + Words(r, 8) + " &copy; <b>" + Words(r, 2) + "</b>.</p>\n";
    });
}
