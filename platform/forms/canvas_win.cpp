/*
 * Draws on GDI device contexts with pens, brushes and fonts, and keeps a 32-bit bitmap that can be
 * drawn on or accessed as memory. Drawing calls go through Handle(), which has a DC made if there
 * is none and selects the objects not yet selected. Changing a pen or brush runs OnChange, which
 * takes the old object out of the DC; the next Handle() selects the new one. SetHandle(nullptr)
 * undoes the selections and then releases the DC, and the canvases that make their own DC must
 * call it in their destructors.
 */
#include "platform/forms/canvas.h"

#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

static_assert(sizeof(TPoint) == sizeof(POINT) && offsetof(TPoint, X) == offsetof(POINT, x) &&
                  offsetof(TPoint, Y) == offsetof(POINT, y),
              "a TPoint array is passed to GDI as POINT array");

namespace {

RECT ToRECT(const TRect& r) {
    return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

COLORREF ToColorRef(TColor color) {
    return static_cast<COLORREF>(ColorToRGB(color));
}

} // namespace

// ---- TPen ----

void TPen::SetColor(TColor color) {
    if (color != FColor) {
        FColor = color;
        Changed();
    }
}

void TPen::SetWidth(int width) {
    if (width != FWidth) {
        FWidth = width;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle style) {
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

void TPen::SetMode(TPenMode mode) {
    if (mode != FMode) {
        FMode = mode;
        Changed();
    }
}

void TPen::Assign(const TPen& source) {
    if (source.FColor == FColor && source.FWidth == FWidth && source.FStyle == FStyle &&
        source.FMode == FMode)
        return;
    FColor = source.FColor;
    FWidth = source.FWidth;
    FStyle = source.FStyle;
    FMode = source.FMode;
    Changed();
}

void TPen::Changed() {
    const TPenHandle old = std::move(FHandle); // freed once the listeners have let go of it
    if (OnChange)
        OnChange();
}

HPEN TPen::Handle() const {
    if (!FHandle) {
        // Indexed by TPenStyle, so the order must match that enum, with PS_NULL last for psClear.
        static constexpr int styles[] = {PS_SOLID,   PS_DASH,       PS_DOT,
                                         PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
        FHandle.Reset(CreatePen(styles[static_cast<int>(FStyle)], FWidth, ToColorRef(FColor)));
    }
    return FHandle.Get();
}

// ---- TBrush ----

void TBrush::SetColor(TColor color) {
    // The same colour on a clear brush is still a change, because the brush becomes solid.
    if (color == FColor && FStyle == TBrushStyle::bsSolid)
        return;
    FColor = color;
    FStyle = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

void TBrush::Assign(const TBrush& source) {
    if (source.FColor == FColor && source.FStyle == FStyle)
        return;
    FColor = source.FColor;
    FStyle = source.FStyle;
    Changed();
}

void TBrush::Changed() {
    // Moving the handle out leaves FHandle empty, so the next Handle() makes a brush from the new
    // values. The old brush lives until this method returns, after OnChange has taken it out of
    // the DC; GDI does not delete an object that is still selected.
    const TBrushHandle old = std::move(FHandle);
    if (OnChange)
        OnChange();
}

HBRUSH TBrush::Handle() const {
    // The stock brush belongs to the system and is not put into FHandle, which would delete it.
    if (FStyle == TBrushStyle::bsClear)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!FHandle)
        FHandle.Reset(CreateSolidBrush(ToColorRef(FColor)));
    return FHandle.Get();
}

// ---- TCanvas ----

TCanvas::TCanvas() {
    // A changed object leaves the DC before its old GDI object goes.
    FFont.OnChange = [this] {
        // Clearing the flag is enough to have the next Handle() select the new font. FOldFont is
        // kept, since it is still the object to restore at the end.
        if (FFontSelected && FDC) {
            SelectObject(FDC, FOldFont);
            FFontSelected = false;
        }
    };
    FPen.OnChange = [this] {
        if (FPenSelected && FDC) {
            SelectObject(FDC, FOldPen);
            FPenSelected = false;
        }
    };
    FBrush.OnChange = [this] {
        if (FBrushSelected && FDC) {
            SelectObject(FDC, FOldBrush);
            FBrushSelected = false;
        }
    };
}

TCanvas::~TCanvas() {
    // A kind of canvas that made its DC gives it back in its own destructor; a lent one is only
    // cleaned of the canvas's objects.
    DeselectObjects();
}

void TCanvas::SetHandle(HDC dc) {
    // Lending the same DC again keeps the objects selected in it.
    if (dc == FDC)
        return;
    if (FDC) {
        DeselectObjects();
        const HDC old = FDC;
        // Cleared before HandleReleased, so the canvas no longer refers to a DC that the override
        // is about to give back.
        FDC = nullptr;
        HandleReleased(old);
    }
    FDC = dc;
}

HDC TCanvas::Handle() {
    // An override of CreateHandle delivers its DC through SetHandle, which fills FDC. If it makes
    // none, FDC stays null and the callers skip their drawing.
    if (!FDC)
        CreateHandle();
    if (FDC)
        SelectObjects();
    return FDC;
}

void TCanvas::SelectObjects() {
    if (!FFontSelected) {
        const HGDIOBJ old = SelectObject(FDC, FFont.Handle());
        // Remembers only the first object found in the DC, the one that was there before the
        // canvas came. DeselectObjects restores it and resets the field for the next DC.
        if (!FOldFont)
            FOldFont = old;
        FFontSelected = true;
    }
    if (!FPenSelected) {
        const HGDIOBJ old = SelectObject(FDC, FPen.Handle());
        if (!FOldPen)
            FOldPen = old;
        FPenSelected = true;
    }
    if (!FBrushSelected) {
        const HGDIOBJ old = SelectObject(FDC, FBrush.Handle());
        if (!FOldBrush)
            FOldBrush = old;
        FBrushSelected = true;
    }
    // These settings have no flags of their own and are written on every call, so a new colour or
    // mode takes effect with the next drawing.
    SetROP2(FDC, FPen.Mode() == TPenMode::pmNotXor ? R2_NOTXORPEN : R2_COPYPEN);
    SetTextColor(FDC, ToColorRef(FFont.Color()));
    if (FBrush.Style() == TBrushStyle::bsClear) {
        SetBkMode(FDC, TRANSPARENT);
    } else {
        SetBkMode(FDC, OPAQUE);
        SetBkColor(FDC, ToColorRef(FBrush.Color()));
    }
}

void TCanvas::DeselectObjects() {
    if (!FDC)
        return;
    // A null field means nothing was selected in this DC, so there is nothing to restore.
    if (FOldFont)
        SelectObject(FDC, FOldFont);
    if (FOldPen)
        SelectObject(FDC, FOldPen);
    if (FOldBrush)
        SelectObject(FDC, FOldBrush);
    FOldFont = FOldPen = FOldBrush = nullptr;
    FFontSelected = FPenSelected = FBrushSelected = false;
}

void TCanvas::MoveTo(int x, int y) {
    if (const HDC dc = Handle())
        MoveToEx(dc, x, y, nullptr);
    // Stored in the canvas even without a DC, so the position survives a change of DC.
    FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    if (const HDC dc = Handle()) {
        // Sets the start point afresh, because the DC may be another one than at the last MoveTo.
        MoveToEx(dc, FPenPos.X, FPenPos.Y, nullptr);
        ::LineTo(dc, x, y);
    }
    FPenPos = {x, y};
}

void TCanvas::FillRect(const TRect& rect) {
    if (const HDC dc = Handle()) {
        const RECT r = ToRECT(rect);
        ::FillRect(dc, &r, FBrush.Handle());
    }
}

void TCanvas::FrameRect(const TRect& rect) {
    if (const HDC dc = Handle()) {
        const RECT r = ToRECT(rect);
        ::FrameRect(dc, &r, FBrush.Handle());
    }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (const HDC dc = Handle())
        ::Rectangle(dc, x1, y1, x2, y2);
}

void TCanvas::Ellipse(const TRect& rect) {
    if (const HDC dc = Handle())
        ::Ellipse(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    // GDI takes the number of points as an int, so a larger count must not reach the cast.
    if (points.empty() || points.size() > INT_MAX)
        return;
    if (const HDC dc = Handle())
        ::Polygon(dc, reinterpret_cast<const POINT*>(points.data()),
                  static_cast<int>(points.size()));
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    if (points.empty() || points.size() > INT_MAX)
        return;
    if (const HDC dc = Handle()) {
        ::Polyline(dc, reinterpret_cast<const POINT*>(points.data()),
                   static_cast<int>(points.size()));
        // A following LineTo continues from the last point.
        FPenPos = points.back();
    }
}

TColor TCanvas::Pixel(int x, int y) {
    const HDC dc = Handle();
    const COLORREF c = dc ? GetPixel(dc, x, y) : CLR_INVALID;
    // GetPixel reports CLR_INVALID for a point outside the clipping area; that and a missing DC
    // both give clNone.
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (const HDC dc = Handle())
        ::SetPixelV(dc, x, y, ToColorRef(color));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const std::wstring w = Utf8ToWide(text);
    if (const HDC dc = Handle())
        ExtTextOutW(dc, x, y, 0, nullptr, w.c_str(), static_cast<UINT>(w.size()), nullptr);
}

TSize TCanvas::TextExtent(std::string_view text) {
    const HDC dc = Handle();
    if (!dc)
        return {};
    const std::wstring w = Utf8ToWide(text);
    SIZE size{0, 0};
    // An empty string has no extent of its own, so the line height comes from the font's metrics
    // and the width stays 0.
    if (w.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
    } else {
        GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    }
    return TSize{size.cx, size.cy};
}

int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned format) {
    const HDC dc = Handle();
    if (!dc)
        return 0;
    const std::wstring w = Utf8ToWide(text);
    RECT r = ToRECT(rect);
    // With -1 the length runs to the terminating null, so text after an embedded null character is
    // not drawn.
    const int height = ::DrawTextW(dc, w.c_str(), -1, &r, format);
    rect = TRect{r.left, r.top, r.right, r.bottom};
    return height;
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    const HDC source = bitmap.Canvas().Handle();
    // An empty bitmap has no DC, which makes source null and the call do nothing.
    if (const HDC dc = Handle(); dc && source)
        BitBlt(dc, x, y, bitmap.Width(), bitmap.Height(), source, 0, 0, SRCCOPY);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    const HDC from = source.Handle();
    const HDC dc = Handle();
    if (!dc || !from)
        return;
    // Equal sizes are copied pixel for pixel. Otherwise, as from 10 by 10 to 20 by 20,
    // COLORONCOLOR makes a shrinking copy drop rows and columns instead of combining their
    // colours.
    if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
        BitBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), from, sourceRect.Left,
               sourceRect.Top, SRCCOPY);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), from, sourceRect.Left,
                   sourceRect.Top, sourceRect.Width(), sourceRect.Height(), SRCCOPY);
    }
}

TRect TCanvas::ClipRect() {
    const HDC dc = Handle();
    RECT r{0, 0, 0, 0};
    if (dc)
        GetClipBox(dc, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    if (const HDC dc = Handle())
        ::IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
    if (const HDC dc = Handle())
        ::ExcludeClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvas::SetClipRect(const TRect& rect) {
    if (const HDC dc = Handle()) {
        // Removes the earlier clipping first; an intersection alone could only make the area
        // smaller. IntersectClipRect takes logical coordinates, whereas a region would need device
        // ones.
        SelectClipRgn(dc, nullptr);
        ::IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    }
}

void TCanvas::SetClipRegion(const TRegionHandle& region) {
    if (const HDC dc = Handle())
        SelectClipRgn(dc, region.Get());
}

void TCanvas::ResetClipRegion() {
    if (const HDC dc = Handle())
        SelectClipRgn(dc, nullptr);
}

// ---- TScreenCanvas ----

TScreenCanvas::~TScreenCanvas() {
    // Must happen here: once the base destructor runs, HandleReleased resolves to the empty base
    // version and the screen DC would not be released.
    SetHandle(nullptr);
}

void TScreenCanvas::CreateHandle() {
    SetHandle(GetDC(nullptr));
}

void TScreenCanvas::HandleReleased(HDC dc) {
    ReleaseDC(nullptr, dc);
}

// ---- TBitmap ----

class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bitmap) : FBitmap(bitmap) {}
    ~TBitmapCanvas() override { SetHandle(nullptr); }

protected:
    void CreateHandle() override {
        if (!FBitmap.FHandle)
            return;
        // The holder deletes the DC on an early exit; Release hands it over to the canvas, whose
        // HandleReleased deletes it from then on.
        TMemoryDCHandle dc(CreateCompatibleDC(nullptr));
        if (!dc)
            return;
        // Kept for HandleReleased, which puts the DC's first bitmap back so that FHandle is
        // selected nowhere when it is deleted.
        FOldBitmap = SelectObject(dc.Get(), FBitmap.FHandle.Get());
        SetHandle(dc.Release());
    }
    void HandleReleased(HDC dc) override {
        SelectObject(dc, FOldBitmap);
        DeleteDC(dc);
    }

private:
    TBitmap& FBitmap;
    HGDIOBJ FOldBitmap = nullptr;
};

// The canvas only stores the reference here; it reads FHandle when its DC is first needed.
TBitmap::TBitmap() : FCanvas(std::make_unique<TBitmapCanvas>(*this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() {
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    // Members are destroyed in reverse order of declaration, so without this line FHandle would go
    // first, while still selected in the canvas's DC.
    FCanvas.reset(); // the DC lets go of the bitmap before it is deleted
}

bool TBitmap::LoadFromBmpBytes(std::string_view bytes) {
    // Drops the old picture at once, so the early returns below leave the bitmap empty.
    SetSize(0, 0);
    constexpr std::size_t fileHeader = sizeof(BITMAPFILEHEADER);
    if (bytes.size() < fileHeader + sizeof(BITMAPINFOHEADER) || bytes.substr(0, 2) != "BM")
        return false;
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), fileHeader);
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.data() + fileHeader, sizeof header);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + fileHeader);
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        file.bfOffBits >= bytes.size() || header.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    // The rows as the header describes them must lie inside the bytes.
    const std::uint64_t stride = (std::uint64_t(width) * header.biBitCount + 31) / 32 * 4;
    // A BMP row is padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, and (72 +
    // 31) / 32 * 4 gives 12 bytes. The 64-bit arithmetic keeps the product from overflowing.
    if (header.biCompression == BI_RGB &&
        stride * std::uint64_t(height) > bytes.size() - file.bfOffBits)
        return false;
    SetSize(width, height);
    if (!FHandle)
        return false;
    GdiFlush();
    // Converts the file's rows to the 32-bit format. The target must not be selected in a DC,
    // which holds because SetSize has just made it and the canvas has no DC yet.
    const int rows = SetDIBits(nullptr, FHandle.Get(), 0, UINT(height),
                               bytes.data() + file.bfOffBits, info, DIB_RGB_COLORS);
    if (rows <= 0) {
        SetSize(0, 0);
        return false;
    }
    return true;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Asking for the current size keeps the bitmap with its pixels and DC. With a zero width or
    // height, having no handle is the normal state.
    if (width == FWidth && height == FHeight && (FHandle || width == 0 || height == 0))
        return;
    // The canvas lets go of the old bitmap before it is deleted; its next Handle() makes a DC
    // around the new one.
    FCanvas->SetHandle(nullptr);
    FHandle.Reset();
    FBits = nullptr;
    FWidth = width;
    FHeight = height;
    if (width == 0 || height == 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory belongs to the DIB section and goes with it, so FBits and pointers from
    // Pixels or ScanLine are valid only until the size changes.
    FHandle.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (FHandle) {
        FBits = static_cast<std::uint32_t*>(bits);
    } else {
        // A failed allocation leaves an empty bitmap, and a later call with the same size tries
        // again.
        FWidth = FHeight = 0;
    }
}

TCanvas& TBitmap::Canvas() {
    return *FCanvas;
}

std::span<std::uint32_t> TBitmap::Pixels() {
    if (!FBits)
        return {};
    // GDI may still hold drawing calls in a batch; the flush carries them out before the memory is
    // read or written.
    GdiFlush();
    return {FBits, static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight)};
}

std::uint32_t* TBitmap::ScanLine(int row) {
    if (!FBits || row < 0 || row >= FHeight)
        return nullptr;
    GdiFlush();
    // Rows of 32-bit pixels need no padding, so in a bitmap 3 pixels wide row 2 starts at pixel 6.
    return FBits + static_cast<std::size_t>(row) * static_cast<std::size_t>(FWidth);
}

TColor TBitmap::PixelColor(int x, int y) {
    const std::uint32_t* line = ScanLine(y);
    if (!line || x < 0 || x >= FWidth)
        return clNone;
    // The alpha byte is dropped: 0xFF112233 gives red 0x11, green 0x22 and blue 0x33.
    const std::uint32_t p = line[x];
    return RGBToColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                      static_cast<int>(p & 0xFF));
}
