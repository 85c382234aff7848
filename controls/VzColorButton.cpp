/*
 * Holds the geometry and palette of the colour button and its panel as plain functions without
 * window calls. Sizes pass through the caller's scale function, so the same arithmetic serves
 * every DPI. Hit testing builds on the cell layout, and the link strip at the bottom is left out
 * of the cells' height.
 */
#include "controls/VzColorButton.h"

#include <algorithm>

const std::array<TColor, ColorPaletteSize>& ColorPalette() {
    static const std::array<TColor, ColorPaletteSize> palette{
        0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
        0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
        0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0x999933, 0xFF6633, 0x800080, 0x999999,
        0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
        0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};
    return palette;
}

int ColorPaletteIndex(TColor colour) {
    const auto& palette = ColorPalette();
    const auto it = std::find(palette.begin(), palette.end(), colour);
    return it == palette.end() ? -1 : int(it - palette.begin());
}

// Unscaled, a 60 by 24 button gives 8, 6, 41, 18; the wider right margin leaves room for the
// arrow.
TRect ColorSwatchRect(int width, int height, int (*scale)(int)) {
    return {scale(8), scale(6), width - scale(8) - scale(11), height - scale(6)};
}

TColor ColorSwatchFrameColor(bool dark) {
    return dark ? 0x7E7E7E : clBlack;
}

TSize ColorPanelSize(int (*scale)(int)) {
    return {scale(160), scale(100 + 25)};
}

TPoint ColorPanelPlacement(TPoint anchor, TSize button, TSize panel, TSize formClient) {
    int top = anchor.Y;
    // A 125 high panel at 480 would end at 605 in a form 600 high, so with a 25 high button it
    // moves to 480 - 25 - 125 = 330.
    if (formClient.cy < anchor.Y + panel.cy)
        top = anchor.Y - button.cy - panel.cy;
    int left = anchor.X;
    if (formClient.cx < anchor.X + panel.cx)
        left = button.cx + anchor.X - panel.cx;
    return {std::max(left, 0), std::max(top, 0)};
}

TRect ColorPanelCell(int index, int clientWidth, int clientHeight, int (*scale)(int)) {
    // Integer division drops the remainder: an unscaled 160 by 125 panel has cells of 18 by 18,
    // and index 10 (row 1, column 2) starts at 44, 26.
    const int cw = (clientWidth - scale(10)) / ColorPaletteColumns;
    const int ch =
        (clientHeight - scale(10) - scale(25)) / (ColorPaletteSize / ColorPaletteColumns);
    const int row = index / ColorPaletteColumns, column = index % ColorPaletteColumns;
    const int left = scale(8) + column * cw, top = scale(8) + row * ch;
    return {left, top, left + cw, top + ch};
}

// Asks ColorPanelCell for each rectangle, so a layout change there carries over to the hit test.
int ColorPanelHitTest(TPoint point, int clientWidth, int clientHeight, int (*scale)(int)) {
    for (int i = 0; i < ColorPaletteSize; ++i)
        if (ColorPanelCell(i, clientWidth, clientHeight, scale).Contains(point))
            return i;
    return -1;
}

int ColorPanelLinkTop(int clientHeight, int linkHeight, int (*scale)(int)) {
    return clientHeight - std::max(scale(25), linkHeight);
}
