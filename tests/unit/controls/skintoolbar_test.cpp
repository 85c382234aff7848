// The toolbar skin's rules: the state groups, the button sizes, where image and caption go, the
// colours; and the order of a tool bar's controls by their places.
#include "controls/VzToolBar.h"
#include "controls/mySkinToolbar.h"
#include "controls/mycolors.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

TEST(ToolbarSkin, StateGroups) {
    // state: hot, pressed, inactive, checked
    const struct {
        int State;
        bool Hot, Pressed, Inactive, Checked;
    } cases[] = {{1, false, false, false, false}, {2, true, false, false, false},
                 {3, false, true, false, false},  {4, false, false, true, false},
                 {5, false, false, false, true},  {6, true, false, false, true},
                 {7, false, true, false, true},   {8, false, false, true, true},
                 {10, true, false, false, false}, {11, false, true, false, false},
                 {12, false, false, true, false}};
    for (const auto& c : cases) {
        const TToolButtonStates s = ToolButtonStates(c.State);
        EXPECT_EQ(s.Hot, c.Hot) << c.State;
        EXPECT_EQ(s.Pressed, c.Pressed) << c.State;
        EXPECT_EQ(s.Inactive, c.Inactive) << c.State;
        EXPECT_EQ(s.Checked, c.Checked) << c.State;
    }
}

TEST(ToolbarSkin, ButtonSizesFollowTheImages) {
    EXPECT_EQ(SkinnedButtonSize(0, false), ScaleDpi(26));
    EXPECT_EQ(SkinnedButtonSize(16, true), ScaleDpi(26)); // 16 + 8 is less than 26
    EXPECT_EQ(SkinnedButtonSize(24, true), 24 + ScaleDpi(8));
}

TEST(ToolbarSkin, PlacingImageAndCaption) {
    const TRect part{0, 0, 60, 40};
    const TSize image{16, 16}, text{30, 13};
    // caption only, image only, both on a list tool bar, both otherwise
    TToolButtonLayout p = PlaceToolButtonContent(part, {}, text, false);
    EXPECT_EQ(p.Text, (TPoint{15, 13}));
    p = PlaceToolButtonContent(part, image, {}, false);
    EXPECT_EQ(p.Image, (TPoint{22, 12}));
    p = PlaceToolButtonContent(part, image, text, true);
    EXPECT_EQ(p.Image, (TPoint{(60 - 16 - 30 - ScaleDpi(2)) / 2, 12}));
    EXPECT_EQ(p.Text, (TPoint{p.Image.X + 16 + ScaleDpi(2), 13}));
    p = PlaceToolButtonContent(part, image, text, false);
    EXPECT_EQ(p.Image, (TPoint{22, (40 - 16 - 13 - ScaleDpi(2)) / 2}));
    EXPECT_EQ(p.Text, (TPoint{15, p.Image.Y + 16 + ScaleDpi(2)}));
}

TEST(ToolbarSkin, Colours) {
    const TToolbarSkinColors light = ToolbarSkinColors(false);
    EXPECT_EQ(light.HotFrameColor, clHighlight);
    EXPECT_EQ(light.LineColor, DarkenColor(clBtnFace, 40));
    const TToolbarSkinColors dark = ToolbarSkinColors(true);
    EXPECT_EQ(dark.LineColor, 0x666666);
    EXPECT_EQ(dark.HotColor, 0x505050);
    EXPECT_EQ(dark.HotFrameColor, 0x888888);
}

// Rows first, then left to right; equal places keep their order, whatever the rows hold.
TEST(ToolbarOrder, ByPlaceAndStable) {
    const std::vector<TToolBarPlace> places{{50, 0}, {10, 0}, {10, 30}, {10, 0}, {0, 30}};
    EXPECT_EQ(ToolBarOrder(places, 200), (std::vector<std::size_t>{1, 3, 0, 4, 2}));
    EXPECT_TRUE(ToolBarOrder({}, 100).empty());
    // The key is a 64-bit product: a large bar does not overflow it.
    const std::vector<TToolBarPlace> distant{{0, 70000}, {5, 69999}};
    EXPECT_EQ(ToolBarOrder(distant, 70000), (std::vector<std::size_t>{1, 0}));
}
