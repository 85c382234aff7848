// The trace state's system calls under Wine: thread descriptions and the liveness of threads.
#include "diagnostics/uMyTrace.h"

#include "platform/optionalapi.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

namespace {

TEST(TraceSystemCalls, ThreadDescriptionsComeBackWhereTheSystemHasThem) {
    std::string named;
    std::thread worker([&] {
        // The thread names itself and reads the name back while it is still running, with a
        // non-ASCII letter to cover the conversion from and to UTF-8.
        SetThreadName(GetCurrentThread(), "worker \xC3\xA9");
        named = GetThreadName(GetCurrentThread());
    });
    worker.join();
    EXPECT_EQ(named, OptionalApi().GetThreadDescription ? "worker \xC3\xA9" : "");
}

TEST(TraceSystemCalls, AThreadThatEndedIsNotAlive) {
    std::uint32_t id = 0;
    std::thread worker([&] { id = GetCurrentThreadId(); });
    // After the join the thread has finished and its id can be read here without a race.
    worker.join();
    EXPECT_TRUE(TraceSystem().IsThreadAlive(GetCurrentThreadId()));
    EXPECT_FALSE(TraceSystem().IsThreadAlive(id));
}

} // namespace
