/*
 * Connects the trace system to Windows: thread ids, the test whether a thread still runs, thread
 * names and the system description. The object is built on the first call and shared afterwards.
 */
#include "diagnostics/uMyTrace.h"

#include "diagnostics/uMyTraceSysInfo.h"
#include "platform/optionalapi.h"
#include "platform/text.h"

TTraceSystem& TraceSystem() {
    // The first call comes from the start-up, on the main thread.
    static TTraceSystem system{
        [] { return std::uint32_t(GetCurrentThreadId()); },
        [main = std::uint32_t(GetCurrentThreadId())] { return main; },
        [](std::uint32_t id) {
            const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, id);
            // A thread that has ended or may not be opened counts as not alive.
            if (!thread)
                return false;
            DWORD code = 0;
            const bool alive = GetExitCodeThread(thread, &code) && code == STILL_ACTIVE;
            CloseHandle(thread);
            return alive;
        },
        [](const std::string& text) { SetThreadName(GetCurrentThread(), text); },
        [] { return std::chrono::system_clock::now(); },
        [] { return DeveloperMode(); },
        [] { return BuildSystemInfo(); },
    };
    return system;
}

void SetThreadName(HANDLE thread, const std::string& text) {
    // Where Windows lacks the function, the name is dropped silently.
    if (const auto set = OptionalApi().SetThreadDescription)
        set(thread, Utf8ToWide(text).c_str());
}

std::string GetThreadName(HANDLE thread) {
    const auto get = OptionalApi().GetThreadDescription;
    PWSTR description = nullptr;
    if (!get || FAILED(get(thread, &description)) || !description)
        return "";
    std::string name = WideToUtf8(description);
    // The system allocated the description; it can go once name holds the converted copy.
    LocalFree(description);
    return name;
}
