// The tab row's geometry: heights and offsets, tab rectangles, the buttons, fitting the widths,
// the hit test with its overlap rule, and one tab's repaint.
#include "controls/VzPageGeometry.h"

#include <gtest/gtest.h>

namespace {

// A row at 96 pixels per inch whose captions are 7 pixels a character.
TVzTabRow Row(int width = 400) {
    TVzTabRow row;
    row.ClientWidth = width;
    row.ClientHeight = 150;
    row.ThemeUser = false;
    row.BoldCaptionWidth = [](const std::string& text) { return int(text.size()) * 7; };
    return row;
}

std::vector<TVzTab> Tabs(std::initializer_list<const char*> captions) {
    std::vector<TVzTab> tabs;
    for (const char* c : captions)
        tabs.push_back({true, true, 0, c, -1});
    return tabs;
}

TEST(TabRow, HeightsAndOffsets) {
    TVzTabRow row = Row();
    row.TabHeight = 25;
    row.Slant = TTabSlant::slRight;
    EXPECT_EQ(AdjustTabHeight(row), 26);
    EXPECT_EQ(SlantOffset(row), 0) << "only slLeft offsets top tabs";
    row.Slant = TTabSlant::slLeft;
    EXPECT_EQ(SlantOffset(row), 13);
    row.Slant = TTabSlant::slNone;
    EXPECT_EQ(AdjustTabHeight(row), 25) << "top tabs without slant keep an odd height";
    row.Position = TTabPosition::tpBottom;
    EXPECT_EQ(AdjustTabHeight(row), 26) << "bottom tabs always get an even height";
    EXPECT_EQ(SlantOffset(row), 0);
    row.ThemeXP = true;
    EXPECT_EQ(SlantOffset(row), 13);
    EXPECT_EQ(TabOverlap(row), 0);
    row = Row();
    EXPECT_EQ(TabOverlap(row), 2);
    row.Indent = 5;
    EXPECT_EQ(FirstTabLeft(row), 5);
    EXPECT_EQ(TabAreaRight(row), 384);
    row.TabsPopup = true;
    EXPECT_EQ(TabAreaRight(row), 368);
}

TEST(TabRow, TabRectanglesOverlapAndSkipHiddenTabs) {
    TVzTabRow row = Row();
    std::vector<TVzTab> tabs = Tabs({"Apps", "Options", "About"});
    tabs[1].PageVisible = false;
    tabs[2].TabWidth = 50;
    const std::vector<TRect> r = TabRects(row, tabs);
    EXPECT_EQ(r[0], (TRect{0, 0, 40, 25})); // 4 * 7 + 12
    EXPECT_EQ(r[1], TRect{});
    EXPECT_EQ(r[2], (TRect{38, 0, 88, 25}));
    row.Position = TTabPosition::tpBottom;
    row.TabHeight = 24;
    EXPECT_EQ(TabRects(row, tabs)[0], (TRect{0, 124, 40, 148}));
    // An image widens the tab by 8 and the image's width.
    row = Row();
    row.ImageWidth = 16;
    row.ImageCount = 2;
    tabs[0].ImageIndex = 1;
    EXPECT_EQ(NaturalTabWidth(row, tabs[0]), 40 + 8 + 16);
    tabs[0].ImageIndex = 2;
    EXPECT_EQ(NaturalTabWidth(row, tabs[0]), 40);
    EXPECT_EQ(NaturalTabWidth(row, TVzTab{}), 8 + 12) << "an empty caption counts 8";
}

TEST(TabRow, ButtonsAndRepaint) {
    TVzTabRow row = Row();
    row.TabHeight = 28;
    EXPECT_EQ(TabListButtonRect(row), (TRect{380, 6, 396, 22}));
    EXPECT_EQ(CloseButtonRect(row, {-1, -1, -1, -1}), (TRect{-1, -1, -1, -1}));
    // (29 - 16) / 2 = 6.5 rounds to 6, (31 - 16) / 2 = 7.5 to 8.
    EXPECT_EQ(CloseButtonRect(row, {10, 0, 110, 29}), (TRect{90, 6, 106, 22}));
    EXPECT_EQ(CloseButtonRect(row, {10, 0, 110, 31}), (TRect{90, 8, 106, 24}));
    const std::vector<TVzTab> tabs = Tabs({"Apps", "Options"});
    EXPECT_EQ(TabInvalidateRect(row, tabs, 1), (TRect{38, 0, 38 + 61, 29}));
    row.Slant = TTabSlant::slRight;
    const TRect slanted = TabInvalidateRect(row, tabs, 0);
    EXPECT_EQ(slanted.Right - slanted.Left, NaturalTabWidth(row, tabs[0]) + 14);
}

TEST(TabRow, TheHitTestFollowsThePaintedTabs) {
    TVzTabRow row = Row();
    const std::vector<TVzTab> tabs = Tabs({"Apps", "Options", "About"});
    // Tabs at 0..40, 38..99 and 97..150; the overlap of 2 belongs to the earlier tab unless the
    // later one is the active page.
    EXPECT_EQ(TabAtPoint(row, tabs, 0, {10, 10}), 0);
    EXPECT_EQ(TabAtPoint(row, tabs, 0, {39, 10}), 0);
    EXPECT_EQ(TabAtPoint(row, tabs, 1, {39, 24}), 1) << "the active neighbour takes the corner";
    EXPECT_EQ(TabAtPoint(row, tabs, 1, {39, 5}), 0);
    EXPECT_EQ(TabAtPoint(row, tabs, 0, {120, 10}), 2);
    EXPECT_EQ(TabAtPoint(row, tabs, 0, {200, 10}), -1);
    EXPECT_EQ(TabAtPoint(row, tabs, 0, {10, 40}), -1) << "below the row";
    // A tab that begins before the area's right edge is shown and hit up to that edge.
    TVzTabRow narrow = Row(130);
    EXPECT_EQ(TabAtPoint(narrow, tabs, 0, {110, 10}), 2);
    EXPECT_EQ(TabAtPoint(narrow, tabs, 0, {115, 10}), -1) << "right of the tab area";
}

TEST(TabRow, FittingCutsToTheShareThenRaisesToForty) {
    TVzTabRow row = Row(200);
    std::vector<TVzTab> tabs = Tabs({"A very long caption", "Short", "Another long one", "X"});
    tabs[3].TabWidth = 500; // fitting overwrites given widths
    FitTabWidths(row, tabs);
    // Area 184, share 46: every tab wider than 45 is cut to 45.
    int total = 0;
    for (const TVzTab& t : tabs) {
        EXPECT_LE(t.TabWidth, 45);
        total += t.TabWidth;
    }
    EXPECT_LE(total, 184);
    // A narrow row: the cut gives the share less one (14 - 1), which fits; no later round runs.
    TVzTabRow small = Row(100);
    std::vector<TVzTab> many = Tabs({"one", "two", "three", "four", "five", "six"});
    FitTabWidths(small, many);
    for (const TVzTab& t : many)
        EXPECT_EQ(t.TabWidth, 13);
    // A control narrower than its margins (a tab area of -6): the cut stops at 1 pixel, and the
    // later rounds raise every tab to 40 and end after 100 rounds.
    TVzTabRow tiny = Row(10);
    std::vector<TVzTab> two = Tabs({"a", "b"});
    FitTabWidths(tiny, two);
    for (const TVzTab& t : two)
        EXPECT_EQ(t.TabWidth, 40);
    // Tabs that fit keep their natural widths; hidden tabs keep theirs.
    TVzTabRow wide = Row(800);
    std::vector<TVzTab> fits = Tabs({"Apps", "Options"});
    fits[1].TabVisible = false;
    fits[1].TabWidth = 77;
    FitTabWidths(wide, fits);
    EXPECT_EQ(fits[0].TabWidth, 40);
    EXPECT_EQ(fits[1].TabWidth, 77);
}

} // namespace

TEST(TabRow, ShapesFollowTheirRectangles) {
    TVzTabRow row = Row();
    row.TabHeight = 28;
    row.Slant = TTabSlant::slRight;
    const TRect tab{10, 0, 110, 28}; // H = 28, h = 14
    // The settings dialog's tabs: a vertical left side with a cut corner, the right side
    // slanting out by half the height.
    EXPECT_EQ(SlantedTabOutline(row, tab),
              (std::vector<TPoint>{{10, 28}, {10, 2}, {12, 0}, {96, 0}, {124, 28}}));
    EXPECT_EQ(SlantedTabAccent(row, tab),
              (std::vector<TPoint>{{10, 3}, {12, 1}, {96, 1}, {98, 3}}));
    row.Slant = TTabSlant::slLeft;
    EXPECT_EQ(SlantedTabOutline(row, tab),
              (std::vector<TPoint>{{-4, 28}, {24, 0}, {108, 0}, {110, 2}, {110, 28}}));
    const TRect bottom{10, 72, 110, 100};
    EXPECT_EQ(BottomTabTrapezoid(row, bottom),
              (std::vector<TPoint>{{-4, 72}, {24, 100}, {96, 100}, {124, 72}}));
    EXPECT_EQ(StraightBottomTab(row, bottom, false),
              (std::vector<TPoint>{{10, 72}, {10, 97}, {12, 99}, {106, 99}, {108, 97}, {108, 72}}));
    EXPECT_EQ(StraightBottomTab(row, bottom, true).back(), (TPoint{108, 72}));
    EXPECT_EQ(CloseCrossStroke(row, 3, 4, false)[1], (TPoint{11, 12}));
    EXPECT_EQ(CloseCrossStroke(row, 3, 4, true)[0], (TPoint{3, 12}));
    EXPECT_EQ(TabListArrow(row, 100, 0)[2], (TPoint{108, 10}));
}
