/*
 * Lets the markup painter work on the class library's canvas by passing each font, brush and
 * drawing request on to it. Nothing is buffered, so a font or brush that the painter leaves set
 * stays in force on the caller's canvas.
 */
#include "markup/gdihtmlcanvas.h"

#include "util/mytool_forms.h"

THtmlFont TGdiHtmlCanvas::Font() const {
    TFont& f = FCanvas.Font();
    return THtmlFont{f.Name(), f.Size(), f.Color(), f.Style()};
}

void TGdiHtmlCanvas::SetFont(const THtmlFont& font) {
    TFont& f = FCanvas.Font();
    f.SetName(font.Name);
    f.SetSize(font.Size);
    f.SetColor(font.Color);
    f.SetStyle(font.Style);
}

void TGdiHtmlCanvas::SetBrushColor(TColor color) {
    // The class library's brush turns solid when it gets a colour; the painter says itself
    // whether the brush is solid.
    TBrush& brush = FCanvas.Brush();
    const TBrushStyle style = brush.Style();
    brush.SetColor(color);
    // The style goes back after the colour; set before it, a clear brush would end up solid.
    brush.SetStyle(style);
}

void TGdiHtmlCanvas::SetBrushSolid(bool solid) {
    FCanvas.Brush().SetStyle(solid ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
}

std::string TGdiHtmlCanvas::UiFontName() {
    return DefaultUiFontName();
}

std::int32_t TGdiHtmlCanvas::UiFontSize() {
    return DefaultUiFontSize();
}

void DrawHtml(TMyDrawHtmlInfo& info, TCanvas& canvas, const TRect& rect, std::string_view text,
              bool wordWrap, TPoint mousePos, std::int32_t margin, bool dark, bool doDraw) {
    TGdiHtmlCanvas html(canvas);
    // The cast names the IHtmlCanvas overload, which does the layout and drawing.
    DrawHtml(info, static_cast<IHtmlCanvas&>(html), rect, text, wordWrap, mousePos, margin, dark,
             doDraw);
}
