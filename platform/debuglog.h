// Debug lines of the class library's components: written to a sink that the program may
// install; without one (as in this program) they are discarded.
#pragma once
#include <functional>
#include <string_view>

std::function<void(std::string_view line)>& DebugLineSink();
inline void DebugLn(std::string_view line) {
    if (const auto& sink = DebugLineSink())
        sink(line);
}
