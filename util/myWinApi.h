// Locking primitives of the utility library.
#pragma once
#include <mutex>

// A re-entrant lock: the owning thread may enter again and must leave as often as it entered.
class TMyCriticalSection {
public:
    TMyCriticalSection() = default;
    TMyCriticalSection(const TMyCriticalSection&) = delete;
    TMyCriticalSection& operator=(const TMyCriticalSection&) = delete;
    void Enter() { FLock.lock(); }
    void Leave() { FLock.unlock(); }

private:
    std::recursive_mutex FLock;
};

// Holds a TMyCriticalSection for one scope, also when the scope is left by an exception.
class TMyLockScope {
public:
    explicit TMyLockScope(TMyCriticalSection& lock) : FLock(lock) { FLock.Enter(); }
    ~TMyLockScope() { FLock.Leave(); }
    TMyLockScope(const TMyLockScope&) = delete;
    TMyLockScope& operator=(const TMyLockScope&) = delete;

private:
    TMyCriticalSection& FLock;
};

// The process-wide file lock, created by UtilityStartup (or by its first use before it) and kept
// until the process ends, so that no unit's shut-down can outlive it. It guards whole-file
// reads, locked writes, deletions, copies, the backup rotation and the unique-id counter.
TMyCriticalSection& FileLock();
