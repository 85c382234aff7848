/*
 * Carries the colour and caption helpers onto a canvas: text, frames, gradients and greyed icons.
 * The gradient routines fetch a list of coloured lines and hand it to DrawLines, and
 * DrawDisabledGlyph compares two copies of the background to find the icon's pixels. Pen settings
 * changed along the way are left on the canvas.
 */
#include "controls/mycolors.h"

#include "platform/forms/canvas.h"
#include "platform/forms/imglist.h"

#include <algorithm>

int DrawCanvasText(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format) {
    return canvas.DrawText(text, rect, format);
}

int DrawCanvasTextEllipsis(TCanvas& canvas, std::string_view text, TRect& rect) {
    return DrawCanvasText(canvas, text, rect, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
}

void DrawFrameRect(TCanvas& canvas, const TRect& rect, TColor color) {
    canvas.Pen().SetColor(color);
    canvas.Pen().SetWidth(1);
    // The lines run along rect.Right and rect.Bottom themselves, so the frame takes up one column
    // and one row beyond the rectangle's usual exclusive edges.
    canvas.MoveTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    canvas.LineTo(rect.Right, rect.Bottom);
    canvas.LineTo(rect.Left, rect.Bottom);
    canvas.LineTo(rect.Left, rect.Top);
}

int CaptionWidth(TCanvas& canvas, std::string_view caption) {
    return canvas.TextWidth(CaptionWidthText(caption));
}

void TintImage(TBitmap& withGlyph, TBitmap& target, bool dark) {
    if (withGlyph.Width() != target.Width() || withGlyph.Height() != target.Height())
        return;
    TintPixels(withGlyph.Pixels(), target.Pixels(), dark);
}

void DrawDisabledGlyph(TCanvas& canvas, const TRect& rect, int dx, int dy, TImageList& images,
                       int index, bool dark) {
    const int w = std::min(rect.Width(), images.Width());
    const int h = std::min(rect.Height(), images.Height());
    if (w <= 0 || h <= 0)
        return;
    TBitmap background(w, h), withGlyph(w, h);
    const TRect source{rect.Left, rect.Top, rect.Left + w, rect.Top + h};
    // Both bitmaps start as the same piece of canvas and only one gets the icon, so a pixel that
    // differs afterwards belongs to the icon. TintImage changes its second argument, hence the
    // background goes there.
    background.Canvas().CopyRect({0, 0, w, h}, canvas, source);
    withGlyph.Canvas().CopyRect({0, 0, w, h}, canvas, source);
    images.Draw(withGlyph.Canvas().Handle(), 0, 0, index, true);
    TintImage(withGlyph, background, dark);
    canvas.Draw(rect.Left + dx, rect.Top + dy, background);
}

namespace {

void DrawLines(TCanvas& canvas, const std::vector<TGradientLine>& lines, bool vertical,
               const TRect& rect) {
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    for (const TGradientLine& line : lines) {
        canvas.Pen().SetColor(line.Color);
        if (vertical) {
            canvas.MoveTo(line.Pos, rect.Top);
            // LineTo leaves out its end point, so rect.Bottom itself is not painted.
            canvas.LineTo(line.Pos, rect.Bottom);
        } else {
            canvas.MoveTo(rect.Left, line.Pos);
            canvas.LineTo(rect.Right, line.Pos);
        }
    }
}

} // namespace

void DrawHorizontalGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b, bool linear) {
    // A horizontal gradient consists of vertical lines, hence true.
    DrawLines(canvas, HorizontalGradientLines(rect, a, b, linear), true, rect);
}

void DrawVerticalGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b) {
    DrawLines(canvas, VerticalGradientLines(rect, a, b), false, rect);
}
