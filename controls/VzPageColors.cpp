/*
 * Works out the colours of a page control from its look, without drawing anything. The tab and
 * baseline functions test in a fixed order, unthemed, dark, theme flags, then style, and the first
 * match returns, so the order of the tests is part of the result. System colours such as clBtnFace
 * may be returned as they are; MixColor resolves them before blending. HotTabColor builds on
 * TabColors, so a change there can move the hot colours too.
 */
#include "controls/VzPageColors.h"

#include "controls/mycolors.h"

#include <cmath>

// p is the share of a in percent: at 60, channels 200 and 100 give 200 * 0.6 + 100 * 0.4 = 160. At
// 2 or less and at 99 or more one input comes back untouched, so a system colour is not resolved
// to RGB there.
TColor MixColor(TColor a, TColor b, int p) {
    if (p <= 2)
        return b;
    if (p >= 99)
        return a;
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    const double x = (100 - p) / 100.0;
    const auto mix = [x](int u, int v) { return int(std::nearbyint(u * (1 - x) + v * x)); };
    return RGBToColor(mix(Red(ca), Red(cb)), mix(Green(ca), Green(cb)), mix(Blue(ca), Blue(cb)));
}

// Only the size of inner counts. Halves are truncated separately: in a span from 0 to 101, a width
// of 20 starts at 50 - 10 = 40 and ends at 60. A larger inner may start outside, as 20 in 0 to 10
// starts at -5.
TRect CenterRectInRect(const TRect& outer, const TRect& inner) {
    const int w = inner.Width(), h = inner.Height();
    const int left = outer.Left + (outer.Right - outer.Left) / 2 - w / 2;
    const int top = outer.Top + (outer.Bottom - outer.Top) / 2 - h / 2;
    return {left, top, left + w, top + h};
}

namespace {

bool UserOrXP(const TVzPageLook& l) {
    return l.ThemeUser || l.ThemeXP;
}

bool Bottom(const TVzPageLook& l) {
    return l.Position == TTabPosition::tpBottom;
}

TColor TabFill(const TVzPageLook& l) {
    if (!l.Themed)
        return clBtnFace;
    if (l.Dark)
        return Bottom(l) ? 0x333333 : 0x2D2D2D;
    if (l.ThemeUser || l.ThemeXP || l.ThemeWindows)
        return 0xF8F8F8;
    switch (l.Style) {
    case TTabStyle::tsSkinSilver:
        return 0xDDD4D0;
    case TTabStyle::tsSkinBlue:
        return 0xF2E1D5;
    case TTabStyle::tsContrast:
    case TTabStyle::tsWin:
    case TTabStyle::tsWinBlue:
        return 0xF8F8F8;
    case TTabStyle::tsWinXP:
        return 0xFCFCFC;
    case TTabStyle::tsClassic:
    case TTabStyle::tsSystem:
        break;
    }
    return clBtnFace;
}

} // namespace

TVzTabColors TabColors(const TVzPageLook& l) {
    const TColor f = TabFill(l);
    if (!l.Themed)
        return {f, clBtnFace, clBtnFace, clBtnShadow, clBtnShadow};
    if (l.Dark)
        return {f, f, DarkenColor(0x222222, 5), 0x7E7E7E, 0x7E7E7E};
    // Has to come before the plain UserOrXP test, which would otherwise take the bottom tabs as
    // well.
    if (UserOrXP(l) && Bottom(l)) {
        const TColor border = MixColor(clBtnFace, clBtnShadow, 30);
        return {f, 0xF8F8F8, 0xDDD4D0, border, border};
    }
    if (UserOrXP(l))
        return {f, f, DarkenColor(clBtnFace, 5), clBtnShadow, clBtnShadow};
    if (l.ThemeWindows)
        return {f, f, clBtnFace, clBtnShadow, clBtnShadow};
    switch (l.Style) {
    case TTabStyle::tsSkinSilver:
        return {f, 0xDDD4D0, MixColor(0xFFFFFF, clBtnFace, 55), 0xDDD4D0, clBtnShadow};
    case TTabStyle::tsSkinBlue:
        return {f, 0xF2E1D5, MixColor(0xFFFFFF, clBtnFace, 55), 0xF2E1D5, clBtnShadow};
    case TTabStyle::tsContrast:
        return {f, 0xF8F8F8, 0xDDD4D0, clBtnShadow, clBtnShadow};
    case TTabStyle::tsWin:
    case TTabStyle::tsWinXP:
    case TTabStyle::tsWinBlue:
        return {f, f, clBtnFace, clBtnShadow, clBtnShadow};
    case TTabStyle::tsSystem:
        return {f, f, MixColor(clWindow, clBtnFace, 30), clBtnShadow, clBtnShadow};
    // tsClassic leaves the switch and ends with the same colours as an unthemed look.
    case TTabStyle::tsClassic:
        break;
    }
    return {f, clBtnFace, clBtnFace, clBtnShadow, clBtnShadow};
}

// The trapezoid is settled before the Themed test, so it gets a mixed colour even in an unthemed
// look. When several theme flags are set, ThemeUser goes before ThemeXP and ThemeXP before
// ThemeWindows.
TColor HotTabColor(const TVzPageLook& l, TVzTabKind kind) {
    const TVzTabColors c = TabColors(l);
    if (kind == TVzTabKind::BottomTrapezoid)
        return l.Dark ? DarkenColor(0x333333, 25) : MixColor(c.B, c.A, 60);
    if (!l.Themed)
        return c.B;
    const bool top = kind == TVzTabKind::TopTab;
    if (l.Dark)
        return top ? DarkenColor(0x2D2D2D, 25) : c.B;
    if (l.ThemeUser)
        return top ? 0xF9EAD8 : c.B;
    if (l.ThemeXP)
        return top ? MixColor(c.B, c.A, 50) : c.B;
    if (l.ThemeWindows)
        return 0xF9EAD8;
    switch (l.Style) {
    case TTabStyle::tsSkinSilver:
    case TTabStyle::tsSkinBlue:
    case TTabStyle::tsWinXP:
    case TTabStyle::tsWinBlue:
        return MixColor(c.B, c.A, 50);
    case TTabStyle::tsContrast:
        return top ? MixColor(c.B, c.A, 65) : MixColor(c.B, c.A, 60);
    case TTabStyle::tsWin:
    case TTabStyle::tsSystem:
        return 0xF9EAD8;
    case TTabStyle::tsClassic:
        break;
    }
    return clBtnFace;
}

// clNone means no accent, and dark keeps it so: the grey replaces an accent but does not add one.
TColor AccentColor(const TVzPageLook& l) {
    TColor accent = clNone;
    if (l.ThemeUser || l.Style == TTabStyle::tsWinBlue)
        accent = 0xD77800;
    else if (l.ThemeXP || l.Style == TTabStyle::tsWinXP)
        accent = 0x149BF0;
    return accent != clNone && l.Dark ? 0x888888 : accent;
}

// In light looks the second colour equals the second one of TabColors, except for tsWinXP, which
// has 0xF8F8F8 here and 0xFCFCFC there.
TVzBaselineColors BaselineColors(const TVzPageLook& l) {
    if (!l.Themed)
        return {clBtnShadow, clBtnFace};
    if (l.Dark)
        return {0x7E7E7E, 0x222222};
    if (UserOrXP(l) || l.ThemeWindows)
        return {clBtnShadow, 0xF8F8F8};
    switch (l.Style) {
    case TTabStyle::tsSkinSilver:
        return {clBtnShadow, 0xDDD4D0};
    case TTabStyle::tsSkinBlue:
        return {clBtnShadow, 0xF2E1D5};
    case TTabStyle::tsContrast:
    case TTabStyle::tsWin:
    case TTabStyle::tsWinXP:
    case TTabStyle::tsWinBlue:
        return {clBtnShadow, 0xF8F8F8};
    case TTabStyle::tsSystem:
    case TTabStyle::tsClassic:
        break;
    }
    return {clBtnShadow, clBtnFace};
}

TColor BaselineColorWithoutActiveTab(const TVzPageLook& l) {
    if (!l.Themed)
        return clBtnShadow;
    if (l.Dark)
        return 0x666666;
    // The two skins are tested before ThemeWindows, so a skin style gets the mixed colour even
    // with that flag set.
    if (UserOrXP(l) || l.Style == TTabStyle::tsSkinSilver || l.Style == TTabStyle::tsSkinBlue)
        return MixColor(clBtnFace, clBtnShadow, 50);
    if (l.ThemeWindows || l.Style == TTabStyle::tsContrast || l.Style == TTabStyle::tsWin ||
        l.Style == TTabStyle::tsWinXP || l.Style == TTabStyle::tsWinBlue)
        return 0xF8F8F8;
    return clBtnShadow;
}

// With ThemeUser or ThemeXP a light control keeps controlColor, even when backgroundWinColor is
// set.
TColor EmptyPageControlColor(const TVzPageLook& l, bool backgroundWinColor, TColor controlColor) {
    if (l.Themed && l.Dark)
        return 0x222222;
    if (l.Themed && !UserOrXP(l) && (l.ThemeWindows || backgroundWinColor))
        return 0xF8F8F8;
    return controlColor;
}

// Themed is not asked here: a dark, unthemed look gives 0x222222, where EmptyPageControlColor
// gives controlColor. clNone and clDefault are no colours to paint with, so clBtnFace takes their
// place.
TColor SheetBackgroundColor(const TVzPageLook& l, bool backgroundWinColor, TColor sheetColor) {
    if (l.Dark)
        return 0x222222;
    if (l.ThemeUser || l.ThemeXP || l.ThemeWindows || backgroundWinColor)
        return 0xF8F8F8;
    return sheetColor == clNone || sheetColor == clDefault ? clBtnFace : sheetColor;
}

TColor TabRowBackgroundColor(bool dark, bool tabListThemed, TColor tabListColor) {
    if (dark)
        return 0x222222;
    return tabListThemed ? 0xF8F8F8 : tabListColor;
}
