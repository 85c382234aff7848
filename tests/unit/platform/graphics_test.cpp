/*
 * Checks colours, font style sets and rectangles as plain values, without a window. Colours hold
 * red in the lowest byte, and system colours are resolved through a replaceable function that one
 * test swaps for its own.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

TEST(Graphics, ColorToRGB) {
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    EXPECT_EQ(ColorToRGB(clDefault), clBlack);
    EXPECT_EQ(ColorToRGB(clNone), clWhite);
    EXPECT_EQ(ColorToRGB(clBtnFace), SysColorToRGB(15));
    EXPECT_EQ(ClassicSysColor(15), RGBToColor(212, 208, 200));
    EXPECT_EQ(ClassicSysColor(5), clWhite);
    EXPECT_EQ(ClassicSysColor(99), clBlack);

    // The resolver is a hook; only the low byte of a system colour is its index.
    const auto saved = SysColorToRGB;
    // The high byte set here must be gone from the result: 0x7F00000D comes back as 13.
    SysColorToRGB = [](int index) { return static_cast<TColor>(0x7F000000 | index); };
    EXPECT_EQ(ColorToRGB(clHighlight), 13);
    // The low byte of 0x80001F05 is 05; the 1F above it is ignored.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80001F05)), 5);
    // The hook is global, so later tests would get the fake colours without this.
    SysColorToRGB = saved;
}

TEST(Graphics, ChannelsAndSystemColours) {
    constexpr TColor c = RGBToColor(0x12, 0x34, 0x56);
    static_assert(c == 0x563412);
    static_assert(Red(c) == 0x12 && Green(c) == 0x34 && Blue(c) == 0x56);
    static_assert(IsSysColor(clWindowText) && !IsSysColor(clWhite) && !IsSysColor(clNone));
    static_assert(SysColorIndex(clBtnShadow) == 16);
}

TEST(Graphics, FontStylesAndRects) {
    using enum TFontStyle;
    TFontStyles s{fsBold, fsUnderline};
    EXPECT_EQ(s.Bits(), 5u); // bold 1, italic 2, underline 4
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_FALSE(s.Contains(fsItalic));
    s.Include(fsItalic).Exclude(fsBold);
    EXPECT_EQ(s, (TFontStyles{fsItalic, fsUnderline}));
    // Italic 2, underline 4 and strike-out 8 make 14.
    EXPECT_EQ(s + TFontStyles{fsStrikeOut}, TFontStyles::FromBits(14));
    EXPECT_EQ(s - TFontStyles{fsItalic}, TFontStyles{fsUnderline});
    EXPECT_EQ(s * (TFontStyles{fsItalic, fsBold}), TFontStyles{fsItalic});
    EXPECT_TRUE(TFontStyles{}.Empty());

    const TRect r{10, 20, 30, 50};
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 30);
    // Left and top edges belong to the rectangle, right and bottom do not: x runs from 10 to 29, y
    // from 20 to 49.
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({29, 49}));
    EXPECT_FALSE(r.Contains({30, 20}));
    EXPECT_FALSE(r.Contains({10, 50}));
}
