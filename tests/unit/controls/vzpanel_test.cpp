/*
 * Checks the panel's colour tables and its painting without a window. VzPanelPaint takes a
 * TVzPanelPaintState and a set of measuring functions and returns a list of drawing operations,
 * which the tests compare by kind, rectangle, points and colour. The state goes in by reference
 * and is also a result: the tests read the resolved Color, HeaderHeight and HeaderCaptionLeft back
 * from it after the call. Fixed text sizes from FakeMeasure stand in for real fonts, so the
 * expected coordinates can be worked out by hand.
 */
#include "controls/VzPanel.h"

#include "controls/VzToolBar.h"
#include "controls/mycolors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum TVzPanelTheme;
using TKind = TVzPanelOp::TKind;

// EveryThemePaintsInOrder walks this list. Nothing compares it with the enum, so a new theme has
// to be added here by hand to be covered.
constexpr TVzPanelTheme AllThemes[] = {
    ptNone,     ptWizard, ptWizard2, ptWizardHeader, ptWizardHeader2, ptHeader, ptGroupBox, ptBlue,
    ptBlue2010, ptSilver, ptWindows, ptWhite,        ptXPTabsheet,    ptInfo,   ptStatusbar};

// Text 10 pixels high and 6 per character in the panel font, 12 high in the caption font.
TVzPanelMeasure FakeMeasure() {
    // The two heights differ on purpose: 10 shows up where the header height is computed (10 + 2 =
    // 12 for ptHeader), 12 where the caption is centred in its band ((28 - 12) / 2 = 8).
    TVzPanelMeasure m;
    m.PanelTextHeight = [](std::string_view) { return 10; };
    // The width is taken after CaptionWidthText, so an ampersand that marks a shortcut key adds no
    // pixels.
    m.PanelCaptionWidth = [](std::string_view caption) {
        return static_cast<int>(CaptionWidthText(caption).size()) * 6;
    };
    m.CaptionTextHeight = [](const TVzPanelCaptionFont&, std::string_view) { return 12; };
    return m;
}

// Color is left at its default, clDefault, which the painter replaces; a test that needs an
// explicit colour sets it afterwards.
TVzPanelPaintState Panel(TVzPanelTheme theme, int width = 200, int height = 100) {
    TVzPanelPaintState s;
    s.Theme = theme;
    s.Width = width;
    s.Height = height;
    return s;
}

// Keeps the painting order, so an index into the result still tells which operation of that kind
// came first.
std::vector<TVzPanelOp> OfKind(const std::vector<TVzPanelOp>& ops, TKind kind) {
    std::vector<TVzPanelOp> out;
    for (const TVzPanelOp& op : ops)
        if (op.Kind == kind)
            out.push_back(op);
    return out;
}

} // namespace

// Heights from 16 to 200 are kept and those outside fall back to 28 instead of being clamped to
// the nearer limit. The pairs 15/16 and 200/201 pin both ends of the range.
TEST(VzPanel, HeaderHeightSetterRule) {
    EXPECT_EQ(VzPanelHeaderHeightFor(10), 28);
    EXPECT_EQ(VzPanelHeaderHeightFor(300), 28);
    EXPECT_EQ(VzPanelHeaderHeightFor(15), 28);
    EXPECT_EQ(VzPanelHeaderHeightFor(16), 16);
    EXPECT_EQ(VzPanelHeaderHeightFor(200), 200);
    EXPECT_EQ(VzPanelHeaderHeightFor(201), 28);
}

// One row per theme holds the light and dark answers of the table functions. ptWizardHeader2 is
// checked further down instead, through the parent rule and the header line kind.
TEST(VzPanel, ThemeTables) {
    const TColor pb = 0xF8F8F8; // PanelBackgroundColor with visual styles
    struct Row {
        TVzPanelTheme Theme;
        TColor Light, Dark;                   // background (parent: none)
        TVzPanelGradient HeadLight, HeadDark; // header with panel colour $123456
        TColor EdgeLight, EdgeDark;
        TVzPanelCaptionStyle CaptionLight;
    };
    // Shared by the rows whose edge line is the button face darkened by 50. Some of them keep it
    // in dark mode too, while others, such as ptGroupBox, change to 0x666666.
    const TColor face50 = DarkenColor(clBtnFace, 50);
    const TColor p = 0x123456;
    const Row rows[] = {
        {ptWizard,
         clBtnFace,
         0x222222,
         {0xFDF8F1, 0xE9D0B9},
         {0x666666, 0x333333},
         face50,
         face50,
         {0xB35F2B, true}},
        {ptWizard2,
         clWhite,
         0x222222,
         {0xFDF8F1, 0xE9D0B9},
         {0x666666, 0x333333},
         face50,
         face50,
         {0xB35F2B, true}},
        {ptWizardHeader,
         clBtnFace,
         0x222222,
         {0xFDF8F1, 0xE9D0B9},
         {0x666666, 0x333333},
         face50,
         face50,
         {0x75452F, true}},
        {ptHeader, clBtnFace, 0x222222, {p, p}, {p, p}, face50, face50, {0x9B5C3E, true}},
        {ptGroupBox, clBtnFace, 0x222222, {p, p}, {p, p}, face50, 0x666666, {0x9B5C3E, false}},
        {ptBlue,
         0xEDE4DE,
         0xEDE4DE,
         {0xFDF4EE, 0xE9CFB8},
         {0xFDF4EE, 0xE9CFB8},
         0xFACBB7,
         0xFACBB7,
         {0x75452F, true}},
        {ptBlue2010,
         0xFDF4EE,
         0xFDF4EE,
         {0xFDF4EE, 0xE9CFB8},
         {0xFDF4EE, 0xE9CFB8},
         0xFADBC7,
         0xFADBC7,
         {0x75452F, true}},
        {ptSilver,
         0xF1EDEB,
         0x222222,
         {0xFAF8F5, 0xD3C5BC},
         {0x222222, 0x7E7E7E},
         0xD3C5BC,
         0x666666,
         {0x75452F, true}},
        {ptWindows,
         clBtnFace,
         0x222222,
         {clWhite, DarkenColor(clBtnFace, 10)},
         {clWhite, DarkenColor(clBtnFace, 10)},
         face50,
         0x666666,
         {0x75452F, true}},
        {ptWhite,
         clWhite,
         0x1C1C1C,
         {clWhite, LightenColor(clBtnFace, 30)},
         {clWhite, LightenColor(clBtnFace, 30)},
         face50,
         face50,
         {0x75452F, true}},
        {ptXPTabsheet,
         pb,
         0x222222,
         {pb, clBtnShadow},
         {pb, clBtnShadow},
         clBtnShadow,
         0x666666,
         {0x75452F, true}},
        {ptInfo,
         0xE8FFFF,
         0xE8FFFF,
         {0xE8FFFF, 0xE8FFFF},
         {0xE8FFFF, 0xE8FFFF},
         clBtnShadow,
         0x666666,
         {0x75452F, true}},
        {ptStatusbar,
         clBtnFace,
         0x222222,
         {clBtnFace, clBtnFace},
         {0x222222, 0x222222},
         DarkenColor(clBtnFace, 25),
         0x444444,
         {clWindowText, false}},
        {ptNone,
         clBtnFace,
         0x222222,
         {clWhite, clBtnShadow},
         {clWhite, clBtnShadow},
         face50,
         face50,
         {0x75452F, true}},
    };
    for (const Row& r : rows) {
        // A scoped enum has no stream output, so the failure message shows the theme's number.
        const int t = static_cast<int>(r.Theme);
        // ptNone has no background of its own: the panel keeps its own colour, as the next test
        // shows. The two background values in its row are therefore not compared.
        if (r.Theme != ptNone) {
            // With a parent of kind Other and parent colour 0, the answer has to come from the
            // theme itself. The rules that follow the parent are tested after the loop.
            EXPECT_EQ(VzPanelBackground(r.Theme, false, TVzPanelParentKind::Other, 0, pb), r.Light)
                << t;
            EXPECT_EQ(VzPanelBackground(r.Theme, true, TVzPanelParentKind::Other, 0, pb), r.Dark)
                << t;
        }
        // The panel colour p comes back just for ptHeader and ptGroupBox, as a band of one colour.
        // The other rows would fail if p leaked into their gradients.
        EXPECT_EQ(VzPanelHeaderGradient(r.Theme, false, p, pb), r.HeadLight) << t;
        EXPECT_EQ(VzPanelHeaderGradient(r.Theme, true, p, pb), r.HeadDark) << t;
        EXPECT_EQ(VzPanelEdgeLineColor(r.Theme, false), r.EdgeLight) << t;
        EXPECT_EQ(VzPanelEdgeLineColor(r.Theme, true), r.EdgeDark) << t;
        // The last argument is the enabled state. Its false case is checked below for the group
        // box.
        EXPECT_EQ(VzPanelCaptionStyle(r.Theme, false, true), r.CaptionLight) << t;
    }
    // Dark captions, and the group box when disabled.
    EXPECT_EQ(VzPanelCaptionStyle(ptWizard, true, true), (TVzPanelCaptionStyle{0xDDDDDD, true}));
    // Dark mode changes the colour but not the weight: the status bar caption stays non-bold.
    EXPECT_EQ(VzPanelCaptionStyle(ptStatusbar, true, true),
              (TVzPanelCaptionStyle{0xDDDDDD, false}));
    EXPECT_EQ(VzPanelCaptionStyle(ptGroupBox, true, true), (TVzPanelCaptionStyle{0x909090, false}));
    EXPECT_EQ(VzPanelCaptionStyle(ptGroupBox, false, false),
              (TVzPanelCaptionStyle{clGrayText, false}));
    // Disabled and dark combine to a third grey, different from both clGrayText and the enabled
    // dark 0x909090.
    EXPECT_EQ(VzPanelCaptionStyle(ptGroupBox, true, false),
              (TVzPanelCaptionStyle{0x666666, false}));

    // The themes that leave the background to the parent.
    for (TVzPanelTheme t :
         {ptWizardHeader, ptWizardHeader2, ptHeader, ptGroupBox, ptWindows, ptStatusbar}) {
        // In light mode these themes take a panel parent's colour (0x445566), or the pb argument
        // on a themed tab sheet. Dark mode overrides the parent and gives 0x222222.
        EXPECT_EQ(VzPanelBackground(t, false, TVzPanelParentKind::VzPanel, 0x445566, pb), 0x445566);
        EXPECT_EQ(VzPanelBackground(t, false, TVzPanelParentKind::ThemedTabSheet, 0, pb), pb);
        EXPECT_EQ(VzPanelBackground(t, true, TVzPanelParentKind::VzPanel, 0x445566, pb), 0x222222);
    }
    // The same parent colour has no effect on a theme outside that group.
    EXPECT_EQ(VzPanelBackground(ptWizard, false, TVzPanelParentKind::VzPanel, 0x445566, pb),
              clBtnFace);

    // The line under the header and its pen.
    EXPECT_EQ(VzPanelHeaderLineKind(ptWindows), TVzPanelHeaderLine::Line);
    EXPECT_EQ(VzPanelHeaderLineKind(ptWizardHeader2), TVzPanelHeaderLine::Line);
    EXPECT_EQ(VzPanelHeaderLineKind(ptHeader), TVzPanelHeaderLine::Line);
    EXPECT_EQ(VzPanelHeaderLineKind(ptGroupBox), TVzPanelHeaderLine::GroupFrame);
    for (TVzPanelTheme t :
         {ptNone, ptBlue, ptBlue2010, ptSilver, ptWhite, ptXPTabsheet, ptInfo, ptStatusbar})
        EXPECT_EQ(VzPanelHeaderLineKind(t), TVzPanelHeaderLine::None) << static_cast<int>(t);
    // Dark mode alone does not give a fixed pen: ptWizard still darkens the panel colour, by 50,
    // while ptHeader darkens it by 30. The dark group box ignores the panel colour.
    EXPECT_EQ(VzPanelHeaderLineColor(ptWizard, true, p), DarkenColor(p, 50));
    EXPECT_EQ(VzPanelHeaderLineColor(ptHeader, false, p), DarkenColor(p, 30));
    EXPECT_EQ(VzPanelHeaderLineColor(ptGroupBox, true, p), 0x666666);

    EXPECT_EQ(PanelBackgroundColorFor(true), 0xF8F8F8);
    // The literal is too large for a 32-bit int and so has an unsigned type; the cast compares it
    // as a TColor.
    EXPECT_EQ(PanelBackgroundColorFor(false), static_cast<TColor>(0x8000000F));
}

TEST(VzPanel, PlainPanelWithHeaderStillDrawsBandAndCaption) {
    TVzPanelPaintState s = Panel(ptNone);
    s.HeaderCaption = "Options";
    // Both edge flags are on so that the operation count below shows that ptNone ignores them.
    s.ThemeLineLeft = s.ThemeLineBottom = true;
    const auto ops = VzPanelPaint(s, FakeMeasure());
    EXPECT_EQ(s.Color, clBtnFace); // clDefault resolved, no theme background
    ASSERT_EQ(ops.size(), 2u);     // band and caption, no edge lines
    EXPECT_EQ(ops[0].Kind, TKind::VerticalGradient);
    // No header height was set, so the band has the default 28 rows over the full panel width.
    EXPECT_EQ(ops[0].Rect, (TRect{0, 0, 200, 28}));
    EXPECT_EQ(ops[0].Color, clWhite);
    EXPECT_EQ(ops[0].Color2, clBtnShadow);
    EXPECT_EQ(ops[1].Kind, TKind::Text);
    EXPECT_EQ(ops[1].Text, "Options");
    EXPECT_EQ(ops[1].Font, (TVzPanelCaptionFont{"Tahoma", 8, true, 0x75452F}));
    EXPECT_EQ(ops[1].Rect, (TRect{8, 8, 200, 28})); // (28 - 12) / 2
    EXPECT_EQ(ops[1].Format, 0x40020u);

    // "-" keeps the band without text; an explicit colour stays when there is no theme.
    s = Panel(ptNone);
    s.HeaderCaption = "-";
    s.Color = 0x010203;
    const auto dash = VzPanelPaint(s, FakeMeasure());
    ASSERT_EQ(dash.size(), 1u);
    EXPECT_EQ(dash[0].Kind, TKind::VerticalGradient);
    EXPECT_EQ(s.Color, 0x010203);
    // No header caption: no band.
    s = Panel(ptWindows);
    // Even with nothing to draw the call has an effect: it resolves the panel colour, which the
    // next line reads.
    EXPECT_TRUE(VzPanelPaint(s, FakeMeasure()).empty());
    EXPECT_EQ(s.Color, clBtnFace);
}

// The header height is settled during painting, from the theme, the panel height and the measured
// text, and written back into the state along with the caption's left offset.
TEST(VzPanel, HeaderHeightByTheme) {
    struct Case {
        TVzPanelTheme Theme;
        int Height, Expected, Left;
    };
    // With a panel height of 60, ptWizardHeader leaves one row free (59) and ptWizardHeader2 fills
    // the panel. ptHeader and ptGroupBox follow the text, 10 + 2 = 12. ptWindows uses its 28 rows,
    // limited to the panel height, so a panel of 20 gives 20.
    const Case cases[] = {
        {ptWizardHeader, 60, 59, 8}, {ptWizardHeader2, 60, 60, 8}, {ptHeader, 60, 12, 2},
        {ptGroupBox, 60, 12, 10},    {ptWindows, 20, 20, 8},       {ptWindows, 60, 28, 8},
    };
    for (const Case& c : cases) {
        TVzPanelPaintState s = Panel(c.Theme, 100, c.Height);
        s.HeaderCaption = "Head";
        // The returned operations are dropped here; the call is made for what it writes into s.
        VzPanelPaint(s, FakeMeasure());
        EXPECT_EQ(s.HeaderHeight, c.Expected) << static_cast<int>(c.Theme);
        EXPECT_EQ(s.HeaderCaptionLeft, c.Left) << static_cast<int>(c.Theme);
    }
    // At 144 pixels per inch the measured height is unscaled, the band scaled again.
    TVzPanelPaintState s = Panel(ptHeader, 300, 90);
    s.PixelsPerInch = 144;
    s.HeaderCaption = "Head";
    const auto ops = VzPanelPaint(s, FakeMeasure());
    // Integer arithmetic gives 960 / 144 = 6, plus 2 is 8. Stored heights are in 96-per-inch
    // units, so the band below is 8 * 144 / 96 = 12 pixels.
    EXPECT_EQ(s.HeaderHeight, 10 * 96 / 144 + 2); // 8
    EXPECT_EQ(ops[0].Rect, (TRect{0, 0, 300, 12}));
    // The line under the header uses the scaled height as well, directly below the band's last
    // row.
    EXPECT_EQ(ops[1].Points, (std::vector<TPoint>{{0, 12}, {300, 12}}));
    EXPECT_EQ(ops[2].Rect.Left, 3); // S(2)
}

// The frame is two open polylines rather than a rectangle, because its top edge is interrupted
// where the caption stands.
TEST(VzPanel, GroupBoxFrameLeavesAGapForTheCaption) {
    TVzPanelPaintState s = Panel(ptGroupBox, 200, 100);
    s.HeaderCaption = "A&b&&c"; // measured as "Ab&&c": 5 characters, 30 pixels
    s.Color = 0xF8F8F8;
    const auto ops = VzPanelPaint(s, FakeMeasure());
    EXPECT_EQ(s.Color, clBtnFace); // the group box takes its parent's background
    const auto lines = OfKind(ops, TKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    // y is half the 12-pixel header, so the top edge runs through the middle of the caption; l is
    // the caption's left offset for this theme.
    const int y = 12 / 2, l = 10;
    const TColor pen = DarkenColor(clBtnFace, 30);
    EXPECT_EQ(lines[0].Color, pen);
    // The short piece left of the caption ends two pixels before the text, at x = 8.
    EXPECT_EQ(lines[0].Points, (std::vector<TPoint>{{2, y}, {l - 2, y}}));
    // The long piece starts one pixel after the text, at 10 + 30 + 1 = 41, and goes clockwise. It
    // cuts the corners by two pixels and ends at (2, 6), where the short piece begins, so the two
    // meet. The far edges are 199 and 99, the last pixels of a 200 by 100 panel.
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{l + 30 + 1, y},
                                                    {197, y},
                                                    {199, y + 2},
                                                    {199, 97},
                                                    {197, 99},
                                                    {2, 99},
                                                    {0, 97},
                                                    {0, 2 + y},
                                                    {2, y}}));
    const auto text = OfKind(ops, TKind::Text);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_FALSE(text[0].Font.Bold);
    EXPECT_EQ(text[0].Font.Color, 0x9B5C3E);
    // Caption and header are both 12 high, so centring leaves a top offset of 0.
    EXPECT_EQ(text[0].Rect, (TRect{10, 0, 200, 12}));
}

// With every line switched on and no header caption, the order is upper line, separator, then the
// upper, left, right and bottom edges. The indexes below depend on it.
TEST(VzPanel, LinesSeparatorAndEdges) {
    TVzPanelPaintState s = Panel(ptStatusbar, 120, 21);
    s.LineUpper = s.LineSeparator = true;
    s.ThemeLineUpper = s.ThemeLineLeft = s.ThemeLineRight = s.ThemeLineBottom = true;
    const auto ops = VzPanelPaint(s, FakeMeasure());
    ASSERT_EQ(ops.size(), 6u);
    const TColor statusLine = DarkenColor(clBtnFace, 25);
    EXPECT_EQ(ops[0].Color, statusLine); // the upper line of a status bar
    EXPECT_EQ(ops[0].Points, (std::vector<TPoint>{{0, 0}, {120, 0}}));
    // The separator lies in row 10, one pixel high, fading to white.
    EXPECT_EQ(ops[1].Kind, TKind::HorizontalGradient);
    // The row is 21 / 2 = 10, and the gradient ends 5 pixels before the right edge of 120.
    EXPECT_EQ(ops[1].Rect, (TRect{0, 10, 115, 11}));
    EXPECT_EQ(ops[1].Color, VzPanelDefaultSeparatorColor);
    EXPECT_EQ(ops[1].Color2, clWhite);
    // The operation carries just a rectangle and two colours, so the fade is checked by expanding
    // it into its lines. White has the highest red value, so red must rise from the first line to
    // the last.
    const auto grad = HorizontalGradientLines(ops[1].Rect, ops[1].Color, ops[1].Color2, true);
    EXPECT_EQ(grad.front().Color, VzPanelDefaultSeparatorColor);
    EXPECT_GT(Red(grad.back().Color), Red(grad.front().Color));
    // Edge lines; the status bar's side lines stop one pixel short of each end.
    EXPECT_EQ(ops[2].Points, (std::vector<TPoint>{{0, 0}, {120, 0}}));
    EXPECT_EQ(ops[3].Points, (std::vector<TPoint>{{0, 1}, {0, 20}}));
    EXPECT_EQ(ops[4].Points, (std::vector<TPoint>{{119, 1}, {119, 20}}));
    EXPECT_EQ(ops[5].Points, (std::vector<TPoint>{{0, 20}, {120, 20}}));
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(ops[i].Color, statusLine);

    TVzPanelPaintState w = Panel(ptWindows, 50, 40);
    w.ThemeLineLeft = w.LineUpper = true;
    w.Dark = true;
    const auto dark = VzPanelPaint(w, FakeMeasure());
    ASSERT_EQ(dark.size(), 2u);
    EXPECT_EQ(dark[0].Color, 0x666666);
    // Outside the status bar a side line covers the full height, from 0 to 40, instead of being
    // shortened at the ends.
    EXPECT_EQ(dark[1].Points, (std::vector<TPoint>{{0, 0}, {0, 40}}));
    EXPECT_EQ(dark[1].Color, 0x666666);
    EXPECT_EQ(w.Color, 0x222222);
}

// The order matters because later operations paint over earlier ones.
TEST(VzPanel, EveryThemePaintsInOrder) {
    for (TVzPanelTheme theme : AllThemes) {
        TVzPanelPaintState s = Panel(theme, 150, 80);
        s.HeaderCaption = "Caption";
        s.LineUpper = true;
        s.ThemeLineBottom = true;
        s.HeaderFontSize = 11;
        const auto ops = VzPanelPaint(s, FakeMeasure());
        // The count is asserted first, because the indexes below would run past the end of a
        // shorter list.
        ASSERT_GE(ops.size(), 3u) << static_cast<int>(theme);
        // The upper line first, the band over it, the caption after the header line.
        EXPECT_EQ(ops[0].Kind, TKind::Polyline);
        EXPECT_EQ(ops[1].Kind, TKind::VerticalGradient);
        const auto text = OfKind(ops, TKind::Text);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].Font.Size, 11);
        // The bottom edge line is drawn after the caption. ptNone draws no edge lines, so there
        // the caption comes last.
        EXPECT_EQ(ops.back().Kind, theme == ptNone ? TKind::Text : TKind::Polyline);
        EXPECT_NE(s.Color, clDefault);
    }
}
