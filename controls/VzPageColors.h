// The page control's colours: the tab fills and borders of the eight tab styles and three
// themes, the hot fills by tab kind, the accent strips, the baseline, the tab row and the page
// backgrounds; and the two helpers MixColor and CenterRectInRect. Portable, as functions of
// the settings that choose them.
#pragma once
#include "controls/VzPageGeometry.h"
#include "platform/graphics.h"

enum class TTabStyle {
    tsClassic,
    tsSkinSilver,
    tsSkinBlue,
    tsContrast,
    tsWin,
    tsWinXP,
    tsWinBlue,
    tsSystem
};

struct TVzPageLook {
    bool Themed = true; // visual styles active (AreThemesEnabled)
    bool Dark = false;
    bool ThemeUser = true;
    bool ThemeXP = false;
    bool ThemeWindows = false;
    TTabStyle Style = TTabStyle::tsSystem;
    TTabPosition Position = TTabPosition::tpTop;
};

// a where p >= 99, b where p <= 2, else per channel round(a * p/100 + b * (100 - p)/100) with
// halves to even (system colours resolved first): p is a's share in percent.
TColor MixColor(TColor a, TColor b, int p);
// A rectangle of inner's size centred in outer (halves by integer division).
TRect CenterRectInRect(const TRect& outer, const TRect& inner);

struct TVzTabColors {
    TColor F; // tab fill (also what erases the close button)
    TColor A; // active tab fill
    TColor B; // inactive tab fill
    TColor C; // active tab border
    TColor D; // inactive tab border
};
TVzTabColors TabColors(const TVzPageLook& look);

enum class TVzTabKind { TopTab, StraightBottomTab, BottomTrapezoid };
// The fill of a hot inactive tab; an unthemed top or straight bottom tab keeps B.
TColor HotTabColor(const TVzPageLook& look, TVzTabKind kind);
// The accent strip of the active tab, clNone without one.
TColor AccentColor(const TVzPageLook& look);

// The baseline beside the active tab and under it, and the one line without an active tab.
struct TVzBaselineColors {
    TColor Beside;
    TColor Under;
};
TVzBaselineColors BaselineColors(const TVzPageLook& look);
TColor BaselineColorWithoutActiveTab(const TVzPageLook& look);
// The fill of a control without pages, and a sheet's background ($222222 dark, $F8F8F8 with a
// theme or the background switch, else its colour with clNone and clDefault as clBtnFace).
TColor EmptyPageControlColor(const TVzPageLook& look, bool backgroundWinColor, TColor controlColor);
TColor SheetBackgroundColor(const TVzPageLook& look, bool backgroundWinColor, TColor sheetColor);
TColor TabRowBackgroundColor(bool dark, bool tabListThemed, TColor tabListColor);
