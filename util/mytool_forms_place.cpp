// The portable part of the form helpers: placement arithmetic and the choice of the UI font.
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

#include <algorithm>

int AppCursorOfKind(int kind) {
    switch (kind) {
    case AppCursorHourGlass:
        return -11; // crHourGlass
    case AppCursorAppStart:
        return -19; // crAppStart
    default:
        return 0; // crDefault
    }
}

void CenterBounds(TFormBounds& b, bool frameUnknown, const TPlacementScreen& screen) {
    const auto S = [&](int n) { return ScaleDpiAt(n, screen.PixelsPerInch); };
    const int extraW = 0;
    const int extraH = frameUnknown ? screen.CaptionHeight : 0;
    const TRect& area = screen.WorkArea;
    if (b.Width > area.Width() - extraW - S(20))
        b.Width = area.Width() - extraW - S(80);
    if (b.Height > area.Height() - extraH - S(20))
        b.Height = area.Height() - extraH - S(80);
    b.Left = area.Left + (area.Width() - b.Width - extraW) / 2;
    b.Top = area.Top + (area.Height() - b.Height - extraH) / 2;
    KeepBoundsOnDesktop(b, screen);
}

void KeepBoundsOnDesktop(TFormBounds& b, const TPlacementScreen& screen) {
    const auto S = [&](int n) { return ScaleDpiAt(n, screen.PixelsPerInch); };
    // The right and bottom edges of the desktop, not its width and height: with a monitor left
    // of or above the primary one the desktop begins at a negative coordinate.
    const TRect& desktop = screen.Desktop;
    if (b.Left > desktop.Right - S(150))
        b.Left = desktop.Right - b.Width - S(150);
    if (b.Top > desktop.Bottom - S(150))
        b.Top = desktop.Bottom - b.Height - S(150);
    if (desktop.Top > b.Top)
        b.Top = S(10);
    if (desktop.Left > b.Left)
        b.Left = S(10);
}

void PlaceBoundsForShow(TFormBounds& b, bool frameUnknown, const TPlacementScreen& screen) {
    if (screen.MonitorCount > 1) {
        KeepBoundsOnDesktop(b, screen);
        return;
    }
    const int spare = ScaleDpiAt(100, screen.PixelsPerInch);
    const bool fits = b.Left > 0 && b.Top > 0 && b.Left + b.Width + spare <= screen.Width &&
                      b.Top + b.Height + spare <= screen.Height;
    if (!fits)
        CenterBounds(b, frameUnknown, screen);
}

std::string ChooseUiFontName(bool visualStylesActive,
                             const std::function<bool(const std::string& name)>& hasFont) {
    std::string name = "MS Sans Serif";
    if (hasFont("Tahoma"))
        name = "Tahoma";
    if (visualStylesActive && hasFont("Segoe UI"))
        name = "Segoe UI";
    return name;
}

int ChooseUiFontSize(bool visualStylesActive) {
    return visualStylesActive ? 9 : 8;
}

int MinLabelHeightFor(int measuredHeight) {
    return std::max(measuredHeight, 13);
}
