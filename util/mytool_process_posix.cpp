/*
 * Reads the steady clock, which never runs backwards, and exits through std::_Exit, which skips
 * destructors and atexit handlers.
 */
#include "util/mytool_process.h"

#include <chrono>
#include <cstdlib>

std::uint64_t SystemTickMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void TerminateSelf() {
    std::_Exit(0);
}
