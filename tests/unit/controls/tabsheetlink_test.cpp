// The tab-sheet link's portable rules: the height rule, where the caption starts and how wide it
// needs to be, the colours, and the selection face (the tool button's gradient in other colours).
#include "controls/VzTabsheetLink.h"
#include "controls/VzToolButton.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}
int Unscale144(int n) {
    return UnscaleDpiAt(n, 144);
}

} // namespace

TEST(TabsheetLink, HeightRule) {
    struct Case {
        int height;
        bool list;
        int imageHeight;
        int (*unscale)(int);
        int result;
    } cases[] = {
        {18, false, 0, Same, 18},
        {10, false, 0, Same, 18},
        {30, false, 0, Same, 30},
        {18, true, 16, Same, 18},
        {18, true, 24, Same, 26},
        {40, true, 24, Same, 40},
        // The rule compares with the unscaled image height: 36 pixels at 144 are 24.
        {18, true, 36, Unscale144, 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabsheetLinkHeight(c.height, c.list, c.imageHeight, c.unscale), c.result)
            << c.height << " " << c.imageHeight;
}

TEST(TabsheetLink, NeededWidthAndColours) {
    EXPECT_EQ(TabsheetLinkNeededWidth(50, false, false, 0, Same), 56);
    EXPECT_EQ(TabsheetLinkNeededWidth(50, true, false, 16, Same), 51) << "a list without image";
    EXPECT_EQ(TabsheetLinkNeededWidth(50, true, true, 16, Same), 50 + 1 + 4 + 16);
    EXPECT_EQ(TabsheetLinkFontColor(false, false, true), 0x440000u);
    EXPECT_EQ(TabsheetLinkFontColor(false, true, false), 0x808080u);
    EXPECT_EQ(TabsheetLinkFontColor(true, true, true), clBlack);
    EXPECT_EQ(TabsheetLinkFontColor(true, false, true), 0xDDDDDDu);
    EXPECT_EQ(TabsheetLinkFontColor(true, true, false), 0x666666u);
    EXPECT_EQ(TabsheetLinkDarkColor(true), 0x1C1C1Cu);
    EXPECT_EQ(TabsheetLinkDarkColor(false), 0x222222u);
}

TEST(TabsheetLink, SelectionRows) {
    // Inside the frame of an 18-pixel link: rows 1 to 16, h = 8.
    const std::vector<TColor> rows = TabsheetLinkSelectionRows(1, 17);
    ASSERT_EQ(rows.size(), 16u);
    const TColor c1 = BlendColor(0x7DE2FF, 0xFFFFFF, 0.8), c2 = BlendColor(0x7DE2FF, 0xFFFFFF, 0.4);
    EXPECT_EQ(rows[0], BlendColor(BlendColor(c1, c2, 1 / 16.0), 0xFFFFFF, 1 / 16.0));
    // The rows count from the link's top: y = 7 is the last of the upper half (y < h).
    EXPECT_EQ(rows[6], BlendColor(BlendColor(c1, c2, 7 / 16.0), 0xFFFFFF, 7 / 16.0));
    EXPECT_EQ(rows[7], BlendColor(c1, c2, 8 / 16.0)) << "the lower half is not lightened";
    EXPECT_EQ(rows, ToolButtonGradientRows(0x7DE2FF, 0xFFFFFF, 1, 17, false));
}
