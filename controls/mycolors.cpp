/*
 * Does colour arithmetic on plain values and keeps no state. Colours go from RGB to hue, luminance
 * and saturation and back so that DarkenColor and LightenColor can shift the luminance, while the
 * blend routines mix RGB channels directly. The gradient routines return one coloured line per
 * pixel column or row, for a caller to draw. Two further helpers prepare caption text for
 * measuring and tint icon pixels.
 */
#include "controls/mycolors.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounding to nearest with ties to even, as the colour maths were specified.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

int RoundEven(float v) {
    return static_cast<int>(std::nearbyintf(v));
}

int Channel(int v) {
    return std::clamp(v, 0, 255);
}

} // namespace

THls ColorToHls(TColor color) {
    const TColor rgb = ColorToRGB(color);
    const double r = Red(rgb) / 255.0, g = Green(rgb) / 255.0, b = Blue(rgb) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // Greys skip this block, which would divide by zero; they keep hue and saturation 0.
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        // Hues between magenta and red come out negative and wrap round: red 255, green 0, blue 51
        // gives -0.2 / 6 + 1, about 0.967, stored as 232.
        if (h < 0)
            h += 1;
    }
    return THls{RoundEven(h * 240), RoundEven(l * 240), RoundEven(s * 240)};
}

TColor HlsToColor(int h, int l, int s) {
    const double lf = l / 240.0, sf = s / 240.0;
    const double m2 = lf < 0.5 ? lf * (1 + sf) : lf + sf - lf * sf;
    // Luminance 0 ends here, before m2 becomes a divisor.
    if (m2 <= 0)
        return clBlack;
    const double m1 = 2 * lf - m2;
    const double h6 = h / 239.0 * 6;
    // Within a sector, a sixth of the colour circle, one channel rises or falls between m1 and m2.
    // Hue 239 gives sector 6, which lands in the default case and yields the same red as hue 0.
    const int sector = static_cast<int>(h6);
    const double o = m2 * ((m2 - m1) / m2) * (h6 - sector);
    const double rising = m1 + o, falling = m2 - o;
    double r, g, b;
    switch (sector) {
    case 1:
        r = falling, g = m2, b = m1;
        break;
    case 2:
        r = m1, g = m2, b = rising;
        break;
    case 3:
        r = m1, g = falling, b = m2;
        break;
    case 4:
        r = rising, g = m1, b = m2;
        break;
    case 5:
        r = m2, g = m1, b = falling;
        break;
    default:
        r = m2, g = rising, b = m1;
        break;
    }
    // LightenColor can pass a luminance above 240, which takes values past 1; they are cut before
    // scaling.
    const auto to255 = [](double v) { return Channel(RoundEven(std::min(v, 1.0) * 255)); };
    return RGBToColor(to255(r), to255(g), to255(b));
}

TColor DarkenColor(TColor color, int amount) {
    const THls hls = ColorToHls(color);
    return HlsToColor(hls.H, amount >= hls.L ? 0 : hls.L - amount, hls.S);
}

TColor LightenColor(TColor color, int amount) {
    const THls hls = ColorToHls(color);
    return HlsToColor(hls.H, std::min(hls.L + amount, 255), hls.S);
}

TColor BlendAlpha(TColor a, TColor b, std::uint8_t alpha) {
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    const float x = alpha / 255.0f;
    const auto mix = [x](int va, int vb) {
        return Channel(RoundEven(static_cast<float>(va) * x + static_cast<float>(vb) * (1 - x)));
    };
    return RGBToColor(mix(Red(ca), Red(cb)), mix(Green(ca), Green(cb)), mix(Blue(ca), Blue(cb)));
}

// t weighs b, whereas alpha in BlendAlpha weighs a: t = 0.25 between 0 and 200 gives 50.
TColor BlendPanelColors(TColor a, TColor b, double t) {
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    const auto mix = [t](int va, int vb) { return Channel(RoundEven(va * (1 - t) + vb * t)); };
    return RGBToColor(mix(Red(ca), Red(cb)), mix(Green(ca), Green(cb)), mix(Blue(ca), Blue(cb)));
}

std::vector<TGradientLine> HorizontalGradientLines(const TRect& rect, TColor a, TColor b,
                                                   bool linear) {
    std::vector<TGradientLine> lines;
    const std::int32_t width = rect.Width();
    if (width <= 0)
        return lines;
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    lines.reserve(static_cast<std::size_t>(width));
    for (std::int32_t x = rect.Left; x < rect.Right; ++x) {
        double t = static_cast<double>(x - rect.Left) / width;
        // The cube keeps the colour near a for longer: halfway, 0.5 becomes 0.125. t stays below
        // 1; for a width of 4 it ends at 0.75 before cubing.
        if (!linear)
            t = t * t * t;
        lines.push_back(TGradientLine{x, BlendPanelColors(ca, cb, t)});
    }
    return lines;
}

std::vector<TGradientLine> VerticalGradientLines(const TRect& rect, TColor a, TColor b) {
    std::vector<TGradientLine> lines;
    const std::int32_t height = rect.Height();
    if (height <= 0)
        return lines;
    const TColor ca = ColorToRGB(a), cb = ColorToRGB(b);
    lines.reserve(static_cast<std::size_t>(height));
    for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
        lines.push_back(
            TGradientLine{y, BlendPanelColors(ca, cb, static_cast<double>(y - rect.Top) / height)});
    return lines;
}

std::string CaptionWidthText(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            // The pair is consumed whole, so "&&&x" becomes "&&x"; a single "&" at the end is
            // dropped.
            out += "&&";
            ++i;
        }
    }
    return out;
}

void TintPixels(std::span<const std::uint32_t> withGlyph, std::span<std::uint32_t> target,
                bool dark) {
    const std::size_t n = std::min(withGlyph.size(), target.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t g = withGlyph[i];
        std::uint32_t& t = target[i];
        // target is both reference and output: an equal pixel was not changed by the icon.
        if (g == t)
            continue;
        const std::uint32_t blue = g & 0xFF, green = (g >> 8) & 0xFF, red = (g >> 16) & 0xFF;
        // m runs from 170 for black to 254 for white, so a channel of 200 becomes 132 under a
        // black icon; doubled for dark, 340 gives 265, cut to 255.
        std::uint32_t m = (blue * 29 + green * 150 + red * 76) / 768 + 170;
        if (dark)
            m *= 2;
        const auto scale = [m](std::uint32_t v) {
            return std::min<std::uint32_t>(v * m / 256, 255);
        };
        t = (t & 0xFF000000u) | (scale((t >> 16) & 0xFF) << 16) | (scale((t >> 8) & 0xFF) << 8) |
            scale(t & 0xFF);
    }
}
