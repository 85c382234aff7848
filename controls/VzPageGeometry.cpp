/*
 * Works out where the tabs of a page control lie, which tab a point hits and which outlines they
 * get, leaving the drawing to the caller. The row's settings give a height and a start position,
 * and the tab widths are then added from left to right to give each rectangle. TabRects and
 * TabInvalidateRect both make that walk, so a change to the spacing must reach both. FitTabWidths
 * is the one function that changes the tabs; the widths it stores take effect when the rectangles
 * are next computed.
 */
#include "controls/VzPageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

bool Themed(const TVzTabRow& row) {
    return row.ThemeUser || row.ThemeXP;
}

bool Slanted(const TVzTabRow& row) {
    return row.Slant != TTabSlant::slNone;
}

bool Bottom(const TVzTabRow& row) {
    return row.Position == TTabPosition::tpBottom;
}

int RowHeight(const TVzTabRow& row) {
    return row.S(AdjustTabHeight(row));
}

} // namespace

// Works on the height before row.S is applied. Rounding odd heights up keeps height / 2 exact: 21
// becomes 22 in a bottom row or with a slant, but stays 21 in a straight top row.
int AdjustTabHeight(const TVzTabRow& row) {
    const bool odd = row.TabHeight % 2 != 0;
    if (Bottom(row))
        return odd ? row.TabHeight + 1 : row.TabHeight;
    return odd && Slanted(row) ? row.TabHeight + 1 : row.TabHeight;
}

// Makes room for a first tab whose left edge leans outwards. In a top row only slLeft needs it, as
// slRight has an upright left edge. The result has not been through row.S; FirstTabLeft does that.
int SlantOffset(const TVzTabRow& row) {
    const int height = AdjustTabHeight(row);
    if (Bottom(row))
        return Slanted(row) || Themed(row) ? height / 2 : 0;
    return row.Slant == TTabSlant::slLeft ? height / 2 : 0;
}

// Sloped tabs meet edge to edge, while straight ones share a strip of row.S(2). A themed top row
// still overlaps.
int TabOverlap(const TVzTabRow& row) {
    if (Slanted(row) || (Bottom(row) && Themed(row)))
        return 0;
    return row.S(2);
}

int FirstTabLeft(const TVzTabRow& row) {
    return row.S(row.Indent) + row.S(SlantOffset(row));
}

int TabAreaRight(const TVzTabRow& row) {
    return row.ClientWidth - row.S(16) - (row.TabsPopup ? row.S(16) : 0);
}

// An empty BoldCaptionWidth or a measured width of 0 falls back to row.S(8), so a tab without a
// caption keeps some width. An image index outside 0 to ImageCount - 1 reserves no image space.
int NaturalTabWidth(const TVzTabRow& row, const TVzTab& tab) {
    int caption = row.BoldCaptionWidth ? row.BoldCaptionWidth(tab.Caption) : 0;
    if (caption == 0)
        caption = row.S(8);
    int width = caption + row.S(12);
    if (row.ImageWidth > 0 && tab.ImageIndex >= 0 && tab.ImageIndex < row.ImageCount)
        width += row.S(8) + row.ImageWidth;
    if (Slanted(row) || (Bottom(row) && Themed(row)))
        width += RowHeight(row) / 2;
    return width;
}

// A TabWidth of 0 means the width is measured on each call; any other value is used as it is.
int TabWidthOf(const TVzTabRow& row, const TVzTab& tab) {
    return tab.TabWidth != 0 ? tab.TabWidth : NaturalTabWidth(row, tab);
}

// The result has one entry per tab, so indexes match those of tabs. A tab without HasTab keeps its
// default rectangle and takes no space.
std::vector<TRect> TabRects(const TVzTabRow& row, const std::vector<TVzTab>& tabs) {
    std::vector<TRect> rects(tabs.size());
    const int th = RowHeight(row);
    const int top = Bottom(row) ? row.ClientHeight - th - 2 : 0;
    const int overlap = TabOverlap(row);
    int left = FirstTabLeft(row);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i].HasTab())
            continue;
        const int width = TabWidthOf(row, tabs[i]);
        rects[i] = {left, top, left + width, top + th};
        // With widths 60 and 50, overlap 2 and a start at 0, the tabs span 0 to 60 and 58 to 108.
        left += width - overlap;
    }
    return rects;
}

TRect TabRowRect(const TVzTabRow& row) {
    const int th = RowHeight(row);
    return Bottom(row) ? TRect{FirstTabLeft(row), row.ClientHeight - th, TabAreaRight(row),
                               row.ClientHeight}
                       : TRect{FirstTabLeft(row), 0, TabAreaRight(row), th};
}

TRect TabRowBackgroundRect(const TVzTabRow& row, bool tabStrip, int width, int height) {
    if (tabStrip)
        return {0, 0, width, height};
    const int th = RowHeight(row);
    return Bottom(row) ? TRect{0, row.ClientHeight - th - 1, row.ClientWidth, row.ClientHeight}
                       : TRect{0, 0, row.ClientWidth, th};
}

TRect TabListButtonRect(const TVzTabRow& row) {
    const int th = RowHeight(row);
    const int base = Bottom(row) ? row.ClientHeight - th - row.S(1) : 0;
    // Centres the button, row.S(16) high, on the middle of the row.
    const int top = base + th / 2 - row.S(8);
    return {row.ClientWidth - row.S(20), top, row.ClientWidth - row.S(4), top + row.S(16)};
}

TRect CloseButtonRect(const TVzTabRow& row, const TRect& anchor) {
    // A rectangle of all -1 marks a missing anchor and is handed back unchanged, so callers can
    // test for it.
    if (anchor == TRect{-1, -1, -1, -1})
        return anchor;
    const int left = anchor.Right - row.S(20);
    // Halves round to even, as the platform's Round does.
    const double middle = (anchor.Bottom - anchor.Top) * 0.5 - row.S(16) * 0.5;
    // With row.S(16) equal to 16, an anchor height of 21 gives 2.5 and so 2, while 23 gives 3.5
    // and so 4.
    const int top = anchor.Top + int(std::nearbyint(middle));
    return {left, top, left + row.S(16), top + row.S(16)};
}

TRect TabInvalidateRect(const TVzTabRow& row, const std::vector<TVzTab>& tabs, int index) {
    if (index < 0 || index >= int(tabs.size()))
        return {};
    const int th = RowHeight(row);
    const int overlap = TabOverlap(row);
    int left = FirstTabLeft(row);
    for (int i = 0; i < index; ++i)
        if (tabs[std::size_t(i)].HasTab())
            left += TabWidthOf(row, tabs[std::size_t(i)]) - overlap;
    TRect r{left, Bottom(row) ? row.ClientHeight - th : 0,
            left + TabWidthOf(row, tabs[std::size_t(index)]), 0};
    r.Bottom = r.Top + th;
    // Taken before the rectangle grows below, so it is half the row height, matching how far the
    // slanted outlines reach past the tab.
    const int half = (r.Bottom - r.Top) / 2;
    if (!Bottom(row)) {
        r.Bottom += 1;
        if (row.Slant == TTabSlant::slLeft)
            r.Left -= half;
        else if (row.Slant == TTabSlant::slRight)
            r.Right += half;
    } else {
        r.Top -= 1;
        r.Bottom += 3;
        if (Slanted(row) || Themed(row)) {
            r.Left -= half;
            r.Right += half;
        }
    }
    return r;
}

// Returns -1 when no tab is hit. Where two tabs overlap the earlier one wins, unless the next
// shown tab is active; then the shared corner is split.
int TabAtPoint(const TVzTabRow& row, const std::vector<TVzTab>& tabs, int activeIndex, TPoint p) {
    const TRect area = TabRowRect(row);
    if (!area.Contains(p))
        return -1;
    const std::vector<TRect> rects = TabRects(row, tabs);
    const int overlap = TabOverlap(row);
    const int ra = TabAreaRight(row);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i].HasTab())
            continue;
        // The same tabs as painting: those that begin before the area's right edge.
        if (rects[i].Left >= ra)
            return -1;
        const int right = std::min(rects[i].Right, ra);
        if (p.X < rects[i].Left || p.X >= right)
            continue;
        // Tabs without HasTab are skipped, so the neighbour is the one really laid out beside this
        // tab.
        std::size_t next = i + 1;
        while (next < tabs.size() && !tabs[next].HasTab())
            ++next;
        if (int(next) != activeIndex)
            return int(i);
        // dx and dy measure how far the point lies inside the overlap corner. In a top row with
        // overlap 2, dx 0 and dy 0 stay with this tab, while dx 1 and dy 0 pass on to the active
        // one.
        const int dx = p.X - (rects[i].Right - overlap);
        const int dy = Bottom(row) ? overlap - (p.Y - area.Top) : p.Y - (area.Bottom - overlap);
        if (dx + dy < overlap - 1)
            return int(i);
    }
    return -1;
}

// Overwrites the width of every visible tab, including one set by hand. The stored widths then
// stay fixed, so a changed caption or image needs another call.
void FitTabWidths(const TVzTabRow& row, std::vector<TVzTab>& tabs) {
    const auto sum = [&] {
        int total = 0;
        for (const TVzTab& t : tabs)
            if (t.TabVisible)
                total += t.TabWidth;
        return total;
    };
    for (TVzTab& t : tabs)
        if (t.TabVisible) {
            t.TabWidth = 0;
            t.TabWidth = NaturalTabWidth(row, t);
        }
    if (tabs.empty())
        return;
    const int count = int(tabs.size());
    const int available = TabAreaRight(row);
    const int share = available / count;
    const int e = row.S(1);
    int total = sum();
    if (available < total) {
        // Only tabs wider than their share shrink. With 300 available, three tabs of 50, 120 and
        // 200 and row.S(1) equal to 1, the cap is 99 and the widths become 50, 99 and 99.
        for (TVzTab& t : tabs)
            if (t.TabVisible && t.TabWidth > share - e)
                t.TabWidth = std::max(1, share - e);
        total = sum();
    }
    // The floor of row.S(40) can hold the total above the available width, so the round limit is
    // what guarantees an end.
    for (int round = 0; round < 100 && total > available; ++round) {
        const int f = (total - available) / count;
        if (f <= 0)
            break;
        for (TVzTab& t : tabs)
            if (t.TabVisible)
                t.TabWidth = std::max(t.TabWidth - f, row.S(40));
        total = sum();
    }
    // A width of 0 would stand for the natural width again.
    for (TVzTab& t : tabs)
        if (t.TabVisible)
            t.TabWidth = std::max(1, t.TabWidth);
}

// The sloped side runs as far across as it is high, centred on the tab's edge. With H 22 and h 11,
// slLeft goes from L - 11 at the bottom to L + 11 at the top. The line is left open along the
// bottom.
std::vector<TPoint> SlantedTabOutline(const TVzTabRow& row, const TRect& tab) {
    const int L = tab.Left, T = tab.Top, R = tab.Right, B = tab.Bottom;
    const int H = B - T, h = RowHeight(row) / 2;
    const auto S = row.S;
    if (row.Slant == TTabSlant::slLeft)
        return {{L + h - H, B}, {L + h, T}, {R - S(2), T}, {R, T + S(2)}, {R, B}};
    return {{L, B}, {L, T + S(2)}, {L + S(2), T}, {R - h, T}, {R + H - h, B}};
}

// Follows just the top row.S(2) of the outline, one pixel lower.
std::vector<TPoint> SlantedTabAccent(const TVzTabRow& row, const TRect& tab) {
    const int L = tab.Left, T = tab.Top + 1, R = tab.Right;
    const int h = RowHeight(row) / 2;
    const auto S = row.S;
    if (row.Slant == TTabSlant::slLeft)
        return {{L + h - S(2), T + S(2)}, {L + h, T}, {R - S(2), T}, {R, T + S(2)}, {R, T + S(2)}};
    return {{L, T + S(2)}, {L + S(2), T}, {R - h, T}, {R - h + S(2), T + S(2)}};
}

// Both sides slope, with the wide edge at the top: for H 22 and h 11 it runs from L - 11 to R +
// 11, and the lower edge from L + 11 to R - 11.
std::vector<TPoint> BottomTabTrapezoid(const TVzTabRow& row, const TRect& tab) {
    const int L = tab.Left, T = tab.Top, R = tab.Right, B = tab.Bottom;
    const int H = B - T, h = RowHeight(row) / 2;
    return {{L + h - H, T}, {L + h, B}, {R - h, B}, {R + H - h, T}};
}

// The right side is drawn in by row.S(2), the overlap of straight tabs, so it ends where the next
// tab begins. An inactive tab stops row.S(1) short of the bottom, which lets the active one reach
// lower.
std::vector<TPoint> StraightBottomTab(const TVzTabRow& row, const TRect& tab, bool active) {
    const int L = tab.Left, T = tab.Top, B = tab.Bottom;
    const int c = row.S(2), R = tab.Right - row.S(2), v = active ? 0 : row.S(1);
    return {{L, T}, {L, B - c - v}, {L + c, B - v}, {R - c, B - v}, {R, B - c - v}, {R, T}};
}

// One bar of the cross as a closed, slanted strip row.S(1) wide; the full cross takes a call with
// each value of rising.
std::vector<TPoint> CloseCrossStroke(const TVzTabRow& row, int x, int y, bool rising) {
    const auto S = row.S;
    if (!rising)
        return {{x, y}, {x + S(8), y + S(8)}, {x + S(9), y + S(8)}, {x + S(1), y}, {x, y}};
    return {{x, y + S(8)}, {x + S(8), y}, {x + S(9), y}, {x + S(1), y + S(8)}, {x, y + S(8)}};
}

// A closed shape pointing down, narrowing from row.S(4) to row.S(11) at its top to row.S(7) to
// row.S(8) at its tip.
std::vector<TPoint> TabListArrow(const TVzTabRow& row, int x, int y) {
    const auto S = row.S;
    return {{x + S(4), y + S(7)},
            {x + S(11), y + S(7)},
            {x + S(8), y + S(10)},
            {x + S(7), y + S(10)},
            {x + S(4), y + S(7)}};
}
