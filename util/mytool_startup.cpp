/*
 * Brings the utility library up and down around one shared state object, and answers questions
 * about the running process, such as which thread is calling or what a command-line parameter
 * holds. UtilityStartup fills the state in a fixed order and the small getters read it, so
 * DeveloperFlag is false until start-up has run.
 */
#include "util/mytool_startup.h"

#include "platform/devmarkers.h"

#include "util/myWinApi.h"
#include "util/mythread.h"
#include "util/mytool_seams.h"
#include "util/mytool_startup_os.h"
#include "util/mytool_strings.h"

#include <memory>
#include <thread>

namespace {

struct TUtilityState {
    bool StartupDone = false;
    bool Started = false;
    bool DeveloperFlag = false;
    std::unique_ptr<TMyThreadSafeStringList> SafeList;
    int IdeRunningCache = -1; // -1: not evaluated yet
};

TUtilityState& State() {
    static TUtilityState state;
    return state;
}

// The run time records the main thread when the program starts: static initialisation runs on it.
const std::thread::id MainThreadId = std::this_thread::get_id();

} // namespace

void UtilityStartup() {
    auto& s = State();
    if (s.StartupDone)
        return;
    startup_os::SeedRandomFromTickCount();
    s.StartupDone = true;
    s.DeveloperFlag = DeveloperMarkersTrusted();
    s.Started = true;
    ResetUniqueIdCounter();
    FileLock();
    MyThreadLock();
    // Has to follow the setting of DeveloperFlag: the answer is cached on this first call, and
    // with the flag still false it would stay "no" for the rest of the run.
    IsDeveloperIdeRunning();
    s.SafeList = std::make_unique<TMyThreadSafeStringList>();
    startup_os::InitComForThread();
}

void UtilityShutdown() {
    auto& s = State();
    if (!s.StartupDone)
        return;
    // StartupDone stays set, so a later UtilityStartup does nothing and the library does not come
    // up a second time.
    s.Started = false;
    s.SafeList.reset();
    startup_os::DoneComForThread();
}

bool UtilityStarted() {
    return State().Started;
}

bool DeveloperFlag() {
    return State().DeveloperFlag;
}

bool IsMainThread() {
    return std::this_thread::get_id() == MainThreadId;
}

std::string GetQuotedParam(const std::string& commandLine, const std::string& key) {
    // Lower-casing keeps the byte length, so keyPos found in the copy is valid in the original,
    // from which the value is cut with its case intact: TestBuild="Ab" with the key "testbuild"
    // gives Ab.
    const std::string lower = FastLowerCase(commandLine);
    const size_t keyPos = lower.find(FastLowerCase(key) + "=");
    if (keyPos == std::string::npos)
        return "";
    const size_t open = commandLine.find('"', keyPos);
    if (open == std::string::npos)
        return "";
    const size_t close = commandLine.find('"', open + 1);
    if (close == std::string::npos)
        return "";
    return commandLine.substr(open + 1, close - open - 1);
}

bool IsDeveloperIdeRunning() {
    auto& s = State();
    if (s.IdeRunningCache < 0)
        s.IdeRunningCache = s.DeveloperFlag && DeveloperIdeWindowOpen() ? 1 : 0;
    return s.IdeRunningCache == 1;
}
