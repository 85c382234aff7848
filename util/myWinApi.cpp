#include "util/myWinApi.h"

#include <memory>

namespace {
std::unique_ptr<TMyCriticalSection>& FileLockSlot() {
    static std::unique_ptr<TMyCriticalSection> lock;
    return lock;
}
} // namespace

TMyCriticalSection& FileLock() {
    // The start-up creates the lock; routines used before it (unit tests) get one on first use.
    auto& slot = FileLockSlot();
    if (!slot)
        slot = std::make_unique<TMyCriticalSection>();
    return *slot;
}
