/*
 * Pins down the colour arithmetic behind the controls with exact expected values: HLS conversion
 * both ways, shading, blending, gradients, caption text and the greying of icons. Most tests walk
 * a table or a few literals through one function, so a change in rounding shows up as a difference
 * of one in a channel. System colours such as clBtnFace depend on the machine, so they are
 * compared with their resolved ColorToRGB value or kept symbolic. Nothing is drawn here; the only
 * shared state is the pair of dark mode switches, which the last test puts back.
 */
#include "controls/mycolors.h"
#include "controls/mydarkmode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr TColor Rgb(int r, int g, int b) {
    return RGBToColor(r, g, b);
}

} // namespace

TEST(Colors, ColorToHls) {
    // Hue, luminance and saturation run on a scale of 240, rounded to the nearest step. For (212,
    // 208, 200) the largest and smallest channels add up to 412, so L = 412 * 240 / 510 = 194, S =
    // 12 * 240 / (510 - 412) = 29 and H = 40 * 8 / 12 = 27. Greys have neither hue nor saturation,
    // so both are 0.
    const std::pair<TColor, THls> cases[] = {
        {clBlack, {0, 0, 0}},
        {clWhite, {0, 240, 0}},
        {Rgb(128, 128, 128), {0, 120, 0}},
        {clRed, {0, 120, 240}},
        {clYellow, {40, 120, 240}},
        {clLime, {80, 120, 240}},
        {clBlue, {160, 120, 240}},
        {Rgb(212, 208, 200), {27, 194, 29}},
        {Rgb(10, 36, 106), {149, 55, 199}},
        {Rgb(240, 240, 240), {0, 226, 0}},
    };
    for (const auto& [color, hls] : cases)
        EXPECT_EQ(ColorToHls(color), hls) << std::hex << color;
    // A system colour is resolved first.
    EXPECT_EQ(ColorToHls(clBtnFace), ColorToHls(ColorToRGB(clBtnFace)));
}

TEST(Colors, HlsToColor) {
    struct Case {
        THls hls;
        TColor color;
    };
    // This is not the table above reversed, because the way back divides the hue by 239 and not by
    // 240. For hue 80, 80 * 6 / 239 = 2.008, and the 0.008 past pure green leaves 2 in the blue
    // channel.
    const Case cases[] = {
        {{0, 0, 0}, clBlack},
        {{0, 240, 0}, clWhite},
        {{0, 120, 0}, Rgb(128, 128, 128)},
        {{0, 120, 240}, clRed},
        {{239, 120, 240}, clRed}, // h6 reaches 6: the last case is red again
        {{240, 120, 240}, Rgb(255, 6, 0)},
        // the hue is divided by 239: the other primaries come back a step on
        {{80, 120, 240}, Rgb(0, 255, 2)},
        {{160, 120, 240}, Rgb(4, 0, 255)},
        {{40, 120, 240}, Rgb(254, 255, 0)},
        {{149, 55, 199}, Rgb(10, 35, 107)},
        {{27, 194, 29}, Rgb(212, 208, 200)},
        {{0, 255, 240}, clWhite}, // luminance above 240 is capped channel by channel
    };
    for (const auto& c : cases)
        EXPECT_EQ(HlsToColor(c.hls.H, c.hls.L, c.hls.S), c.color)
            << c.hls.H << "," << c.hls.L << "," << c.hls.S;
}

TEST(Colors, HlsRoundTrips) {
    // The face colours of classic and current Windows, the ends and red come back exactly.
    for (const TColor c :
         {Rgb(212, 208, 200), Rgb(240, 240, 240), Rgb(128, 128, 128), clBlack, clWhite, clRed}) {
        const THls hls = ColorToHls(c);
        EXPECT_EQ(HlsToColor(hls.H, hls.L, hls.S), c) << std::hex << c;
    }
    // 256 grey levels share 241 luminance steps: a grey comes back within one level.
    for (int v = 0; v <= 255; ++v) {
        const THls hls = ColorToHls(Rgb(v, v, v));
        const TColor back = HlsToColor(hls.H, hls.L, hls.S);
        EXPECT_EQ(Red(back), Green(back));
        EXPECT_EQ(Red(back), Blue(back));
        EXPECT_LE(std::abs(Red(back) - v), 1) << v;
    }
    // Any colour comes back within a few steps per channel.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const THls hls = ColorToHls(Rgb(r, g, b));
                const TColor back = HlsToColor(hls.H, hls.L, hls.S);
                EXPECT_LE(std::abs(Red(back) - r), 9);
                EXPECT_LE(std::abs(Green(back) - g), 9);
                EXPECT_LE(std::abs(Blue(back) - b), 9);
            }
}

// The amount is in luminance steps out of 240, not in percent. Grey 128 has L = 120; 20 less is
// 100, and 100 * 255 / 240 = 106, while 20 more gives 149. Amounts past either end stop at black
// or white, and an amount of 0 still resolves a system colour.
TEST(Colors, DarkenAndLighten) {
    EXPECT_EQ(DarkenColor(clWhite, 240), clBlack);
    EXPECT_EQ(DarkenColor(clWhite, 1000), clBlack);
    EXPECT_EQ(LightenColor(clBlack, 255), clWhite);
    EXPECT_EQ(LightenColor(clBlack, 240), clWhite);
    EXPECT_EQ(LightenColor(clRed, 500), clWhite);
    EXPECT_EQ(DarkenColor(clBtnFace, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(DarkenColor(Rgb(128, 128, 128), 20), Rgb(106, 106, 106));
    EXPECT_EQ(LightenColor(Rgb(128, 128, 128), 20), Rgb(149, 149, 149));
    // the colours the panels draw their lines in, from the classic face colour
    EXPECT_EQ(DarkenColor(Rgb(212, 208, 200), 50), Rgb(165, 157, 141));
    EXPECT_EQ(DarkenColor(Rgb(212, 208, 200), 25), Rgb(189, 183, 170));
    EXPECT_EQ(DarkenColor(Rgb(212, 208, 200), 10), Rgb(203, 198, 188));
    EXPECT_EQ(LightenColor(Rgb(212, 208, 200), 30), Rgb(240, 239, 236));
}

// The alpha is the weight of the first colour: 255 returns it whole, 0 returns the second. Red
// over blue at 128 leaves 128 of red and 127 of blue.
TEST(Colors, BlendAlpha) {
    const TColor a = Rgb(10, 200, 30), b = Rgb(250, 0, 90);
    EXPECT_EQ(BlendAlpha(a, b, 255), a);
    EXPECT_EQ(BlendAlpha(a, b, 0), b);
    EXPECT_EQ(BlendAlpha(clRed, clBlue, 128), Rgb(128, 0, 127));
    EXPECT_EQ(BlendAlpha(clWhite, clBlack, 51), Rgb(51, 51, 51));
    EXPECT_EQ(BlendAlpha(clBtnFace, clWhite, 255), ColorToRGB(clBtnFace));
}

// Here the fraction is the weight of the second colour, the reverse of BlendAlpha: 10 + (110 - 10)
// * 0.25 = 35. Halves go to the even neighbour, so 0.5 becomes 0 while 1.5 and 2.5 both become 2;
// ordinary rounding up would give (1, 2, 3).
TEST(Colors, BlendPanelColorsRoundsHalvesToEven) {
    EXPECT_EQ(BlendPanelColors(clBlack, Rgb(1, 3, 5), 0.5), Rgb(0, 2, 2));
    EXPECT_EQ(BlendPanelColors(Rgb(1, 3, 5), clBlack, 0.5), Rgb(0, 2, 2));
    EXPECT_EQ(BlendPanelColors(clBlack, Rgb(7, 9, 255), 0.5), Rgb(4, 4, 128));
    EXPECT_EQ(BlendPanelColors(Rgb(10, 20, 30), Rgb(110, 220, 130), 0.25), Rgb(35, 70, 55));
    EXPECT_EQ(BlendPanelColors(clBtnFace, clWhite, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(BlendPanelColors(clBtnFace, clWhite, 1), clWhite);
    EXPECT_EQ(BlendThemeColors(clBlack, Rgb(1, 3, 5), 0.5), Rgb(0, 2, 2));
}

TEST(Colors, Gradients) {
    const TColor to = Rgb(200, 0, 0);
    // One line per column, with t = column / width, so the end colour itself is never reached: at
    // width 4 the last column is at 3/4, and 200 * 3 / 4 = 150. The right edge 14 is not part of
    // the rectangle.
    const std::vector<TGradientLine> linear{
        {10, Rgb(0, 0, 0)}, {11, Rgb(50, 0, 0)}, {12, Rgb(100, 0, 0)}, {13, Rgb(150, 0, 0)}};
    EXPECT_EQ(HorizontalGradientLines(TRect{10, 0, 14, 5}, clBlack, to, true), linear);
    // cubic: t = 0, 1/64, 1/8, 27/64 of the way
    const std::vector<TGradientLine> cubic{
        {10, Rgb(0, 0, 0)}, {11, Rgb(3, 0, 0)}, {12, Rgb(25, 0, 0)}, {13, Rgb(84, 0, 0)}};
    EXPECT_EQ(HorizontalGradientLines(TRect{10, 0, 14, 5}, clBlack, to, false), cubic);
    // An empty or inverted rectangle gives no lines, so the width is never used as a divisor.
    EXPECT_TRUE(HorizontalGradientLines(TRect{10, 0, 10, 5}, clBlack, to, true).empty());
    EXPECT_TRUE(HorizontalGradientLines(TRect{10, 0, 5, 5}, clBlack, to, true).empty());

    // top to bottom, a at the top; 127.5 rounds to 128
    const std::vector<TGradientLine> vertical{{2, Rgb(255, 255, 255)},
                                              {3, Rgb(191, 191, 191)},
                                              {4, Rgb(128, 128, 128)},
                                              {5, Rgb(64, 64, 64)}};
    EXPECT_EQ(VerticalGradientLines(TRect{0, 2, 5, 6}, clWhite, clBlack), vertical);
    EXPECT_TRUE(VerticalGradientLines(TRect{0, 2, 5, 2}, clWhite, clBlack).empty());
    // system colours are resolved
    EXPECT_EQ(VerticalGradientLines(TRect{0, 0, 1, 1}, clBtnFace, clWhite)[0].Color,
              ColorToRGB(clBtnFace));
}

TEST(Colors, CaptionWidthText) {
    // Pairs are taken from the left: in "&&&x" the first two stay together and the third, now
    // single, is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"Plain", "Plain"},   {"&File", "File"}, {"Save &as", "Save as"},
        {"a&&b", "a&&b"}, {"&&&x", "&&x"},      {"x&", "x"},       {"&&&&", "&&&&"},
        {"&&&", "&&"},    {"a&b&&c&", "ab&&c"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CaptionWidthText(in), out) << in;
    // So a "&&" is measured as two characters and a single "&" adds no width.
    const auto width = [](std::string_view t) { return static_cast<int>(t.size()) * 7; };
    EXPECT_EQ(width(CaptionWidthText("Tom && Jerry")), width("Tom && Jerry"));
    EXPECT_EQ(width(CaptionWidthText("&Open")), width("Open"));
}

TEST(Colors, ShadeColor) {
    // At 0 percent the colour comes back untouched, not even resolved, so clNone survives; any
    // other percentage works on the resolved colour.
    EXPECT_EQ(ShadeColor(clBtnFace, 0), clBtnFace);
    EXPECT_EQ(ShadeColor(clNone, 0), clNone);
    // Negative percentages scale towards black and drop the fraction: 212 * 93 / 100 = 197.16
    // gives 197. Positive ones move towards white and round up: 212 + 43 * 70 / 100 = 242.1 gives
    // 243.
    const std::tuple<TColor, int, TColor> cases[] = {
        {Rgb(212, 208, 200), -7, Rgb(197, 193, 186)},
        {Rgb(212, 208, 200), 70, Rgb(243, 241, 239)},
        {Rgb(200, 100, 0), 20, Rgb(211, 131, 51)}, // exact quotients are not raised
        {0x444444, -10, 0x3D3D3D},
        {0x444444, -30, 0x2F2F2F},
        {Rgb(1, 99, 255), -100, clBlack},
        {Rgb(1, 99, 255), 100, clWhite},
        {Rgb(212, 208, 200), -128, clBlack}, // beyond -100 and 100 the channels stop at the ends
        {Rgb(212, 208, 200), 127, clWhite},
    };
    // std::hex stays in force on the stream, so std::dec is needed before the percentage is
    // printed.
    for (const auto& [color, percent, shaded] : cases)
        EXPECT_EQ(ShadeColor(color, static_cast<std::int8_t>(percent)), shaded)
            << std::hex << color << std::dec << " " << percent;
    EXPECT_EQ(ShadeColor(clBtnFace, -7), ShadeColor(ColorToRGB(clBtnFace), -7));
}

TEST(Colors, TintPixelsGreysTheIconWhereItWasDrawn) {
    // Over white: a black icon pixel gives about two thirds of white, a white one nearly white.
    const std::array<std::uint32_t, 4> glyph{0xFF000000, 0xFFFFFFFF, 0x80FFFFFF, 0x00123456};
    // A pixel counts as icon where the two arrays differ, whatever its alpha: slot 2 is equal in
    // both and stays, slot 3 is tinted although its alpha is 0.
    std::array<std::uint32_t, 4> target{0xFFFFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x00808080};
    TintPixels(glyph, target, false);
    EXPECT_EQ(target[0], 0xFFA9A9A9u); // m = 170: 255 * 170 / 256
    EXPECT_EQ(target[1], 0x80FDFDFDu); // m = 254; the target keeps its alpha
    EXPECT_EQ(target[2], 0x80FFFFFFu); // no icon here
    // m = (0x56 * 29 + 0x34 * 150 + 0x12 * 76) / 768 + 170 = 185
    EXPECT_EQ(target[3], 0x005C5C5Cu);

    std::array<std::uint32_t, 2> dark{0xFF202020, 0xFFFFFFFF};
    const std::array<std::uint32_t, 2> darkGlyph{0xFF000000, 0xFF000000};
    TintPixels(darkGlyph, dark, true);
    EXPECT_EQ(dark[0], 0xFF2A2A2Au); // m = 340: 32 * 340 / 256
    EXPECT_EQ(dark[1], 0xFFFFFFFFu); // stops at 255 instead of running into the next channel
}

TEST(Colors, TreeColorsAndHeaderCells) {
    const TTreeColorSet light = TreeColorSet(false), dark = TreeColorSet(true);
    EXPECT_EQ(light.TreeColor, clWindow);
    EXPECT_EQ(light.SelectionTextColor, clHighlightText);
    EXPECT_EQ(light.DropTargetColor, 0x000080);
    EXPECT_EQ(dark.TreeColor, 0x222222);
    EXPECT_EQ(dark.UnfocusedSelectionBorderColor, 0x3A3A3A);
    EXPECT_EQ(dark.SelectionRectangleBlendColor, clHighlight);

    const TTreeHeaderColors lightCell = TreeHeaderColors(false);
    EXPECT_EQ(lightCell.Fill, ShadeColor(clBtnFace, -7));
    EXPECT_EQ(lightCell.GradientTop, ShadeColor(clBtnFace, 70));
    EXPECT_EQ(lightCell.GradientBottom, clBtnFace);
    // The two gradient ends match what ShadeColor gives for 0x444444 at -10 and -30.
    const TTreeHeaderColors darkCell = TreeHeaderColors(true);
    EXPECT_EQ(darkCell.Fill, 0x888888);
    EXPECT_EQ(darkCell.GradientTop, 0x3D3D3D);
    EXPECT_EQ(darkCell.GradientBottom, 0x2F2F2F);
}

TEST(Colors, DarkModeStaysOffUnlessASwitchIsSet) {
    EXPECT_FALSE(IsDarkMode());
    // Each switch is enough by itself. Both are globals, so they must be off again before other
    // tests run; EXPECT, unlike ASSERT, lets the resets run after a failure.
    DarkModeEnabled = true;
    EXPECT_TRUE(IsDarkMode());
    DarkModeEnabled = false;
    DarkModeAllForms = true;
    EXPECT_TRUE(IsDarkMode());
    DarkModeAllForms = false;
}
