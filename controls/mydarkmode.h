// The dark variant of the user interface and the colour sets it shares with the light one. Both
// switches stay off in this program, so every dark branch is dormant; the light tree colours,
// the header cell colours and ShadeColor are in daily use.
#pragma once
#include "controls/mycolors.h"
#include "platform/graphics.h"

#include <cstdint>

// Every form is restyled when it is shown.
inline bool DarkModeAllForms = false;
// Dark mode is available; a form is restyled when its show step asks for it.
inline bool DarkModeEnabled = false;

bool IsDarkMode();

// percent 0 returns color itself (a system colour too). Negative: each channel becomes
// trunc(channel + channel * percent / 100); positive: ceil(channel + (255 - channel) * percent /
// 100); channels stop at 0 and 255.
TColor ShadeColor(TColor color, std::int8_t percent);

// The same as the panels' BlendPanelColors.
inline TColor BlendThemeColors(TColor a, TColor b, double t) {
    return BlendPanelColors(a, b, t);
}

// The colours that SetTreeColors gives a virtual tree and its header.
struct TTreeColorSet {
    TColor TreeColor;
    TColor BorderColor;
    TColor DisabledColor;
    TColor DropMarkColor;
    TColor DropTargetColor;
    TColor DropTargetBorderColor;
    TColor FocusedSelectionColor;
    TColor FocusedSelectionBorderColor;
    TColor GridLineColor;
    TColor HeaderHotColor;
    TColor HotColor;
    TColor SelectionRectangleBlendColor;
    TColor SelectionRectangleBorderColor;
    TColor SelectionTextColor;
    TColor TreeLineColor;
    TColor UnfocusedColor;
    TColor UnfocusedSelectionColor;
    TColor UnfocusedSelectionBorderColor;
    TColor FontColor;
    TColor HeaderBackground;
    TColor HeaderFontColor;
};
TTreeColorSet TreeColorSet(bool dark);

class TBaseVirtualTree;
// The tree's Colors and its header's background from TreeColorSet (SetTreeColors adds the
// window's colour and the font colours).
void SetTreeModelColors(TBaseVirtualTree& tree, bool dark);

// The colours of DrawTreeHeaderCell: the cell's fill, the gradient of a cell that is not
// pressed (top to bottom) and the separator line to the next cell.
struct TTreeHeaderColors {
    TColor Fill;
    TColor GradientTop;
    TColor GradientBottom;
    TColor Separator;
};
TTreeHeaderColors TreeHeaderColors(bool dark);

#ifdef _WIN32
// The window work of the dark variant and the tree header, defined in the Windows part.
class TCanvas;
class TControl;
class TWinControl;
class TForm;
class TLazVirtualStringTree;

void ApplyDarkMode(TForm& form);
void SetDarkWindowTheme(TControl& control);
// The first paint of a dark control that the system draws: the dark window theme, the paint
// counted as done, and a width nudge that has it painted again in the theme.
void DarkFirstPaintNudge(TWinControl& control);
void UseDarkWindowColors(HWND window);
// The tree colour, the font colour, the header's background and font colour, and Colors.
void SetTreeColors(TLazVirtualStringTree& tree, bool dark);
void DrawTreeHeaderCell(TCanvas& canvas, const TRect& rect, bool pressed, bool dark);
void WrapInThemedPanel(TControl& control);
int MainFormDpi();
int ScaleByMainFormDpi(int n);
// The same as the panels' DrawVerticalGradient.
void DrawThemeGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b);
#endif
