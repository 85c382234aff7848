// The gauge's timer follows Enabled, and each tick moves the active cell on.
#include "controls/VzGauge.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

TEST(GaugeControl, StepsWhileEnabled) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    auto* gauge = new TVzGauge(form);
    gauge->SetParent(form);
    EXPECT_EQ(gauge->Width(), 26);
    EXPECT_EQ(gauge->Interval(), 120u);
    gauge->SetInterval(20);
    gauge->Loaded();
    const TGaugeCell start = gauge->ActiveCell();
    // Waits for the first change of cell, for two seconds at most, so a slow machine does not
    // fail.
    EXPECT_TRUE(PumpUntil([&] { return !(gauge->ActiveCell() == start); }, 2000));
    gauge->SetEnabled(false);
    // Handles ticks already queued before the cell is noted; the 100 ms that follow would hold
    // five more at this interval.
    PumpMessages();
    const TGaugeCell stopped = gauge->ActiveCell();
    Sleep(100);
    PumpMessages();
    EXPECT_EQ(gauge->ActiveCell(), stopped) << "disabled, it keeps its cell";
    Free(form);
}
