// The HTML view's text surface: what its keys, the wheel and its context menu do, as rules
// without a window; the surface carries them out.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A scroll the surface makes: lines down (negative: up), to the top or the bottom, or pixels to
// the right (negative: left).
struct TWVScroll {
    enum class TKind { Lines, Top, Bottom, Horizontal } Kind = TKind::Lines;
    std::int32_t Amount = 0;
    friend bool operator==(const TWVScroll&, const TWVScroll&) = default;
};
// The scroll of a key (virtual key code), none for a key that does not scroll: Space two thirds
// of a page, Page Up and Down a page less one line, Up and Down a line, Home and End the ends,
// Left and Right 10 scaled pixels. These keys are consumed.
std::optional<TWVScroll> WVKeyScroll(std::uint16_t key, std::int32_t visibleCount,
                                     int (*scale)(int));
// A wheel notch: six lines, down for a negative delta.
TWVScroll WVWheelScroll(int delta);

// The context menu as it opens.
struct TWVMenuState {
    bool CopyEnabled = false;
    bool OpenInBrowserVisible = false;
    bool ViewerVisible = false;
    bool DebugVisible = false;
    friend bool operator==(const TWVMenuState&, const TWVMenuState&) = default;
};
TWVMenuState WVContextMenu(bool selection, const std::string& pageAddress, bool viewerPresent,
                           bool developer);
// The external viewer's parameter for a page: /url="address", the address kept one argument
// (a double quote as %22, backslashes before the closing quote doubled).
std::string WVViewerParameter(const std::string& pageAddress);
inline constexpr const char* WVViewerProgram = "zuvhtmlview.exe";

// The developer's "Word Wrap..." answer (1 to 5) as wrap position and wrap-at-border; none for
// a cancelled dialog.
struct TWVWrapChoice {
    std::int32_t WrapPos = 0;
    bool AtBorder = false;
    friend bool operator==(const TWVWrapChoice&, const TWVWrapChoice&) = default;
};
std::optional<TWVWrapChoice> WVWrapChoice(int answer);
