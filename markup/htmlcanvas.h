// The canvas that the markup painter lays out and draws on. The painter itself is portable: the
// Windows build puts the class library's canvas (a DC with its font and brush) behind this
// interface, and the tests use a fake that measures every character the same and records what
// is drawn.
#pragma once
#include "platform/graphics.h"

#include <cstdint>
#include <string>
#include <string_view>

struct THtmlFont {
    std::string Name;
    std::int32_t Size = 0; // points
    TColor Color = clBlack;
    TFontStyles Style;
    friend bool operator==(const THtmlFont&, const THtmlFont&) = default;
};

class IHtmlCanvas {
public:
    virtual ~IHtmlCanvas() = default;

    // The font in force; SetFont selects all four of its parts at once.
    virtual THtmlFont Font() const = 0;
    virtual void SetFont(const THtmlFont& font) = 0;

    // The brush behind drawn text. While the brush is clear, text is drawn without a background;
    // setting the colour does not change whether it is solid.
    virtual TColor BrushColor() const = 0;
    virtual void SetBrushColor(TColor color) = 0;
    virtual void SetBrushSolid(bool solid) = 0;

    // Width and height of a UTF-8 text in the current font (the height is the font's line
    // height, whatever the text).
    virtual TSize TextExtent(std::string_view text) = 0;
    // Draws a UTF-8 text with its top-left corner at (x, y) in the current font, on the brush
    // colour while the brush is solid; no clipping, no layout of its own.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;

    // The default UI font of the form helpers (DefaultUiFontName, DefaultUiFontSize), in which
    // texts without markup are drawn.
    virtual std::string UiFontName() = 0;
    virtual std::int32_t UiFontSize() = 0;
};
