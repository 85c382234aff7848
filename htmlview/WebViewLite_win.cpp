// The HTML view component: its parts, loading, the scroll bars, the marker side bar and its
// timer, the word search and the colours.
#include "htmlview/WebViewLite.h"

#include "controls/mydarkmode.h"
#include "htmlview/wvimages.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_files.h"
#include "util/mytool_paths.h"
#include "util/mytool_url.h"

#include <algorithm>

namespace {

const bool Registered = [] {
    // Runs during static initialisation, so the class is already known by name when a form file
    // asks for it.
    RegisterComponentClass<TWebViewLite>("TWebViewLite");
    return true;
}();

constexpr TColor DarkFrameFill = 0x222222;

TColor ViewColor(bool dark) {
    return dark ? DarkFrameFill : clBtnFace;
}

} // namespace

TWebViewLite::TWebViewLite(TComponent* AOwner) : TPanel(AOwner) {
    TickCount = [] { return std::uint32_t(GetTickCount()); };
    EnsureImageCache();
    // The scroll bars are children of the view itself, while the side bar, the spacer and the
    // surface sit together in FHost, which fills the remaining room. The surface has to exist
    // before SetDarkMode and ApplyViewColors at the end, as both write to it.
    FVBar = new TScrollBar(this);
    FVBar->SetKind(TScrollBarKind::sbVertical);
    FVBar->SetParent(this);
    FVBar->SetAlign(TAlign::alRight);
    FVBar->SetWidth(17);
    FVBar->SetMax(100);
    FHBar = new TScrollBar(this);
    FHBar->SetParent(this);
    FHBar->SetAlign(TAlign::alBottom);
    FHBar->SetHeight(17);
    FHBar->SetMax(100);
    FHost = new TPanel(this);
    FHost->SetParent(this);
    FHost->SetAlign(TAlign::alClient);
    FHost->SetBevelOuter(TPanelBevel::bvNone);
    FHost->SetBevelInner(TPanelBevel::bvNone);
    FHost->SetBorderWidth(0);
    FSideBar = new TPaintBox(this);
    FSideBar->SetParent(FHost);
    FSideBar->SetAlign(TAlign::alLeft);
    FSideBar->SetWidth(11);
    FSideBar->SetVisible(false);
    FSideBar->OnPaint = [this](TObject* sender) { SideBarPaint(sender); };
    // A plain click jumps to the matching place in the document. With Ctrl it draws the map anew
    // and does not scroll.
    FSideBar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int y) {
        if (shift.Contains(TShiftStateEnum::ssCtrl)) {
            DrawSideBarMap();
            FSideBar->Invalidate();
        } else {
            SideBarJump(y);
        }
    };
    FSideBar->OnMouseMove = [this](TObject*, TShiftState shift, int, int y) {
        // The comparison is exact: dragging scrolls with the left button alone, and not while
        // Ctrl, Shift or another button is held too.
        if (shift == TShiftState{TShiftStateEnum::ssLeft})
            SideBarJump(y);
    };
    FSpacer = new TPanel(this);
    FSpacer->SetParent(FHost);
    FSpacer->SetAlign(TAlign::alLeft);
    FSpacer->SetWidth(3);
    FSpacer->SetBevelOuter(TPanelBevel::bvNone);
    FSurface = new TInnerPanel(*this);
    FSurface->SetParent(FHost);
    FSurface->SetAlign(TAlign::alClient);
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(50);
    FTimer->OnTimer = [this](TObject*) { SideBarTick(); };
    const auto repaint = [this](TObject*) {
        Invalidate();
        FSurface->Invalidate();
    };
    FVBar->OnChange = repaint;
    FHBar->OnChange = repaint;
    FVBar->SetVisible(false);
    FHBar->SetVisible(false);
    SetDarkMode(false);
    ApplyViewColors();
}

// ShowHit and RunFind keep copies of this flag while messages are pumped, and they stop using the
// view once it is false.
TWebViewLite::~TWebViewLite() {
    *FAlive = false;
}

TPopupMenu* TWebViewLite::CarriedPopupMenu() const {
    return FSurface->ContextMenu();
}

void TWebViewLite::SetTextCursor(TCursor cursor) {
    SetCursor(cursor);
    FSurface->SetCursor(cursor);
}

// ---- colours ----

void TWebViewLite::ApplyViewColors() {
    SetColor(ViewColor(FDark));
    SetBevelOuter(TPanelBevel::bvNone);
    SetBevelInner(TPanelBevel::bvNone);
    SetBorderStyle(TBorderStyle::bsNone);
    FSurface->SetTextFont(aaa_MonospacedFont);
}

void TWebViewLite::SetDarkMode(bool dark) {
    FDark = dark;
    FSurface->Dark = dark;
    FSurface->SetColor(DefaultBackground(clNone, dark));
    FSurface->Font().SetColor(DefaultTextColor(dark));
    SetColor(DefaultBackground(clNone, dark));
    FSpacer->SetColor(DefaultBackground(clNone, dark));
    FSideBar->SetColor(dark ? DarkFrameFill : clBtnFace);
    Invalidate();
    FSurface->Invalidate();
}

void TWebViewLite::SetDark(bool dark) {
    TPanel::SetDark(dark);
    SetDarkMode(dark);
}

void TWebViewLite::Paint() {
    // The dark window theme is applied once, at the first paint in dark mode, and the flag keeps
    // later paints from repeating it.
    if (FDark && !FDarkThemeApplied) {
        FDarkThemeApplied = true;
        SetDarkWindowTheme(*this);
    }
    if (aaa_Border) {
        if (Color() != ViewColor(FDark))
            SetColor(ViewColor(FDark));
        Canvas().Brush().SetColor(ViewColor(FDark));
        Canvas().Pen().SetColor(FDark ? 0x666666 : clBtnShadow);
        Canvas().Rectangle(ClientRect());
    } else {
        TPanel::Paint();
    }
    // aaa_ZuvSideBar is a plain field, so a change to it takes effect here, at the next paint. The
    // last applied value is remembered to avoid setting the visibility at each paint. Left is set
    // to 0 to put the bar at the edge, ahead of the spacer, which is aligned left as well.
    if (FSideBarShown != aaa_ZuvSideBar) {
        FSideBarShown = aaa_ZuvSideBar;
        FSideBar->SetVisible(aaa_ZuvSideBar);
        if (aaa_ZuvSideBar)
            FSideBar->SetLeft(0);
    }
    // Also set here for a view on which Loaded is not called. Until one of the two has run,
    // Resized ignores size changes.
    FLoaded = true;
}

void TWebViewLite::Loaded() {
    TPanel::Loaded();
    ApplyViewColors();
    // The size at loading is recorded so that Resized does not take it for a change.
    FLastWidth = Width();
    FLastHeight = Height();
    FLoaded = true;
}

// ---- loading ----

void TWebViewLite::ResetForLoad() {
    ApplyViewColors();
    FSurface->SetTextFont(aaa_MonospacedFont);
    FSurface->ClearSelection();
    FSurface->SearchWord.clear();
    // A negative height marks the map as not drawn for this document, which DrawSideBarViewport
    // uses to catch up once the side bar has a height.
    FMapHeight = -1;
    FFind.Reset();
    FSurface->WordSplit = true;
}

// The wrap column is counted in Consolas characters of size 10 even when the page is shown in
// Verdana, so one setting gives the same line width for both fonts. The measuring canvas is
// borrowed for this, and its font is put back because LineHeight measures with it.
std::int32_t TWebViewLite::WrapWidth() {
    TCanvas& canvas = FSurface->FMeasure.Canvas();
    TFont saved;
    saved.Assign(canvas.Font());
    canvas.Font().SetName("Consolas");
    canvas.Font().SetSize(10);
    canvas.Font().SetStyle({});
    const int x = canvas.TextWidth("x");
    canvas.Font().Assign(saved);
    return WrapWidthPixels(x, aaa_WrapPos, aaa_WrapAtBorder, FSurface->Width(), FVBar->Width(),
                           ScaleDpi);
}

void TWebViewLite::FinishLoad() {
    // Runs after parsing, since the bars and the map are computed from the new document's lines.
    // The positions return to 0 first, so the new page opens at its top left.
    FVBar->SetPosition(0);
    FHBar->SetPosition(0);
    UpdateScrollBars();
    DrawSideBarMap();
    Invalidate();
    FSurface->Invalidate();
    if (aaa_ZuvSideBar)
        FSideBar->Invalidate();
}

void TWebViewLite::LoadHtml(const std::string& html, const std::string& pageAddress,
                            const std::string& baseFolder) {
    FSelector.clear();
    // With picture bytes left in place, Paint would go on showing the picture and UpdateScrollBars
    // would return without doing anything.
    PictureBytes.clear();
    ResetForLoad();
    // Pictures are shown only when they are switched on and the base folder exists on disk. The
    // result is kept in FPicturesShown, because ImagesEnabled may change again after the load.
    FPicturesShown = ImagesEnabled && MyDirectoryExists(FileUrlToPath(baseFolder));
    FBaseFolder =
        baseFolder.empty() ? std::string() : AddTrailingBackslash(FileUrlToPath(baseFolder));
    FPageAddress = pageAddress;
    FSpacer->SetWidth(aaa_ZuvSideBar ? 10 : 3);
    FText = html;
    FHtmlMode = true;
    FSurface->Document().ParseHtml(html, WrapWidth(), FPicturesShown, FDark, FSelector);
    FinishLoad();
}

void TWebViewLite::LoadHtmlWithSelector(const std::string& html, const std::string& baseFolder,
                                        const std::string& selector) {
    PictureBytes.clear();
    // Set before WrapWidth and FinishLoad run, because FinishLoad draws the map only when the side
    // bar is on.
    aaa_ZuvSideBar = true;
    ResetForLoad();
    FSelector = selector;
    FPicturesShown = ImagesEnabled && MyDirectoryExists(FileUrlToPath(baseFolder));
    FBaseFolder =
        baseFolder.empty() ? std::string() : AddTrailingBackslash(FileUrlToPath(baseFolder));
    FPageAddress.clear();
    FSpacer->SetWidth(10);
    FText = html;
    FHtmlMode = true;
    FSurface->Document().ParseHtml(html, WrapWidth(), FPicturesShown, FDark, FSelector);
    FinishLoad();
    const TWVPars& doc = FSurface->Document();
    for (int i = 0; i < doc.LineCount(); ++i)
        if (doc.GetLine(i)->HasHighlight) {
            ScrollToLine(i - 2);
            break;
        }
}

void TWebViewLite::LoadCodedText(const std::string& text) {
    ResetForLoad();
    // Coded text has no elements to pick and no base folder, so both modes are switched off and
    // the page's address, folder and selector are cleared. A later Reload sees FHtmlMode as false
    // and comes back to this method.
    aaa_ZuvSideBar = false;
    aaa_SelectCssMode = false;
    FSpacer->SetWidth(3);
    FBaseFolder.clear();
    FSelector.clear();
    PictureBytes.clear();
    FPageAddress.clear();
    FPicturesShown = false;
    FText = text;
    FHtmlMode = false;
    FSurface->Document().ParseCodedText(text, WrapWidth(), FDark);
    FVBar->SetPosition(0);
    FHBar->SetPosition(0);
    UpdateScrollBars();
    Invalidate();
    FSurface->Invalidate();
}

void TWebViewLite::Reload(bool showImagesItem) {
    const int first = FSurface->FirstLine();
    // Copies are taken because the load methods receive references and write to these same fields
    // as they run.
    const std::string text = FText, address = FPageAddress, base = FBaseFolder;
    // Only a reload that changes the pictures keeps the selector. Any other reload of a page goes
    // through LoadHtml, which clears it.
    if (showImagesItem && !FSelector.empty())
        LoadHtmlWithSelector(text, base, std::string(FSelector));
    else if (FHtmlMode)
        LoadHtml(text, address, base);
    else
        LoadCodedText(text);
    // Loading has moved the view to the top, so the old first line is restored here. It is limited
    // again on the way, as new wrapping can change the number of lines.
    ScrollToLine(first);
}

// ---- scrolling ----

void TWebViewLite::ScrollToLine(int line) {
    FVBar->SetPosition(ClampFirstLine(line, FVBar->Max(), FSurface->VisibleCount()));
    FSurface->Invalidate();
}

void TWebViewLite::ScrollLines(int delta) {
    ScrollToLine(FVBar->Position() + delta);
}

void TWebViewLite::ScrollHorizontal(int delta) {
    // The furthest position at which the right end is in view. At 100 % scaling, a maximum of 1000
    // and a surface 800 wide give 1000 + 10 - 800 = 210. When the content is narrower than the
    // surface, the limit is 0.
    const int limit = std::max(0, FHBar->Max() + ScaleDpi(10) - FSurface->ClientWidth());
    FHBar->SetPosition(std::clamp(FHBar->Position() + delta, 0, limit));
    FSurface->Invalidate();
}

void TWebViewLite::UpdateScrollBars() {
    if (!PictureBytes.empty())
        return;
    const TWVPars& doc = FSurface->Document();
    // Twice, so that each bar sees whether the other one takes room.
    for (int pass = 0; pass < 2; ++pass) {
        if (doc.LineCount() == 0) {
            FVBar->SetVisible(false);
            FHBar->SetVisible(false);
            return;
        }
        const int visible = FSurface->VisibleCount();
        // VisibleCount includes a line that may be cut off, so one is subtracted. With 31 visible,
        // a document of 30 lines needs no bar and one of 31 lines does. A page step is then 31 - 8
        // = 23 lines, which leaves some lines in common between two pages.
        if (visible - 1 < doc.LineCount()) {
            FVBar->SetMax(doc.LineCount());
            FVBar->SetPageSize(visible);
            FVBar->LargeChange = std::max(1, visible - 8);
            FVBar->SetVisible(true);
        } else {
            FVBar->SetVisible(false);
        }
        const int width = FSurface->ClientWidth();
        if (width < doc.MaxLineWidth()) {
            FHBar->SetMax(doc.MaxLineWidth() + FVBar->Width() + ScaleDpi(10));
            FHBar->SetPageSize(width);
            FHBar->LargeChange = std::max(1, width - ScaleDpi(20));
            FHBar->SetVisible(true);
        } else {
            FHBar->SetVisible(false);
        }
        // Showing or hiding a bar changes the room left for the surface. The controls are aligned
        // here so that the second pass measures the new size.
        AlignControls();
    }
}

// ---- side bar ----

void TWebViewLite::DrawSideBarMap() {
    const TWVPars& doc = FSurface->Document();
    if (!aaa_ZuvSideBar || doc.LineCount() == 0)
        return;
    const int width = FSideBar->Width(), height = FSideBar->Height();
    if (width <= 0 || height <= 0)
        return;
    // FMap holds the marks alone, and FComposed holds the same map with the viewport drawn over
    // it. Both have the size of the side bar and are resized together.
    if (FMap.Height() != height || FMap.Width() != width) {
        FMap.SetSize(width, height);
        FComposed.SetSize(width, height);
    }
    FMapHeight = height;
    ++FMapDraws;
    std::vector<TSideBarLine> lines;
    lines.reserve(std::size_t(doc.LineCount()));
    for (int i = 0; i < doc.LineCount(); ++i)
        lines.push_back({doc.GetLine(i)->HasHighlight, doc.GetLine(i)->HasKeyword});
    for (const TSideBarFill& fill : SideBarMap(lines, width, height, FSurface->LineHeight(),
                                               FSurface->VisibleCount(), FDark, ScaleDpi)) {
        FMap.Canvas().Brush().SetColor(fill.Color);
        FMap.Canvas().FillRect(fill.Rect);
    }
    FComposed.Canvas().CopyRect({0, 0, width, height}, FMap.Canvas(), {0, 0, width, height});
    // No real first line equals -1, so the call below cannot skip its work for an unchanged
    // position and the viewport is drawn on the new map.
    FMapFirstLine = -1;
    DrawSideBarViewport();
}

void TWebViewLite::DrawSideBarViewport() {
    // A map not drawn since the load (the side bar had no height then) is drawn now.
    if (FMapHeight < 0 && FSideBar->Visible() && FSideBar->Height() > 0) {
        // This does not recurse without end: DrawSideBarMap sets FMapHeight before it calls back
        // here, and for an empty document it returns without calling back.
        DrawSideBarMap();
        return;
    }
    const int first = FSurface->FirstLine();
    // Nothing is drawn while the map belongs to another height of the side bar, or when the first
    // line is the one already marked.
    if (FMapHeight != FSideBar->Height() || FMapHeight <= 0 || first == FMapFirstLine)
        return;
    FMapFirstLine = first;
    const int width = FMap.Width(), height = FMap.Height();
    // Starting from the unmarked map removes the previous viewport rectangle.
    FComposed.Canvas().CopyRect({0, 0, width, height}, FMap.Canvas(), {0, 0, width, height});
    TCanvas& canvas = FComposed.Canvas();
    // This pen mode combines the rectangle with the map, so the marks below it stay visible. The
    // copy mode is restored afterwards because the canvas is used again.
    canvas.Pen().SetMode(TPenMode::pmNotXor);
    canvas.Pen().SetColor(FDark ? 0x606060 : 0xBD6A41);
    canvas.Brush().SetColor(FDark ? 0xB8B8B8 : 0xFDAA81);
    canvas.Rectangle(SideBarViewport(first, FSurface->VisibleCount(),
                                     FSurface->Document().LineCount(), width, height, ScaleDpi));
    canvas.Pen().SetMode(TPenMode::pmCopy);
    FSideBar->Invalidate();
}

void TWebViewLite::SideBarPaint(TObject*) {
    if (FComposed.Width() > 0)
        FSideBar->Canvas().Draw(0, 0, FComposed);
}

void TWebViewLite::SideBarJump(int y) {
    const int height = FSideBar->Height();
    if (height <= 0)
        return;
    // A map drawn for another height would not match the jump, so the composed picture is emptied.
    // SideBarPaint tests its width and then draws nothing.
    if (FMapHeight != height) {
        FSideBar->Canvas().Brush().SetColor(FSideBar->BackgroundColor());
        FComposed.SetSize(0, 0);
        FSideBar->Invalidate();
    }
    ScrollToLine(SideBarJumpLine(y, height, FSurface->Document().LineCount(), FVBar->Max(),
                                 FVBar->PageSize()));
}

void TWebViewLite::SideBarTick() {
    // FResize decides when the map is due, given the time and whether the map already fits the
    // side bar. Until then the timer runs only as long as FResize asks for it.
    if (!FResize.Tick(TickCount(), FMapHeight == FSideBar->Height())) {
        FTimer->SetEnabled(FResize.Enabled());
        return;
    }
    FTimer->SetEnabled(false);
    DrawSideBarMap();
}

void TWebViewLite::Resized() {
    if (!FLoaded)
        return;
    if (Width() != FLastWidth || Height() != FLastHeight) {
        FLastWidth = Width();
        FLastHeight = Height();
        UpdateScrollBars();
    }
    if (aaa_ZuvSideBar && FSurface->Document().LineCount() > 0) {
        // The map is not redrawn at each size message. The time is noted and the timer started,
        // and SideBarTick draws the map later.
        FResize.Resized(TickCount());
        FTimer->SetEnabled(true);
    }
}

// ---- find ----

void TWebViewLite::ShowHit(const TWVFindHit& hit) {
    const std::shared_ptr<bool> alive = FAlive;
    const int first = FSurface->FirstLine();
    const int visible = FSurface->VisibleCount();
    const int wanted = FirstLineForHit(hit.Line, first, visible, FVBar->Max());
    if (wanted != first) {
        // Found positions are rows of the visible copy, which is rebuilt in the surface's Paint.
        // The paint is therefore forced before the row is looked up, and the pumped messages may
        // destroy the view, hence the test that follows.
        ScrollToLine(wanted);
        // The visible copy follows at the next paint.
        UpdateWindow(FSurface->Handle());
        Application->ProcessMessages();
        if (!*alive)
            return;
    }
    const int row = hit.Line - FSurface->FirstLine();
    const TWVPars& copy = FSurface->VisibleCopy();
    const TWVLine* line = copy.GetLine(row);
    int firstBlock = 0, lastBlock = 0;
    if (!line || !line->FindBlockRange(FFind.Word(), hit.Continues, copy.GetLine(row + 1),
                                       hit.Position, firstBlock, lastBlock))
        return;
    if (const TWVBlock* block = line->GetBlock(firstBlock)) {
        const int offset = FSurface->HorizontalOffset();
        // Scrolls sideways only when the first block of the hit is not fully in view. At 100 %
        // scaling a block at 900 with an offset of 200 asks for a step of 870 - 200 = 670, which
        // leaves 30 pixels before the word.
        if (block->X < offset || block->X + block->Width > offset + FSurface->ClientWidth())
            ScrollHorizontal(std::max(0, block->X - ScaleDpi(30)) - offset);
    }
    // A hit that continues on the next line ends one row further down. The same range goes to the
    // selection and to the found word, so it is marked in either mode of the surface and can be
    // copied.
    const TWVTextPos start{firstBlock, row}, end{lastBlock, hit.Continues ? row + 1 : row};
    FSurface->SelStart = FSurface->FoundStart = start;
    FSurface->SelEnd = FSurface->FoundEnd = end;
    FSurface->Invalidate();
}

// One search at a time; the view may go while a search pumps messages.
void TWebViewLite::RunFind(const std::function<void()>& search) {
    // ShowHit pumps messages, so another search key can arrive before the current search has
    // finished. The flag turns that second search away. It is a field of the view, so it is reset
    // only if the view still exists.
    if (!FindEnabled || FFindRunning)
        return;
    FFindRunning = true;
    const std::shared_ptr<bool> alive = FAlive;
    search();
    if (*alive)
        FFindRunning = false;
}

void TWebViewLite::FindFirst(const std::string& word) {
    RunFind([&] {
        // The word is stored first because FindNext and FindPrevious do nothing without it, and
        // the old mark is dropped even when the new word is not found.
        FSurface->SearchWord = word;
        FSurface->FoundStart = FSurface->FoundEnd = TWVTextPos{};
        const TWVPars& doc = FSurface->Document();
        const auto hit = FFind.First(doc, word);
        if (doc.LineCount() == 0)
            return;
        if (hit) {
            ShowHit(*hit);
            return;
        }
        // A word without a hit also removes the selection, which may still mark the previous hit.
        // An empty word leaves the selection alone.
        if (!word.empty())
            FSurface->ClearSelection();
        FSurface->Invalidate();
    });
}

void TWebViewLite::FindNext() {
    if (FSurface->SearchWord.empty())
        return;
    RunFind([this] {
        if (const auto hit = FFind.Next(FSurface->Document()))
            ShowHit(*hit);
    });
}

void TWebViewLite::FindPrevious() {
    if (FSurface->SearchWord.empty())
        return;
    RunFind([this] {
        if (const auto hit = FFind.Previous(FSurface->Document()))
            ShowHit(*hit);
    });
}

// ---- messages and form files ----

LRESULT TWebViewLite::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The base class handles the message first, and Resized then works with the size it has set.
    // Focus given to the view is handed on to the surface, which handles the keys.
    const LRESULT result = TPanel::WndProc(msg, wParam, lParam);
    if (msg == WM_SIZE)
        Resized();
    else if (msg == WM_SETFOCUS)
        ::SetFocus(FSurface->Handle());
    return result;
}

void TWebViewLite::SetProperty(const std::string& name, const TFormValue& value) {
    // Sets the fields that a form file can store for this component. Any other name goes to the
    // base class.
    if (name == "aaa_Border")
        aaa_Border = value.AsBool();
    else if (name == "aaa_MonospacedFont")
        aaa_MonospacedFont = value.AsBool();
    else if (name == "aaa_SelectCssMode")
        aaa_SelectCssMode = value.AsBool();
    else if (name == "aaa_WrapPos")
        aaa_WrapPos = value.AsInt();
    else if (name == "aaa_WrapAtBorder")
        aaa_WrapAtBorder = value.AsBool();
    else if (name == "aaa_ZuvSideBar")
        aaa_ZuvSideBar = value.AsBool();
    else
        TPanel::SetProperty(name, value);
}
