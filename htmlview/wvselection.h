// The HTML view's text surface without a window: rows and text positions under the mouse, the
// selection's order, text and shift on scrolling, and which address a picture block draws.
#pragma once
#include "markup/wvlayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A text position: a block of a line (of the visible copy, or of the document for hovering).
struct TWVTextPos {
    int Block = -1;
    int Line = -1;
    friend bool operator==(const TWVTextPos&, const TWVTextPos&) = default;
};

// The row under y: rows start at S(2).
int WVRowAt(int y, int lineHeight, int (*scale)(int));
// The position under x on a row of the visible copy: block 0 of a row without a line, the last
// block right of the line, block -1 left of the surface, else the first block whose right edge
// passes offset + x (block 0 when none does).
TWVTextPos WVHitTestCopy(const TWVPars& copy, int row, int x, int offset);
// The same against the document on its line first + row, without the case left of the surface.
TWVTextPos WVHitTestDocument(const TWVPars& document, int firstLine, int row, int x, int offset);

// The two ends by line, then block.
std::pair<TWVTextPos, TWVTextPos> WVOrdered(TWVTextPos a, TWVTextPos b);
// The selection moved with the first line, so that it stays on the same document lines.
void WVShiftSelection(TWVTextPos& start, TWVTextPos& end, int oldFirst, int newFirst);

// The selected text of the visible copy: the blocks' texts joined, rows ended by CR LF; none
// (NotVisible) when a part of it lies outside the visible rows.
struct TWVSelectedText {
    std::string Text;
    bool NotVisible = false;
};
TWVSelectedText WVSelectedText(const TWVPars& copy, TWVTextPos start, TWVTextPos end,
                               int visibleCount);
inline constexpr const char* WVSelectionNotVisible =
    "Error: Selection not visible.\r\n\r\nPlease make the whole selection visible, then try again.";

// The source a picture block draws: its "src", or "zuvurl" in place of an empty one or a
// placeholder ("img.gif", "img2.gif" in any case); empty when nothing is to be drawn.
std::string WVPictureSource(std::string_view src, std::string_view zuvurl);
// The address the cache is asked for: an http(s) source as it is, anything else after the base
// folder; none for a "data:image" source, which is never drawn.
std::optional<std::string> WVPictureAddress(std::string_view source, std::string_view baseFolder);
