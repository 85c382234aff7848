/*
 * Sorts the command line's words and weighs single words.
 */
#include "tests/helpers/mapsample/mapsample_work.h"

#include <algorithm>
#include <stdexcept>

std::vector<std::string> SortedWords(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::sort(words.begin(), words.end());
    return words;
}

int SampleWordWeight(const std::string& word) {
    if (word.size() > 100)
        throw std::length_error("word too long");
    // A z counts 10, other characters 1: "jazz" weighs 1 + 1 + 10 + 10 = 22.
    int weight = 0;
    for (const char c : word)
        weight += c == 'z' ? 10 : 1;
    return weight;
}
