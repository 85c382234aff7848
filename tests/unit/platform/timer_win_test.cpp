// The timer in the message loop: its ticks, stopping and starting it, and freeing it from its
// own handler.
#include "platform/forms/extctrls.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Handles messages for ms milliseconds, waking for each one that comes.
void PumpFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        Application->ProcessMessages();
    }
}

TEST(Timer, TicksAtItsIntervalWhileMessagesAreHandled) {
    EnsureTestApplication();
    TTimer timer(nullptr);
    std::vector<ULONGLONG> ticks;
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ticks.push_back(GetTickCount64());
    };
    timer.SetInterval(50);
    PumpFor(1000);
    // About twenty: a tick never comes early, a busy machine may hold some back.
    ASSERT_GE(ticks.size(), 8u);
    EXPECT_LE(ticks.size(), 21u);
    const double meanGap = double(ticks.back() - ticks.front()) / double(ticks.size() - 1);
    EXPECT_GE(meanGap, 45.0);
    EXPECT_LE(meanGap, 125.0);
}

// A timer made in code starts with its defaults (enabled, every second) once it has a handler.
TEST(Timer, MadeInCodeTicksWithItsDefaults) {
    EnsureTestApplication();
    TComponent owner(nullptr);
    auto* timer = new TTimer(&owner);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 2500));
}

TEST(Timer, StopsWhenDisabledAndGoesOnWhenEnabledAgain) {
    struct Case {
        const char* Name;
        std::function<void(TTimer&)> Stop, Start;
    } cases[] = {
        {"Enabled", [](TTimer& t) { t.SetEnabled(false); }, [](TTimer& t) { t.SetEnabled(true); }},
        {"Interval 0", [](TTimer& t) { t.SetInterval(0); }, [](TTimer& t) { t.SetInterval(20); }},
    };
    EnsureTestApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTimer timer(nullptr);
        int ticks = 0;
        // The second tick stops the timer from inside its own handler.
        timer.OnTimer = [&](TObject*) {
            if (++ticks == 2)
                c.Stop(timer);
        };
        timer.SetInterval(20);
        ASSERT_TRUE(PumpUntil([&] { return ticks == 2; }));
        PumpFor(200);
        EXPECT_EQ(ticks, 2);
        c.Start(timer);
        ASSERT_TRUE(PumpUntil([&] { return ticks == 3; }));
        c.Stop(timer);
        PumpFor(200);
        EXPECT_EQ(ticks, 3);
    }
}

// What the handler of a timer that frees itself can see once the timer is gone.
std::weak_ptr<int> handlerState_;
bool stateAliveAfterFree_ = false;
int doomedTicks_ = 0;

TEST(Timer, FreedInsideItsOwnHandler) {
    EnsureTestApplication();
    auto* doomed = new TTimer(nullptr);
    doomed->SetInterval(10);
    auto state = std::make_shared<int>(0);
    handlerState_ = state;
    doomedTicks_ = 0;
    // What the handler holds lives until the handler returns, though the timer that kept it goes
    // in the middle; after the Free the handler touches its captures no more.
    doomed->OnTimer = [state = std::move(state), doomed](TObject*) {
        ++*state;
        Free(doomed);
        ++doomedTicks_;
        stateAliveAfterFree_ = !handlerState_.expired();
    };
    // A second timer goes on ticking beside it.
    TTimer other(nullptr);
    int otherTicks = 0;
    other.OnTimer = [&](TObject*) { ++otherTicks; };
    other.SetInterval(10);

    ASSERT_TRUE(PumpUntil([] { return doomedTicks_ > 0; }));
    EXPECT_TRUE(stateAliveAfterFree_);
    EXPECT_TRUE(handlerState_.expired()) << "the handler is freed after it returned";
    const int before = otherTicks;
    PumpFor(150);
    EXPECT_EQ(doomedTicks_, 1);
    EXPECT_GT(otherTicks, before);
}

} // namespace
