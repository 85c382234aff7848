#include "platform/graphics.h"

#include <array>

namespace {

// Windows' "Windows Classic" scheme, which is also what a fresh Wine prefix reports.
constexpr std::array<TColor, 31> ClassicSysColors = {
    RGBToColor(212, 208, 200), // 0 scroll bar
    RGBToColor(58, 110, 165),  // 1 desktop
    RGBToColor(10, 36, 106),   // 2 active caption
    RGBToColor(128, 128, 128), // 3 inactive caption
    RGBToColor(212, 208, 200), // 4 menu
    RGBToColor(255, 255, 255), // 5 window
    RGBToColor(0, 0, 0),       // 6 window frame
    RGBToColor(0, 0, 0),       // 7 menu text
    RGBToColor(0, 0, 0),       // 8 window text
    RGBToColor(255, 255, 255), // 9 caption text
    RGBToColor(212, 208, 200), // 10 active border
    RGBToColor(212, 208, 200), // 11 inactive border
    RGBToColor(128, 128, 128), // 12 application work space
    RGBToColor(10, 36, 106),   // 13 highlight
    RGBToColor(255, 255, 255), // 14 highlight text
    RGBToColor(212, 208, 200), // 15 button face
    RGBToColor(128, 128, 128), // 16 button shadow
    RGBToColor(128, 128, 128), // 17 grey text
    RGBToColor(0, 0, 0),       // 18 button text
    RGBToColor(212, 208, 200), // 19 inactive caption text
    RGBToColor(255, 255, 255), // 20 button highlight
    RGBToColor(64, 64, 64),    // 21 3D dark shadow
    RGBToColor(212, 208, 200), // 22 3D light
    RGBToColor(0, 0, 0),       // 23 info text
    RGBToColor(255, 255, 225), // 24 info background
    RGBToColor(181, 181, 181), // 25 button alternate face
    RGBToColor(0, 0, 128),     // 26 hot light
    RGBToColor(166, 202, 240), // 27 gradient active caption
    RGBToColor(192, 192, 192), // 28 gradient inactive caption
    RGBToColor(10, 36, 106),   // 29 menu highlight
    RGBToColor(212, 208, 200), // 30 menu bar
};

} // namespace

TColor ClassicSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(ClassicSysColors.size()))
        return clBlack;
    return ClassicSysColors[static_cast<std::size_t>(index)];
}

TColor (*SysColorToRGB)(int index) = ClassicSysColor;

TColor ColorToRGB(TColor color) {
    if (IsSysColor(color))
        return SysColorToRGB(SysColorIndex(color)) & 0xFFFFFF;
    return color & 0xFFFFFF;
}

bool IdentToColor(std::string_view ident, TColor& color) {
    struct TEntry {
        std::string_view Name;
        TColor Color;
    };
    static constexpr TEntry names[] = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkspace", clAppWorkspace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
        {"clHotLight", clHotLight},
        {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clMenuHighlight", clMenuHighlight},
        {"clMenuBar", clMenuBar},
    };
    for (const TEntry& e : names) {
        if (e.Name == ident) {
            color = e.Color;
            return true;
        }
    }
    return false;
}
