// A canvas for the markup painter without a device: every character is as wide as the font
// size in points (one more in bold), a line is twice the size high, and every drawn text is
// recorded as a run. Used by the tests, the fuzz target and the benchmark.
#pragma once
#include "markup/htmlcanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

struct TFakeHtmlRun {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string Text;
    THtmlFont Font;
    bool BrushSolid = false;
    TColor BrushColor = clNone;
};

class TFakeHtmlCanvas : public IHtmlCanvas {
public:
    THtmlFont CanvasFont{"Canvas Sans", 10, clBlack, {}};
    TColor Brush = clWhite;
    bool Solid = true;
    std::string UiName = "UI Sans";
    std::int32_t UiSize = 8;
    std::vector<TFakeHtmlRun> Runs;

    THtmlFont Font() const override { return CanvasFont; }
    void SetFont(const THtmlFont& font) override { CanvasFont = font; }
    TColor BrushColor() const override { return Brush; }
    void SetBrushColor(TColor color) override { Brush = color; }
    void SetBrushSolid(bool solid) override { Solid = solid; }

    static std::int32_t CharWidth(const THtmlFont& font) {
        return Clamp(std::abs(static_cast<std::int64_t>(font.Size)) +
                     (font.Style.Contains(TFontStyle::fsBold) ? 1 : 0));
    }
    static std::int32_t LineHeight(const THtmlFont& font) {
        return Clamp(2 * std::abs(static_cast<std::int64_t>(font.Size)));
    }
    // Characters, not bytes: continuation bytes of UTF-8 add no width.
    static std::int64_t CharCount(std::string_view text) {
        return std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    }
    TSize TextExtent(std::string_view text) override {
        return TSize{Clamp(CharCount(text) * CharWidth(CanvasFont)), LineHeight(CanvasFont)};
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        Runs.push_back(TFakeHtmlRun{x, y, std::string(text), CanvasFont, Solid, Brush});
    }
    std::string UiFontName() override { return UiName; }
    std::int32_t UiFontSize() override { return UiSize; }

private:
    static std::int32_t Clamp(std::int64_t v) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
    }
};
