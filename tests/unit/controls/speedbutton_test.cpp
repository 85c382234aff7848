// The speed button's and colour button's portable rules: the drop-down arrow's lines, the
// automatic width, where the dark paint puts image and caption, the checked frame; the colour
// panel's palette, placement, cells and hit test.
#include "controls/VzColorButton.h"
#include "controls/VzSpeedButton.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}
int At144(int n) {
    return ScaleDpiAt(n, 144);
}

} // namespace

TEST(SpeedButton, ArrowLines) {
    // n = 3: four lines, 7 pixels at the top, 1 at the tip, 10 pixels in from the right.
    const std::vector<TArrowLine> right = DropDownArrowLines(60, 25, false, Same);
    ASSERT_EQ(right.size(), 4u);
    EXPECT_EQ(right.front(), (TArrowLine{12 + 3 - 1, 50, 51})) << "the tip";
    EXPECT_EQ(right.back(), (TArrowLine{12 + 3 - 1 - 3, 47, 54})) << "the top, 7 wide";
    // Alone on the button it is centred.
    const std::vector<TArrowLine> alone = DropDownArrowLines(24, 25, true, Same);
    EXPECT_EQ(alone.back().X1 + alone.back().X2, 2 * 12 + 1) << "centred on x = 12";
    // At 144 pixels per inch: n = 4, five lines, 9 pixels at the top, 15 in from the right.
    const std::vector<TArrowLine> big = DropDownArrowLines(90, 38, false, At144);
    ASSERT_EQ(big.size(), 5u);
    EXPECT_EQ(big.back().X2 - big.back().X1, 9);
    EXPECT_EQ(big.front(), (TArrowLine{19 + 4 - 2, 75, 76}));
    EXPECT_EQ(DropDownArrowColor(false, false), clBtnShadow);
    EXPECT_EQ(DropDownArrowColor(true, true), 0xDDDDDDu);
}

TEST(SpeedButton, AutomaticWidth) {
    struct Case {
        TSpeedButtonContent content;
        bool arrow;
        int width;
    } cases[] = {
        {{false, 0, 0, 40, 15, true}, false, 2 * 16 + 40},
        {{false, 0, 0, 40, 15, true}, true, 2 * 16 + 40 + 12},
        {{true, 16, 16, 40, 15, true}, false, 2 * 16 + 40 + 2 * (8 + 16)},
        {{true, 24, 24, 0, 15, false}, true, 2 * 24 + 2 * (8 + 24) + 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedButtonAutoWidth(c.content, c.arrow, Same), c.width);
}

TEST(SpeedButton, DarkImageAndCaptionPlaces) {
    // 100 wide with the arrow: a = 85; caption 40 wide, 16 high; image 16 x 16; height 25.
    const TSpeedButtonContent both{true, 16, 16, 40, 16, true};
    TSpeedButtonDarkLayout l = SpeedButtonDarkLayout(both, 100, 100, 25, true, true, Same);
    EXPECT_TRUE(l.DrawCaption);
    EXPECT_EQ(l.Caption, (TRect{3 + 8 + 16 + 42 - 32, 4, 85, 25}));
    EXPECT_EQ(l.Image, (TPoint{3 + 42 - 30, 4}));
    // Disabled, the picture sits a few pixels to the left of the enabled one.
    l = SpeedButtonDarkLayout(both, 100, 100, 25, true, false, Same);
    EXPECT_EQ(l.Image.X, 3 + 42 - 32);
    // The image alone: centred in a; disabled, in the whole width.
    const TSpeedButtonContent image{true, 16, 16, 0, 16, false};
    l = SpeedButtonDarkLayout(image, 100, 100, 25, false, true, Same);
    EXPECT_FALSE(l.DrawCaption);
    EXPECT_EQ(l.Image.X, (97 - 16) / 2);
    EXPECT_EQ(SpeedButtonDarkLayout(image, 100, 100, 25, false, false, Same).Image.X, 42);
    // The caption alone.
    const TSpeedButtonContent caption{false, 0, 0, 40, 16, true};
    l = SpeedButtonDarkLayout(caption, 100, 100, 25, false, true, Same);
    EXPECT_EQ(l.Caption, (TRect{3 + (97 - 40) / 2, 4, 97, 25}));
}

TEST(SpeedButton, CheckedFrameAndFaces) {
    const std::vector<TPoint> frame = SpeedButtonCheckedFrame({0, 0, 60, 25});
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[0], (TPoint{2, 2}));
    EXPECT_EQ(frame[2], (TPoint{57, 22}));
    EXPECT_EQ(frame.back(), frame.front()) << "closed";
    EXPECT_EQ(SpeedButtonCheckedColor(false), 0xD77800u);
    EXPECT_EQ(SpeedButtonCheckedColor(true), 0xF0CAA6u);
    EXPECT_EQ(SpeedButtonDarkFace(true, true), 0x666666u);
    EXPECT_EQ(SpeedButtonDarkFace(false, true), 0x454545u);
    EXPECT_EQ(SpeedButtonDarkFace(false, false), 0x333333u);
}

TEST(ColorPanel, PaletteLookUp) {
    const auto& palette = ColorPalette();
    for (int i = 0; i < ColorPaletteSize; ++i)
        EXPECT_EQ(ColorPaletteIndex(palette[std::size_t(i)]), i) << i;
    EXPECT_EQ(palette[13], 0xFF0000u) << "the button's default colour is in the second row";
    EXPECT_EQ(ColorPaletteIndex(0x123456), -1);
    EXPECT_EQ(ColorPaletteIndex(clBtnFace), -1) << "a system colour is not resolved";
    EXPECT_EQ(ColorSwatchRect(60, 25, Same), (TRect{8, 6, 41, 19}));
}

TEST(ColorPanel, Placement) {
    const TSize button{60, 25}, panel{160, 125};
    struct Case {
        const char* what;
        TPoint anchor;
        TSize form;
        TPoint at;
    } cases[] = {
        {"room below", {20, 45}, {400, 300}, {20, 45}},
        {"near the bottom: above", {20, 245}, {400, 300}, {20, 245 - 25 - 125}},
        {"exactly fits below", {20, 175}, {400, 300}, {20, 175}},
        {"near the right: right-aligned", {300, 45}, {400, 300}, {300 + 60 - 160, 45}},
        {"near both", {300, 245}, {400, 300}, {200, 95}},
        {"a form too small", {10, 60}, {100, 100}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorPanelPlacement(c.anchor, button, panel, c.form), c.at) << c.what;
    EXPECT_EQ(ColorPanelSize(At144), (TSize{240, 187}));
}

TEST(ColorPanel, CellsAndHitTest) {
    // 160 by 125: cells of 18 by 18 from (8, 8).
    EXPECT_EQ(ColorPanelCell(0, 160, 125, Same), (TRect{8, 8, 26, 26}));
    EXPECT_EQ(ColorPanelCell(39, 160, 125, Same), (TRect{8 + 7 * 18, 8 + 4 * 18, 152, 98}));
    struct Case {
        TPoint p;
        int index;
    } cases[] = {
        {{8, 8}, 0},     {{25, 25}, 0}, {{26, 8}, 1},   {{26, 26}, 9},   {{151, 97}, 39},
        {{152, 97}, -1}, {{7, 20}, -1}, {{20, 98}, -1}, {{12, 110}, -1}, {{-1, -1}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorPanelHitTest(c.p, 160, 125, Same), c.index) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(ColorPanelLinkTop(125, 15, Same), 100);
    EXPECT_EQ(ColorPanelLinkTop(125, 30, Same), 95);
}
