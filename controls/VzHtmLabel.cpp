#include "controls/VzHtmLabel.h"

std::string HtmLabelMarkupCaption(const std::string& caption, bool forceTahoma,
                                  const std::string& fontName, int fontSize) {
    const std::string face = forceTahoma ? "Tahoma" : fontName;
    const std::string size = forceTahoma ? "8" : std::to_string(fontSize);
    return "<font face=\"" + face + "\" size=\"" + size + "\">" + caption + "</font>";
}

int HtmLabelTextIndent(const TVzHtmLabelLook& look, int (*scale)(int)) {
    if (look.Indent > 0)
        return look.Indent;
    return look.Border || look.InfoStyle || !look.ParentColor ? scale(4) : scale(1);
}

TColor HtmLabelBackground(const TVzHtmLabelLook& look, std::optional<TColor> sheetColor) {
    constexpr TColor dark = 0x222222;
    if (look.InfoStyle)
        return look.Dark ? 0x404040 : 0xE1FFFF;
    if (sheetColor)
        return *sheetColor;
    if (look.Themed)
        return look.Dark ? dark : clBtnFace;
    return look.Dark ? dark : look.Color;
}

TColor HtmLabelFrameColor(const TVzHtmLabelLook& look) {
    if (look.Themed)
        return look.Dark ? 0x666666 : clBtnShadow;
    return look.BorderColor;
}
