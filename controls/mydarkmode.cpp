/*
 * Works out the colours of the light and the dark look as plain values. ShadeColor lightens or
 * darkens one colour; TreeColorSet and TreeHeaderColors choose by their dark argument and do not
 * ask IsDarkMode. SetTreeModelColors copies a set into a tree, but leaves the repaint, the tree's
 * own colour and the two font colours to SetTreeColors.
 */
#include "controls/mydarkmode.h"

#include "platform/vtree/VirtualTrees.h"

#include <algorithm>
#include <cmath>

bool IsDarkMode() {
    return DarkModeAllForms || DarkModeEnabled;
}

TColor ShadeColor(TColor color, std::int8_t percent) {
    // A system colour comes back still symbolic here, while other percentages turn it into fixed
    // RGB, so such a result does not follow a later change of the system colours.
    if (percent == 0)
        return color;
    const TColor rgb = ColorToRGB(color);
    const auto shade = [percent](int c) {
        // The products are whole numbers, so one division gives the exact quotient.
        const double v = percent < 0 ? c + c * percent / 100.0 : c + (255 - c) * percent / 100.0;
        // Rounding goes away from the starting channel: 68 at -10 gives 61.2 and becomes 61, 240
        // at 70 gives 250.5 and becomes 251. The clamp matters beyond 100 percent, which
        // std::int8_t admits: 68 at -128 gives -19.04, cut to 0.
        return std::clamp(static_cast<int>(percent < 0 ? std::trunc(v) : std::ceil(v)), 0, 255);
    };
    return RGBToColor(shade(Red(rgb)), shade(Green(rgb)), shade(Blue(rgb)));
}

// The numbers are in blue-green-red order, so 0x000080 is a dark red. The light set consists
// mostly of symbolic system colours, which keep it in step with the desktop's scheme.
TTreeColorSet TreeColorSet(bool dark) {
    if (dark)
        return TTreeColorSet{
            .TreeColor = 0x222222,
            .BorderColor = 0x222222,
            .DisabledColor = 0x666666,
            .DropMarkColor = 0x777777,
            .DropTargetColor = 0x000080,
            .DropTargetBorderColor = 0x000080,
            .FocusedSelectionColor = 0x505050,
            .FocusedSelectionBorderColor = 0x707070,
            .GridLineColor = 0x333333,
            .HeaderHotColor = 0x666666,
            .HotColor = 0xDDDDDD,
            .SelectionRectangleBlendColor = clHighlight,
            .SelectionRectangleBorderColor = clHighlight,
            .SelectionTextColor = 0xDDDDDD,
            .TreeLineColor = 0x666666,
            .UnfocusedColor = 0x3A3A3A,
            .UnfocusedSelectionColor = 0x3A3A3A,
            .UnfocusedSelectionBorderColor = 0x3A3A3A,
            .FontColor = 0xDDDDDD,
            .HeaderBackground = 0x222222,
            .HeaderFontColor = 0xDDDDDD,
        };
    return TTreeColorSet{
        .TreeColor = clWindow,
        .BorderColor = clBtnFace,
        .DisabledColor = clBtnShadow,
        .DropMarkColor = clHighlight,
        .DropTargetColor = 0x000080,
        .DropTargetBorderColor = 0x000080,
        .FocusedSelectionColor = clHighlight,
        .FocusedSelectionBorderColor = clHighlight,
        .GridLineColor = clBtnFace,
        .HeaderHotColor = clBtnShadow,
        .HotColor = clWindowText,
        .SelectionRectangleBlendColor = clHighlight,
        .SelectionRectangleBorderColor = clHighlight,
        .SelectionTextColor = clHighlightText,
        .TreeLineColor = clBtnShadow,
        .UnfocusedColor = clBtnFace,
        .UnfocusedSelectionColor = clBtnFace,
        .UnfocusedSelectionBorderColor = clBtnFace,
        .FontColor = clWindowText,
        .HeaderBackground = clBtnFace,
        .HeaderFontColor = clWindowText,
    };
}

void SetTreeModelColors(TBaseVirtualTree& tree, bool dark) {
    const TTreeColorSet set = TreeColorSet(dark);
    TVTColors& c = tree.Colors;
    c.BorderColor = set.BorderColor;
    c.DisabledColor = set.DisabledColor;
    c.DropMarkColor = set.DropMarkColor;
    c.DropTargetColor = set.DropTargetColor;
    c.DropTargetBorderColor = set.DropTargetBorderColor;
    c.FocusedSelectionColor = set.FocusedSelectionColor;
    c.FocusedSelectionBorderColor = set.FocusedSelectionBorderColor;
    c.GridLineColor = set.GridLineColor;
    c.HeaderHotColor = set.HeaderHotColor;
    c.HotColor = set.HotColor;
    c.SelectionRectangleBlendColor = set.SelectionRectangleBlendColor;
    c.SelectionRectangleBorderColor = set.SelectionRectangleBorderColor;
    c.SelectionTextColor = set.SelectionTextColor;
    c.TreeLineColor = set.TreeLineColor;
    c.UnfocusedColor = set.UnfocusedColor;
    c.UnfocusedSelectionColor = set.UnfocusedSelectionColor;
    c.UnfocusedSelectionBorderColor = set.UnfocusedSelectionBorderColor;
    tree.Header.Background = set.HeaderBackground;
}

TTreeHeaderColors TreeHeaderColors(bool dark) {
    if (dark)
        return TTreeHeaderColors{0x888888, ShadeColor(0x444444, -10), ShadeColor(0x444444, -30),
                                 0x888888};
    // One colour serves as fill and separator: DrawTreeHeaderCell leaves a strip of the fill
    // showing below the gradient, and it matches the line to the next cell. With clBtnFace at 240
    // per channel the line is 223 and the gradient runs from 251 to 240.
    const TColor line = ShadeColor(clBtnFace, -7);
    return TTreeHeaderColors{line, ShadeColor(clBtnFace, 70), clBtnFace, line};
}
