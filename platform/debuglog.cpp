/*
 * Holds the one sink in a function-local static, created on first use.
 */
#include "platform/debuglog.h"

std::function<void(std::string_view line)>& DebugLineSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
