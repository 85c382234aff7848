// Native sibling of the start-up's system calls: no COM, no command line of our own.
#include "util/mytool_startup.h"

#include "util/mytool_files.h"
#include "util/mytool_startup_os.h"

#include <cstdlib>
#include <ctime>

namespace startup_os {
void InitComForThread() {}
void DoneComForThread() {}
void SeedRandomFromTickCount() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}
} // namespace startup_os

bool DeveloperIdeWindowOpen() {
    return false;
}
void HandleTestBuildParam() {}
void OfferEmbedDebugInfo(bool) {}
