/*
 * Turns Win32 messages into edits and caret moves on FText, and paints the result. A key press
 * goes through FKeystrokes to ExecuteCommand and a typed character to TypeChar; both act on FText,
 * scroll the caret into view and call Changed, which marks the bars stale and asks for one
 * repaint. Paint then settles the bars and the caret before it draws the lines and gutters.
 * Painting, hit testing and caret placement share LayoutLine, so byte offsets and pixels are
 * related the same way in all three. FTopLine (lines) and FLeftPixel (pixels) are the scroll
 * position.
 */
#include "platform/editor/synedit.h"

#include "platform/forms/clipbrd.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"

#include <algorithm>
#include <windowsx.h>

namespace {

// The constant exists for its initialiser: the registration runs as a side effect of static
// initialisation.
const bool Registered = [] {
    RegisterComponentClass<TSynEdit>("TSynEdit");
    return true;
}();

constexpr int GutterPadding = 4;
constexpr int SeparatorWidth = 2;
constexpr int RightGutterWidth = 4;
constexpr int WheelLines = 3;

// A line as painted: its wide text (tabs expanded), the wide index where each byte of the line
// starts, and the x of every wide index from the measured extents.
struct TLineLayout {
    std::wstring Wide;
    // The extra entry lets the offset after the last byte be looked up too. "aé" has three bytes
    // and gives {0, 1, 1, 2}.
    std::vector<int> UnitOfByte; // size: bytes + 1
    std::vector<int> X;          // size: units + 1
};

// clNone stands for "not set", so a part or markup without a colour of its own takes the
// surrounding one.
TColor Resolve(TColor colour, TColor fallback) {
    return colour == clNone ? fallback : colour;
}

} // namespace

TSynEdit::TSynEdit(TComponent* AOwner) : TCustomControl(AOwner), FMeasure(*this) {
    SetBounds(0, 0, 200, 150);
    FColor = clWindow;
    // With no background of their own, both parts are filled with FGutter.Color by PaintGutter.
    FGutter.LineNumberPart.MarkupInfo.Background = clNone;
    FGutter.SeparatorPart.MarkupInfo.Background = clNone;
    FRightGutter.Visible = false;
    Font().SetName("Courier New");
    Font().SetPitch(TFontPitch::fpFixed);
    FCursor = crIBeam; // a text editor shows the text cursor
}

TSynEdit::~TSynEdit() {
    FMeasure.FreeHandle();
}

void TSynEdit::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Both bars are in the style whatever FScrollBars says; UpdateScrollBars hides an unwanted one
    // through its range.
    params.Style |= WS_TABSTOP | WS_VSCROLL | WS_HSCROLL;
    if (FBorder)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Before the window exists only the flag is kept, and CreateParams reads it later; an existing
// window has its style changed in place.
void TSynEdit::SetBorder(bool border) {
    if (border == FBorder)
        return;
    FBorder = border;
    if (!HandleAllocated())
        return;
    const LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE,
                      border ? ex | WS_EX_CLIENTEDGE : ex & ~LONG_PTR(WS_EX_CLIENTEDGE));
    // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes it
    // compute the frame again.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TSynEdit::SetText(std::string_view text) {
    FText.SetText(text);
    // The old scroll position may lie beyond the new text, so the view goes back to the top left.
    FTopLine = 0;
    FLeftPixel = 0;
    Changed();
}

void TSynEdit::AddLine(std::string_view line) {
    FText.AddLine(line);
    Changed();
}

void TSynEdit::SetCaretY(int y) {
    FText.SetCaretY(y);
    EnsureCaretVisible();
    Changed();
}

void TSynEdit::SetOptions(TSynEditorOptions options) {
    if (options == FOptions)
        return;
    FOptions = options;
    Changed();
}

void TSynEdit::SetTabWidth(int width) {
    // LayoutLine takes the column modulo this width, so zero would divide by zero.
    FTabWidth = std::max(1, width);
    Changed();
}

void TSynEdit::SetScrollBars(TScrollStyle style) {
    FScrollBars = style;
    Changed();
}

void TSynEdit::SetPopupMenu(TPopupMenu* menu) {
    FPopupMenu = menu;
    // Asks to be told when the menu is destroyed; Notification then drops the pointer, which would
    // otherwise dangle.
    if (menu)
        menu->FreeNotification(this);
}

void TSynEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TSynEdit::FontChanged() {
    // Zero means "not measured"; Measure fills both again on the next request. They are cleared
    // before the base call so that code reached from it doesn't use the old font's sizes.
    FLineHeight = FCharWidth = 0;
    TCustomControl::FontChanged();
    Changed();
}

void TSynEdit::Changed() {
    // Bars, caret and paint follow once at the next paint, however many changes come first.
    FScrollBarsDirty = true;
    // Without a window the dirty flag alone is kept for the first paint. FPaintPending stays set
    // until Paint clears it, so a run of AddLine calls invalidates once.
    if (!HandleAllocated() || FPaintPending)
        return;
    FPaintPending = true;
    Invalidate();
}

// ---- geometry ----

void TSynEdit::Measure() {
    if (FLineHeight > 0)
        return;
    FMeasure.Font().Assign(Font());
    const TSize m = FMeasure.TextExtent("M");
    // At least 1, because VisibleLines, CoordAt and the paint code divide by the line height.
    FLineHeight = std::max(1, int(m.cy));
    FCharWidth = std::max(1, int(m.cx));
    FMeasure.FreeHandle();
}

int TSynEdit::LineHeight() {
    Measure();
    return FLineHeight;
}

int TSynEdit::CharWidth() {
    Measure();
    return FCharWidth;
}

int TSynEdit::VisibleLines() {
    // Counts whole lines: 100 pixels at 16 a line give 6. The minimum of 1 keeps paging and
    // scrolling working in a window lower than one line.
    return std::max(1, ClientHeight() / LineHeight());
}

int TSynEdit::GutterWidth() {
    if (!FGutter.Visible)
        return 0;
    int width = 0;
    if (FGutter.LineNumberPart.Visible) {
        // The column widens with the line count, which moves the text right: 99 lines need two
        // digits, 100 need three. With 8-pixel characters, 100 lines take 3 * 8 + 2 * 4 = 32
        // pixels, and the separator adds 6.
        const int digits = std::max(2, int(std::to_string(FText.Count()).size()));
        width += digits * CharWidth() + 2 * GutterPadding;
    }
    if (FGutter.SeparatorPart.Visible)
        width += SeparatorWidth + GutterPadding;
    return width;
}

int TSynEdit::TextLeft() {
    return GutterWidth() + 2;
}

namespace {

// Where each byte of a line starts in its wide text with tabs expanded to tabWidth columns.
TLineLayout LayoutLine(HDC dc, const std::string& line, int tabWidth) {
    TLineLayout layout;
    layout.UnitOfByte.resize(line.size() + 1);
    int column = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        layout.UnitOfByte[i] = int(layout.Wide.size());
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            // A tab runs to the next multiple of tabWidth: at width 4, column 6 gets 2 blanks and
            // column 8 gets 4. Columns count characters, not wide units, so a surrogate pair
            // advances by one.
            const int spaces = tabWidth - column % tabWidth;
            layout.Wide.append(std::size_t(spaces), L' ');
            column += spaces;
            ++i;
            continue;
        }
        // The lead byte gives the sequence length; a stray continuation byte counts as one, so the
        // loop always advances.
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the line must not index past UnitOfByte.
        n = std::min(n, line.size() - i);
        // Continuation bytes map to the unit where their character starts.
        for (std::size_t k = 1; k < n; ++k)
            layout.UnitOfByte[i + k] = int(layout.Wide.size());
        layout.Wide += Utf8ToWide(std::string_view(line).substr(i, n));
        ++column;
        i += n;
    }
    layout.UnitOfByte[line.size()] = int(layout.Wide.size());
    layout.X.assign(layout.Wide.size() + 1, 0);
    if (!layout.Wide.empty()) {
        std::vector<INT> ends(layout.Wide.size());
        SIZE size;
        // With a null fit pointer the maximum width is ignored and the extents of all units are
        // returned. ends[u] is the right edge of unit u, hence its place at X[u + 1]; X[0] stays
        // 0.
        GetTextExtentExPointW(dc, layout.Wide.c_str(), int(layout.Wide.size()), 0, nullptr,
                              ends.data(), &size);
        for (std::size_t u = 0; u < ends.size(); ++u)
            layout.X[u + 1] = ends[u];
    }
    return layout;
}

} // namespace

TPoint TSynEdit::PointOf(TBufferCoord at) {
    // The clamp makes at.Line and at.Char valid indexes for the lookups below. The resulting point
    // is in client coordinates and may lie outside the window when the place is scrolled away.
    at = FText.Clamp(at);
    FMeasure.Font().Assign(Font());
    const TLineLayout layout = LayoutLine(FMeasure.Handle(), FText.Line(at.Line), FTabWidth);
    FMeasure.FreeHandle();
    const int x = layout.X[std::size_t(layout.UnitOfByte[std::size_t(at.Char)])];
    return {TextLeft() + x - FLeftPixel, (at.Line - FTopLine) * LineHeight()};
}

TBufferCoord TSynEdit::CoordAt(int x, int y) {
    // Division truncates toward zero, so y = -5 would give the top line; the explicit -1 picks the
    // line above it, which lets a drag past the top edge extend the selection upward.
    const int line = std::clamp(FTopLine + (y < 0 ? -1 : y / LineHeight()), 0, FText.Count() - 1);
    const std::string& text = FText.Line(line);
    FMeasure.Font().Assign(Font());
    const TLineLayout layout = LayoutLine(FMeasure.Handle(), text, FTabWidth);
    FMeasure.FreeHandle();
    const int px = x - TextLeft() + FLeftPixel;
    // The byte whose character's middle lies right of the point.
    int best = int(text.size());
    for (std::size_t b = 0; b < text.size(); ++b) {
        // Continuation bytes are no caret places, so just the first byte of a character is tried.
        if ((static_cast<unsigned char>(text[b]) & 0xC0) == 0x80)
            continue;
        const int u = layout.UnitOfByte[b];
        // For a tab, next already lies past its blanks, so the middle is that of the whole tab.
        // For a two-byte "é" the next byte maps to the same unit, and u + 1 below supplies the
        // right edge instead.
        const int next = b + 1 <= text.size() ? layout.UnitOfByte[b + 1] : u;
        const int middle =
            (layout.X[std::size_t(u)] + layout.X[std::size_t(std::max(next, u + 1))]) / 2;
        // A character from x 10 to 18 has its middle at 14: a click at 13 lands before it, one at
        // 14 goes on to the next. If no character matches, best stays at the line's end.
        if (px < middle) {
            best = int(b);
            break;
        }
    }
    return FText.Clamp({line, best});
}

// ---- painting ----

void TSynEdit::PaintGutter(TCanvas& c, int top, int bottom) {
    const int width = GutterWidth();
    if (width == 0)
        return;
    const int lh = LineHeight();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    int x = 0;
    if (FGutter.LineNumberPart.Visible) {
        // Must split the width the same way GutterWidth adds it up, or numbers and separator would
        // overlap.
        const int partWidth =
            width - (FGutter.SeparatorPart.Visible ? SeparatorWidth + GutterPadding : 0);
        c.Brush().SetColor(Resolve(FGutter.LineNumberPart.MarkupInfo.Background, FGutter.Color));
        c.FillRect({0, top, partWidth, bottom});
        c.Brush().SetStyle(TBrushStyle::bsClear);
        c.Font().SetColor(clGrayText);
        // Starts at the first line touched by the area to repaint: with 16-pixel lines and top =
        // 40, that is FTopLine + 2.
        for (int line = FTopLine + top / lh;
             line < FText.Count() && (line - FTopLine) * lh < bottom; ++line) {
            TRect r{0, (line - FTopLine) * lh, partWidth - GutterPadding,
                    (line - FTopLine + 1) * lh};
            c.DrawText(std::to_string(line + 1), r, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        }
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        x = partWidth;
    }
    if (FGutter.SeparatorPart.Visible) {
        c.Brush().SetColor(Resolve(FGutter.SeparatorPart.MarkupInfo.Background, FGutter.Color));
        c.FillRect({x, top, width, bottom});
        c.Brush().SetColor(clBtnShadow);
        // The separator part is 6 pixels wide: the bar takes pixels 2 and 3, with two pixels of
        // background on each side.
        c.FillRect({x + GutterPadding / 2, top, x + GutterPadding / 2 + SeparatorWidth, bottom});
    }
}

// Paints in layers: the row's background, the highlight of a selected line break, then the text in
// runs of one look. left is the text's left edge before horizontal scrolling.
void TSynEdit::PaintLine(TCanvas& c, int line, int y, int left, int right) {
    const std::string& text = FText.Line(line);
    TColor fg = Font().Color() == clDefault ? clWindowText : Font().Color();
    TColor bg = BackgroundColor();
    if (OnSpecialLineColors) {
        bool special = false;
        TColor specialFg = clNone, specialBg = clNone;
        // The handler gets a 1-based line number. Its colours count when it sets special, and one
        // left at clNone keeps the normal colour.
        OnSpecialLineColors(this, line + 1, special, specialFg, specialBg);
        if (special) {
            fg = Resolve(specialFg, fg);
            bg = Resolve(specialBg, bg);
        }
    }
    const int lh = LineHeight();
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(bg);
    c.FillRect({left, y, right, y + lh});
    // An empty line is finished here unless there is a selection, which may include its line break
    // and need a highlight.
    if (text.empty() && !FText.SelAvail())
        return;
    const TLineLayout layout = LayoutLine(c.Handle(), text, FTabWidth);
    const int x0 = left - FLeftPixel;
    // Selected bytes of this line.
    int selFrom = 0, selTo = 0;
    if (FText.SelAvail()) {
        const TBufferCoord s = FText.SelStart(), e = FText.SelEnd();
        if (line >= s.Line && line <= e.Line) {
            // The first selected line starts at the selection's byte, the last ends at it, and
            // lines between are selected whole. On lines outside, both bounds stay 0 and no byte
            // tests as selected.
            selFrom = line == s.Line ? s.Char : 0;
            selTo = line == e.Line ? e.Char : int(text.size());
            if (line != e.Line) {
                // The line break is selected too: a blank's width after the text.
                c.Brush().SetColor(clHighlight);
                const int end = x0 + layout.X.back();
                c.FillRect({end, y, end + CharWidth(), y + lh});
            }
        }
    }
    // Text is drawn span by span, so bytes that no span covers would not appear.
    const std::vector<TMarkupSpan> spans = FMarkups.Spans(text);
    const TFontStyles baseStyle = Font().Style();
    for (const TMarkupSpan& span : spans) {
        // A span cut where the selection begins and ends.
        int from = span.Start;
        const int end = span.Start + span.Length;
        // Each pass paints one run that is wholly selected or wholly not. A span 0..10 with bytes
        // 3..6 selected gives the runs 0..3, 3..6 and 6..10.
        while (from < end) {
            const bool selected = from >= selFrom && from < selTo;
            int to = end;
            if (selected)
                to = std::min(to, selTo);
            else if (from < selFrom)
                to = std::min(to, selFrom);
            TColor runFg = fg, runBg = bg;
            TFontStyles style = baseStyle;
            if (span.Markup >= 0) {
                const TSynSelectedColor& info = FMarkups.Markup(span.Markup).MarkupInfo();
                runFg = Resolve(info.Foreground, fg);
                runBg = Resolve(info.Background, bg);
                style = style + info.Style;
            }
            // The selection overrides the markup's colours but keeps its font style, so selected
            // bold text stays bold.
            if (selected) {
                runFg = clHighlightText;
                runBg = clHighlight;
            }
            const int u0 = layout.UnitOfByte[std::size_t(from)],
                      u1 = layout.UnitOfByte[std::size_t(to)];
            const int xa = x0 + layout.X[std::size_t(u0)], xb = x0 + layout.X[std::size_t(u1)];
            // Runs scrolled out of view at either side are skipped; from still advances below.
            if (xb >= left && xa <= right) {
                c.Brush().SetStyle(TBrushStyle::bsSolid);
                c.Brush().SetColor(runBg);
                // The run's background is filled first and the text drawn transparently over it.
                // Each run starts at its own measured x, so the drawn width of one run does not
                // shift the next.
                c.FillRect({xa, y, xb, y + lh});
                c.Brush().SetStyle(TBrushStyle::bsClear);
                if (c.Font().Style() != style)
                    c.Font().SetStyle(style);
                c.Font().SetColor(runFg);
                const HDC dc = c.Handle();
                ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(runFg)));
                ::SetBkMode(dc, TRANSPARENT);
                ::TextOutW(dc, xa, y, layout.Wide.c_str() + u0, u1 - u0);
            }
            from = to;
        }
    }
    // The next line is laid out with this canvas, so a style left over from a markup would distort
    // its measured offsets.
    if (c.Font().Style() != baseStyle)
        c.Font().SetStyle(baseStyle);
}

void TSynEdit::Paint() {
    // Cleared first, so that a Changed call made while painting, such as from an event handler,
    // asks for another paint.
    FPaintPending = false;
    // Comes before the client rectangle is read, since showing or hiding a bar changes its size.
    if (FScrollBarsDirty)
        UpdateScrollBars();
    UpdateCaret();
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    const TRect client = ClientRect();
    const TRect clip = c.ClipRect();
    const int lh = LineHeight();
    const int left = TextLeft();
    const int right = client.Right - (FRightGutter.Visible ? RightGutterWidth : 0);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(BackgroundColor());
    c.FillRect({GutterWidth(), clip.Top, client.Right, clip.Bottom});
    {
        // The clip keeps horizontally scrolled text off the gutters. It has to end with this
        // block, because both gutters are painted outside it.
        const TSaveDCScope saved(c.Handle());
        ::IntersectClipRect(c.Handle(), left, client.Top, right, client.Bottom);
        for (int line = FTopLine + std::max(0, clip.Top) / lh; line < FText.Count(); ++line) {
            const int y = (line - FTopLine) * lh;
            if (y >= clip.Bottom)
                break;
            PaintLine(c, line, y, left, right);
        }
        if (!FOptions.Contains(TSynEditorOption::eoHideRightMargin)) {
            // The margin line scrolls with the text: at RightEdge 80 and 8-pixel characters it
            // stands 640 pixels from the text's start. It follows the lines because their
            // backgrounds would cover it.
            const int x = left - FLeftPixel + RightEdge * CharWidth();
            c.Pen().SetColor(clSilver);
            c.Pen().SetWidth(1);
            c.MoveTo(x, client.Top);
            c.LineTo(x, client.Bottom);
        }
    }
    PaintGutter(c, clip.Top, clip.Bottom);
    if (FRightGutter.Visible) {
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(FRightGutter.Color);
        c.FillRect({right, clip.Top, client.Right, clip.Bottom});
    }
    // Last, so that what a handler draws lies over the editor's own painting.
    if (OnPaint)
        OnPaint(this);
}

// ---- scrolling and the caret ----

void TSynEdit::SetTopLine(int line) {
    // The last top line normally leaves the window full: 100 lines with 20 visible stop at index
    // 80. With eoScrollPastEof the last line may be at the top, index 99. A text shorter than the
    // window gives a negative value, which becomes 0.
    int last =
        FText.Count() - (FOptions.Contains(TSynEditorOption::eoScrollPastEof) ? 1 : VisibleLines());
    line = std::clamp(line, 0, std::max(0, last));
    if (line == FTopLine)
        return;
    FTopLine = line;
    Changed();
}

void TSynEdit::EnsureCaretVisible() {
    const int caret = FText.Caret().Line;
    if (caret < FTopLine)
        FTopLine = caret;
    else if (caret >= FTopLine + VisibleLines())
        FTopLine = caret - VisibleLines() + 1;
    if (!HandleAllocated())
        return;
    // Takes the scroll offset and gutter back out of PointOf's result, leaving the distance from
    // the line's start.
    const int x = PointOf(FText.Caret()).X + FLeftPixel - TextLeft();
    const int room = std::max(CharWidth(), ClientWidth() - TextLeft() - CharWidth());
    // Scrolls four characters further than needed, so that typing on doesn't scroll at each key.
    // With 8-pixel characters, room 400 and x 500, the view moves to 500 - 400 + 32 = 132.
    if (x < FLeftPixel)
        FLeftPixel = std::max(0, x - 4 * CharWidth());
    else if (x > FLeftPixel + room)
        FLeftPixel = x - room + 4 * CharWidth();
}

void TSynEdit::UpdateScrollBars() {
    // Showing or hiding a bar resizes the client area, which asks again.
    if (FUpdatingScrollBars || !HandleAllocated())
        return;
    FUpdatingScrollBars = true;
    // Cleared before the bars are set: a WM_SIZE they cause marks them dirty again, and that
    // request must survive for the next paint.
    FScrollBarsDirty = false;
    // An automatic bar hides while everything fits; the others stay, disabled.
    const bool autoBars = FScrollBars == TScrollStyle::ssAutoBoth ||
                          FScrollBars == TScrollStyle::ssAutoVertical ||
                          FScrollBars == TScrollStyle::ssAutoHorizontal;
    const UINT keep = autoBars ? 0u : UINT(SIF_DISABLENOSCROLL);
    // A range of 0..0 with a page of 1 has nothing to scroll, so Windows hides the bar. These
    // values stay when FScrollBars excludes it.
    SCROLLINFO v{sizeof(v), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 1, 0, 0};
    if (HasVerticalScrollBar(FScrollBars)) {
        v.fMask |= keep;
        // nMax is inclusive and Windows lets the thumb reach nMax - nPage + 1: for 100 lines and a
        // page of 20 that is 80, the limit SetTopLine uses.
        v.nMax = std::max(0, FText.Count() - 1);
        v.nPage = UINT(VisibleLines());
        v.nPos = FTopLine;
    }
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    // The widest line by its bytes: enough to scroll every line into view.
    std::size_t widest = 0;
    for (const std::string& line : FText.Lines())
        widest = std::max(widest, line.size());
    SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 1, 0, 0};
    if (HasHorizontalScrollBar(FScrollBars)) {
        h.fMask |= keep;
        h.nMax = int(widest) * CharWidth() +
                 (FOptions.Contains(TSynEditorOption::eoScrollPastEol) ? 1024 : CharWidth());
        h.nPage = UINT(std::max(1, ClientWidth() - TextLeft()));
        h.nPos = FLeftPixel;
    }
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
    FUpdatingScrollBars = false;
}

void TSynEdit::UpdateCaret() {
    // The caret exists between WM_SETFOCUS and WM_KILLFOCUS; without it there is nothing to place.
    if (!FHasCaret)
        return;
    const TPoint p = PointOf(FText.Caret());
    SetCaretPos(p.X, p.Y);
}

void TSynEdit::Scroll(int bar, int code) {
    // The vertical bar works in lines and steps by one; the horizontal bar works in pixels and
    // steps by a character's width. No position means there is nothing to do.
    const std::optional<int> pos =
        ScrollRequestPosition(Handle(), bar, code, bar == SB_VERT ? FTopLine : FLeftPixel,
                              bar == SB_VERT ? 1 : CharWidth());
    if (!pos)
        return;
    if (bar == SB_VERT) {
        SetTopLine(*pos);
        return;
    }
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle(), SB_HORZ, &info);
    // The limit comes from the range UpdateScrollBars last set: nMax 999 with a page of 400 allows
    // positions up to 600.
    FLeftPixel = std::clamp(*pos, 0, std::max(0, info.nMax - int(info.nPage) + 1));
    Changed();
}

// ---- commands ----

void TSynEdit::Undo() {
    FText.Undo();
    EnsureCaretVisible();
    Changed();
}

void TSynEdit::CopyToClipboard() {
    // Without a selection the clipboard keeps what it holds.
    if (FText.SelAvail())
        Clipboard().SetAsText(FText.SelText());
}

void TSynEdit::CutToClipboard() {
    if (!FText.SelAvail())
        return;
    // The text is copied before it is removed, so CutSelection's result can be ignored. While
    // ReadOnly, cutting amounts to copying.
    Clipboard().SetAsText(FText.SelText());
    if (!FText.ReadOnly)
        FText.CutSelection();
    Changed();
}

void TSynEdit::PasteFromClipboard() {
    if (FText.ReadOnly)
        return;
    FText.InsertText(Clipboard().AsText());
    EnsureCaretVisible();
    Changed();
}

void TSynEdit::SelectAll() {
    // Leaves the scroll position alone, unlike ecSelectAll run through ExecuteCommand, which
    // brings the caret into view.
    FText.SelectAll();
    Changed();
}

void TSynEdit::ExecuteCommand(int command) {
    // Commands 101 to 199 are movements that select: 101 is 1 + 100, so it runs ecLeft with the
    // selection following.
    const bool select = command > ecSelectionOffset && command < ecSelectionOffset + 100;
    const int move = select ? command - ecSelectionOffset : command;
    switch (move) {
    case ecLeft:
        FText.MoveCaret(TCaretMove::Left, select);
        break;
    case ecRight:
        FText.MoveCaret(TCaretMove::Right, select);
        break;
    case ecUp:
        FText.MoveCaret(TCaretMove::Up, select);
        break;
    case ecDown:
        FText.MoveCaret(TCaretMove::Down, select);
        break;
    case ecWordLeft:
        FText.MoveCaret(TCaretMove::WordLeft, select);
        break;
    case ecWordRight:
        FText.MoveCaret(TCaretMove::WordRight, select);
        break;
    case ecLineStart:
        FText.MoveCaret(TCaretMove::LineStart, select);
        break;
    case ecLineEnd:
        FText.MoveCaret(TCaretMove::LineEnd, select);
        break;
    case ecEditorTop:
        FText.MoveCaret(TCaretMove::TextStart, select);
        break;
    case ecEditorBottom:
        FText.MoveCaret(TCaretMove::TextEnd, select);
        break;
    case ecPageUp:
    case ecPageDown: {
        // View and caret move by the same number of lines, so the caret normally keeps its row in
        // the window. FTopLine has no upper limit here; if it passes the caret, EnsureCaretVisible
        // brings it back.
        const int lines = VisibleLines() * (move == ecPageUp ? -1 : 1);
        FTopLine = std::max(0, FTopLine + lines);
        for (int i = 0; i < std::abs(lines); ++i)
            FText.MoveCaret(lines < 0 ? TCaretMove::Up : TCaretMove::Down, select);
        break;
    }
    default:
        // Switches on command, not move: ecSelectAll is 199 and falls into the selecting range,
        // where move would be 99.
        switch (command) {
        case ecDeleteLastChar:
            FText.DeleteBack();
            break;
        case ecDeleteChar:
            FText.DeleteForward();
            break;
        case ecDeleteWord:
            FText.DeleteWord();
            break;
        case ecLineBreak:
            FText.NewLine();
            break;
        case ecSelectAll:
            FText.SelectAll();
            break;
        case ecUndo:
            FText.Undo();
            break;
        case ecCut:
            CutToClipboard();
            break;
        case ecCopy:
            CopyToClipboard();
            break;
        case ecPaste:
            PasteFromClipboard();
            break;
        default:
            // An unknown command changes nothing, so it neither scrolls nor repaints.
            return;
        }
    }
    EnsureCaretVisible();
    Changed();
}

void TSynEdit::TypeChar(wchar_t ch) {
    // A character above U+FFFF arrives as two WM_CHAR messages. The first half is held until the
    // second comes, so that FText gets whole UTF-8 sequences: D83D then DE00 become one four-byte
    // character.
    if (ch >= 0xD800 && ch < 0xDC00) {
        FHighSurrogate = ch;
        return;
    }
    std::wstring units;
    if (ch >= 0xDC00 && ch < 0xE000 && FHighSurrogate)
        units.push_back(FHighSurrogate);
    // Reset on each other unit too, so a held half followed by an ordinary character is dropped
    // instead of joining a later one.
    FHighSurrogate = 0;
    units.push_back(ch);
    FText.TypeText(WideToUtf8(units));
    EnsureCaretVisible();
    Changed();
}

// ---- mouse ----

void TSynEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Other buttons leave caret and selection as they are, so a right click keeps the selection
    // for the popup menu.
    if (button != TMouseButton::mbLeft)
        return;
    if (CanFocus())
        SetFocus();
    FText.SetCaret(CoordAt(x, y), shift.Contains(TShiftStateEnum::ssShift));
    FSelecting = true;
    Changed();
}

void TSynEdit::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (!FSelecting)
        return;
    // Dragging above or below the window scrolls one line per mouse message. This precedes
    // CoordAt, which counts from FTopLine.
    if (y < 0)
        SetTopLine(FTopLine - 1);
    else if (y > ClientHeight())
        SetTopLine(FTopLine + 1);
    FText.SetCaret(CoordAt(x, y), true);
    Changed();
}

void TSynEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft)
        FSelecting = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

LRESULT TSynEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Asks the dialog key handling to leave the arrows, Enter and other keys to the editor.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS | (WantTabs ? DLGC_WANTTAB : 0);
    case WM_SETFOCUS:
        // The system caret is created on each focus gain, one line high, and placed before it is
        // shown so that it doesn't appear at an old spot.
        CreateCaret(Handle(), nullptr, 2, LineHeight());
        FHasCaret = true;
        UpdateCaret();
        ShowCaret(Handle());
        break;
    case WM_KILLFOCUS:
        // The caret belongs to the window with the focus: it goes with it.
        if (FHasCaret) {
            FHasCaret = false;
            DestroyCaret();
        }
        break;
    case WM_KEYDOWN: {
        const int command = FKeystrokes.FindKeycode(std::uint16_t(wParam), KeyboardShiftState());
        if (command != ecNone) {
            // A bound key ends here; keys without a binding go on to the base class.
            ExecuteCommand(command);
            return 0;
        }
        break;
    }
    case WM_CHAR: {
        const auto ch = static_cast<wchar_t>(wParam);
        // Backspace, Enter and Ctrl+letter also produce characters below 32 after their key-down.
        // They are swallowed here, or they would be typed into the text as well.
        if (ch >= 32 || (ch == L'\t' && WantTabs)) {
            TypeChar(ch);
            return 0;
        }
        return 0; // control characters: the key-stroke table had them
    }
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // One notch is WHEEL_DELTA, 120: a delta of 240 scrolls up 6 lines, -120 scrolls down 3.
        // SetTopLine clamps the result.
        SetTopLine(FTopLine - delta / WHEEL_DELTA * WheelLines);
        return 0;
    }
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_CONTEXTMENU:
        if (FPopupMenu) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Windows sends -1, -1 when the menu is called from the keyboard; it then opens just
            // below the caret's line. PointOf gives client coordinates and Popup gets screen ones,
            // hence the conversion.
            if (p.x == -1 && p.y == -1) {
                const TPoint caret = ClientToScreen(PointOf(FText.Caret()));
                p = {caret.X, caret.Y + LineHeight()};
            }
            FPopupMenu->Popup(p.x, p.y);
            return 0;
        }
        break;
    case WM_SIZE:
        // Just marks the bars; the next paint sets them for the new size.
        FScrollBarsDirty = true;
        break;
    default:
        break;
    }
    return TCustomControl::WndProc(msg, wParam, lParam);
}

// PopupMenu is kept as a name, because the menu it refers to may not have been read yet; Loaded
// looks it up.
void TSynEdit::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "ReadOnly")
        SetReadOnly(value.AsBool());
    else if (name == "TabWidth")
        SetTabWidth(value.AsInt());
    else if (name == "WantTabs")
        WantTabs = value.AsBool();
    else if (name == "ScrollBars")
        SetScrollBars(ScrollStyleFromName(value.Str));
    else if (name == "PopupMenu")
        FPopupMenuName = value.Str;
    else if (name == "Lines.Strings") {
        std::string text;
        // The break goes between items, not after the last: "a" and "b" make two lines with no
        // empty third.
        for (std::size_t i = 0; i < value.Items.size(); ++i)
            text += (i ? "\r\n" : "") + value.Items[i];
        SetText(text);
    } else
        TCustomControl::SetProperty(name, value);
}

void TSynEdit::Loaded() {
    if (!FPopupMenuName.empty())
        SetPopupMenu(FindNamedComponent<TPopupMenu>(FPopupMenuName, "PopupMenu"));
    FPopupMenuName.clear();
    TCustomControl::Loaded();
}
