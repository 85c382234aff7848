// The entries that the tree benchmarks fill in, natively and under Wine: n entries in about √n
// folders of √n each, with captions of 10 to 30 characters.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A caption of 10 to 30 characters that begins with its kind and number.
inline std::string BenchCaption(const char* kind, int number) {
    std::string text = std::string(kind) + " " + std::to_string(number) + " ";
    const std::size_t length = 10 + std::size_t(number * 7919 % 21);
    for (std::size_t i = 0; text.size() < length; ++i)
        text += char('a' + (number + int(i) * 13) % 26);
    return text;
}

struct TBenchEntry {
    std::string Folder, Name;
    std::string Path() const { return "\\" + Folder + "\\" + Name; }
};

inline std::vector<TBenchEntry> BenchEntries(int count) {
    const int folders = std::max(1, int(std::sqrt(double(count))));
    std::vector<TBenchEntry> entries;
    entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({BenchCaption("Folder", i % folders), BenchCaption("Entry", i)});
    return entries;
}
