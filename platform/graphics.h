// Colours and geometry of the class library: portable, so that colour maths and layout can be
// tested natively.
//
// TColor is $00BBGGRR for an explicit colour (blue in the high byte). A system colour is
// $80000000 + its Windows index (COLOR_BTNFACE...) and is resolved with ColorToRGB where a
// routine mixes colours.
#pragma once
#include "platform/flagset.h"

#include <cstdint>
#include <string_view>

using TColor = std::int32_t;

constexpr TColor SysColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index & 0xFF));
}
constexpr bool IsSysColor(TColor color) {
    return color < 0;
}
constexpr int SysColorIndex(TColor color) {
    return color & 0xFF;
}

constexpr TColor RGBToColor(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
// The channels of an explicit colour; a system colour goes through ColorToRGB first.
constexpr int Red(TColor color) {
    return color & 0xFF;
}
constexpr int Green(TColor color) {
    return (color >> 8) & 0xFF;
}
constexpr int Blue(TColor color) {
    return (color >> 16) & 0xFF;
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = SysColor(0);
inline constexpr TColor clBackground = SysColor(1);
inline constexpr TColor clActiveCaption = SysColor(2);
inline constexpr TColor clInactiveCaption = SysColor(3);
inline constexpr TColor clMenu = SysColor(4);
inline constexpr TColor clWindow = SysColor(5);
inline constexpr TColor clWindowFrame = SysColor(6);
inline constexpr TColor clMenuText = SysColor(7);
inline constexpr TColor clWindowText = SysColor(8);
inline constexpr TColor clCaptionText = SysColor(9);
inline constexpr TColor clActiveBorder = SysColor(10);
inline constexpr TColor clInactiveBorder = SysColor(11);
inline constexpr TColor clAppWorkspace = SysColor(12);
inline constexpr TColor clHighlight = SysColor(13);
inline constexpr TColor clHighlightText = SysColor(14);
inline constexpr TColor clBtnFace = SysColor(15);
inline constexpr TColor clBtnShadow = SysColor(16);
inline constexpr TColor clGrayText = SysColor(17);
inline constexpr TColor clBtnText = SysColor(18);
inline constexpr TColor clInactiveCaptionText = SysColor(19);
inline constexpr TColor clBtnHighlight = SysColor(20);
inline constexpr TColor cl3DDkShadow = SysColor(21);
inline constexpr TColor cl3DLight = SysColor(22);
inline constexpr TColor clInfoText = SysColor(23);
inline constexpr TColor clInfoBk = SysColor(24);
inline constexpr TColor clHotLight = SysColor(26);
inline constexpr TColor clGradientActiveCaption = SysColor(27);
inline constexpr TColor clGradientInactiveCaption = SysColor(28);
inline constexpr TColor clMenuHighlight = SysColor(29);
inline constexpr TColor clMenuBar = SysColor(30);

// The RGB value of a system colour index in Windows' classic default scheme.
TColor ClassicSysColor(int index);
// Resolves a system colour index. Natively ClassicSysColor; the Windows build points it at
// GetSysColor at start-up.
extern TColor (*SysColorToRGB)(int index);
// A system colour's current RGB value through SysColorToRGB; any other value keeps its low 24
// bits (so clDefault gives black and clNone white).
TColor ColorToRGB(TColor color);
// The colour of a class-library identifier as form files write it ("clBtnFace", "clRed",
// "clNone", "clDefault"...), exact case; false for any other name.
bool IdentToColor(std::string_view ident, TColor& color);

// How a text sits between its left and right edges.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    // As PtInRect: the left and top edges are inside, the right and bottom edges outside.
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// Bold 1, italic 2, underline 4, strike-out 8.
using TFontStyles = TFlagSet<TFontStyle>;
