/*
 * Sizes and colours of the tab sheet link, computed from plain values and the caller's scaling
 * functions.
 */
#include "controls/VzTabsheetLink.h"

#include "controls/VzToolButton.h"

int TabsheetLinkHeight(int height, bool imageList, int imageHeight, int (*unscale)(int)) {
    // The height is in unscaled units, hence the unscale: an image 48 high at double scale counts
    // as 24 and raises a height of 20 to 26.
    if (imageList && height < unscale(imageHeight) + 2)
        height = unscale(imageHeight) + 2;
    return height < 18 ? 18 : height;
}

int TabsheetLinkOffset(bool imageList, int (*scale)(int)) {
    return imageList ? scale(1) : scale(6);
}

int TabsheetLinkNeededWidth(int captionWidth, bool imageList, bool image, int imageWidth,
                            int (*scale)(int)) {
    const int o = TabsheetLinkOffset(imageList, scale);
    // Unscaled, a caption of 50 with a 16 pixel image from a list needs 71; without a list it
    // needs 56.
    return image ? captionWidth + o + scale(4) + imageWidth : captionWidth + o;
}

TColor TabsheetLinkFontColor(bool dark, bool selected, bool enabled) {
    if (dark)
        return !enabled ? 0x666666 : selected ? clBlack : 0xDDDDDD;
    return enabled ? 0x440000 : 0x808080;
}

TColor TabsheetLinkDarkColor(bool onWhitePanel) {
    return onWhitePanel ? 0x1C1C1C : 0x222222;
}

std::vector<TColor> TabsheetLinkSelectionRows(int top, int bottom) {
    // The tool button's gradient face in the link's colours.
    return ToolButtonGradientRows(0x7DE2FF, 0xFFFFFF, top, bottom, false);
}
