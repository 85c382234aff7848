/*
 * Holds the colour tables of the button themes and computes the rows of a gradient face.
 * ToolButtonGradientRows builds on BlendColor, which mixes two colours channel by channel.
 */
#include "controls/VzToolButton.h"

#include <algorithm>
#include <cmath>

namespace {

using T = TVzToolButtonTheme;

} // namespace

// The order of the tests decides: a close button wins over its theme, and the dark close and tool
// bar colours must be picked before the general dark set. Silver has no case of its own and takes
// the default.
TVzToolButtonColors ToolButtonColors(TVzToolButtonTheme theme, bool closeButton, bool dark) {
    const bool close = closeButton || theme == T::tbtCloseButton;
    if ((close || theme == T::tbtToolbar) && dark)
        return {0x333333, 0x333333, 0x7E7E7E, 0x454545, 0x454545,
                0x7E7E7E, 0x666666, 0x666666, 0x7E7E7E};
    if (close)
        return {clBtnFace, clBtnFace, clBtnShadow, 0xF7E3CB, 0xF7E3CB,
                0xD77800,  0xF7E4CD,  0xF7E4CD,    0xD77800};
    if (theme == T::tbtToolbar)
        return {0xF7E3CB, 0xF7E3CB, 0xD77800, 0xF7E3CB, 0xF7E3CB,
                0xD77800, 0xFFEED0, 0xF7E4CD, 0xD77800};
    if (dark)
        return {0x222222, 0x333333, 0x444444, 0x333333, 0x444444,
                0x555555, 0x555555, 0x666666, 0x888888};
    switch (theme) {
    case T::tbtBlue:
        return {0xF0E0DA, 0xFFFFFF, 0xC0C0C0, 0xD2A58E, 0xFFFFFF,
                0xC08463, 0xC58C6D, 0xFFFFFF, 0x9D6140};
    case T::tbtTaskDialog:
        return {0xF0E0DA, 0xFFFFFF, 0xC0C0C0, 0xFDE0C8, 0xFFFCFA,
                0xE0C0A0, 0xEFD0B0, 0xFFFFFF, 0xC0A080};
    default:
        return {0xF0E0DA, 0xFFFFFF, 0xC0C0C0, 0x25A5F1, 0xFFFFFF,
                0x7ABAF3, 0x149BF0, 0xC9E9FC, 0x4285B7};
    }
}

TColor ToolButtonFontColor(TVzToolButtonTheme theme, bool enabled, bool dark) {
    if (!enabled)
        return dark ? 0x666666 : 0x808080;
    if (theme == T::tbtTaskDialog)
        return dark ? 0xF0CAA6 : 0xAA3300;
    return dark ? 0xDDDDDD : clWindowText;
}

TColor BlendColor(TColor a, TColor b, double x) {
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        const double va = (ca >> shift) & 0xFF, vb = (cb >> shift) & 0xFF;
        // Black and white at x = 0.8 give 204 per channel, 0xCCCCCC. An x above 1 runs past b, and
        // the clamp keeps such a channel from spilling into its neighbour.
        const int v = int(std::nearbyint(va * (1 - x) + vb * x));
        result |= TColor(std::clamp(v, 0, 255)) << shift;
    }
    return result;
}

std::vector<TColor> ToolButtonGradientRows(TColor a, TColor b, int top, int bottom, bool dark) {
    std::vector<TColor> rows;
    const int h = (bottom - top) / 2;
    // Fewer than two rows make h zero, which the division below could not take; a negative height
    // gives no rows.
    if (h <= 0) {
        rows.assign(std::size_t(std::max(0, bottom - top)), BlendColor(a, b, 0.8));
        return rows;
    }
    const TColor c1 = BlendColor(a, b, 0.8), c2 = BlendColor(a, b, 0.4);
    for (int y = top; y < bottom; ++y) {
        // The fraction counts from y itself, not from top. For rows 1 to 23, h is 11 and x runs
        // from 1/22 to 23/22, slightly past 1.
        const double x = double(y) / (2.0 * h);
        TColor colour = BlendColor(c1, c2, x);
        if (y < h)
            colour = BlendColor(colour, dark ? 0x555555 : 0xFFFFFF, x);
        rows.push_back(colour);
    }
    return rows;
}
