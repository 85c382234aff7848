// The colours of font tags and markers in the light HTML view.
#include "markup/myhtmlscan.h"
#include "markup/wvlayout.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns one 0 to 255 channel into linear light by the sRGB curve, straight near black and a power
// above it. Luminances may only be added and weighted in this form.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0.0 and white 1.0, the two backgrounds the contrast
// loops measure against.
double Luminance(int r, int g, int b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

// The ratio runs from 1 for equal luminances to 21 for black on white, whichever comes first. The
// added 0.05 also keeps the division from zero when one side is black.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

// The cast matters: std::isxdigit is undefined for a negative char, which bytes above 127 can be.
bool IsHexColor6(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

// Lowers the channels together, one step at a time, until the text reaches 4.5 to 1 against white.
// A channel at 0 stays there while the others go on. Pure red starts near 4.0 and stops at 238,
// where the ratio is about 4.53.
TColor DarkenForContrast(TColor color) {
    int r = Red(color), g = Green(color), b = Blue(color);
    while (Contrast(Luminance(r, g, b), 1.0) < 4.5 && (r > 0 || g > 0 || b > 0)) {
        r = std::max(r - 1, 0);
        g = std::max(g - 1, 0);
        b = std::max(b - 1, 0);
    }
    return RGBToColor(r, g, b);
}

// The counterpart for dark mode, measured against pure black. Luminance has to reach 0.175, as
// (0.175 + 0.05) / 0.05 is 4.5; white is far above that, so the loop ends.
TColor LightenForContrast(TColor color) {
    int r = Red(color), g = Green(color), b = Blue(color);
    while (Contrast(Luminance(r, g, b), 0.0) < 4.5 && (r < 255 || g < 255 || b < 255)) {
        r = std::min(r + 1, 255);
        g = std::min(g + 1, 255);
        b = std::min(b + 1, 255);
    }
    return RGBToColor(r, g, b);
}

// Reads six hex digits, with or without "#", or one of the listed names. A missing attribute or an
// unknown value gives the default text colour.
TColor ParseHtmlColor(std::string_view tag, bool dark) {
    const TColor fallback = DefaultTextColor(dark);
    std::string value = GetTagAttributeValue(tag, "color");
    if (value.empty())
        return fallback;
    if (value[0] == '#')
        value.erase(0, 1);
    TColor result = fallback;
    if (IsHexColor6(value)) {
        int r = HexToInt(value.substr(0, 2)), g = HexToInt(value.substr(2, 2)),
            b = HexToInt(value.substr(4, 2));
        if (dark) {
            // All channels rise together until the lowest is at least 60: 128, 0, 0 takes six
            // steps to 188, 60, 60.
            while (r < 60 || g < 60 || b < 60) {
                r = std::min(r + 10, 255);
                g = std::min(g + 10, 255);
                b = std::min(b + 10, 255);
            }
        } else {
            // The reverse for light mode: 255, 255, 0 takes six steps to 195, 195, 0.
            while (r > 200 || g > 200 || b > 200) {
                r = std::max(r - 10, 0);
                g = std::max(g - 10, 0);
                b = std::max(b - 10, 0);
            }
        }
        result = RGBToColor(r, g, b);
    } else {
        // The low byte of a TColor is red, so these values read blue, green, red: "red" is
        // 0x0000FF. Names skip the range steps above and get just the contrast pass below.
        static constexpr std::pair<const char*, TColor> names[] = {
            {"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0x0000FF},  {"green", 0x008000},
            {"blue", 0xFF0000},   {"yellow", 0x00FFFF},  {"gray", 0x808080}, {"silver", 0xC0C0C0},
            {"maroon", 0x000080}, {"olive", 0x008080},   {"navy", 0x800000}, {"purple", 0x800080},
            {"teal", 0x808000},   {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},
        };
        const std::string lower = FastLowerCase(value);
        for (const auto& [name, color] : names)
            if (lower == name)
                result = color;
    }
    // The default colour is returned as it is, so ordinary text is not shifted by the contrast
    // pass.
    if (result != fallback)
        result = dark ? LightenForContrast(result) : DarkenForContrast(result);
    return result;
}

// Looks at the first occurrence of the key alone, case-sensitively, and needs six hex digits
// directly after it. Fewer characters, or others, give the fallback.
std::string ExtractCssColor(std::string_view tag, std::string_view key, std::string_view fallback) {
    const std::size_t at = tag.find(key);
    if (at != std::string_view::npos) {
        const std::string_view digits = tag.substr(at + key.size(), 6);
        if (IsHexColor6(digits))
            return std::string(digits);
    }
    return std::string(fallback);
}
