// The markup painter: lays out a short text with HTML-like markup word by word into a
// rectangle, with optional word wrap, and either draws it or measures it and finds the link
// under a point. The markup: b, i, u, br, a with href, font with color, size and face,
// background with color, "<li>" as a bullet, and character references. GUI thread only.
#pragma once
#include "markup/htmlcanvas.h"
#include "platform/graphics.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TMyDrawHtmlInfo {
    // The target of the link under the mouse point; always empty in draw mode.
    std::string Link;
    // The greatest x (canvas coordinates, rectangle edge and margin included) that the end of a
    // word reached.
    std::int32_t Width = 0;
    // Height of the laid-out text from the rectangle's top edge, both margins included.
    std::int32_t Height = 0;
};

enum class TMyDrawHtmlTag { dtNone, dtA, dtB, dtBr, dtFont, dtI, dtU, dtBackground };
enum class TMyDrawHtmlAttr { daNone, daColor, daName, daHref, daSize, daFace };

// The code of a tag or attribute name, letter case ignored (ASCII).
TMyDrawHtmlTag DrawHtmlTagCode(std::string_view name);
TMyDrawHtmlAttr DrawHtmlAttrCode(std::string_view name);

// Lays out text in rect (its bottom edge is not used: no vertical limit, no clipping) with the
// inner margin at the left, top and right; the bottom margin is the larger of 4 scaled pixels and
// margin. doDraw: paints the words. Otherwise paints nothing and sets info.Link to the target of
// the link at mousePos (relative to the rectangle's top-left corner). dark chooses the link
// colour for a dark background. The canvas keeps the font that unbalanced markup leaves, and a
// solid brush.
void DrawHtml(TMyDrawHtmlInfo& info, IHtmlCanvas& canvas, const TRect& rect, std::string_view text,
              bool wordWrap, TPoint mousePos, std::int32_t margin, bool dark, bool doDraw);

// The text of markup as a reader sees it: "<br>" and "<li>" start a line (the latter with a
// bullet), other tags go, character references are decoded. A markup label keeps it as its
// window text, so that readers of the window get what the user reads.
std::string MarkupPlainText(std::string_view markup);
