/*
 * Keeps the shared trace settings, judges the age of a heartbeat and turns command numbers into
 * trace work. SetHeartbeat stores a tick of WatchdogTickSource in those settings; the time later
 * handed to WatchdogShouldKill must come from the same clock, or the gap means nothing.
 * RunTraceCommand reports through a callback, so it needs no window of its own.
 */
#include "diagnostics/uMyTraceThread.h"

#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceUtils.h"

namespace {

constexpr const char* NotEmbedded = "mytrace not embedded in sourcecode";

} // namespace

TTraceSettings& TraceSettings() {
    static TTraceSettings settings;
    return settings;
}

void SetHeartbeat() {
    TraceSettings().HeartbeatTicks = WatchdogTickSource()();
}

bool WatchdogShouldKill(std::uint64_t nowTicks, std::uint64_t heartbeatTicks, int limitSeconds) {
    if (limitSeconds <= 0)
        return false;
    // The absolute difference: a heartbeat stored just after now was read gives a tiny gap, not an
    // unsigned wrap to a huge one.
    const std::uint64_t gap =
        nowTicks >= heartbeatTicks ? nowTicks - heartbeatTicks : heartbeatTicks - nowTicks;
    // Whole seconds count: with a limit of 5, 5999 ms gives 5 and passes, 6000 ms gives 6 and
    // kills.
    return gap / 1000 > std::uint64_t(limitSeconds);
}

std::string TraceWindowCaption(std::uint32_t threadId) {
    return "com.vexlo.mytrace." + std::to_string(threadId);
}

void RunTraceCommand(std::int64_t command,
                     const std::function<void(const std::string&)>& showMessage) {
    const bool embedded = TracePointsEmbedded();
    switch (command) {
    case 1:
        TraceWriteFileTextUtf8(GetTraceLogFileName(), BuildTraceLog(true, true));
        break;
    case 100:
        if (embedded)
            StartTracePoints();
        else
            showMessage(NotEmbedded);
        break;
    case 101:
        if (embedded) {
            TraceWriteFileTextUtf8(GetTraceLogFileName(), BuildTracePointReport());
        } else {
            TraceWriteFileTextUtf8(GetTraceLogFileName(), "disabled");
            showMessage(NotEmbedded);
        }
        break;
    case 102:
        if (embedded)
            ResetTracePointStats();
        else
            showMessage(NotEmbedded);
        break;
    case 103:
        ResetTrace();
        break;
    default:
        break;
    }
}
