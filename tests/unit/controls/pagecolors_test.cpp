// The page control's colours: the Part's default settings, no visual themes, the dark
// variant, the accents, and the two helpers.
#include "controls/VzPageColors.h"
#include "controls/mycolors.h"

#include <gtest/gtest.h>

// Pins the colours of an untouched look, so a changed default in TVzPageLook shows up here as well
// as a changed rule. B is computed with DarkenColor because clBtnFace is a system colour without a
// fixed value.
TEST(PageColors, DefaultSettings) {
    const TVzPageLook look; // themed, the user theme, tsSystem, top tabs
    const TVzTabColors c = TabColors(look);
    EXPECT_EQ(c.A, 0xF8F8F8);
    EXPECT_EQ(c.B, DarkenColor(clBtnFace, 5));
    EXPECT_EQ(c.C, clBtnShadow);
    EXPECT_EQ(c.D, clBtnShadow);
    EXPECT_EQ(AccentColor(look), 0xD77800);
    EXPECT_EQ(HotTabColor(look, TVzTabKind::TopTab), 0xF9EAD8);
    EXPECT_EQ(SheetBackgroundColor(look, false, clBtnFace), 0xF8F8F8);
    EXPECT_EQ(BaselineColors(look).Under, 0xF8F8F8);
}

TEST(PageColors, WithoutVisualThemesEveryStyleLooksClassic) {
    // The loop runs over the numeric values up to tsSystem; a style added after it would not be
    // covered.
    for (int s = 0; s <= int(TTabStyle::tsSystem); ++s) {
        TVzPageLook look;
        look.Themed = false;
        look.ThemeUser = false; // the setters clear the themes without visual styles
        look.Style = TTabStyle(s);
        const TVzTabColors c = TabColors(look);
        EXPECT_EQ(c.A, clBtnFace) << s;
        EXPECT_EQ(c.B, clBtnFace) << s;
        EXPECT_EQ(c.C, clBtnShadow) << s;
        EXPECT_EQ(HotTabColor(look, TVzTabKind::TopTab), clBtnFace) << "no hot colour " << s;
        EXPECT_EQ(BaselineColorWithoutActiveTab(look), clBtnShadow) << s;
    }
    // The accent still follows the blue and orange styles.
    TVzPageLook blue;
    blue.Themed = false;
    blue.ThemeUser = false;
    blue.Style = TTabStyle::tsWinBlue;
    EXPECT_EQ(AccentColor(blue), 0xD77800);
    blue.Style = TTabStyle::tsWinXP;
    EXPECT_EQ(AccentColor(blue), 0x149BF0);
    blue.Style = TTabStyle::tsSystem;
    // The same style has the accent 0xD77800 in the default look, so there the accent comes from
    // the theme switches and not from the style.
    EXPECT_EQ(AccentColor(blue), clNone);
}

// One look is changed step by step and each switch stays set for the checks after it, so the order
// of the lines matters: the XP theme is still on when Dark replaces its accent 0x149BF0 by
// 0x888888.
TEST(PageColors, StylesDarkAndBottomTabs) {
    TVzPageLook look;
    look.ThemeUser = false;
    look.Style = TTabStyle::tsSkinSilver;
    EXPECT_EQ(TabColors(look).A, 0xDDD4D0);
    EXPECT_EQ(TabColors(look).B, MixColor(0xFFFFFF, clBtnFace, 55));
    look.Style = TTabStyle::tsContrast;
    EXPECT_EQ(HotTabColor(look, TVzTabKind::TopTab), MixColor(0xDDD4D0, 0xF8F8F8, 65));
    look.ThemeXP = true;
    look.Position = TTabPosition::tpBottom;
    EXPECT_EQ(TabColors(look).B, 0xDDD4D0);
    EXPECT_EQ(TabColors(look).C, MixColor(clBtnFace, clBtnShadow, 30));
    EXPECT_EQ(AccentColor(look), 0x149BF0);
    look.Dark = true;
    EXPECT_EQ(TabColors(look).F, 0x333333);
    EXPECT_EQ(AccentColor(look), 0x888888);
    EXPECT_EQ(HotTabColor(look, TVzTabKind::BottomTrapezoid), DarkenColor(0x333333, 25));
    EXPECT_EQ(SheetBackgroundColor(look, false, clRed), 0x222222);
    // A fresh look, since the one above is dark by now and would give 0x222222 whatever colour is
    // passed.
    TVzPageLook plain;
    plain.ThemeUser = false;
    EXPECT_EQ(SheetBackgroundColor(plain, false, clDefault), clBtnFace);
    EXPECT_EQ(SheetBackgroundColor(plain, true, clRed), 0xF8F8F8);
    EXPECT_EQ(TabRowBackgroundColor(false, false, clFuchsia), clFuchsia);
    EXPECT_EQ(TabRowBackgroundColor(false, true, clFuchsia), 0xF8F8F8);
}

TEST(PageColors, MixAndCentre) {
    // The percentage is the share of the first colour: 25 percent of 0xC8 (200) is 50, or 0x32.
    // Shares near the ends snap to one colour: 2 percent of 255 would be about 5 but gives 0, and
    // 99 percent gives the full 255.
    EXPECT_EQ(MixColor(0x000000, 0xFFFFFF, 50), 0x808080); // 127.5 to even: 128
    EXPECT_EQ(MixColor(0x0000FF, 0x000000, 2), 0x000000);
    EXPECT_EQ(MixColor(0x0000FF, 0x000000, 99), 0x0000FF);
    EXPECT_EQ(MixColor(0x0000C8, 0x000000, 25), 0x000032);
    EXPECT_EQ(CenterRectInRect({0, 0, 16, 16}, {0, 0, 10, 10}), (TRect{3, 3, 13, 13}));
    // An odd gap leaves the spare pixel at the right and bottom: 11 - 10 = 1, and its half counts
    // as 0.
    EXPECT_EQ(CenterRectInRect({10, 10, 21, 21}, {0, 0, 10, 10}), (TRect{10, 10, 20, 20}));
}
