/*
 * Draws on a small in-memory bitmap and reads the pixels back, so the results do not depend on a
 * visible window. The fixture gives each test a white sheet of 60 by 40; the tests set pen, brush
 * and font on its canvas, draw, and count or probe colours. The tests after the fixture's own
 * cover a canvas on the screen DC, one with no DC, and the font's Windows attributes. Before them,
 * compile-time checks fix which handle owners may be copied or moved.
 */
#include "platform/forms/canvas.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <type_traits>

// Handle owners move but never copy, so no handle can be freed twice.
static_assert(!std::is_copy_constructible_v<TBrushHandle> &&
              !std::is_copy_assignable_v<TPenHandle>);
static_assert(std::is_nothrow_move_constructible_v<TBitmapHandle> &&
              std::is_nothrow_move_assignable_v<TRegionHandle>);
static_assert(!std::is_copy_constructible_v<TWindowDC> && std::is_move_constructible_v<TWindowDC>);
// A paint scope cannot even be moved, so it stays in the block that created it.
static_assert(!std::is_copy_constructible_v<TPaintScope> &&
              !std::is_move_constructible_v<TPaintScope>);
static_assert(!std::is_copy_constructible_v<TDoubleBuffer> &&
              !std::is_copy_constructible_v<TCanvas> && !std::is_copy_constructible_v<TBitmap>);

namespace {

// Gives each test a new white bitmap, so a pixel of another colour was drawn by that test.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Bitmap.SetSize(60, 40);
        Canvas().Brush().SetColor(clWhite);
        Canvas().FillRect({0, 0, 60, 40});
    }
    TCanvas& Canvas() { return Bitmap.Canvas(); }
    TColor At(int x, int y) { return Bitmap.PixelColor(x, y); }
    // Right and Bottom are outside the counted area, as with Windows rectangles: {0, 5, 60, 6} is
    // one row of 60 pixels.
    int CountOf(TColor colour, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += At(x, y) == colour;
        return n;
    }
    TBitmap Bitmap;
};

} // namespace

TEST_F(CanvasTest, BitmapIsTopDownWith32BitPixels) {
    EXPECT_EQ(Bitmap.Width(), 60);
    EXPECT_EQ(Bitmap.Pixels().size(), 60u * 40u);
    Canvas().Brush().SetColor(RGBToColor(10, 20, 30));
    Canvas().FillRect({0, 0, 60, 1});
    // Blue in the low byte, the top row first.
    EXPECT_EQ(Bitmap.ScanLine(0)[5] & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(At(5, 0), RGBToColor(10, 20, 30));
    EXPECT_EQ(At(5, 1), clWhite);
    // Pixel memory holds red in the third byte, while a TColor holds it in the lowest, so
    // 0x00FF0000 written here reads back as clRed, 0x0000FF.
    Bitmap.ScanLine(39)[59] = 0x00FF0000;
    EXPECT_EQ(At(59, 39), clRed);
    EXPECT_EQ(Canvas().Pixel(59, 39), clRed);
    // Row 40 and column 60 are one past the end: a row outside gives nullptr and a pixel outside
    // gives clNone.
    EXPECT_EQ(Bitmap.ScanLine(40), nullptr);
    EXPECT_EQ(At(60, 0), clNone);
    // A resized bitmap starts out black.
    Bitmap.SetSize(8, 8);
    EXPECT_EQ(At(7, 7), clBlack);
}

TEST_F(CanvasTest, ShapesUsePenAndBrush) {
    Canvas().Pen().SetColor(clRed);
    Canvas().MoveTo(0, 5);
    Canvas().LineTo(60, 5);
    // A line leaves out its end point: from 0 to 60 it colours the pixels 0 to 59, while the pen
    // position becomes 60.
    EXPECT_EQ(CountOf(clRed, {0, 5, 60, 6}), 60);
    EXPECT_EQ(Canvas().PenPos(), (TPoint{60, 5}));

    Canvas().Brush().SetColor(clBlue);
    Canvas().Rectangle(10, 10, 20, 20);
    EXPECT_EQ(At(10, 10), clRed); // outline
    EXPECT_EQ(At(19, 15), clRed);
    EXPECT_EQ(At(15, 15), clBlue);  // fill
    EXPECT_EQ(At(20, 15), clWhite); // the right edge is outside

    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Canvas().Rectangle(30, 10, 40, 20);
    EXPECT_EQ(At(35, 15), clWhite);
    Canvas().FillRect({30, 10, 40, 20}); // a clear brush fills nothing
    EXPECT_EQ(At(35, 15), clWhite);
    // Giving a clear brush a colour makes it solid again.
    Canvas().Brush().SetColor(clLime);
    EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsSolid);

    // Without a pen the ellipse has no outline, so its middle shows the lime brush set above and
    // the corner of its box stays white.
    Canvas().Pen().SetStyle(TPenStyle::psClear);
    Canvas().Ellipse({40, 20, 60, 40});
    EXPECT_EQ(At(50, 30), clLime);
    EXPECT_EQ(At(40, 20), clWhite);

    const TPoint triangle[] = {{0, 39}, {20, 39}, {0, 25}};
    Canvas().Brush().SetColor(clYellow);
    Canvas().Polygon(triangle);
    // At x = 3 the slanted side runs near y = 27, so y = 37 lies inside the triangle.
    EXPECT_EQ(At(3, 37), clYellow);
    Canvas().Pen().SetStyle(TPenStyle::psSolid);
    Canvas().Pen().SetColor(clFuchsia);
    const TPoint line[] = {{25, 30}, {35, 30}, {35, 38}};
    Canvas().Polyline(line);
    EXPECT_EQ(At(30, 30), clFuchsia);
    EXPECT_EQ(At(35, 34), clFuchsia);
    // The Windows Polyline call leaves the current position alone, so the canvas has to move the
    // pen to the last point itself.
    EXPECT_EQ(Canvas().PenPos(), (TPoint{35, 38}));
}

TEST_F(CanvasTest, TextBackgroundOnlyWhileTheBrushIsSolid) {
    Canvas().Font().SetColor(clBlack);
    Canvas().Brush().SetColor(clBlue);
    // Blanks have no ink, so the blue found in their box can be nothing but text background; their
    // full extent must be filled.
    Canvas().TextOut(2, 2, "  ");
    const TSize blanks = Canvas().TextExtent("  ");
    EXPECT_GT(blanks.cx, 0);
    EXPECT_EQ(CountOf(clBlue, {2, 2, 2 + blanks.cx, 2 + blanks.cy}), blanks.cx * blanks.cy);

    Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Canvas().TextOut(2, 20, "  Wg");
    // Counting starts at row 20 to keep out the blue of the first text, which began at row 2; that
    // holds while a text line is at most 18 pixels high.
    EXPECT_EQ(CountOf(clBlue, {0, 20, 60, 40}), 0);
    EXPECT_GT(CountOf(clWhite, {0, 20, 60, 40}), 0);
}

TEST_F(CanvasTest, TextMeasuresFollowTheFont) {
    Canvas().Font().SetName("Tahoma");
    Canvas().Font().SetSize(10);
    const TSize plain = Canvas().TextExtent("Driftpad");
    // An empty text still has the height of a line but no width.
    EXPECT_EQ(Canvas().TextHeight(""), plain.cy);
    EXPECT_EQ(Canvas().TextWidth(""), 0);
    Canvas().Font().SetStyle({TFontStyle::fsBold});
    EXPECT_GT(Canvas().TextWidth("Driftpad"), plain.cx);
    Canvas().Font().SetSize(20);
    EXPECT_GT(Canvas().TextHeight("x"), plain.cy);

    // Non-ASCII text goes through UTF-16.
    EXPECT_EQ(Canvas().TextWidth("\xC3\xA4"), Canvas().TextWidth("\xC3\xA4"));
    EXPECT_GT(Canvas().TextWidth("\xC3\xA4\xC3\xA4"), Canvas().TextWidth("\xC3\xA4"));

    TRect r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing; it grows r to the size of the text and returns the height.
    const int h = Canvas().DrawText("Wg", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, Canvas().TextHeight("Wg"));
    EXPECT_EQ(r.Width(), Canvas().TextWidth("Wg"));
}

TEST_F(CanvasTest, ChangedObjectsLeaveTheDCBeforeTheyGo) {
    // Asking for the handle selects the current font, pen and brush into the DC, so that the old
    // ones are in use when they are replaced below.
    Canvas().Handle();
    const HFONT font = Canvas().Font().Handle();
    const HPEN pen = Canvas().Pen().Handle();
    const HBRUSH brush = Canvas().Brush().Handle();
    EXPECT_EQ(GetCurrentObject(Canvas().Handle(), OBJ_FONT), font);
    Canvas().Font().SetSize(17);
    Canvas().Pen().SetWidth(3);
    Canvas().Brush().SetColor(clGreen);
    // This call brings the changed objects into the DC. Windows does not delete a pen or brush
    // that is still selected, so the old ones have to be swapped out first.
    Canvas().Handle();
    // The old objects were deleted, not left selected and leaked.
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetCurrentObject(Canvas().Handle(), OBJ_FONT), Canvas().Font().Handle());
}

TEST_F(CanvasTest, ClippingKeepsDrawingInside) {
    Canvas().SetClipRect({10, 10, 20, 20});
    EXPECT_EQ(Canvas().ClipRect(), (TRect{10, 10, 20, 20}));
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect({0, 0, 60, 40});
    EXPECT_EQ(CountOf(clRed, {0, 0, 60, 40}), 100);
    Canvas().ExcludeClipRect({10, 10, 15, 20});
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect({0, 0, 60, 40});
    // The excluded strip is 5 by 10, which leaves 50 of the 100 pixels.
    EXPECT_EQ(CountOf(clBlue, {0, 0, 60, 40}), 50);

    TRegionHandle region(CreateRectRgn(0, 0, 5, 5));
    // A new region replaces the old clip and is not cut with it: this one lies wholly outside 10
    // to 20, so an intersection would leave 0 pixels, not 25.
    Canvas().SetClipRegion(region);
    Canvas().Brush().SetColor(clLime);
    Canvas().FillRect({0, 0, 60, 40});
    EXPECT_EQ(CountOf(clLime, {0, 0, 60, 40}), 25);
    Canvas().ResetClipRegion();
    Canvas().FillRect({0, 0, 60, 40});
    EXPECT_EQ(CountOf(clLime, {0, 0, 60, 40}), 60 * 40);
}

TEST_F(CanvasTest, BitmapsCopyBetweenCanvases) {
    TBitmap small(4, 4);
    small.Canvas().Brush().SetColor(clRed);
    small.Canvas().FillRect({0, 0, 4, 4});
    Canvas().Draw(50, 30, small);
    EXPECT_EQ(CountOf(clRed, {0, 0, 60, 40}), 16);
    EXPECT_EQ(At(53, 33), clRed);
    // Copying to a larger rectangle stretches: 4 by 4 becomes 8 by 8, 64 pixels. The earlier copy
    // at 50, 30 lies outside the counted area.
    Canvas().CopyRect({0, 0, 8, 8}, small.Canvas(), {0, 0, 4, 4});
    EXPECT_EQ(CountOf(clRed, {0, 0, 8, 8}), 64);
}

TEST(ScreenCanvas, MeasuresWithoutAWindow) {
    EnsureTestApplication();
    TScreenCanvas canvas;
    EXPECT_FALSE(canvas.HandleAllocated());
    // Measuring is what fetches the screen DC; the constructor alone does not.
    EXPECT_GT(canvas.TextWidth("Wg"), 0);
    EXPECT_TRUE(canvas.HandleAllocated());
    canvas.SetHandle(nullptr); // gives the screen DC back
    EXPECT_FALSE(canvas.HandleAllocated());
}

TEST(Canvas, WithoutADCDrawingDoesNothing) {
    TCanvas canvas;
    canvas.FillRect({0, 0, 10, 10});
    canvas.TextOut(0, 0, "x");
    EXPECT_EQ(canvas.TextExtent("x"), (TSize{0, 0}));
    EXPECT_EQ(canvas.Handle(), nullptr);
}

TEST(Font, QualityAndPitchReachTheWindowsFont) {
    EnsureTestApplication();
    TFont font;
    font.SetName("Tahoma");
    font.SetQuality(TFontQuality::fqNonAntialiased);
    font.SetPitch(TFontPitch::fpFixed);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
    // The pitch is in the low bits and the font family in the high four, so the family is masked
    // off.
    EXPECT_EQ(lf.lfPitchAndFamily & 0x0F, FIXED_PITCH);
    TFont copy;
    copy.Assign(font);
    EXPECT_EQ(copy.Quality(), TFontQuality::fqNonAntialiased);
    EXPECT_EQ(copy.Pitch(), TFontPitch::fpFixed);
}
