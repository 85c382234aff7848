// A small program for the map tool's test: functions of two own units with library code
// between them. It is built like Driftpad.exe but never run.
#include "tests/helpers/mapsample/mapsample_work.h"

#include <cstdio>
#include <string>

namespace {

int CountVowels(const std::string& text) {
    int n = 0;
    for (const char c : text)
        if (std::string("aeiou").find(c) != std::string::npos)
            ++n;
    return n;
}

} // namespace

struct TSampleCounter {
    int Total = 0;
    void Add(const std::string& word);
};

void TSampleCounter::Add(const std::string& word) {
    Total += CountVowels(word) + SampleWordWeight(word);
}

int main(int argc, char** argv) {
    TSampleCounter counter;
    for (const std::string& word : SortedWords(argc, argv))
        counter.Add(word);
    std::printf("%d\n", counter.Total);
    return 0;
}
