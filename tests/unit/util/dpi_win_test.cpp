// DPI scaling against the screen of the Wine prefix the test runs in: 96 pixels per inch in the
// normal prefix, 144 in the one that ctest makes for this test (DRIFTPAD_TEST_PPI says which).
#include "util/mytool_dpi.h"

#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace {

int ExpectedPixelsPerInch() {
    const char* value = std::getenv("DRIFTPAD_TEST_PPI");
    return value ? std::atoi(value) : 96;
}

} // namespace

TEST(DpiOfThePrefix, ScalesForTheScreen) {
    const int ppi = ExpectedPixelsPerInch();
    EXPECT_EQ(ScreenPixelsPerInch(), 96) << "no screen object";
    TScreen screen;
    Screen = &screen;
    EXPECT_EQ(ScreenPixelsPerInch(), ppi);
    // value, at 96, at 144
    const std::tuple<int, int, int> scaled[] = {{15, 15, 22}, {-15, -15, -22}, {150, 150, 225},
                                                {1, 1, 1},    {0, 0, 0}};
    for (const auto& [x, at96, at144] : scaled)
        EXPECT_EQ(ScaleDpi(x), ppi == 144 ? at144 : at96) << x;
    EXPECT_EQ(UnscaleDpi(ppi == 144 ? 225 : 150), 150);
    const std::tuple<int, int, int> icons[] = {{12, 12, 16}, {16, 16, 24}, {24, 24, 32},
                                               {32, 32, 48}, {20, 20, 20}};
    for (const auto& [size, at96, at144] : icons)
        EXPECT_EQ(IconSizeForDpi(size), ppi == 144 ? at144 : at96) << size;
    Screen = nullptr;
}
