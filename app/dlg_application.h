// The application dialog's module; its start-up code makes the single-instance check.
#pragma once
#include <string>

// One instance runs per drive letter: a second one on the same letter tells the user and ends.
void CheckSingleInstance();
void ReleaseSingleInstance();

// The name of the single-instance mutex for a program path: "vzstart-driftpad" + its drive
// letter, upper-cased.
std::string SingleInstanceMutexName(const std::string& programPath);
