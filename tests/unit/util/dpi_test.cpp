/*
 * Pins the rounding of DPI scaling and the steps of icon sizes with plain numbers, without a
 * screen.
 */
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(Dpi, ScaleTruncatesTowardZero) {
    const std::tuple<int, int, int> cases[] = {
        // x, ppi, ScaleDpi
        {10, 96, 10}, {10, 120, 12}, {150, 144, 225}, {15, 144, 22}, {-15, 144, -22},
        {1, 144, 1},  {0, 192, 0},   {1000000000, 192, 2000000000}, // the product needs 64 bits
    };
    for (const auto& [x, ppi, scaled] : cases)
        EXPECT_EQ(ScaleDpiAt(x, ppi), scaled) << x << " at " << ppi;
    EXPECT_EQ(UnscaleDpiAt(225, 144), 150);
    // -22 * 96 / 144 is -14.67, cut to -14.
    EXPECT_EQ(UnscaleDpiAt(-22, 144), -14);
    // A resolution of 0 returns the value unchanged.
    EXPECT_EQ(UnscaleDpiAt(7, 0), 7);
}

TEST(Dpi, IconSizes) {
    // Size 16 stays 16 up to 143, is 24 from 144 and 32 from 192.
    const std::tuple<int, int, int> cases[] = {
        {16, 96, 16}, {16, 143, 16}, {16, 144, 24}, {16, 191, 24}, {16, 192, 32},
        {12, 144, 16}, {24, 192, 48}, {32, 144, 48}, {32, 288, 64}, {20, 192, 20},
    };
    for (const auto& [size, ppi, icon] : cases)
        EXPECT_EQ(IconSizeAt(size, ppi), icon) << size << " at " << ppi;
}
