/*
 * Turns a panel's settings into a list of drawing steps without touching a canvas. The table
 * functions map a theme, and mostly the dark flag, to colours, line kinds and caption style.
 * VzPanelPaint asks them in a fixed order, measures text through callbacks and appends the steps
 * in the order they must be drawn. It also writes the resolved colour, header height and caption
 * indent back into the state, and its later steps read those values.
 */
#include "controls/VzPanel.h"

#include "controls/mycolors.h"
#include "util/mytool_dpi.h"

namespace {

using enum TVzPanelTheme;

bool IsWizardTheme(TVzPanelTheme t) {
    return t == ptWizard || t == ptWizard2 || t == ptWizardHeader || t == ptWizardHeader2;
}

// The end point itself is not painted, so callers pass w for a line whose last pixel is at w - 1.
TVzPanelOp Line(TColor colour, TPoint from, TPoint to) {
    TVzPanelOp op;
    op.Kind = TVzPanelOp::TKind::Polyline;
    op.Color = colour;
    op.Points = {from, to};
    return op;
}

} // namespace

// A value out of range becomes the default and not the nearest limit: 250 gives 28, while 16 and
// 200 are kept.
int VzPanelHeaderHeightFor(int value) {
    return value < 16 || value > 200 ? VzPanelDefaultHeaderHeight : value;
}

// ptBlue, ptBlue2010 and ptInfo look the same in dark mode. The themes without a case of their own
// take the dark face colour first, and only in light mode follow the parent: another panel's
// colour, a themed tab sheet's background, or else the button face.
TColor VzPanelBackground(TVzPanelTheme theme, bool dark, TVzPanelParentKind parent,
                         TColor parentColor, TColor panelBackground) {
    switch (theme) {
    case ptWizard:
        return dark ? DarkFaceColor : clBtnFace;
    case ptWizard2:
        return dark ? DarkFaceColor : clWhite;
    case ptBlue:
        return 0xEDE4DE;
    case ptBlue2010:
        return 0xFDF4EE;
    case ptSilver:
        return dark ? DarkFaceColor : 0xF1EDEB;
    case ptWhite:
        return dark ? 0x1C1C1C : clWhite;
    case ptXPTabsheet:
        return dark ? DarkFaceColor : panelBackground;
    case ptInfo:
        return 0xE8FFFF;
    default:
        if (dark)
            return DarkFaceColor;
        if (parent == TVzPanelParentKind::VzPanel)
            return parentColor;
        if (parent == TVzPanelParentKind::ThemedTabSheet)
            return panelBackground;
        return clBtnFace;
    }
}

// panelColor has to be the colour after VzPanelBackground was applied. ptHeader and ptGroupBox use
// it for both ends, so their band is flat and blends with the panel. ptNone has a gradient too,
// because a caption gets a band without any theme.
TVzPanelGradient VzPanelHeaderGradient(TVzPanelTheme theme, bool dark, TColor panelColor,
                                       TColor panelBackground) {
    switch (theme) {
    case ptBlue:
    case ptBlue2010:
        return {0xFDF4EE, 0xE9CFB8};
    case ptSilver:
        return dark ? TVzPanelGradient{DarkFaceColor, 0x7E7E7E}
                    : TVzPanelGradient{0xFAF8F5, 0xD3C5BC};
    case ptWizard:
    case ptWizard2:
    case ptWizardHeader:
    case ptWizardHeader2:
        return dark ? TVzPanelGradient{0x666666, 0x333333} : TVzPanelGradient{0xFDF8F1, 0xE9D0B9};
    case ptHeader:
    case ptGroupBox:
        return {panelColor, panelColor};
    case ptInfo:
        return {0xE8FFFF, 0xE8FFFF};
    case ptWindows:
        return {clWhite, DarkenColor(clBtnFace, 10)};
    case ptStatusbar:
        return dark ? TVzPanelGradient{DarkFaceColor, DarkFaceColor}
                    : TVzPanelGradient{clBtnFace, clBtnFace};
    case ptWhite:
        return {clWhite, LightenColor(clBtnFace, 30)};
    case ptXPTabsheet:
        return {panelBackground, clBtnShadow};
    case ptNone:
    default:
        return {clWhite, clBtnShadow};
    }
}

TVzPanelHeaderLine VzPanelHeaderLineKind(TVzPanelTheme theme) {
    if (IsWizardTheme(theme) || theme == ptWindows || theme == ptHeader)
        return TVzPanelHeaderLine::Line;
    if (theme == ptGroupBox)
        return TVzPanelHeaderLine::GroupFrame;
    return TVzPanelHeaderLine::None;
}

// Dark mode matters only for ptHeader and ptGroupBox; the other themes derive the line from the
// panel colour, which already reflects dark mode where the theme does.
TColor VzPanelHeaderLineColor(TVzPanelTheme theme, bool dark, TColor panelColor) {
    if (theme == ptHeader || theme == ptGroupBox)
        return dark ? 0x666666 : DarkenColor(panelColor, 30);
    return DarkenColor(panelColor, 50);
}

TColor VzPanelEdgeLineColor(TVzPanelTheme theme, bool dark) {
    switch (theme) {
    case ptGroupBox:
    case ptWindows:
        return dark ? 0x666666 : DarkenColor(clBtnFace, 50);
    case ptBlue:
        return 0xFACBB7;
    case ptBlue2010:
        return 0xFADBC7;
    case ptSilver:
        return dark ? 0x666666 : 0xD3C5BC;
    case ptXPTabsheet:
    case ptInfo:
        return dark ? 0x666666 : clBtnShadow;
    case ptStatusbar:
        return dark ? 0x444444 : DarkenColor(clBtnFace, 25);
    default: // the wizard themes, ptHeader, ptWhite (and ptNone, which draws no edge lines)
        return DarkenColor(clBtnFace, 50);
    }
}

// Group box and status bar captions keep the panel's own font style; the others are bold. The
// enabled flag changes the colour only for ptGroupBox.
TVzPanelCaptionStyle VzPanelCaptionStyle(TVzPanelTheme theme, bool dark, bool enabled) {
    if (theme == ptGroupBox) {
        if (enabled)
            return {dark ? 0x909090 : 0x9B5C3E, false};
        return {dark ? 0x666666 : clGrayText, false};
    }
    if (theme == ptStatusbar)
        return {dark ? 0xDDDDDD : clWindowText, false};
    if (dark)
        return {0xDDDDDD, true};
    if (theme == ptWizard || theme == ptWizard2)
        return {0xB35F2B, true};
    if (theme == ptHeader)
        return {0x9B5C3E, true};
    return {0x75452F, true};
}

std::vector<TVzPanelOp> VzPanelPaint(TVzPanelPaintState& s, const TVzPanelMeasure& measure) {
    // Width and Height are pixels, while the header height, caption indent and fixed distances are
    // unscaled. S converts to pixels for drawing, U converts pixels back for values that are
    // stored in the state.
    const auto S = [&s](int n) { return ScaleDpiAt(n, s.PixelsPerInch); };
    const auto U = [&s](int n) { return UnscaleDpiAt(n, s.PixelsPerInch); };
    // Heights are measured with this text, so they cover a capital and a descender whatever
    // letters the caption has.
    const std::string captionXp = s.HeaderCaption + "Xp";
    const int w = s.Width, h = s.Height;
    std::vector<TVzPanelOp> ops;

    // 1. A colour left at the default.
    if (s.Color == clDefault)
        s.Color = s.Dark ? DarkFaceColor : clBtnFace;

    // 2. The header height (and indent) the theme sets.
    switch (s.Theme) {
    // One unit is left for the line under the band. At 96 pixels per inch a panel 50 high gets a
    // header of 49, and the line lies in row 49, the last one.
    case ptWizardHeader:
        s.HeaderHeight = U(h) - 1;
        break;
    // Here the band fills the whole panel, so at 96 pixels per inch the line at headerBottom falls
    // just below the last row.
    case ptWizardHeader2:
        s.HeaderHeight = U(h);
        break;
    case ptHeader:
    case ptGroupBox:
        // These two themes size the header by the panel's font and replace any stored height; a
        // text height of 14 gives 16 at 96 pixels per inch.
        s.HeaderHeight = U(measure.PanelTextHeight(captionXp)) + 2;
        s.HeaderCaptionLeft = s.Theme == ptHeader ? 2 : 10;
        break;
    default:
        // A header taller than the panel is cut to the panel's height.
        if (s.HeaderHeight > U(h))
            s.HeaderHeight = U(h);
        break;
    }

    // 4. The line along the top edge.
    if (s.LineUpper) {
        const TColor c = s.Theme == ptStatusbar ? (s.Dark ? 0x444444 : DarkenColor(clBtnFace, 25))
                                                : (s.Dark ? 0x666666 : clBtnShadow);
        ops.push_back(Line(c, {0, 0}, {w, 0}));
    }
    // 5. The separator across the middle, fading to white.
    if (s.LineSeparator) {
        TVzPanelOp op;
        op.Kind = TVzPanelOp::TKind::HorizontalGradient;
        // The strip is one pixel high: a panel of height 41 has it in row 20. It ends S(5) before
        // the right edge.
        op.Rect = TRect{0, h / 2, w - S(5), h / 2 + 1};
        op.Color = s.Dark ? 0x666666 : s.ColorSeparator;
        op.Color2 = clWhite;
        op.Linear = true;
        ops.push_back(op);
    }
    // 6. The theme's background.
    if (s.Theme != ptNone)
        s.Color = VzPanelBackground(s.Theme, s.Dark, s.Parent, s.ParentColor, s.PanelBackground);

    // The header steps come after the background step because the band and its line are derived
    // from s.Color. An empty caption leaves out the band, the line and the text together.
    if (!s.HeaderCaption.empty()) {
        const int headerBottom = S(s.HeaderHeight);
        // 7. The header band.
        const TVzPanelGradient g =
            VzPanelHeaderGradient(s.Theme, s.Dark, s.Color, s.PanelBackground);
        TVzPanelOp band;
        band.Kind = TVzPanelOp::TKind::VerticalGradient;
        band.Rect = TRect{0, 0, w, headerBottom};
        band.Color = g.Top;
        band.Color2 = g.Bottom;
        ops.push_back(band);

        // 8. The line under it, or the group box frame with its gap for the caption.
        const TColor pen = VzPanelHeaderLineColor(s.Theme, s.Dark, s.Color);
        switch (VzPanelHeaderLineKind(s.Theme)) {
        case TVzPanelHeaderLine::Line:
            ops.push_back(Line(pen, {0, headerBottom}, {w, headerBottom}));
            break;
        case TVzPanelHeaderLine::GroupFrame: {
            // The frame runs at half the header height, so it meets the caption at its middle. At
            // 96 pixels per inch, with a header of 16 and a caption 60 wide, y is 8 and l is 10:
            // the short stroke starts at 2 and stops before 8, and the frame resumes at 71.
            const int y = headerBottom / 2, l = S(s.HeaderCaptionLeft);
            ops.push_back(Line(pen, {S(2), y}, {l - S(2), y}));
            TVzPanelOp frame;
            frame.Kind = TVzPanelOp::TKind::Polyline;
            frame.Color = pen;
            // The path goes clockwise from the right of the gap, cutting each corner by S(2), and
            // closes at {S(2), y}. That last point is left out by the polyline but was already
            // painted as the first pixel of the short stroke.
            frame.Points = {{l + measure.PanelCaptionWidth(s.HeaderCaption) + S(1), y},
                            {w - S(2) - 1, y},
                            {w - 1, y + S(2)},
                            {w - 1, h - S(2) - 1},
                            {w - S(2) - 1, h - 1},
                            {S(2), h - 1},
                            {0, h - S(2) - 1},
                            {0, S(2) + y},
                            {S(2), y}};
            ops.push_back(frame);
            break;
        }
        case TVzPanelHeaderLine::None:
            break;
        }

        // 9. The caption.
        if (s.HeaderCaption != "-") {
            const TVzPanelCaptionStyle style = VzPanelCaptionStyle(s.Theme, s.Dark, s.Enabled);
            TVzPanelOp text;
            text.Kind = TVzPanelOp::TKind::Text;
            text.Font = TVzPanelCaptionFont{s.UiFontName,
                                            s.HeaderFontSize > 0 ? s.HeaderFontSize : s.UiFontSize,
                                            style.Bold, style.Color};
            // Measured in the caption's font, which can differ from the panel's in name, size and
            // weight. The format does not centre vertically, so the rectangle's top does it: a
            // band of 28 and a text height of 14 put the text at 7.
            const int textHeight = measure.CaptionTextHeight(text.Font, captionXp);
            text.Rect =
                TRect{S(s.HeaderCaptionLeft), (headerBottom - textHeight) / 2, w, headerBottom};
            text.Text = s.HeaderCaption;
            text.Format = VzPanelCaptionFormat;
            ops.push_back(text);
        }
    }

    // 10. The edge lines in the theme's line colour.
    if (s.Theme != ptNone) {
        const TColor c = VzPanelEdgeLineColor(s.Theme, s.Dark);
        // On a status bar the side lines stop short of the top and bottom edges by S(1).
        const int inset = s.Theme == ptStatusbar ? S(1) : 0;
        // The edge lines come last because the header band starts at row 0 and column 0 and spans
        // the full width, so it would paint over them.
        if (s.ThemeLineUpper)
            ops.push_back(Line(c, {0, 0}, {w, 0}));
        if (s.ThemeLineLeft)
            ops.push_back(Line(c, {0, inset}, {0, h - inset}));
        if (s.ThemeLineRight)
            ops.push_back(Line(c, {w - 1, inset}, {w - 1, h - inset}));
        if (s.ThemeLineBottom)
            ops.push_back(Line(c, {0, h - 1}, {w, h - 1}));
    }
    return ops;
}
