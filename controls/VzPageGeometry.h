// The page control's tab row as geometry: where every tab, the tab-list button and the close
// button lie, how the tab widths are fitted to the row, which tab a point hits and what one
// tab's repaint covers. Portable: functions of the row's settings and a text-width callback.
#pragma once
#include "platform/graphics.h"

#include <functional>
#include <string>
#include <vector>

enum class TTabSlant { slNone, slLeft, slRight };
enum class TTabPosition { tpTop, tpBottom };

struct TVzTabRow {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int TabHeight = 25; // unscaled, as stored
    TTabSlant Slant = TTabSlant::slNone;
    TTabPosition Position = TTabPosition::tpTop;
    bool ThemeUser = true;
    bool ThemeXP = false;
    int Indent = 0; // unscaled
    bool TabsPopup = false;
    int ImageWidth = 0; // of the tab images; 0 without an image list
    int ImageCount = 0;
    // ScaleDpi, so that the geometry can be tested at any density.
    std::function<int(int)> S = [](int n) { return n; };
    // The width of a caption in the control's font made bold (CaptionWidth).
    std::function<int(const std::string&)> BoldCaptionWidth;
};

// One page as the tab row sees it.
struct TVzTab {
    bool PageVisible = true;
    bool TabVisible = true;
    int TabWidth = 0; // fixed width (unscaled); 0 for the natural one
    std::string Caption;
    int ImageIndex = -1;
    bool HasTab() const { return PageVisible && TabVisible; }
};

// The stored tab height as the next paint makes it (an even height where the shapes need one),
// and the extra left offset of the first tab (unscaled).
int AdjustTabHeight(const TVzTabRow& row);
int SlantOffset(const TVzTabRow& row);
// The overlap of neighbouring tabs, the first tab's left and the tab area's right edge.
int TabOverlap(const TVzTabRow& row);
int FirstTabLeft(const TVzTabRow& row);
int TabAreaRight(const TVzTabRow& row);
int NaturalTabWidth(const TVzTabRow& row, const TVzTab& tab);
int TabWidthOf(const TVzTabRow& row, const TVzTab& tab);

// The tabs' rectangles (painted extent), one per page; empty for a page without a tab.
std::vector<TRect> TabRects(const TVzTabRow& row, const std::vector<TVzTab>& tabs);
TRect TabRowRect(const TVzTabRow& row);
TRect TabRowBackgroundRect(const TVzTabRow& row, bool tabStrip, int width, int height);
// Only with the tab-list button (pgTabsPopup).
TRect TabListButtonRect(const TVzTabRow& row);
// The close button beside the right edge of the active tab's last painting; none (all -1)
// while that is none.
TRect CloseButtonRect(const TVzTabRow& row, const TRect& anchor);
// What repainting one tab covers (its slanted sides and the line below or above it included).
TRect TabInvalidateRect(const TVzTabRow& row, const std::vector<TVzTab>& tabs, int index);

// The page whose tab lies at the point, -1 for none. Tabs are hit as they are painted: every
// tab whose left edge lies before the tab area's right edge, clipped there; where two tabs
// overlap, the later one wins in the corner unless it is the active page's neighbour.
int TabAtPoint(const TVzTabRow& row, const std::vector<TVzTab>& tabs, int activeIndex, TPoint p);

// Fits the widths of the pages with a tab to the row: natural widths first, then at most the
// even share less S(1) when they do not fit, then up to 100 rounds of cuts that raise a tab to
// S(40) at least. No width goes below 1 pixel, also on a control narrower than its margins.
void FitTabWidths(const TVzTabRow& row, std::vector<TVzTab>& tabs);

// ---- The shapes as point lists; tab is a tab's rectangle (its painted extent) ----

// The outline of a slanted top tab, from its lower left corner, and its accent strip.
std::vector<TPoint> SlantedTabOutline(const TVzTabRow& row, const TRect& tab);
std::vector<TPoint> SlantedTabAccent(const TVzTabRow& row, const TRect& tab);
// A bottom tab that widens towards the page (slanted tabs and the user and XP themes).
std::vector<TPoint> BottomTabTrapezoid(const TVzTabRow& row, const TRect& tab);
// A straight bottom tab with cut corners; an inactive one is a pixel shorter.
std::vector<TPoint> StraightBottomTab(const TVzTabRow& row, const TRect& tab, bool active);
// The close button's cross (two strokes) with its top-left corner at (x, y), and the tab-list
// button's drop-down arrow in the button at (x, y).
std::vector<TPoint> CloseCrossStroke(const TVzTabRow& row, int x, int y, bool rising);
std::vector<TPoint> TabListArrow(const TVzTabRow& row, int x, int y);
