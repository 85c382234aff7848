/*
 * Works out the button's arrow, widths, positions and colours from plain numbers, without a window
 * or canvas. Pixel distances pass through the caller's scale function, while the sizes in the
 * content are used as they come.
 */
#include "controls/VzSpeedButton.h"

std::vector<TArrowLine> DropDownArrowLines(int clientWidth, int clientHeight, bool centred,
                                           int (*scale)(int)) {
    const int n = scale(3);
    const int c = centred ? clientWidth / 2 : clientWidth - scale(10);
    std::vector<TArrowLine> lines;
    // Runs from the tip upwards. Unscaled, in a client area of 100 by 24 and not centred, the tip
    // is x 90 at y 14, and the last line covers x 87 to 93 at y 11.
    for (int i = 0; i <= n; ++i)
        lines.push_back({clientHeight / 2 + n - n / 2 - i, c - i, c + i + 1});
    return lines;
}

TColor DropDownArrowColor(bool dark, bool enabled) {
    if (dark)
        return enabled ? 0xDDDDDD : 0x666666;
    return enabled ? clWindowText : clBtnShadow;
}

int SpeedButtonAutoWidth(const TSpeedButtonContent& content, bool arrow, int (*scale)(int)) {
    // Unscaled, a caption of 40 alone gives 72; a 16 pixel image makes it 120, and the arrow 132.
    int w = 2 * (content.Image ? content.ImageWidth : scale(16)) + content.CaptionWidth;
    if (content.Image)
        w += 2 * (scale(8) + content.ImageWidth);
    if (arrow)
        w += scale(12);
    return w;
}

TSpeedButtonDarkLayout SpeedButtonDarkLayout(const TSpeedButtonContent& content, int clientWidth,
                                             int width, int height, bool dropDown, bool enabled,
                                             int (*scale)(int)) {
    const int s3 = scale(3), s4 = scale(4), s8 = scale(8);
    const int a = clientWidth - (dropDown ? scale(15) : s3);
    const int t = content.CaptionWidth, iw = content.ImageWidth;
    const int top = (height - content.TextHeight) / 2;
    TSpeedButtonDarkLayout layout;
    if (!content.Image) {
        layout.DrawCaption = true;
        layout.Caption = {s3 + (a - t) / 2, top, a, height};
        return layout;
    }
    layout.DrawCaption = content.HasCaption;
    layout.Caption = {s3 + s8 + iw + a / 2 - (t + s8 + iw) / 2, top, a, height};
    layout.Image.Y = (height - content.ImageHeight) / 2;
    // With a client width of 100, no arrow, a caption of 40 and an image of 16, a is 97: the
    // caption starts at 43, the image at 21 when enabled and at 19 when disabled.
    if (enabled)
        layout.Image.X = content.HasCaption ? s3 + a / 2 - (t + s4 + iw) / 2 : (a - iw) / 2;
    else // the disabled picture sits where the caption's room puts it
        layout.Image.X = content.HasCaption ? s3 + a / 2 - (t + s8 + iw) / 2 : (width - iw) / 2;
    return layout;
}

TColor SpeedButtonDarkFace(bool pressed, bool hovered) {
    return pressed ? 0x666666 : hovered ? 0x454545 : 0x333333;
}

TColor SpeedButtonCheckedColor(bool dark) {
    return dark ? 0xF0CAA6 : 0xD77800;
}

std::vector<TPoint> SpeedButtonCheckedFrame(const TRect& r) {
    // The first corner is repeated at the end because a polyline does not close itself.
    return {{r.Left + 2, r.Top + 2},
            {r.Right - 3, r.Top + 2},
            {r.Right - 3, r.Bottom - 3},
            {r.Left + 2, r.Bottom - 3},
            {r.Left + 2, r.Top + 2}};
}
