// The progress window's state: keep-on-top swapped by message boxes, the text's line breaks,
// where it opens, and when it shows and lifts itself.
#include "controls/vzProgress.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}

} // namespace

TEST(ProgressWindow, StayOnTopWithAndWithoutAWindow) {
    TVzProgressState state;
    // No window: true, and nothing changes, so a caller restoring it later sets true.
    EXPECT_TRUE(SwapProgressStayOnTop(state, false));
    EXPECT_TRUE(state.KeepOnTop);
    state.Active = true;
    EXPECT_TRUE(SwapProgressStayOnTop(state, false));
    EXPECT_FALSE(state.KeepOnTop);
    EXPECT_FALSE(SwapProgressStayOnTop(state, true));
    EXPECT_TRUE(state.KeepOnTop);
}

TEST(ProgressWindow, LineBreaksAndPosition) {
    EXPECT_EQ(ProgressMarkupText("Reading\r\nthe Start menu"), "Reading<br>the Start menu");
    EXPECT_EQ(ProgressMarkupText("Reading<br>the Start menu"), "Reading<br>the Start menu");
    EXPECT_EQ(ProgressWindowPosition(TRect{100, 100, 500, 400}, TRect{0, 0, 10, 10}, 300, 160,
                                     Same),
              (TPoint{150, 170}));
    EXPECT_EQ(ProgressWindowPosition(std::nullopt, TRect{0, 0, 800, 600}, 300, 160, Same),
              (TPoint{250, 220}));
    EXPECT_EQ(ProgressWindowPosition(std::nullopt, std::nullopt, 300, 160, Same),
              (TPoint{20, 20}));
}

TEST(ProgressWindow, WhenItShowsAndLifts) {
    EXPECT_TRUE(ProgressWindowShows(true, true, true, false)) << "an owner on screen";
    EXPECT_FALSE(ProgressWindowShows(true, false, true, true));
    EXPECT_TRUE(ProgressWindowShows(false, false, false, true));
    EXPECT_FALSE(ProgressWindowShows(false, false, false, false)) << "a hidden main window";
    TVzProgressState state;
    state.Active = true;
    EXPECT_TRUE(ProgressWindowLifts(state, true, false, true));
    EXPECT_FALSE(ProgressWindowLifts(state, true, true, true)) << "the main form minimized";
    state.KeepOnTop = false;
    EXPECT_FALSE(ProgressWindowLifts(state, true, false, true)) << "a message box is up";
}
