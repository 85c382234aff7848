// The HTML view's rules that need no window: the wrap width, the bounds of scrolling, the marker
// side bar's map and viewport box, where a click on the side bar jumps, and the word search over
// the laid-out page with its state. The view component applies them.
#pragma once
#include "markup/wvlayout.h"
#include "platform/graphics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The wrap width in pixels: the width of "x" times the wrap position clamped to 40 .. 200; with
// wrapAtBorder at most the surface's width less the vertical bar's and S(25).
std::int32_t WrapWidthPixels(std::int32_t xWidth, std::int32_t wrapPos, bool wrapAtBorder,
                             std::int32_t surfaceWidth, std::int32_t verticalBarWidth,
                             int (*scale)(int));
inline constexpr std::int32_t MinWrapPos = 40;
inline constexpr std::int32_t MaxWrapPos = 200;

// The first line a scroll may reach: 0 .. max - visible + 1.
std::int32_t ClampFirstLine(std::int32_t line, std::int32_t max, std::int32_t visible);
// The first line that shows a search hit on line: unchanged while the hit is within first ..
// first + visible - 2, else the hit in the middle (clamped as a scroll is).
std::int32_t FirstLineForHit(std::int32_t hitLine, std::int32_t first, std::int32_t visible,
                             std::int32_t max);

// ---- the side bar ----

struct TSideBarFill {
    TRect Rect;
    TColor Color;
    friend bool operator==(const TSideBarFill&, const TSideBarFill&) = default;
};
// What a line tells the map.
struct TSideBarLine {
    bool HasHighlight = false, HasKeyword = false;
};
// The map of a page of lines on a side bar width by height: the background, the band from the
// first to the last highlighted line, a bar per highlighted line, and for those with a keyword a
// thin bar and a square.
std::vector<TSideBarFill> SideBarMap(const std::vector<TSideBarLine>& lines, std::int32_t width,
                                     std::int32_t height, std::int32_t lineHeight,
                                     std::int32_t visibleCount, bool dark, int (*scale)(int));
// The viewport box over the map for the first visible line; never outside the map, at least
// S(4) high.
TRect SideBarViewport(std::int32_t firstLine, std::int32_t visibleCount, std::int32_t lineCount,
                      std::int32_t width, std::int32_t height, int (*scale)(int));
// The first line a click or drag at y of the side bar scrolls to.
std::int32_t SideBarJumpLine(std::int32_t y, std::int32_t height, std::int32_t lineCount,
                             std::int32_t max, std::int32_t pageSize);

// The side bar's redraw after resizing: each resize restarts the wait; the first tick 501 ms or
// more after the last resize ends it and redraws the map, unless it is current for the height.
class TWVResizeTimer {
public:
    bool Enabled() const { return FEnabled; }
    void Resized(std::uint32_t now);
    // True when the map is to be drawn again now.
    bool Tick(std::uint32_t now, bool mapCurrent);

private:
    bool FEnabled = false;
    std::uint32_t FResizeTick = 0;
};

// ---- find ----

struct TWVFindHit {
    std::int32_t Line = 0, Position = 0;
    bool Continues = false;
    friend bool operator==(const TWVFindHit&, const TWVFindHit&) = default;
};

// The word search over a laid-out page: first, next and previous hits, and where the next
// search starts.
class TWVFind {
public:
    // The search word (lower-cased) and where the last hit was.
    const std::string& Word() const { return FWord; }
    std::int32_t MatchLine = 0, MatchPosition = 0, NextLine = 0, NextStart = 0;

    void Reset();
    // Stores the word and finds its first occurrence; none for an empty page or word.
    std::optional<TWVFindHit> First(const TWVPars& page, std::string_view word);
    // After a hit: the next occurrence forwards, the nearest one before.
    std::optional<TWVFindHit> Next(const TWVPars& page);
    std::optional<TWVFindHit> Previous(const TWVPars& page);

private:
    std::optional<TWVFindHit> Take(std::int32_t line, std::int32_t position, bool continues);
    std::int32_t WordLength() const;
    std::string FWord;
};
