/*
 * Holds the arithmetic of the HTML view: wrap width, first visible line, the side bar's map and
 * viewport, the find position and the delay after a resize. The layout functions are pure, taking
 * sizes and returning lines, rectangles or fills. TWVFind and TWVResizeTimer keep state between
 * calls: a search begins with First, which stores the word that Next and Previous go on with, and
 * Tick acts only after Resized.
 */
#include "htmlview/wvviewmodel.h"

#include "util/mytool_strings.h"

#include <algorithm>
#include <limits>

std::int32_t WrapWidthPixels(std::int32_t xWidth, std::int32_t wrapPos, bool wrapAtBorder,
                             std::int32_t surfaceWidth, std::int32_t verticalBarWidth,
                             int (*scale)(int)) {
    std::int32_t width = xWidth * std::clamp(wrapPos, MinWrapPos, MaxWrapPos);
    // The border can only narrow the width. With 770 pixels from the wrap position, a surface of
    // 640, a bar of 17 and scale(25) = 25, the result is 598.
    if (wrapAtBorder)
        width = std::min(width, surfaceWidth - verticalBarWidth - scale(25));
    return width;
}

std::int32_t ClampFirstLine(std::int32_t line, std::int32_t max, std::int32_t visible) {
    // The lower bound is applied last, so a page shorter than the view starts at 0. With max 99
    // and 20 visible lines the furthest first line is 80.
    return std::max(0, std::min(line, max - visible + 1));
}

std::int32_t FirstLineForHit(std::int32_t hitLine, std::int32_t first, std::int32_t visible,
                             std::int32_t max) {
    if (hitLine >= first && hitLine <= first + visible - 2)
        return first;
    return ClampFirstLine(hitLine - visible / 2, max, visible);
}

// The fills are meant to be drawn in order, later ones over earlier ones: background, the span
// from first to last highlight, then the marks of the single lines.
std::vector<TSideBarFill> SideBarMap(const std::vector<TSideBarLine>& lines, std::int32_t width,
                                     std::int32_t height, std::int32_t lineHeight,
                                     std::int32_t visibleCount, bool dark, int (*scale)(int)) {
    std::vector<TSideBarFill> fills{{{0, 0, width, height}, dark ? TColor(0x111111) : clBtnFace}};
    const auto n = std::int64_t(lines.size());
    if (n == 0)
        return fills;
    std::int64_t first = -1, last = -1;
    for (std::int64_t i = 0; i < n; ++i)
        if (lines[std::size_t(i)].HasHighlight) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return fills;
    const auto at = [&](std::int64_t i) { return std::int32_t(height * i / n); };
    fills.push_back({{0, at(first), width, at(last)}, dark ? TColor(0x00D6D6) : TColor(0x00FFFF)});
    // At least 3 units high, so that a mark stays visible on a crowded bar; a line height of 16
    // with 4 visible lines gives 5.
    const std::int32_t m = std::max(3, lineHeight / std::max(1, visibleCount) + 1);
    for (std::int64_t i = first; i <= last; ++i) {
        const TSideBarLine& line = lines[std::size_t(i)];
        if (!line.HasHighlight)
            continue;
        const std::int32_t y = at(i);
        fills.push_back({{scale(1), y, width - scale(1), y + scale(m)},
                         dark ? TColor(0x4444F8) : TColor(0x5555FF)});
        if (line.HasKeyword) {
            const TColor keyword = dark ? TColor(0xF8B48A) : TColor(0xFF0000);
            // Added after the highlight mark to lie on top of it: a thin stripe along its upper
            // edge and a small block at the left.
            fills.push_back({{scale(1), y, width - scale(1), y + scale(2)}, keyword});
            fills.push_back({{0, y - scale(1), scale(3), y + scale(3)}, keyword});
        }
    }
    return fills;
}

TRect SideBarViewport(std::int32_t firstLine, std::int32_t visibleCount, std::int32_t lineCount,
                      std::int32_t width, std::int32_t height, int (*scale)(int)) {
    const std::int64_t n = std::max(1, lineCount);
    std::int32_t top = std::int32_t(std::int64_t(height) * firstLine / n);
    std::int32_t bottom = top + std::int32_t(std::int64_t(height) * visibleCount / n);
    if (bottom - top < scale(5)) {
        bottom = top + scale(2);
        top -= scale(2);
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
    }
    if (bottom > height) {
        top -= bottom - height;
        bottom = height;
    }
    return {0, top, width, bottom};
}

std::int32_t SideBarJumpLine(std::int32_t y, std::int32_t height, std::int32_t lineCount,
                             std::int32_t max, std::int32_t pageSize) {
    // Aims three lines above the clicked spot to leave some context: y = 100 on a height of 400
    // with 1000 lines gives 247. A bar without height jumps to the top.
    const std::int32_t line =
        height > 0 ? std::int32_t(std::int64_t(lineCount) * y / height) - 3 : 0;
    return std::max(0, std::min(line, max - pageSize + 1));
}

// ---- find ----

void TWVFind::Reset() {
    // Text positions count from 1, so NextStart 0 marks that there is no hit to go on from; Next
    // and Previous then return nothing.
    MatchLine = MatchPosition = NextLine = NextStart = 0;
}

// Counts UTF-8 characters, not bytes. An ill-formed byte counts as one, which also keeps the loop
// moving.
std::int32_t TWVFind::WordLength() const {
    std::int32_t count = 0;
    for (std::size_t i = 0; i < FWord.size();
         i += std::max<std::size_t>(1, WellFormedUtf8Length(FWord, i)))
        ++count;
    return count;
}

// Records a hit as the starting point for the next search. For a match that runs on into the
// following line, that search begins on the line after.
std::optional<TWVFindHit> TWVFind::Take(std::int32_t line, std::int32_t position, bool continues) {
    MatchLine = line;
    MatchPosition = position;
    NextLine = continues ? line + 1 : line;
    NextStart = continues ? 1 : position;
    return TWVFindHit{line, position, continues};
}

std::optional<TWVFindHit> TWVFind::First(const TWVPars& page, std::string_view word) {
    // Lowered once and kept, so the later searches use the same word.
    FWord = FastLowerCase(word);
    Reset();
    if (page.LineCount() == 0 || FWord.empty())
        return std::nullopt;
    for (int i = 0; i < page.LineCount(); ++i) {
        bool wrapped = false;
        const std::int32_t pos =
            page.FindTextInLine(FWord, i, 1, std::numeric_limits<std::int32_t>::max(), wrapped);
        if (pos > 0)
            return Take(i, pos, wrapped);
    }
    return std::nullopt;
}

std::optional<TWVFindHit> TWVFind::Next(const TWVPars& page) {
    if (FWord.empty() || NextStart <= 0)
        return std::nullopt;
    for (int i = NextLine; i < page.LineCount(); ++i) {
        // NextStart is where the last match begins, so the word's length is added to get past it:
        // position 10 and three characters give 13. If nothing follows, the state stays unchanged
        // and Previous still works from the last hit.
        const std::int32_t start = i == NextLine ? WordLength() + NextStart : 1;
        bool wrapped = false;
        const std::int32_t pos =
            page.FindTextInLine(FWord, i, start, std::numeric_limits<std::int32_t>::max(), wrapped);
        if (pos > 0)
            return Take(i, pos, wrapped);
    }
    return std::nullopt;
}

std::optional<TWVFindHit> TWVFind::Previous(const TWVPars& page) {
    if (FWord.empty() || NextStart <= 0)
        return std::nullopt;
    for (int i = MatchLine; i >= 0; --i) {
        bool wrapped = false;
        const std::int32_t pos =
            i == MatchLine
                ? page.FindTextInLine(FWord, i, 1, std::max(1, MatchPosition - 1), wrapped)
                : page.FindTextInLine(FWord, i, 1, std::numeric_limits<std::int32_t>::max(),
                                      wrapped);
        if (pos > 0)
            return Take(i, pos, wrapped);
    }
    return std::nullopt;
}

void TWVResizeTimer::Resized(std::uint32_t now) {
    // A further resize restarts the wait, so a window being dragged does not trigger a rebuild at
    // every step.
    FResizeTick = now;
    FEnabled = true;
}

bool TWVResizeTimer::Tick(std::uint32_t now, bool mapCurrent) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // is 512, which is enough. After firing, the timer stays off until the next resize, even if
    // the map was current.
    if (!FEnabled || now - FResizeTick < 501)
        return false;
    FEnabled = false;
    return !mapCurrent;
}
