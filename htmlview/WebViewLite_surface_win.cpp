// The HTML view's text surface: painting, the mouse, the keys, selection and copying, and the
// context menu with the developer's submenu.
#include "htmlview/WebViewLite.h"

#include "controls/mySkinMenu.h"
#include "controls/myTaskDialog.h"
#include "controls/mycolors.h"
#include "diagnostics/uMyTraceSysInfo.h"
#include "htmlview/wvimages.h"
#include "htmlview/wvsurface.h"
#include "platform/forms/forms.h"
#include "platform/text.h"
#include "util/mytool_clipboard.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_paths.h"
#include "util/mytool_process.h"
#include "util/mytool_startup.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

namespace {

// clNone stands for a block that carries no colour of its own, so the caller's default for the
// dark or light theme takes its place. Any other colour passes through unchanged.
TColor Resolved(TColor color, TColor fallback) {
    return color == clNone ? fallback : color;
}

} // namespace

// Draws the paint's calls on the surface's canvas; pictures come from the cache, and a picture
// it does not hold yet is asked for.
class TInnerPanel::TGdiTarget : public TWVPaintTarget {
public:
    TGdiTarget(TInnerPanel& surface, TCanvas& canvas) : FSurface(surface), FCanvas(canvas) {}

    void FillRect(const TRect& rect, TColor color) override {
        FCanvas.Brush().SetColor(color);
        FCanvas.FillRect(rect);
    }
    void Line(int x1, int y1, int x2, int y2, TColor color) override {
        FCanvas.Pen().SetColor(color);
        FCanvas.MoveTo(x1, y1);
        FCanvas.LineTo(x2, y2);
    }
    // Draws one block of text. The font colour and the brush are changed for this block and put
    // back at the end, so its colours do not carry over to later drawing on the same canvas. A
    // block with a link is underlined even when it is not marked as underlined itself.
    void Text(const TWVBlock& block, const TRect& rect, TColor text, TColor background) override {
        TFont& font = FCanvas.Font();
        const TColor savedColor = font.Color();
        const TColor savedBrush = FCanvas.Brush().Color();
        const bool dark = FSurface.Dark;
        font.SetColor(Resolved(text, DefaultTextColor(dark)));
        FCanvas.Brush().SetColor(Resolved(background, DefaultBackground(clNone, dark)));
        const HDC dc = FCanvas.Handle();
        const HGDIOBJ plain =
            SelectObject(dc, FSurface.StyledFont(block.Bold, block.Underline || !block.Link.empty(),
                                                 block.StrikeOut));
        TRect r = rect;
        DrawCanvasText(FCanvas, block.Text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The previous font goes back into the device context because the styled font belongs to
        // FStyledFonts, which SetTextFont empties. GDI does not delete a font that is still
        // selected.
        SelectObject(dc, plain);
        font.SetColor(savedColor);
        FCanvas.Brush().SetColor(savedBrush);
    }
    void Picture(const std::string& address, bool largeImage, const TRect& rect) override {
        TBitmap* picture = Cached(address, largeImage);
        if (!picture)
            return;
        // A large picture is drawn at its own size from the corner of the rectangle, while any
        // other is stretched or shrunk to fill the rectangle.
        if (largeImage)
            FCanvas.Draw(rect.Left, rect.Top, *picture);
        else
            FCanvas.CopyRect(rect, picture->Canvas(), {0, 0, picture->Width(), picture->Height()});
    }
    // Draws a picture without its top cutTop rows. For a picture 200 pixels high and a cut of 64,
    // h is 136 and the source rows 64 to 200 land at y to y + 136. A cut at or past the bottom
    // edge leaves nothing to draw.
    void PicturePart(const std::string& address, int cutTop, int x, int y) override {
        TBitmap* picture = Cached(address, true);
        if (!picture || cutTop >= picture->Height())
            return;
        const int h = picture->Height() - cutTop;
        FCanvas.CopyRect({x, y, x + picture->Width(), y + h}, picture->Canvas(),
                         {0, cutTop, picture->Width(), picture->Height()});
    }

private:
    // Returns the decoded picture, or null when there is nothing to draw yet, which both picture
    // methods accept. An address the cache does not know is requested under the surface's id, and
    // WM_WV_PICTURE_ARRIVED later repaints the surface, so this lookup runs again. An item without
    // bytes also gives null, but makes no new request.
    TBitmap* Cached(const std::string& address, bool keepSize) {
        TWVImageCache* cache = ImageCache();
        if (!cache)
            return nullptr;
        const int index = cache->FindByUrl(address, keepSize);
        if (index < 0) {
            AddAndDownload(FSurface.FPictureSurfaceId, address, FSurface.LineHeight(), keepSize);
            return nullptr;
        }
        const std::string& bytes = cache->Item(index).Picture;
        return bytes.empty() ? nullptr : FSurface.PictureOf(address, keepSize, bytes);
    }

    TInnerPanel& FSurface;
    TCanvas& FCanvas;
};

TInnerPanel::TInnerPanel(TWebViewLite& view)
    : TCustomControl(&view), FView(view), FDocument(*this), FCopy(*this) {
    // The viewer start, the key state and the developer flag go through callable fields, so they
    // can be replaced without touching the mouse and menu code that uses them.
    RunViewer = [](const std::string& program, const std::string& parameters) {
        RunFileIfExists(program, parameters);
    };
    // Asks for the modifier keys anew at each call instead of using the state that came with a
    // message. MouseUp depends on this while it waits for the keys to be released.
    HeldKeys = [] {
        TShiftState held;
        if (IsShiftDown())
            held.Include(TShiftStateEnum::ssShift);
        if (IsCtrlDown())
            held.Include(TShiftStateEnum::ssCtrl);
        if (IsAltDown())
            held.Include(TShiftStateEnum::ssAlt);
        return held;
    };
    DeveloperMode = [] { return DeveloperFlag(); };
    FPictureSurfaceId = RegisterImageSurface(*this);
    SetCursor(crIBeam);
    SetTextFont(false);
    BuildMenu();
}

// Code that opens a dialog or pumps messages holds its own copy of FAlive. Setting the shared flag
// to false tells that code not to touch the surface any more.
TInnerPanel::~TInnerPanel() {
    *FAlive = false;
    UnregisterImageSurface(FPictureSurfaceId);
}

void TInnerPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_TABSTOP;
}

// Everything derived from the old font has to go with it: the styled fonts, the remembered widths
// and the two metrics, where -1 makes LineHeight measure again. A value left behind would lay out
// new text with old sizes. The measuring canvas gets the font without a style, as TextWidth
// chooses bold for itself.
void TInnerPanel::SetTextFont(bool monospaced) {
    TFont& font = Font();
    font.SetName(monospaced ? "Consolas" : "Verdana");
    font.SetSize(10);
    font.SetPitch(monospaced ? TFontPitch::fpFixed : TFontPitch::fpDefault);
    font.SetQuality(TFontQuality::fqCleartypeNatural);
    FMeasure.Canvas().Font().Assign(font);
    FMeasure.Canvas().Font().SetStyle({});
    for (auto& styled : FStyledFonts)
        styled.reset();
    for (auto& widths : FWidths)
        widths.clear();
    FLineHeight = FSpaceWidth = -1;
    FPictures.clear();
}

// The three flags form the slot number: bold adds 1, underline 2 and strike-out 4, so bold
// struck-out text uses slot 5. A font is made at its first use and stays owned by FStyledFonts.
// Callers must not delete the handle or keep it past the next SetTextFont.
HFONT TInnerPanel::StyledFont(bool bold, bool underline, bool strikeOut) {
    std::unique_ptr<TFont>& styled =
        FStyledFonts[std::size_t(bold | underline << 1 | strikeOut << 2)];
    if (!styled) {
        styled = std::make_unique<TFont>();
        styled->Assign(Font());
        TFontStyles style;
        if (bold)
            style.Include(TFontStyle::fsBold);
        if (underline)
            style.Include(TFontStyle::fsUnderline);
        if (strikeOut)
            style.Include(TFontStyle::fsStrikeOut);
        styled->SetStyle(style);
    }
    return styled->Handle();
}

// Applies to the TextWidth calls that follow, where it selects both the font and the table of
// widths. It must therefore be set before a block is measured.
void TInnerPanel::SetBold(bool bold) {
    FBold = bold;
}

// Widths of texts up to 32 bytes of UTF-8 are remembered, in separate tables for plain and bold,
// and longer texts are measured at each call. A table that has reached 50000 entries is emptied
// before the next one is added, which bounds its memory. The measuring itself is done on the
// UTF-16 form.
int TInnerPanel::TextWidth(std::string_view text) {
    constexpr std::size_t CachedLength = 32, CacheLimit = 50000;
    auto& widths = FWidths[FBold];
    if (text.size() <= CachedLength) {
        if (const auto found = widths.find(std::string(text)); found != widths.end())
            return found->second;
    }
    const HDC dc = FMeasure.Canvas().Handle();
    const HGDIOBJ plain = SelectObject(dc, StyledFont(FBold, false, false));
    const std::wstring wide = Utf8ToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, plain);
    if (text.size() <= CachedLength) {
        if (widths.size() >= CacheLimit)
            widths.clear();
        widths.emplace(text, size.cx);
    }
    return size.cx;
}

// Measured once per font and kept until SetTextFont resets it. The width of a space is taken in
// the same step, which is why SpaceWidth calls this first. The result is at least 1 because
// VisibleCount divides by it.
int TInnerPanel::LineHeight() {
    if (FLineHeight < 0) {
        TFont& font = FMeasure.Canvas().Font();
        const TFontStyles style = font.Style();
        font.SetStyle({});
        FLineHeight = std::max(1, FMeasure.Canvas().TextHeight("Xq"));
        FSpaceWidth = std::max(1, FMeasure.Canvas().TextWidth(" "));
        font.SetStyle(style);
    }
    return FLineHeight;
}

int TInnerPanel::SpaceWidth() {
    LineHeight();
    return FSpaceWidth;
}

// Adds one for the line that may be cut off at the bottom: a height of 480 with lines of 16 gives
// 30 + 1 = 31. Code that wants full lines has to subtract that one again, as UpdateScrollBars
// does.
int TInnerPanel::VisibleCount() {
    return ClientHeight() / LineHeight() + 1;
}

// A hidden bar may still hold the position of a longer page, so its position counts only while it
// is visible.
int TInnerPanel::FirstLine() const {
    return FView.FVBar->Visible() ? FView.FVBar->Position() : 0;
}

int TInnerPanel::HorizontalOffset() const {
    return FView.FHBar->Visible() ? FView.FHBar->Position() : 0;
}

// During a drag both ends are already set by MouseDown, so the answer then depends on how far the
// pointer has gone from the press. Otherwise one set coordinate at either end is enough. A shown
// picture or an empty document has no selection.
bool TInnerPanel::HasSelection() const {
    if (!FView.PictureBytes.empty() || FDocument.LineCount() == 0)
        return false;
    if (FSelecting)
        return FDragPoint.X >= 0 && Moved(FDragPoint.X, FDragPoint.Y);
    return SelStart.Block >= 0 || SelStart.Line >= 0 || SelEnd.Block >= 0 || SelEnd.Line >= 0;
}

void TInnerPanel::ClearSelection() {
    SelStart = SelEnd = FoundStart = FoundEnd = TWVTextPos{};
}

// Works on FCopy, the lines copied at the last paint, because the ends of the selection are rows
// of that copy. When part of the selection is not visible, the user gets a message and the
// clipboard keeps its content.
void TInnerPanel::CopySelection() {
    if (!HasSelection())
        return;
    const TWVSelectedText selected = WVSelectedText(FCopy, SelStart, SelEnd, VisibleCount());
    if (selected.NotVisible) {
        ShowInfo(WVSelectionNotVisible);
        return;
    }
    MyClipboard_SetText(selected.Text);
}

// Separates a click from a drag. At 100 % scaling a press at (100, 50) and a pointer at (102, 52)
// is still a click, while (103, 50) counts as moved.
bool TInnerPanel::Moved(int x, int y) const {
    const int limit = ScaleDpi(3);
    return std::abs(x - FDownPoint.X) >= limit || std::abs(y - FDownPoint.Y) >= limit;
}

// The bitmap stays owned by FPictures, so the returned pointer is good until that map is cleared
// and should be used at once. Bytes that do not load as a bitmap give null and are not stored, so
// the next paint tries them again.
TBitmap* TInnerPanel::PictureOf(const std::string& address, bool keepSize,
                                const std::string& bytes) {
    // By the cache's key and the bytes' size: the same item, or one fetched again for it.
    const std::string key = address + (keepSize ? "\n1:" : "\n0:") + std::to_string(bytes.size());
    auto found = FPictures.find(key);
    if (found != FPictures.end())
        return found->second.get();
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromBmpBytes(bytes))
        return nullptr;
    // The size is tested before adding, so the map can reach 301 pictures. The next new one then
    // empties it and starts over.
    if (FPictures.size() > 300)
        FPictures.clear();
    return (FPictures[key] = std::move(bitmap)).get();
}

// ---- painting ----

void TInnerPanel::PaintPicture() {
    // The picture is decoded again only when the view's bytes differ from those of the last
    // decoding, so scrolling does not repeat that work.
    if (FPictureModeBytes != FView.PictureBytes || !FPictureMode) {
        FPictureMode = std::make_unique<TBitmap>();
        FPictureMode->LoadFromBmpBytes(FView.PictureBytes);
        FPictureModeBytes = FView.PictureBytes;
    }
    TScrollBar& h = *FView.FHBar;
    TScrollBar& v = *FView.FVBar;
    // Scrolling moves the picture the opposite way: at 100 % scaling a bar position of 40 draws it
    // at 2 - 40 = -38.
    const int x = ScaleDpi(2) - (h.Visible() ? h.Position() : 0);
    const int y = ScaleDpi(2) - (v.Visible() ? v.Position() : 0);
    Canvas().Draw(x, y, *FPictureMode);
    h.SetMax(FPictureMode->Width() + ScaleDpi(10));
    h.SetPageSize(ClientWidth());
    h.SetVisible(ClientWidth() < FPictureMode->Width());
    v.SetMax(FPictureMode->Height() + ScaleDpi(10));
    v.SetPageSize(ClientHeight());
    v.SetVisible(ClientHeight() < FPictureMode->Height());
}

void TInnerPanel::Paint() {
    if (!FView.PictureBytes.empty()) {
        PaintPicture();
        return;
    }
    const int first = FirstLine();
    const int visible = VisibleCount();
    if (ClientWidth() != FLastWidth || ClientHeight() != FLastHeight || first != FLastFirst ||
        visible != FLastVisible) {
        // The selection stays on its document lines; there is none to move at the first paint.
        if (FLastFirst >= 0) {
            if (FView.aaa_SelectCssMode) {
                if (!SearchWord.empty())
                    WVShiftSelection(FoundStart, FoundEnd, FLastFirst, first);
            } else if (SelStart.Line >= 0 || SelEnd.Line >= 0) {
                WVShiftSelection(SelStart, SelEnd, FLastFirst, first);
            }
        }
        FLastWidth = ClientWidth();
        FLastHeight = ClientHeight();
        FLastFirst = first;
        FLastVisible = visible;
    }
    FCopy.Reset();
    FCopy.CopyVisibleLines(FDocument, first, visible, WordSplit);

    TWVPaintState state;
    state.ClientWidth = ClientWidth();
    state.FirstLine = first;
    state.LineHeight = LineHeight();
    state.SpaceWidth = SpaceWidth();
    state.HorizontalOffset = HorizontalOffset();
    state.Dark = Dark;
    state.ShowImages = FView.FPicturesShown;
    state.BaseFolder = FView.FBaseFolder;
    state.Scale = ScaleDpi;
    // While elements are being picked, the overlay marks the found word and the hovered element is
    // passed along; otherwise it marks the selection. The ends are put in order first, since a
    // drag can run upwards.
    if (FView.aaa_SelectCssMode) {
        if (!SearchWord.empty() && FoundStart.Line >= 0)
            std::tie(state.OverlayStart, state.OverlayEnd) = WVOrdered(FoundStart, FoundEnd);
        state.Hovered = HoveredElement;
    } else if (HasSelection()) {
        std::tie(state.OverlayStart, state.OverlayEnd) = WVOrdered(SelStart, SelEnd);
    }
    if (TWVImageCache* cache = ImageCache())
        cache->BeginPaint();
    TGdiTarget target(*this, Canvas());
    WVPaintPage(FDocument, FCopy, state, target);
    // Scrolling repaints the surface, so this is where the side bar's marker follows the new first
    // line. The call returns early when that line has not changed.
    if (FView.aaa_ZuvSideBar)
        FView.DrawSideBarViewport();
}

// ---- mouse ----

TWVTextPos TInnerPanel::CopyPositionAt(int x, int y) {
    // Gives a row of the visible copy, which is what the selection needs. DocumentPositionAt takes
    // the same point but answers in document lines, for links and elements.
    return WVHitTestCopy(FCopy, WVRowAt(y, LineHeight(), ScaleDpi), x, HorizontalOffset());
}

TWVTextPos TInnerPanel::DocumentPositionAt(int x, int y) {
    return WVHitTestDocument(FDocument, FirstLine(), WVRowAt(y, LineHeight(), ScaleDpi), x,
                             HorizontalOffset());
}

// The document's block under the point, when the point lies over the line's text.
const TWVBlock* TInnerPanel::DocumentBlockAt(int x, int y, TWVTextPos& at) {
    // The caller's position is filled in even when null is returned, so it means something only
    // together with a block. The horizontal offset is added because line widths are measured from
    // the unscrolled left edge.
    at = DocumentPositionAt(x, y);
    const TWVLine* line = FDocument.GetLine(at.Line);
    if (!line || x <= 0 || HorizontalOffset() + x >= line->Width)
        return nullptr;
    return line->GetBlock(at.Block);
}

// The handler hears of changes only, so moving about within one link does not call it again. An
// empty string reports that the pointer has left the link.
void TInnerPanel::SetHoveredLink(const std::string& link) {
    if (link == FHoveredLink)
        return;
    FHoveredLink = link;
    if (FView.aaa_OnLinkHover)
        FView.aaa_OnLinkHover(&FView, link);
}

void TInnerPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    SetFocus();
    if (FView.aaa_SelectCssMode)
        return;
    // A press with Shift keeps the start of the selection, and the release in MouseUp then moves
    // its end, which extends or shortens it.
    if (HasSelection() && shift.Contains(TShiftStateEnum::ssShift))
        return;
    ClearSelection();
    Invalidate();
    // Both ends start at the pressed spot. HasSelection still answers no until the pointer has
    // moved far enough, so a plain click does not show as a selection.
    SelStart = SelEnd = CopyPositionAt(x, y);
    FSelecting = true;
    FDownPoint = FDragPoint = {x, y};
}

void TInnerPanel::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (FView.aaa_SelectCssMode) {
        SetCursor(crArrow);
        HoveredElement = {};
        TWVTextPos at;
        const TWVBlock* block = DocumentBlockAt(x, y, at);
        // A block that belongs to no element gives an empty path. The hover handler then receives
        // an empty string, so it can clear what it showed before.
        const std::string path =
            block && block->ElementIndex >= 0
                ? FDocument.Core.GetElementPath(block->ElementIndex, FView.ElementPathWithTags)
                : std::string();
        if (!path.empty()) {
            if (FView.aaa_OnCssHover)
                FView.aaa_OnCssHover(&FView, path);
            HoveredElement = at;
            SetCursor(crHandPoint);
        } else if (FView.aaa_OnCssHover) {
            FView.aaa_OnCssHover(&FView, "");
        }
        Invalidate();
        return;
    }
    if (FSelecting) {
        if (FCopy.LineCount() > 0 && Moved(x, y)) {
            FDragPoint = {x, y};
            SelEnd = CopyPositionAt(x, y);
            Invalidate();
            // Dragging past the left or right edge scrolls sideways by one small step per mouse
            // move, so text outside the window can be reached.
            if (x > ClientWidth())
                FView.ScrollHorizontal(ScaleDpi(10));
            else if (x < 0)
                FView.ScrollHorizontal(-ScaleDpi(10));
        }
        return;
    }
    if (!FView.LinkClicksEnabled)
        return;
    TWVTextPos at;
    const TWVBlock* block = DocumentBlockAt(x, y, at);
    if (block && !block->Link.empty()) {
        SetHoveredLink(block->Link);
        SetCursor(crHandPoint);
    } else {
        SetCursor(crIBeam);
        SetHoveredLink("");
    }
}

void TInnerPanel::StartViewer() {
    RunViewer(GetProgramFolder() + WVViewerProgram, WVViewerParameter(FView.FPageAddress));
}

void TInnerPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Cleared before anything else, because HasSelection judges by the drag distance while this is
    // set. The link test further down needs the answer that comes from the stored ends.
    FSelecting = false;
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    const TShiftState held = HeldKeys();
    if (held.Contains(TShiftStateEnum::ssCtrl) && held.Contains(TShiftStateEnum::ssShift) &&
        !held.Contains(TShiftStateEnum::ssAlt) && !FView.FPageAddress.empty() && ViewerPresent()) {
        // The viewer starts once the keys are let go, so that they do not reach it.
        const std::shared_ptr<bool> alive = FAlive;
        // The flag is tested before HeldKeys in each round, since a pumped message may destroy the
        // surface and HeldKeys is one of its fields. The short sleep keeps the wait from occupying
        // the processor.
        while (*alive && !HeldKeys().Empty()) {
            Application->ProcessMessages();
            Sleep(10);
        }
        if (*alive)
            StartViewer();
        return;
    }
    if (!FView.aaa_SelectCssMode) {
        // A release after a mouse-down: a click clears, anything else ends the selection here
        // (with Shift also after a press that kept the selection).
        if (FDownPoint.X >= 0) {
            if (!shift.Contains(TShiftStateEnum::ssShift) && !Moved(x, y))
                ClearSelection();
            else
                SelEnd = CopyPositionAt(x, y);
        }
        Invalidate();
        // A link is followed only when the release leaves no selection, so a drag that ends on a
        // link selects text and does not open it.
        if (FView.LinkClicksEnabled && !HasSelection() && !FHoveredLink.empty() &&
            FView.aaa_OnLinkClick)
            FView.aaa_OnLinkClick(this, FHoveredLink);
        return;
    }
    if (HoveredElement.Line >= 0 && FView.aaa_OnCssClick) {
        const TWVLine* line = FDocument.GetLine(HoveredElement.Line);
        const TWVBlock* block = line ? line->GetBlock(HoveredElement.Block) : nullptr;
        const std::string path =
            block && block->ElementIndex >= 0
                ? FDocument.Core.GetElementPath(block->ElementIndex, FView.ElementPathWithTags)
                : std::string();
        if (!path.empty())
            FView.aaa_OnCssClick(&FView, path);
    }
}

void TInnerPanel::MouseLeave() {
    TCustomControl::MouseLeave();
    // No further mouse moves arrive once the pointer is outside, so without this the last hovered
    // element would stay marked.
    if (FView.aaa_SelectCssMode) {
        HoveredElement = {};
        Invalidate();
    }
}

// ---- keys ----

void TInnerPanel::KeyDown(std::uint16_t& key, TShiftState shift) {
    // The owner's handler sees the key before the view does and can stop the scrolling, copying
    // and searching below by setting handled.
    if (FView.aaa_OnKeyDown) {
        bool handled = false;
        FView.aaa_OnKeyDown(this, key, shift, handled);
        if (handled)
            return;
    }
    if (const auto scroll = WVKeyScroll(key, VisibleCount(), ScaleDpi)) {
        switch (scroll->Kind) {
        case TWVScroll::TKind::Lines:
            FView.ScrollLines(scroll->Amount);
            break;
        case TWVScroll::TKind::Top:
            FView.ScrollToLine(0);
            break;
        case TWVScroll::TKind::Bottom:
            FView.ScrollToLine(FDocument.LineCount());
            break;
        case TWVScroll::TKind::Horizontal:
            FView.ScrollHorizontal(scroll->Amount);
            break;
        }
        // Zero tells WndProc that the key is used up, so the message does not go on to the base
        // class.
        key = 0;
        return;
    }
    if (key == 'C') {
        CopySelection();
        return;
    }
    if (!FView.FindEnabled)
        return;
    if (key == 'F' && shift.Contains(TShiftStateEnum::ssCtrl)) {
        std::string word;
        // The view may be destroyed while the dialog is open. The copy of the flag outlives it and
        // is tested before FView is used.
        const std::shared_ptr<bool> alive = FAlive;
        if (InputDialog("Find word", "Enter a search word:", word) && *alive && !word.empty())
            FView.FindFirst(word);
    } else if (key == VK_F3 && !SearchWord.empty()) {
        if (shift.Contains(TShiftStateEnum::ssShift))
            FView.FindPrevious();
        else
            FView.FindNext();
    }
}

LRESULT TInnerPanel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_WV_PICTURE_ARRIVED:
        Invalidate();
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys and characters to this control.
        // Otherwise a dialog would use the arrows to move between its controls, and they would not
        // scroll the page.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        auto key = static_cast<std::uint16_t>(wParam);
        KeyDown(key, KeyboardShiftState());
        if (key == 0)
            return 0;
        break;
    }
    case WM_MOUSEWHEEL: {
        // The wheel moves by text lines, so it does nothing while a picture is shown. The message
        // counts as handled either way.
        if (FView.PictureBytes.empty()) {
            FView.ScrollLines(WVWheelScroll(GET_WHEEL_DELTA_WPARAM(wParam)).Amount);
            Invalidate();
        }
        return 0;
    }
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Windows sends -1, -1 when the menu is opened from the keyboard. The menu then appears at
        // the surface's top left corner.
        if (p.x == -1 && p.y == -1) {
            const TPoint corner = ClientToScreen(TPoint{0, 0});
            p = {corner.X, corner.Y};
        }
        // MenuOpening can call the owner's link handler, so the surface is checked again before
        // its menu is opened.
        const std::shared_ptr<bool> alive = FAlive;
        MenuOpening();
        if (*alive)
            FMenu->Popup(p.x, p.y);
        return 0;
    }
    default:
        break;
    }
    return TCustomControl::WndProc(msg, wParam, lParam);
}

// ---- context menu ----

void TInnerPanel::BuildMenu() {
    // The items are built once, and MenuOpening sets their state before each opening. The helper
    // attaches no click handler when it gets no action, as for separators and for items that only
    // hold a submenu.
    FMenu = new TPopupMenu(this);
    const auto item = [this](TMenuItem* parent, const std::string& caption,
                             std::function<void()> run) {
        auto* made = new TMenuItem(this);
        made->Caption = caption;
        if (run)
            made->OnClick = [run](TObject*) { run(); };
        parent->Add(made);
        return made;
    };
    TMenuItem* root = FMenu->Items();
    FCopyItem = item(root, "Copy", [this] { CopySelection(); });
    item(root, "-", nullptr);
    FBrowserItem = item(root, "Open page in browser", [this] { OpenDocument(FView.FPageAddress); });
    FViewerItem = item(root, "View in Chromium  (Ctrl+Shift+Click)", [this] { StartViewer(); });
    FDebugLine = item(root, "-", nullptr);
    FDebugItem = item(root, "__DEBUG", nullptr);

    TMenuItem* wrap = item(FDebugItem, "DBG: Word Wrap", nullptr);
    // Each item keeps its own copy of the width, as it is clicked long after the loop has ended.
    // The new width takes effect through Reload, because lines are wrapped while the text is
    // parsed.
    for (const int width : {40, 60, 80, 120, 160, 200})
        item(wrap, std::to_string(width), [this, width] {
            if (FDocument.LineCount() == 0)
                return;
            FView.aaa_WrapPos = width;
            FView.aaa_WrapAtBorder = false;
            FView.Reload();
        });
    item(FDebugItem, "DBG: Change Font", [this] {
        FView.aaa_MonospacedFont = !FView.aaa_MonospacedFont;
        FView.Reload();
    });
    item(FDebugItem, "DBG: Change Word/Character selection", [this] {
        WordSplit = !WordSplit;
        ClearSelection();
        Invalidate();
    });
    item(FDebugItem, "DBG: Word Wrap...", [this] {
        const std::shared_ptr<bool> alive = FAlive;
        const int answer = RadioChoiceDialog(
            "Word Wrap", "Select the word wrap position:", {"70", "110", "150", "Window", "40"}, 0);
        // An answer that yields no choice leaves the wrapping as it is and skips the reload.
        const auto choice = WVWrapChoice(answer);
        if (!*alive || !choice)
            return;
        FView.aaa_WrapPos = choice->WrapPos;
        FView.aaa_WrapAtBorder = choice->AtBorder;
        FView.Reload();
    });
    item(FDebugItem, "DBG: Show Images...", [this] {
        // The flag is set for this one reload, which records the outcome in FPicturesShown, and
        // both ways out set it to false again. Choosing the item a second time therefore reloads
        // the page without pictures.
        FView.ImagesEnabled = !FView.FPicturesShown;
        try {
            FView.Reload(true);
        } catch (...) {
            FView.ImagesEnabled = false;
            throw;
        }
        FView.ImagesEnabled = false;
    });
    item(FDebugItem, "DBG: Show Item Count...", [this] {
        ShowInfo("ItemCount: " + std::to_string(FDocument.TextBlockCount) + "\r\n\r\n" +
                 BuildSystemInfo());
    });
}

void TInnerPanel::MenuOpening() {
    SetHoveredLink("");
    const TWVMenuState state =
        WVContextMenu(HasSelection(), FView.FPageAddress, ViewerPresent(), DeveloperMode());
    FCopyItem->Enabled = state.CopyEnabled;
    FBrowserItem->Visible = state.OpenInBrowserVisible;
    FViewerItem->Visible = state.ViewerVisible;
    // The separator shares the visibility of the debug item, so no loose line remains at the end
    // of the menu without it.
    FDebugLine->Visible = FDebugItem->Visible = state.DebugVisible;
    if (TForm* form = FindParentForm(this))
        AttachMenuSkin(*form, false);
}
