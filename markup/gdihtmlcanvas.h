// The markup painter on the class library's canvas: DrawHtml measures with the canvas's font and
// draws with ExtTextOutW on its DC. Windows only.
#pragma once
#include "markup/htmlcanvas.h"
#include "markup/mydrawhtml.h"
#include "platform/forms/canvas.h"

class TGdiHtmlCanvas : public IHtmlCanvas {
public:
    explicit TGdiHtmlCanvas(TCanvas& canvas) : FCanvas(canvas) {}

    THtmlFont Font() const override;
    void SetFont(const THtmlFont& font) override;
    TColor BrushColor() const override { return FCanvas.Brush().Color(); }
    void SetBrushColor(TColor color) override;
    void SetBrushSolid(bool solid) override;
    TSize TextExtent(std::string_view text) override { return FCanvas.TextExtent(text); }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        FCanvas.TextOut(x, y, text);
    }
    // DefaultUiFontName and DefaultUiFontSize of the form helpers.
    std::string UiFontName() override;
    std::int32_t UiFontSize() override;

private:
    TCanvas& FCanvas;
};

// DrawHtml on a canvas of the class library.
void DrawHtml(TMyDrawHtmlInfo& info, TCanvas& canvas, const TRect& rect, std::string_view text,
              bool wordWrap, TPoint mousePos, std::int32_t margin, bool dark, bool doDraw);
