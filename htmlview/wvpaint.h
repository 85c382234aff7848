// How the HTML view's text surface paints a page: row backgrounds, rules, the text runs, the
// pictures, the table frames, the selection or found match and the hovered element, as calls on
// a paint target. The surface's target draws with GDI; tests record the calls.
#pragma once
#include "htmlview/wvselection.h"
#include "markup/wvlayout.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a paint draws on. Text runs are drawn in their block's style (bold, underline for a link
// too, strike-out) in the colours given, single-line and vertically centred in rect.
class TWVPaintTarget {
public:
    virtual ~TWVPaintTarget() = default;
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
    virtual void Line(int x1, int y1, int x2, int y2, TColor color) = 0;
    virtual void Text(const TWVBlock& block, const TRect& rect, TColor text, TColor background) = 0;
    // A picture of the cache in rect: in its own size at rect's corner for a large picture,
    // else stretched into rect.
    virtual void Picture(const std::string& address, bool largeImage, const TRect& rect) = 0;
    // The lower part of a large picture, from cutTop down, with its corner at (x, y).
    virtual void PicturePart(const std::string& address, int cutTop, int x, int y) = 0;
};

// The colours of the view.
struct TWVColors {
    TColor Rule, Box, SelectionBack, SelectionText;
};
TWVColors WVViewColors(bool dark);
inline constexpr TColor WVHoverBack = 0x008000;
inline constexpr TColor WVHoverText = 0x00FFFF;

struct TWVPaintState {
    int ClientWidth = 0;
    int FirstLine = 0;
    int LineHeight = 1;
    int SpaceWidth = 1;
    int HorizontalOffset = 0;
    bool Dark = false;
    bool ShowImages = false;
    // The base folder for picture addresses that are no web addresses.
    std::string BaseFolder;
    // The overlay (selection or found match, on rows of the visible copy), ordered; none when
    // Start.Line is below 0.
    TWVTextPos OverlayStart, OverlayEnd;
    // Element mode's hovered element (block, document line); none when Line is below 0.
    TWVTextPos Hovered;
    int (*Scale)(int) = nullptr;
};

// The right edge of the box of table level i (1-based) on a line.
int WVBoxRight(const TWVPars& document, const TWVLine& line, int level, int spaceWidth);

// Paints the visible copy's rows (the last first) over the document's lines first line + row.
void WVPaintPage(const TWVPars& document, const TWVPars& copy, const TWVPaintState& state,
                 TWVPaintTarget& target);
