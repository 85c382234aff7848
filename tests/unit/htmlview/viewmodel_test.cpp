// The HTML view's rules without a window: the wrap width, scrolling bounds, the side bar's map,
// viewport and jumps, and the word search forwards and backwards over a laid-out page.
#include "htmlview/wvviewmodel.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}

} // namespace

TEST(ViewModel, WrapWidth) {
    EXPECT_EQ(WrapWidthPixels(7, 10, false, 0, 17, Same), 7 * 40) << "clamped to 40";
    EXPECT_EQ(WrapWidthPixels(7, 500, false, 0, 17, Same), 7 * 200) << "clamped to 200";
    EXPECT_EQ(WrapWidthPixels(7, 100, false, 300, 17, Same), 700);
    EXPECT_EQ(WrapWidthPixels(7, 100, true, 300, 17, Same), 300 - 17 - 25) << "a narrow view";
    EXPECT_EQ(WrapWidthPixels(7, 100, true, 2000, 17, Same), 700);
}

TEST(ViewModel, ScrollBounds) {
    EXPECT_EQ(ClampFirstLine(-5, 100, 20), 0);
    EXPECT_EQ(ClampFirstLine(90, 100, 20), 81);
    EXPECT_EQ(ClampFirstLine(10, 5, 20), 0) << "a short page";
    EXPECT_EQ(FirstLineForHit(15, 10, 20, 100), 10) << "already visible";
    EXPECT_EQ(FirstLineForHit(29, 10, 20, 100), 19) << "on the last visible row: centred";
    EXPECT_EQ(FirstLineForHit(3, 50, 20, 100), 0);
}

TEST(ViewModel, SideBar) {
    std::vector<TSideBarLine> lines(100);
    lines[20].HasHighlight = true;
    lines[60].HasHighlight = lines[60].HasKeyword = true;
    const std::vector<TSideBarFill> map = SideBarMap(lines, 11, 200, 16, 20, false, Same);
    ASSERT_EQ(map.size(), 6u);
    EXPECT_EQ(map[0], (TSideBarFill{{0, 0, 11, 200}, clBtnFace}));
    EXPECT_EQ(map[1], (TSideBarFill{{0, 40, 11, 120}, 0x00FFFF})) << "the band";
    EXPECT_EQ(map[2], (TSideBarFill{{1, 40, 10, 43}, 0x5555FF})) << "a marker, at least 3 high";
    EXPECT_EQ(map[4], (TSideBarFill{{1, 120, 10, 122}, 0xFF0000})) << "the keyword's bar";
    EXPECT_EQ(map[5], (TSideBarFill{{0, 119, 3, 123}, 0xFF0000})) << "and square";
    EXPECT_EQ(SideBarMap(std::vector<TSideBarLine>(5), 11, 200, 16, 20, true, Same).size(), 1u);
    // The viewport: its share of the height, at least 4 high, inside the map.
    EXPECT_EQ(SideBarViewport(50, 20, 100, 11, 200, Same), (TRect{0, 100, 11, 140}));
    EXPECT_EQ(SideBarViewport(0, 1, 1000, 11, 200, Same), (TRect{0, 0, 11, 4}));
    EXPECT_EQ(SideBarViewport(999, 1, 1000, 11, 200, Same), (TRect{0, 196, 11, 200}));
    // A click jumps to the line three above the one at that height.
    EXPECT_EQ(SideBarJumpLine(100, 200, 100, 100, 20), 47);
    EXPECT_EQ(SideBarJumpLine(2, 200, 100, 100, 20), 0);
    EXPECT_EQ(SideBarJumpLine(199, 200, 100, 100, 20), 81);
}

TEST(ViewModel, FindForwardsAndBack) {
    TFakeWVMeasurer measurer;
    TWVPars page(measurer);
    page.ParseCodedText("alpha beta\r\nno match here\r\nBeta gamma beta\r\nend", 1000, false);
    ASSERT_GE(page.LineCount(), 4);
    ASSERT_EQ(page.GetLineText(2), "Beta gamma beta");
    TWVFind find;
    EXPECT_EQ(find.First(page, "BETA"), (TWVFindHit{0, 7, false}));
    EXPECT_EQ(find.Word(), "beta");
    EXPECT_EQ(find.Next(page), (TWVFindHit{2, 1, false}));
    EXPECT_EQ(find.Next(page), (TWVFindHit{2, 12, false}));
    EXPECT_FALSE(find.Next(page)) << "no further one: the state stays";
    EXPECT_EQ(find.MatchLine, 2);
    EXPECT_EQ(find.Previous(page), (TWVFindHit{2, 1, false}));
    EXPECT_EQ(find.Previous(page), (TWVFindHit{0, 7, false}));
    EXPECT_FALSE(find.First(page, "nowhere"));
    EXPECT_FALSE(find.Next(page)) << "nothing after a search without a hit";
    EXPECT_FALSE(find.First(page, ""));
    TWVPars empty(measurer);
    EXPECT_FALSE(find.First(empty, "beta"));
}

TEST(ViewModel, ResizesWithinHalfASecondRedrawTheMapOnce) {
    TWVResizeTimer timer;
    int draws = 0;
    std::uint32_t now = 1000;
    const auto tickUntil = [&](std::uint32_t end) {
        for (; now < end; now += 50)
            draws += timer.Tick(now, false);
    };
    timer.Resized(now); // three resizes, 200 ms apart
    tickUntil(1200);
    timer.Resized(now);
    tickUntil(1400);
    timer.Resized(now);
    tickUntil(1950);
    EXPECT_EQ(draws, 0) << "500 ms after the last resize: still waiting";
    tickUntil(2100);
    EXPECT_EQ(draws, 1) << "once, at the first tick 501 ms after the last resize";
    EXPECT_FALSE(timer.Enabled());
    timer.Resized(now);
    now += 600;
    EXPECT_FALSE(timer.Tick(now, true)) << "a map current for the height is not drawn again";
    EXPECT_FALSE(timer.Enabled());
    TWVResizeTimer wrapped;
    wrapped.Resized(0xFFFFFF00u);
    EXPECT_FALSE(wrapped.Tick(0x00000010u, false)) << "the tick count wrapping around";
    EXPECT_TRUE(wrapped.Tick(0x00000200u, false));
}
