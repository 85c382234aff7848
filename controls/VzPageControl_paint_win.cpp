// How the page control paints: the page area and border, the tab row with its inactive tabs
// from right to left, the baseline, the active tab, the close button and the tab-list button.
#include "controls/VzPageControl.h"

#include "controls/mycolors.h"
#include "util/mytool_dpi.h"

#include <algorithm>

namespace {

int S(int n) {
    return ScaleDpi(n);
}

// The bytes run blue, green, red, as in a Windows COLORREF: red F0, green 9B, blue 14.
constexpr TColor OrangeAccent = 0x149BF0;

// Sets the style as well as the colour, because text painting switches the same brush to clear for
// a while.
void Fill(TCanvas& canvas, const TRect& r, TColor colour) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(colour);
    canvas.FillRect(r);
}

// LineTo leaves out its end pixel, so the line covers x1 up to x2 - 1 and two lines that share an
// end point meet without overlap.
void Line(TCanvas& canvas, TColor colour, int x1, int y, int x2) {
    canvas.Pen().SetColor(colour);
    canvas.MoveTo(x1, y);
    canvas.LineTo(x2, y);
}

// A polygon filled and outlined in its colours, with winding fill.
void FillPolygon(TCanvas& canvas, const std::vector<TPoint>& points, TColor fill, TColor pen) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(fill);
    canvas.Pen().SetColor(pen);
    SetPolyFillMode(canvas.Handle(), WINDING);
    canvas.Polygon(points);
}

// Unlike Polygon, this draws no edge from the last point back to the first, so a tab's outline can
// stay open towards the page.
void OpenLine(TCanvas& canvas, const std::vector<TPoint>& points, TColor pen) {
    canvas.Pen().SetColor(pen);
    canvas.Polyline(points);
}

} // namespace

// The order of the steps is the stacking order: page area, border, row background, inactive tabs,
// baseline, active tab, buttons. What comes later covers what came before, so a step can't be
// moved without changing what shows on top.
void TVzPageControl::Paint() {
    TCustomControl::Paint();
    TCanvas& canvas = Canvas();
    // Takes the adjusted height and not FTabHeight, which RecomputeSlantOffset brings up to date
    // only further down. A plain tab strip is thus sized for the final height at once.
    const int th = S(AdjustTabHeight(Row()));
    if (FIsTabControl) {
        // A plain tab strip is as high as its row plus the unscaled lines beside it: a row of 26
        // gives 27 at the top and 28 at the bottom. The comparison below ends the resizing once
        // the height fits.
        const int wanted = th + (FTabPosition == TTabPosition::tpTop ? 1 : 2);
        if (Height() != wanted) {
            SetHeight(wanted); // the new size paints again
            return;
        }
    }
    // This may change FTabHeight and realign the pages, so it has to come before PaintBorder,
    // PaintBaseline and the Row() call below, which read that height.
    RecomputeSlantOffset();
    const TVzPageLook look = Look();
    const int cw = ClientWidth(), ch = ClientHeight();
    const bool noPages = GetPageCount() == 0;
    const bool hideBorder = FOptions.Contains(TPageOption::pgHideBorder);
    if (noPages)
        Fill(canvas, ClientRect(),
             EmptyPageControlColor(look, FThemes.BackgroundWinColor, Color()));
    TVzTabSheet* active = ActivePage();
    // No sheet window covers the page area here, so the control fills it itself. With the tabs at
    // the top and th = 26 the fill starts at 27, just below the baseline at y = 26.
    if (!active || !active->PageVisible()) {
        TRect area = ClientRect();
        if (FShowTabs && FTabPosition == TTabPosition::tpTop)
            area = {0, th + 1, cw, ch};
        else if (FShowTabs)
            area = {0, 0, cw, ch - th - 1};
        Fill(canvas, area, FDark ? 0x222222 : clBtnFace);
    }
    if (!FIsTabControl && (!hideBorder || noPages))
        PaintBorder(canvas);
    if (!FShowTabs)
        return;
    const TVzTabRow row = Row();
    Fill(canvas, TabRowBackgroundRect(row, FIsTabControl, Width(), Height()),
         TabRowBackgroundColor(FDark, FTabListThemed, FTabListColor));
    // Without an active page no tab is drawn. A pending refit then stays pending until a paint
    // gets to the end of this method.
    if (!active)
        return;
    // Drawn again after the row's fill: the sides of the border reach one pixel past the baseline
    // into the row, where that fill would hide them.
    if (!FIsTabControl && !hideBorder)
        PaintBorder(canvas);
    canvas.Font().Assign(Font());
    // Forgotten at each paint and set again by PaintTabContent if the active tab shows a close
    // button. The mouse handlers therefore test against the button as it was last painted.
    FCloseAnchor = {-1, -1, -1, -1};
    // One rectangle for each page, in page order, so a page index is valid here too. A page
    // without a tab has an empty rectangle.
    const std::vector<TRect> rects = TabRects(row, Tabs());
    const int ra = TabAreaRight(row);
    const int activeIndex = FPages.IndexOf(active);
    // Every tab that begins before the tab area's right edge is shown, the one passing it
    // clipped there; the hit test takes the same set.
    const auto shown = [&](int i) {
        return !(rects[std::size_t(i)] == TRect{}) && rects[std::size_t(i)].Left < ra;
    };
    // The tab that passes the edge is cut there (the paint's DC is the double buffer's, which
    // has no clipping of its own to restore).
    const auto paintClipped = [&](TVzTabSheet& sheet, const TRect& tab, bool isActive) {
        // Puts the other three sides so far out that, in a window of ordinary size, only the right
        // edge ra cuts anything.
        constexpr int outside = 0x4000;
        if (tab.Right > ra)
            canvas.SetClipRect({-outside, -outside, ra, outside});
        PaintTab(canvas, sheet, tab, isActive);
        if (tab.Right > ra)
            canvas.ResetClipRegion();
    };
    // Going from right to left lays each inactive tab over its right neighbour where slanted edges
    // overlap. Tabs that end left of the window are skipped.
    for (int i = GetPageCount() - 1; i >= 0; --i) {
        if (i == activeIndex || !shown(i) || rects[std::size_t(i)].Right < 0)
            continue;
        paintClipped(*GetPage(i), rects[std::size_t(i)], false);
    }
    const bool activeShown = activeIndex >= 0 && shown(activeIndex);
    // The line runs over the lower ends of the inactive tabs, and the active tab, painted next,
    // covers its own part of it and so joins the page.
    PaintBaseline(canvas, activeShown ? &rects[std::size_t(activeIndex)] : nullptr);
    if (activeShown) {
        paintClipped(*active, rects[std::size_t(activeIndex)], true);
    }
    if (FOptions.Contains(TPageOption::pgTabsPopup))
        PaintTabListButton(canvas);
    // Comes last because new widths only invalidate the control: this picture still has the old
    // widths, and the next paint shows the fitted ones.
    if (FRefitPending)
        FitTabs();
    UpdateDesignVisibility();
}

// With tabs shown, only three sides are drawn, since PaintBaseline supplies the side along the
// row. Without tabs it is a full frame.
void TVzPageControl::PaintBorder(TCanvas& canvas) {
    const int cw = ClientWidth(), ch = ClientHeight();
    if (!FShowTabs) {
        canvas.Brush().SetColor(FDark ? 0x666666 : clBtnShadow);
        canvas.FrameRect(ClientRect());
        return;
    }
    const int th = S(FTabHeight);
    canvas.Pen().SetColor(FDark ? 0x7E7E7E : clBtnShadow);
    if (FTabPosition == TTabPosition::tpTop) {
        const std::vector<TPoint> points{
            {0, th - 1}, {0, ch - 1}, {cw - 1, ch - 1}, {cw - 1, th - 1}};
        canvas.Polyline(points);
    } else {
        // The same line as the baseline of a bottom row: with ch = 150 and th = 26 both lie at y =
        // 122.
        const int y = ch - th - 2;
        const std::vector<TPoint> points{{0, y}, {0, 0}, {cw - 1, 0}, {cw - 1, y}};
        canvas.Polyline(points);
    }
}

// Paints one tab in one of four shapes: straight or slanted at the top, trapezoid or straight at
// the bottom. In each shape the active tab also paints over the edge that faces the page; the
// caption, image and close button follow at the end.
void TVzPageControl::PaintTab(TCanvas& canvas, TVzTabSheet& sheet, const TRect& tab, bool active) {
    const TVzPageLook look = Look();
    const TVzTabColors c = TabColors(look);
    const TVzTabRow row = Row();
    const bool hot = !active && &sheet == FHotPage;
    const bool slanted = FTabSlant != TTabSlant::slNone;
    const int L = tab.Left, T = tab.Top, R = tab.Right, B = tab.Bottom, H = B - T;
    const bool orangeHot =
        look.Themed && hot && (FThemes.XP || FTabStyle == TTabStyle::tsWinXP) && !FDark;
    if (FTabPosition == TTabPosition::tpTop) {
        const TColor accent = AccentColor(look);
        if (!slanted && active) {
            // The border is what the smaller second fill leaves of the first: one pixel at the
            // left, top and right. The second fill goes S(1) further down, so there is no lower
            // border and the baseline is covered. With S(1) = 1 and B = 25 they end before y = 26
            // and y = 27.
            Fill(canvas, {L, T, R, B + S(1)}, c.C);
            Fill(canvas, {L + 1, T + 1, R - 1, B + 2 * S(1)}, c.A);
            if (accent != clNone)
                Fill(canvas, {L + 1, T + 1, R - 1, T + 1 + S(3)}, accent);
        } else if (!slanted) {
            // An inactive tab starts S(3) lower than the active one. Its inner fill is open at the
            // bottom too, but PaintBaseline draws over it afterwards.
            Fill(canvas, {L, T + S(3), R, B + S(1)}, c.D);
            const TRect inner{L + 1, T + S(3) + 1, R - 1, B + 2 * S(1)};
            Fill(canvas, inner, hot ? HotTabColor(look, TVzTabKind::TopTab) : c.B);
            if (orangeHot)
                Fill(canvas, {inner.Left, inner.Top, inner.Right, inner.Top + S(3)}, OrangeAccent);
        } else {
            const std::vector<TPoint> outline = SlantedTabOutline(row, tab);
            const TColor fill = active ? c.A : hot ? HotTabColor(look, TVzTabKind::TopTab) : c.B;
            // The first outline has the fill's colour, so the closing edge shows no border. The
            // real border is drawn after the accent strip, which would otherwise cover it.
            FillPolygon(canvas, outline, fill, fill);
            const TColor strip = active ? accent : orangeHot ? OrangeAccent : clNone;
            if (strip != clNone)
                FillPolygon(canvas, SlantedTabAccent(row, tab), strip, strip);
            OpenLine(canvas, outline, active ? c.C : c.D);
            // Paints the fill colour over the baseline below the tab, including the H / 2 by which
            // the slanted side stands out. With L = 40, R = 120 and H = 26 a right slant covers x
            // = 41 to 132, a left slant 28 to 119.
            if (active) {
                if (FTabSlant == TTabSlant::slRight)
                    Line(canvas, c.A, L + 1, B, R + H / 2);
                else
                    Line(canvas, c.A, L - H / 2 + 1, B, R);
            }
        }
    } else if (slanted || FThemes.User || FThemes.XP || FDark) {
        const std::vector<TPoint> points = BottomTabTrapezoid(row, tab);
        const TColor pen = active ? (FDark ? 0x666666 : clBtnShadow) : c.D;
        const TColor fill = active ? c.A
                            : hot  ? HotTabColor(look, TVzTabKind::BottomTrapezoid)
                                   : c.B;
        FillPolygon(canvas, points, fill, pen);
        OpenLine(canvas, points, pen);
        // Draws over the trapezoid's upper edge between its two slanted corners, so that the
        // border does not separate the active tab from the page.
        if (active)
            Line(canvas, FDark ? 0x333333 : 0xF8F8F8, L - H / 2 + 1, T, R + H / 2);
    } else {
        const std::vector<TPoint> points = StraightBottomTab(row, tab, active);
        const TColor fill = active ? c.A
                            : hot  ? HotTabColor(look, TVzTabKind::StraightBottomTab)
                                   : c.B;
        FillPolygon(canvas, points, fill, active ? clBtnShadow : c.D);
        if (active)
            Line(canvas, c.A, L + 1, T, R - S(2));
    }
    PaintTabContent(canvas, sheet, tab, active, FTabPosition == TTabPosition::tpTop && slanted);
}

// The text rectangle starts as the whole tab and loses the margins, the image and, on a slanted
// top tab, the room for the close button. What is left goes to DrawText, which ends a caption that
// is too long with an ellipsis.
void TVzPageControl::PaintTabContent(TCanvas& canvas, TVzTabSheet& sheet, const TRect& tab,
                                     bool active, bool slantedTop) {
    const int th = S(FTabHeight);
    const bool straightTop = FTabPosition == TTabPosition::tpTop && !slantedTop;
    TRect text = tab;
    text.Left += S(2);
    // An index outside the image list counts as no image, so the caption then gets the full width.
    const bool hasImage = FImages && sheet.FImageIndex >= 0 && sheet.FImageIndex < FImages->Count();
    const int iw = hasImage ? FImages->Width() : 0;
    const int ih = hasImage ? FImages->Height() : 0;
    // Centres the image on the row height and moves it S(2) down. With th = 26, a 16 pixel image
    // and S(n) = n that is 13 - 8 + 2 = 7 below the tab's top, or 4 on a straight active top tab.
    int imageTop = tab.Top + th / 2 - ih / 2 + S(2);
    if (active && straightTop)
        imageTop -= S(3);
    if (FTabAlignment == TAlignment::taLeftJustify)
        text.Left += S(2);
    else if (FTabAlignment == TAlignment::taRightJustify)
        text.Right -= S(2);
    int imageLeft = 0;
    if (iw > 0) {
        // With S(n) = n and a tab at x = 0, text.Left is 4 by now and imageLeft becomes 8. A 16
        // pixel image is drawn from 12 to 27 and the text starts at 30, two pixels behind it.
        if (FTabAlignment == TAlignment::taLeftJustify) {
            imageLeft = text.Left + S(4);
            text.Left = imageLeft + iw + S(6);
        } else if (FTabAlignment == TAlignment::taRightJustify) {
            imageLeft = text.Right - iw - S(2);
            text.Right = imageLeft - S(2);
        } else {
            imageLeft = text.Left + S(4);
            text.Left += iw;
        }
        FImages->Draw(canvas.Handle(), imageLeft + S(4), imageTop, sheet.FImageIndex);
    }
    canvas.Font().Assign(Font());
    if (active && FOptions.Contains(TPageOption::pgBoldActiveTab))
        canvas.Font().SetStyle(canvas.Font().Style() + TFontStyles{TFontStyle::fsBold});
    // The first page gets no close button, nor does an inactive tab. MouseDown, MouseMove and
    // MouseUp repeat these conditions and have to change along with them.
    const bool closeButton = FOptions.Contains(TPageOption::pgTabCloseButton) &&
                             GetPageCount() > 1 && active && ActivePageIndex() > 0;
    if (straightTop && !active)
        text.Top += S(4);
    if (slantedTop) {
        if (iw == 0)
            text.Left += S(8);
        // With R = 120 and S(n) = n the text ends at 114, or at 98 when the close button needs its
        // room.
        text.Right = tab.Right - S(6) - (closeButton ? S(16) : 0);
    }
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_EXTERNALLEADING;
    if (FTabAlignment == TAlignment::taCenter)
        flags |= DT_CENTER;
    else if (FTabAlignment == TAlignment::taRightJustify)
        flags |= DT_RIGHT;
    // A clear brush keeps the tab's fill visible behind the letters. It is made solid again for
    // whatever is painted next.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.DrawText(sheet.Caption(), text, flags);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    if (closeButton) {
        // Has to be set before the call below, because CloseButtonRect works out the button's
        // place from it.
        FCloseAnchor = tab;
        PaintCloseButton(canvas);
    }
}

// Draws the line in three pieces that share their end points: beside, under and again beside the
// active tab. With the tab from 40 to 120, no slant and S(n) = n, the middle piece covers x = 41
// to 118.
void TVzPageControl::PaintBaseline(TCanvas& canvas, const TRect* active) {
    const TVzPageLook look = Look();
    const int cw = ClientWidth(), ch = ClientHeight();
    const int th = S(FTabHeight);
    const bool bottom = FTabPosition == TTabPosition::tpBottom;
    const int y = bottom ? ch - th - 2 : th;
    if (!active) {
        Line(canvas, BaselineColorWithoutActiveTab(look), 0, y, cw);
        return;
    }
    // How far the tab's foot stands out on either side, in unscaled pixels; S() is applied where
    // they are used.
    int eL = 0, eR = 0;
    if (!bottom) {
        eL = FTabSlant == TTabSlant::slLeft ? FSlantOffset : 0;
        eR = FTabSlant == TTabSlant::slRight ? FTabHeight / 2 : 0;
    } else if (FTabSlant != TTabSlant::slNone || FThemes.User || FThemes.XP) {
        eL = FSlantOffset;
        eR = FTabHeight / 2;
    }
    const TVzBaselineColors c = BaselineColors(look);
    const bool under = look.Themed && (FDark || FThemes.User || FThemes.XP);
    const int leftEnd = active->Left - S(eL) + S(1);
    // The right slant counts only for the themed looks. With Right = 120, eR = 13 and S(n) = n the
    // middle piece ends before 132 there and before 119 otherwise.
    const int rightEnd = under ? active->Right + S(eR) - S(1) : active->Right - S(1);
    Line(canvas, c.Beside, 0, y, leftEnd);
    Line(canvas, c.Under, leftEnd, y, rightEnd);
    Line(canvas, c.Beside, rightEnd, y, cw);
}

// Runs inside a paint and also alone from RepaintCloseButton, so it has to erase its earlier state
// itself: the plain state fills the button's area, two pixels wider on both sides, before the
// cross is drawn.
void TVzPageControl::PaintCloseButton(TCanvas& canvas) {
    const TRect r = CloseButtonRect();
    if (r == TRect{-1, -1, -1, -1})
        return;
    if (FCloseHot) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(FDark           ? 0xAAAAAA
                                : FClosePressed ? DarkenColor(clBtnFace, 20)
                                                : clBtnFace);
        canvas.Pen().SetColor(FDark ? 0x222222 : FClosePressed ? 0x333333 : clBlack);
        canvas.Rectangle(r);
    } else {
        Fill(canvas, {r.Left - 2, r.Top, r.Right + 2, r.Bottom}, TabColors(Look()).F);
    }
    const TColor cross = FClosePressed ? (FDark ? 0xBBBBBB : 0x444444)
                         : FCloseHot   ? (FDark ? 0xDDDDDD : clBlack)
                                       : (FDark ? 0xBBBBBB : 0x808080);
    // The cross has a box of S(10) in the middle of the button: in a button 16 wide, with S(10) =
    // 10, it starts 3 pixels in.
    const TRect box = CenterRectInRect(r, {0, 0, S(10), S(10)});
    const TVzTabRow row = Row();
    for (bool rising : {false, true})
        FillPolygon(canvas, CloseCrossStroke(row, box.Left, box.Top, rising), cross, cross);
}

void TVzPageControl::RepaintCloseButton() {
    // Does nothing before the window exists or while the last paint showed no close button.
    if (!HandleAllocated() || FCloseAnchor == TRect{-1, -1, -1, -1})
        return;
    // Drawn on the window at once: the button changes far more often than the tabs.
    TControlCanvas canvas(*this);
    canvas.Font().Assign(Font());
    PaintCloseButton(canvas);
    canvas.FreeHandle();
}

void TVzPageControl::PaintTabListButton(TCanvas& canvas) {
    const TRect r = TabListButtonRect();
    if (FButtonHot) {
        canvas.Pen().SetColor(FDark ? 0x7E7E7E : clHighlight);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        // One fifth highlight colour and four fifths window colour: a channel of 0 in the first
        // and 255 in the second gives 204.
        canvas.Brush().SetColor(FDark ? 0x666666 : MixColor(clHighlight, clWindow, 20));
        canvas.Rectangle(r);
    }
    const TColor arrow = FDark ? 0xCCCCCC : clBlack;
    FillPolygon(canvas, TabListArrow(Row(), r.Left, r.Top), arrow, arrow);
}

// Works out widths for the whole row and stores them in the sheets, where they replace the earlier
// TabWidth values. The flag is cleared first, so the paint that follows a changed width does not
// fit again unless something else asks for it.
void TVzPageControl::FitTabs() {
    FRefitPending = false;
    if (!FAutoFitTabs)
        return;
    std::vector<TVzTab> tabs = Tabs();
    FitTabWidths(Row(), tabs);
    for (int i = 0; i < GetPageCount(); ++i) {
        TVzTabSheet* page = GetPage(i);
        // Equal widths are left alone, because each SetTabWidth invalidates the control.
        if (page->FTabVisible && page->FTabWidth != tabs[std::size_t(i)].TabWidth)
            page->SetTabWidth(tabs[std::size_t(i)].TabWidth); // paints the row again
    }
}
