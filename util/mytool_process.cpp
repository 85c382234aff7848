/*
 * Keeps a deadline that threads can share, and picks a window by caption and program. The clock
 * and the window queries are passed in as functions, so the logic here makes no window calls
 * itself.
 */
#include "util/mytool_process.h"

#include "util/mytool_strings.h"

TMyTimeout::TMyTimeout(TClock clock) : FClock(std::move(clock)) {}

std::uint64_t TMyTimeout::Now() const {
    return FClock ? FClock() : SystemTickMs();
}

void TMyTimeout::Start(std::int32_t seconds) {
    if (seconds < 1)
        seconds = 120;
    const std::uint64_t now = Now();
    TMyLockScope lock(FLock);
    // Widened before multiplying, since 3,000,000 seconds in milliseconds no longer fit 32 bits.
    // Started at 5000 for 15 seconds, the deadline is 20000 and IsExpired turns true at 20001.
    FDeadline = now + static_cast<std::uint64_t>(seconds) * 1000;
}

bool TMyTimeout::IsExpired() const {
    TMyLockScope lock(FLock);
    return FDeadline != 0 && Now() > FDeadline;
}

std::size_t MatchProgramWindow(std::string_view title, std::string_view program, std::size_t count,
                               const std::function<std::string(std::size_t)>& caption,
                               const std::function<std::string(std::size_t)>& exePath) {
    // An empty search text would be found in every caption.
    if (IsBlank(title))
        return count;
    const std::string wantedTitle = FastLowerCase(title);
    const std::string wantedProgram = FastLowerCase(program);
    const bool withProgram = !IsBlank(program);
    if (withProgram && wantedProgram.find(".exe") == std::string::npos)
        return count;
    const bool fullPath =
        wantedProgram.find(':') != std::string::npos || wantedProgram.compare(0, 2, "\\\\") == 0;
    const auto nameOf = [](const std::string& path) {
        const size_t sep = path.find_last_of('\\');
        return sep == std::string::npos ? path : path.substr(sep + 1);
    };
    const std::string wantedName = nameOf(wantedProgram);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string text = FastLowerCase(caption(i));
        if (IsBlank(text) || text.find(wantedTitle) == std::string::npos)
            continue;
        if (!withProgram)
            return i;
        const std::string path = FastLowerCase(exePath(i));
        // An unreadable exe path arrives as empty text; the test on wantedName keeps it from
        // matching a program that ends in a backslash, whose name part is empty too.
        if (fullPath ? path == wantedProgram : !wantedName.empty() && nameOf(path) == wantedName)
            return i;
    }
    return count;
}
