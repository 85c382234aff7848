// The tool button's colours: the theme table with its close-button and dark rows, the caption
// colours, the blend with halves to even, and the gradient face's rows.
#include "controls/VzToolButton.h"

#include <gtest/gtest.h>

TEST(ToolButton, ThemeTable) {
    using T = TVzToolButtonTheme;
    const TVzToolButtonColors toolbar = ToolButtonColors(T::tbtToolbar, false, false);
    EXPECT_EQ(toolbar.H1, 0xF7E3CB);
    EXPECT_EQ(toolbar.H3, 0xD77800);
    EXPECT_EQ(toolbar.P1, 0xFFEED0) << "a press shows $FFEED0";
    // The close-button row, whatever the theme, when myCloseButton is on.
    EXPECT_EQ(ToolButtonColors(T::tbtBlue, true, false).N1, clBtnFace);
    EXPECT_EQ(ToolButtonColors(T::tbtCloseButton, false, false).N3, clBtnShadow);
    EXPECT_EQ(ToolButtonColors(T::tbtToolbar, false, true).H1, 0x454545);
    EXPECT_EQ(ToolButtonColors(T::tbtSilver, false, true).P3, 0x888888);
    EXPECT_EQ(ToolButtonColors(T::tbtSilver, false, false).H1, 0x25A5F1);
    EXPECT_EQ(ToolButtonColors(T::tbtTaskDialog, false, false).H2, 0xFFFCFA);
    EXPECT_EQ(ToolButtonColors(T::tbtBlue, false, false).P3, 0x9D6140);
    EXPECT_EQ(ToolButtonFontColor(T::tbtTaskDialog, true, false), 0xAA3300);
    EXPECT_EQ(ToolButtonFontColor(T::tbtTaskDialog, true, true), 0xF0CAA6);
    EXPECT_EQ(ToolButtonFontColor(T::tbtSilver, false, false), 0x808080);
    EXPECT_EQ(ToolButtonFontColor(T::tbtSilver, true, false), clWindowText);
}

TEST(ToolButton, BlendAndGradient) {
    EXPECT_EQ(BlendColor(0x000000, 0x0000FF, 0.5), 0x000080) << "127.5 rounds to 128";
    EXPECT_EQ(BlendColor(0x000000, 0x000005, 0.5), 0x000002) << "2.5 rounds to 2";
    EXPECT_EQ(BlendColor(0x102030, 0x102030, 0.3), 0x102030);
    const std::vector<TColor> rows = ToolButtonGradientRows(0xF0E0DA, 0xFFFFFF, 1, 24, false);
    ASSERT_EQ(rows.size(), 23u);
    // The lower half runs towards blend(a, b, 0.4); the upper half is lightened towards white.
    EXPECT_EQ(rows.back(), BlendColor(BlendColor(0xF0E0DA, 0xFFFFFF, 0.8),
                                      BlendColor(0xF0E0DA, 0xFFFFFF, 0.4), 23.0 / 22.0));
    EXPECT_TRUE(ToolButtonGradientRows(1, 2, 5, 5, false).empty());
    EXPECT_EQ(ToolButtonGradientRows(1, 2, 5, 6, false).size(), 1u);
}
