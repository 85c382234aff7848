/*
 * Translates keys, wheel turns, menu conditions and dialog answers into small values that the
 * surface then carries out. The functions hold no state and touch no window, and an input without
 * a meaning gives no value, so the caller can tell it from a scroll of zero.
 */
#include "htmlview/wvsurface.h"

namespace {

// The virtual keys the surface scrolls with.
enum : std::uint16_t {
    KeySpace = 0x20,
    KeyPageUp = 0x21,
    KeyPageDown = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28
};

} // namespace

std::optional<TWVScroll> WVKeyScroll(std::uint16_t key, std::int32_t visibleCount,
                                     int (*scale)(int)) {
    using K = TWVScroll::TKind;
    switch (key) {
    case KeySpace:
        // Integer arithmetic: 30 visible lines scroll by 20, a single one by 0.
        return TWVScroll{K::Lines, visibleCount * 2 / 3};
    case KeyHome:
        return TWVScroll{K::Top, 0};
    case KeyEnd:
        return TWVScroll{K::Bottom, 0};
    case KeyPageDown:
        // One line stays in view as a link between the pages: 30 visible lines scroll by 29.
        return TWVScroll{K::Lines, visibleCount - 1};
    case KeyPageUp:
        return TWVScroll{K::Lines, -(visibleCount - 1)};
    case KeyDown:
        return TWVScroll{K::Lines, 1};
    case KeyUp:
        return TWVScroll{K::Lines, -1};
    case KeyRight:
        return TWVScroll{K::Horizontal, scale(10)};
    case KeyLeft:
        return TWVScroll{K::Horizontal, -scale(10)};
    default:
        return std::nullopt;
    }
}

TWVScroll WVWheelScroll(int delta) {
    // Only the sign counts, not the size, so a delta of 240 scrolls no further than 120.
    return {TWVScroll::TKind::Lines, delta < 0 ? 6 : -6};
}

TWVMenuState WVContextMenu(bool selection, const std::string& pageAddress, bool viewerPresent,
                           bool developer) {
    return {selection, !pageAddress.empty(), !pageAddress.empty() && viewerPresent, developer};
}

std::string WVViewerParameter(const std::string& pageAddress) {
    // The address stays one argument: a double quote in it is written as %22, and backslashes
    // before the closing quote are doubled so that they do not escape it.
    std::string address;
    for (const char c : pageAddress)
        address += c == '"' ? std::string("%22") : std::string(1, c);
    // Only the backslashes at the very end matter, since those elsewhere do not stand before a
    // quote. An address ending in one backslash gets a second, which the command line rules read
    // back as one, leaving the closing quote intact.
    std::size_t trailing = 0;
    while (trailing < address.size() && address[address.size() - 1 - trailing] == '\\')
        ++trailing;
    address.append(trailing, '\\');
    return "/url=\"" + address + "\"";
}

std::optional<TWVWrapChoice> WVWrapChoice(int answer) {
    // Answers 1 and 4 share position 70 and differ only in wrapping at the border.
    switch (answer) {
    case 1:
        return TWVWrapChoice{70, false};
    case 2:
        return TWVWrapChoice{110, false};
    case 3:
        return TWVWrapChoice{150, false};
    case 4:
        return TWVWrapChoice{70, true};
    case 5:
        return TWVWrapChoice{40, false};
    default:
        return std::nullopt;
    }
}
