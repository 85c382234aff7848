// Thread-safe holders of the utility library.
#pragma once
#include "util/myWinApi.h"

#include <string>
#include <vector>

class TMyThreadSafe {
public:
    TMyThreadSafe() = default;
    virtual ~TMyThreadSafe() = default;
    TMyThreadSafe(const TMyThreadSafe&) = delete;
    TMyThreadSafe& operator=(const TMyThreadSafe&) = delete;

protected:
    TMyCriticalSection FLock;
};

class TMyThreadSafeStringList : public TMyThreadSafe {
public:
    ~TMyThreadSafeStringList() override { FList.clear(); }

private:
    std::vector<std::string> FList;
};

// The second lock of this unit, created once by the utility start-up.
TMyCriticalSection& MyThreadLock();
