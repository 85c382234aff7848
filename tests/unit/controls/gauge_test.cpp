// The gauge's grid and its walk around the border.
#include "controls/VzGauge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int At96(int n) {
    return n;
}

TEST(Gauge, CellsPackedIntoTheLowerRightCorner) {
    const TRect client{0, 0, 26, 26};
    // Inner 22 by 22: cells of 6 with gaps of 1, the grid in the lower right 20 by 20.
    EXPECT_EQ(GaugeCellRect(client, 0, 0, At96), (TRect{18, 18, 24, 24}));
    EXPECT_EQ(GaugeCellRect(client, 2, 2, At96), (TRect{4, 4, 10, 10}));
    EXPECT_EQ(GaugeCellRect(client, 1, 2, At96), (TRect{11, 4, 17, 10}));
    EXPECT_EQ(GaugeCellRect(client, 3, 0, At96), (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(GaugeCellRect(client, 0, -1, At96), (TRect{-1, -1, -1, -1}));
    // Too small for its margins and gaps: empty cells, nothing fails.
    const TRect tiny = GaugeCellRect({0, 0, 5, 5}, 1, 1, At96);
    EXPECT_LE(tiny.Width(), 0);
}

TEST(Gauge, TheActiveCellWalksClockwise) {
    TGaugeCell cell; // top-left
    const std::vector<TGaugeCell> circuit{{1, 2}, {0, 2}, {0, 1}, {0, 0},
                                          {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (const TGaugeCell& expected : circuit) {
        cell = StepGaugeCell(cell);
        EXPECT_EQ(cell, expected);
    }
    EXPECT_EQ(StepGaugeCell(TGaugeCell{1, 1}), (TGaugeCell{1, 1})) << "an inner cell stays";
}

} // namespace
