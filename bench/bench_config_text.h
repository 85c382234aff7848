// The configuration file that the benchmarks load and parse: count entries in 50 folders, each
// entry with a cached icon, written by the application list as the launcher writes it.
#pragma once
#include <string>

constexpr int BenchConfigFolders = 50;
const std::string& BenchConfigText(int count);
