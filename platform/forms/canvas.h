// The canvas of the class library: a device context with its pen, brush and font, drawing and
// text in UTF-8, clipping; the 32-bit bitmap with pixel access; a canvas on the screen's DC for
// measuring. Controls add canvases on their windows (customcontrols.h).
#pragma once
#include "platform/forms/fonts.h"
#include "platform/gdiscopes.h"
#include "platform/graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };
// How the pen's pixels meet those below: copied, or not-xor (a box drawn twice is gone again).
enum class TPenMode { pmCopy, pmNotXor };

// The GDI object of a pen, brush or font is made on first use and kept until a property changes.
// OnChange runs while the old object still exists, so a canvas can take it out of its DC first.
class TPen {
public:
    TPen() = default;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    // The mode applies to lines and to outlined and filled shapes (the DC's raster operation).
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);
    void Assign(const TPen& source);

    HPEN Handle() const;
    std::function<void()> OnChange;

private:
    void Changed();
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
    TPenMode FMode = TPenMode::pmCopy;
    mutable TPenHandle FHandle;
};

class TBrush {
public:
    TBrush() = default;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TColor Color() const { return FColor; }
    // As in the class library, giving a clear brush a colour makes it solid.
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    void Assign(const TBrush& source);

    // A clear brush is the stock null brush.
    HBRUSH Handle() const;
    std::function<void()> OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
    mutable TBrushHandle FHandle;
};

class TBitmap;

// Drawing on a DC. Handle() selects the canvas's font, pen and brush into the DC and sets the
// text colour and the text background: text is drawn on the brush colour while the brush is
// solid and without a background while it is clear. The DC is lent (SetHandle) or made by the
// kind of canvas when first needed (CreateHandle); the objects the canvas selected are taken out
// again before the DC is given back. Without a DC every drawing call does nothing.
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle();
    // Lends a DC (nullptr: none); the previous one is let go first.
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return FDC != nullptr; }

    TFont& Font() { return FFont; }
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }

    TPoint PenPos() const { return FPenPos; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Fills with the brush, no outline.
    void FillRect(const TRect& rect);
    // One pixel wide in the brush colour, as FrameRect of Windows.
    void FrameRect(const TRect& rect);
    // Outlined with the pen, filled with the brush; the right and bottom edges are outside.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(const TRect& rect);
    void Polygon(std::span<const TPoint> points);
    void Polyline(std::span<const TPoint> points);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    // UTF-8 text with its top-left corner at (x, y).
    void TextOut(int x, int y, std::string_view text);
    // Width and height in the current font; the height is the font's line height, also for "".
    TSize TextExtent(std::string_view text);
    int TextWidth(std::string_view text) { return TextExtent(text).cx; }
    int TextHeight(std::string_view text) { return TextExtent(text).cy; }
    // DrawTextW of the UTF-8 text with the DT_* format; its result (the text height). With
    // DT_CALCRECT, rect receives the size the text needs.
    int DrawText(std::string_view text, TRect& rect, unsigned format);

    // Copies the bitmap to (x, y).
    void Draw(int x, int y, TBitmap& bitmap);
    // Copies (stretching when the sizes differ) source's sourceRect to dest.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

    // The bounds of the area that drawing can reach.
    TRect ClipRect();
    void IntersectClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    // Drawing reaches only rect (logical coordinates) of what the DC itself allows.
    void SetClipRect(const TRect& rect);
    // A region in device coordinates; an empty holder removes the canvas's clipping.
    void SetClipRegion(const TRegionHandle& region);
    void ResetClipRegion();

protected:
    // Kinds of canvas that make their own DC do so here (through SetHandle).
    virtual void CreateHandle() {}
    // A DC that the canvas let go: a kind that made it gives it back here.
    virtual void HandleReleased(HDC) {}

private:
    void SelectObjects();
    void DeselectObjects();

    HDC FDC = nullptr;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
    HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
    bool FFontSelected = false, FPenSelected = false, FBrushSelected = false;
    TPoint FPenPos;
};

// A canvas lent a DC for one paint, given back also when painting throws.
class TLentCanvas {
public:
    TLentCanvas(TCanvas& canvas, HDC dc) : FCanvas(canvas) { FCanvas.SetHandle(dc); }
    ~TLentCanvas() { FCanvas.SetHandle(nullptr); }
    TLentCanvas(const TLentCanvas&) = delete;
    TLentCanvas& operator=(const TLentCanvas&) = delete;

private:
    TCanvas& FCanvas;
};

// The screen's DC, for measuring text without a window.
class TScreenCanvas : public TCanvas {
public:
    ~TScreenCanvas() override;

protected:
    void CreateHandle() override;
    void HandleReleased(HDC dc) override;
};

// A 32-bit top-down DIB: pixels $AARRGGBB (blue in the low byte, as GDI stores them), row 0 at
// the top. A new or resized bitmap is all zero (transparent black).
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);
    // Takes the picture of a BMP file (any depth GDI reads, top-down or bottom-up); false, and
    // the bitmap left empty, for bytes that are no such file.
    bool LoadFromBmpBytes(std::string_view bytes);
    HBITMAP Handle() const { return FHandle.Get(); }
    // A canvas on a memory DC that holds the bitmap.
    TCanvas& Canvas();

    // All pixels, row after row; GDI drawing is flushed first.
    std::span<std::uint32_t> Pixels();
    std::uint32_t* ScanLine(int row);
    // The pixel as a colour ($BBGGRR).
    TColor PixelColor(int x, int y);

private:
    class TBitmapCanvas;
    std::unique_ptr<TBitmapCanvas> FCanvas;
    TBitmapHandle FHandle;
    std::uint32_t* FBits = nullptr;
    int FWidth = 0, FHeight = 0;
};
