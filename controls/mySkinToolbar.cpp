/*
 * Turns a theme state number, image and text sizes and the light or dark choice into the flags,
 * positions and colours that the tool bar painting uses, without drawing or keeping state.
 */
#include "controls/mySkinToolbar.h"

#include "controls/mycolors.h"
#include "util/mytool_dpi.h"

#include <algorithm>

// The flags can combine: 7 is pressed and checked, 10 is hot alone, and 1 sets none.
TToolButtonStates ToolButtonStates(int state) {
    TToolButtonStates s;
    s.Hot = state == 2 || state == 6 || state == 10;
    s.Pressed = state == 3 || state == 7 || state == 11;
    s.Inactive = state == 4 || state == 8 || state == 12;
    s.Checked = state >= 5 && state <= 8;
    return s;
}

int SkinnedButtonSize(int imageHeight, bool hasImages) {
    // At scale 1, images 16 high give 24, which is raised to 26, while images 24 high give 32.
    const int size = hasImages ? imageHeight + ScaleDpi(8) : ScaleDpi(26);
    return std::max(size, ScaleDpi(26));
}

TToolButtonLayout PlaceToolButtonContent(const TRect& part, TSize image, TSize text, bool list) {
    const int L = part.Left, T = part.Top, R = part.Right, B = part.Bottom;
    TToolButtonLayout out;
    const bool hasImage = image.cx > 0, hasText = text.cx > 0;
    if (hasText && !hasImage) {
        out.Text = {(L + R - text.cx) / 2, (T + B - text.cy) / 2};
    } else if (hasImage && !hasText) {
        out.Image = {(L + R - image.cx) / 2, (T + B - image.cy) / 2};
    } else if (hasImage && hasText && list) {
        // Image, gap and text are centred as one block: at scale 1, a 16 wide image and 40 wide
        // text in a part from 0 to 100 start at 21 and 39.
        out.Image = {(L + R - image.cx - text.cx - ScaleDpi(2)) / 2, (T + B - image.cy) / 2};
        out.Text = {out.Image.X + image.cx + ScaleDpi(2), (T + B - text.cy) / 2};
    } else if (hasImage && hasText) {
        out.Image = {(L + R - image.cx) / 2, (T + B - image.cy - text.cy - ScaleDpi(2)) / 2};
        out.Text = {(L + R - text.cx) / 2, out.Image.Y + image.cy + ScaleDpi(2)};
    }
    return out;
}

TToolbarSkinColors ToolbarSkinColors(bool dark) {
    if (dark)
        return {0x666666, DarkenColor(0x808080, 15), 0x888888, 0x505050};
    return {DarkenColor(clBtnFace, 40), BlendAlpha(clBtnFace, clBtnShadow, 30), clHighlight,
            LightenColor(BlendAlpha(clHighlight, clWindow, 77), 15)};
}
