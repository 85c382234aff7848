/*
 * Declares the sorting and weighing of the sample program's words.
 */
#pragma once
#include <string>
#include <vector>

std::vector<std::string> SortedWords(int argc, char** argv);
int SampleWordWeight(const std::string& word);
