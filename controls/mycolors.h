// Colour helpers of the skinned controls: lightening and darkening by hue, luminance and
// saturation, alpha blending, the colour mixer and gradients of the panels, the grey tint of a
// disabled icon and the text of a caption as it is measured. Every routine first turns a system
// colour into its current RGB value (ColorToRGB).
#pragma once
#include "platform/graphics.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The face and text colours of the dark variant.
constexpr TColor DarkFaceColor = 0x222222;
constexpr TColor DarkTextColor = 0xDDDDDD;

// Hue, luminance and saturation, each 0..240.
struct THls {
    int H = 0;
    int L = 0;
    int S = 0;
    friend bool operator==(const THls&, const THls&) = default;
};

THls ColorToHls(TColor color);
// The inverse of ColorToHls up to rounding. The hue is divided by 239, so hues near the end of a
// sector come back a step further on (pure green gives blue 2).
TColor HlsToColor(int h, int l, int s);
// Luminance lowered by amount (to 0 at most).
TColor DarkenColor(TColor color, int amount);
// Luminance raised by amount, capped at 255, so a large amount gives white.
TColor LightenColor(TColor color, int amount);
// Per channel round(a * x + b * (1 - x)) with x = alpha / 255, in single precision.
TColor BlendAlpha(TColor a, TColor b, std::uint8_t alpha);

// Per channel round(a * (1 - t) + b * t), ties to even: the panels' colour mixer.
TColor BlendPanelColors(TColor a, TColor b, double t);

// One line of a gradient: its x (horizontal gradient) or y (vertical gradient) and its colour.
struct TGradientLine {
    std::int32_t Pos = 0;
    TColor Color = clBlack;
    friend bool operator==(const TGradientLine&, const TGradientLine&) = default;
};
// The vertical lines of DrawHorizontalGradient: one per x from rect.Left to rect.Right - 1 in
// BlendPanelColors(a, b, t) with t = (x - Left) / width, or its cube when not linear.
std::vector<TGradientLine> HorizontalGradientLines(const TRect& rect, TColor a, TColor b,
                                                   bool linear);
// The horizontal lines of DrawVerticalGradient: one per y from rect.Top to rect.Bottom - 1, a at
// the top.
std::vector<TGradientLine> VerticalGradientLines(const TRect& rect, TColor a, TColor b);

// The caption that CaptionWidth measures: "&&" kept as two characters, every other "&" removed.
std::string CaptionWidthText(std::string_view caption);

// The grey of a disabled icon, on 32-bit pixels ($AARRGGBB, as in a DIB): where withGlyph
// differs from target (where the icon was drawn), each colour channel of target is multiplied by
// m / 256, m = (blue * 29 + green * 150 + red * 76) / 768 + 170 of the withGlyph pixel, doubled
// when dark; channels stop at 255. Elsewhere target keeps its pixel; alpha is kept.
void TintPixels(std::span<const std::uint32_t> withGlyph, std::span<std::uint32_t> target,
                bool dark);

#ifdef _WIN32
// The canvas routines of the unit, defined over the class library's canvas in the Windows part.
class TCanvas;
class TBitmap;
class TImageList;

// The UTF-8 text through DrawTextW with length -1 and the given format; its result, the height.
int DrawCanvasText(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format);
// DrawCanvasText with $40024: single line, vertically centred, word ellipsis.
int DrawCanvasTextEllipsis(TCanvas& canvas, std::string_view text, TRect& rect);
// Pen colour and width 1; (left, top) to (right, top) to (right, bottom) to (left, bottom) back
// to (left, top).
void DrawFrameRect(TCanvas& canvas, const TRect& rect, TColor color);
// The canvas text width of CaptionWidthText(caption).
int CaptionWidth(TCanvas& canvas, std::string_view caption);
// The image drawn grey over what the canvas shows at rect: see TintPixels.
void DrawDisabledGlyph(TCanvas& canvas, const TRect& rect, int dx, int dy, TImageList& images,
                       int index, bool dark);
// TintPixels over two 32-bit bitmaps of one size; bitmaps of different sizes stay as they are.
void TintImage(TBitmap& withGlyph, TBitmap& target, bool dark);
// The panels' gradients: the lines of HorizontalGradientLines / VerticalGradientLines.
void DrawHorizontalGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b, bool linear);
void DrawVerticalGradient(TCanvas& canvas, const TRect& rect, TColor a, TColor b);
#endif
