/*
 * Checks the arithmetic that places a form on the screen, and the small choices of font, label
 * height and cursor. The screen is a plain TPlacementScreen value made by OneMonitor and adjusted
 * by a test, so no real monitor or window takes part. The placement functions change the bounds
 * passed to them, so a test sets up starting bounds, runs the call and compares what is left in
 * them. The margins below are for 96 PPI and grow in proportion to PixelsPerInch.
 */
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One monitor of 1280 x 1024 with a task bar of 40 pixels at the bottom.
TPlacementScreen OneMonitor(int ppi = 96) {
    TPlacementScreen s;
    s.MonitorCount = 1;
    s.Width = 1280;
    s.Height = 1024;
    // Rectangles hold left, top, right and bottom. Centring uses the work area, which ends at 984;
    // keeping a form on the desktop uses Desktop, which ends at 1024.
    s.WorkArea = {0, 0, 1280, 984};
    s.Desktop = {0, 0, 1280, 1024};
    s.CaptionHeight = 22;
    s.PixelsPerInch = ppi;
    return s;
}

std::string Show(const TFormBounds& b) {
    return std::to_string(b.Left) + "," + std::to_string(b.Top) + " " + std::to_string(b.Width) +
           "x" + std::to_string(b.Height);
}

} // namespace

TEST(FormPlacement, ShowStepOnOneMonitor) {
    struct TCase {
        const char* What;
        TFormBounds Before;
        TFormBounds After;
        int Ppi = 96;
        bool FrameUnknown = false;
    };
    // 10 + 1171 leaves 99 of 1280, one short of the 100 needed, so the form is centred at (1280 -
    // 1171) / 2 = 54, the half dropped. With an unknown frame the caption of 22 joins the height:
    // (984 - 322) / 2 = 331. A form too tall that way gets 984 - 80 - 22 = 882, so that form and
    // caption together fill the 904.
    const TCase cases[] = {
        {"Left 0 is centred", {0, 100, 400, 300}, {440, 342, 400, 300}},
        {"Top 0 is centred", {100, 0, 400, 300}, {440, 342, 400, 300}},
        {"10,10 with 100 to spare keeps its place", {10, 10, 400, 300}, {10, 10, 400, 300}},
        {"exactly 100 to spare right and below", {10, 10, 1170, 914}, {10, 10, 1170, 914}},
        {"99 to spare on the right is centred", {10, 10, 1171, 300}, {54, 342, 1171, 300}},
        {"99 to spare below is centred", {10, 10, 400, 915}, {440, 34, 400, 915}},
        // Wider than the work area less 20: 80 narrower than it, then centred.
        {"too wide", {10, 10, 1300, 300}, {40, 342, 1200, 300}},
        {"too tall", {10, 10, 400, 970}, {440, 40, 400, 904}},
        {"at 144 PPI the spare room is 150", {10, 10, 1121, 300}, {79, 342, 1121, 300}, 144},
        {"at 144 PPI too wide leaves 120", {10, 10, 1270, 300}, {60, 342, 1160, 300}, 144},
        // A form whose frame is not known yet: its caption counts with its height.
        {"caption added when the frame is unknown",
         {0, 0, 400, 300},
         {440, 331, 400, 300},
         96,
         true},
        {"too tall with the caption", {0, 0, 400, 950}, {440, 40, 400, 882}, 96, true},
    };
    for (const TCase& c : cases) {
        TFormBounds b = c.Before;
        PlaceBoundsForShow(b, c.FrameUnknown, OneMonitor(c.Ppi));
        EXPECT_EQ(b, c.After) << c.What << ": " << Show(b);
    }
}

TEST(FormPlacement, CentredOnAWorkAreaThatDoesNotBeginAtZero) {
    TPlacementScreen s = OneMonitor();
    s.WorkArea = {0, 40, 1280, 1024}; // task bar at the top
    TFormBounds b{0, 0, 400, 300};
    // The work area's own top is added: 40 + (984 - 300) / 2 = 382.
    CenterBounds(b, false, s);
    EXPECT_EQ(b, (TFormBounds{440, 382, 400, 300})) << Show(b);
}

TEST(FormPlacement, SeveralMonitorsOnlyKeepTheFormOnTheDesktop) {
    TPlacementScreen s = OneMonitor();
    s.MonitorCount = 2;
    s.Desktop = {0, 0, 2560, 1024};
    // On one monitor a left or top of 0 means centring; with two the same bounds must come back
    // unchanged.
    TFormBounds b{0, 0, 400, 300};
    PlaceBoundsForShow(b, false, s);
    EXPECT_EQ(b, (TFormBounds{0, 0, 400, 300})) << "not centred: " << Show(b);
    // 2500 lies beyond 2560 - 150 = 2410, so the left edge becomes 2560 - 150 - 400 = 2010.
    b = {2500, 10, 400, 300};
    PlaceBoundsForShow(b, false, s);
    EXPECT_EQ(b, (TFormBounds{2010, 10, 400, 300})) << Show(b);
}

TEST(FormPlacement, KeepOnDesktop) {
    struct TCase {
        const char* What;
        TRect Desktop;
        TFormBounds Before;
        TFormBounds After;
        int Ppi = 96;
    };
    // A left edge of 1280 - 150 = 1130 still stays; 1131 is pulled back to 1130 - 400 = 730. For a
    // width of 1500 that would be -370, so 10 is used instead. At 144 PPI the 150 becomes 225 and
    // the 10 becomes 15: 1920 - 225 - 400 = 1295. The 10 is an absolute coordinate, not counted
    // from the desktop's left edge, so a form left of -1920 lands on the primary monitor.
    const TCase cases[] = {
        {"inside stays", {0, 0, 1280, 1024}, {1130, 874, 400, 300}, {1130, 874, 400, 300}},
        {"past the right edge less 150",
         {0, 0, 1280, 1024},
         {1131, 10, 400, 300},
         {730, 10, 400, 300}},
        {"past the bottom edge less 150",
         {0, 0, 1280, 1024},
         {10, 875, 400, 300},
         {10, 574, 400, 300}},
        {"above the desktop", {0, 0, 1280, 1024}, {10, -5, 400, 300}, {10, 10, 400, 300}},
        {"left of the desktop", {0, 0, 1280, 1024}, {-5, 10, 400, 300}, {10, 10, 400, 300}},
        {"too wide to be pulled back stays at 10",
         {0, 0, 1280, 1024},
         {1200, 10, 1500, 300},
         {10, 10, 1500, 300}},
        {"scaled at 144 PPI", {0, 0, 1920, 1080}, {1800, -1, 400, 300}, {1295, 15, 400, 300}, 144},
        // A monitor left of the primary one: the desktop begins at -1920 and ends at 1280.
        {"left monitor: a form on it stays",
         {-1920, 0, 1280, 1024},
         {-1500, 10, 400, 300},
         {-1500, 10, 400, 300}},
        {"left monitor: a form past the right edge is pulled back",
         {-1920, 0, 1280, 1024},
         {2000, 10, 400, 300},
         {730, 10, 400, 300}},
        {"left monitor: a form left of it goes to 10",
         {-1920, 0, 1280, 1024},
         {-2500, 10, 400, 300},
         {10, 10, 400, 300}},
    };
    for (const TCase& c : cases) {
        TPlacementScreen s = OneMonitor(c.Ppi);
        s.Desktop = c.Desktop;
        TFormBounds b = c.Before;
        KeepBoundsOnDesktop(b, s);
        EXPECT_EQ(b, c.After) << c.What << ": " << Show(b);
    }
}

TEST(UiFont, NameAndSizeChoice) {
    struct TCase {
        bool Styles;
        std::set<std::string> Fonts;
        const char* Name;
    };
    // Segoe UI counts only with styles on and then wins over Tahoma; MS Sans Serif is the answer
    // when neither applies, even if it is not among the fonts.
    const TCase cases[] = {
        {false, {}, "MS Sans Serif"},
        {true, {}, "MS Sans Serif"},
        {false, {"Tahoma"}, "Tahoma"},
        {true, {"Tahoma"}, "Tahoma"},
        {false, {"Tahoma", "Segoe UI"}, "Tahoma"},
        {false, {"Segoe UI"}, "MS Sans Serif"},
        {true, {"Segoe UI"}, "Segoe UI"},
        {true, {"Tahoma", "Segoe UI"}, "Segoe UI"},
    };
    for (const TCase& c : cases) {
        const auto has = [&](const std::string& font) { return c.Fonts.count(font) > 0; };
        EXPECT_EQ(ChooseUiFontName(c.Styles, has), c.Name)
            << (c.Styles ? "styles, " : "no styles, ") << c.Fonts.size() << " fonts";
    }
    EXPECT_EQ(ChooseUiFontSize(true), 9);
    EXPECT_EQ(ChooseUiFontSize(false), 8);
    // 13 is a floor: smaller heights are raised to it, larger ones pass unchanged.
    EXPECT_EQ(MinLabelHeightFor(9), 13);
    EXPECT_EQ(MinLabelHeightFor(13), 13);
    EXPECT_EQ(MinLabelHeightFor(16), 16);
}

TEST(AppCursor, Kinds) {
    // Kinds other than 1 and 2, negative ones included, fall back to cursor 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, -11}, {2, -19}, {3, 0}, {-1, 0}, {99, 0}};
    for (const auto& [kind, cursor] : cases)
        EXPECT_EQ(AppCursorOfKind(kind), cursor) << kind;
}
