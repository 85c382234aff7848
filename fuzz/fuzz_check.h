// The check of the fuzz targets: a broken property ends the run as a crash, which libFuzzer
// reports with the input that caused it.
#pragma once

inline void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}
