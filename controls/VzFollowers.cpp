/*
 * Holds the arithmetic behind follower controls: their row, the caption parts they show, button
 * sizes and check box widths. The functions work on plain values and keep no state, so the caller
 * copies control data in and writes the results back. Scaling comes in as a function, which keeps
 * screen resolution out of the rules.
 */
#include "controls/VzFollowers.h"

#include "util/mytool_strings.h"

namespace {

// Characters below 33 go at both ends.
std::string TrimControls(const std::string& s) {
    std::size_t b = 0, e = s.size();
    // The cast keeps bytes above 127, as in UTF-8 text, from comparing as negative and being
    // trimmed.
    while (b < e && static_cast<unsigned char>(s[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < 33)
        --e;
    return s.substr(b, e - b);
}

} // namespace

void ArrangeFollowerRow(const THostBox& host, int gap, TFollowerRow& row, bool autoEnable,
                        bool designTime, bool hostEnabled, bool hostChecked) {
    // Each placed follower becomes the reference for the next, and an absent one leaves no gap.
    // Host {10, 20, 100, 21} with gap 3 puts a 21 by 21 follower at (113, 20), and one 15 high
    // after it at (137, 23).
    THostBox prev = host;
    for (TFollowerBox& f : row) {
        if (!f.Present)
            continue;
        f.Left = prev.Left + prev.Width + gap;
        f.Top = prev.Height / 2 + prev.Top - f.Height / 2;
        prev = {f.Left, f.Top, f.Width, f.Height};
        if (autoEnable && !designTime)
            f.Enabled = hostEnabled && hostChecked;
    }
}

TCaptionSplit SplitFollowerCaption(const std::string& caption,
                                   const std::array<bool, FollowerSlotCount>& isLabel) {
    TCaptionSplit split;
    const std::size_t first = caption.find("%1");
    if (first == std::string::npos) {
        split.Kept = caption;
        return split;
    }
    split.Kept = TrimControls(caption.substr(0, first));
    std::string rest = TrimControls(caption.substr(first + 2));
    int k = 2;
    // With labels in slots 0 and 2, "Every %1 minutes %2 left" keeps "Every", gives "minutes" to
    // slot 0 and "left" to slot 2. The marker number k counts labels, not slots.
    for (int slot = 0; slot < FollowerSlotCount; ++slot) {
        if (!isLabel[std::size_t(slot)])
            continue;
        if (!rest.empty()) {
            const std::string marker = "%" + std::to_string(k);
            const std::size_t at = rest.find(marker);
            if (at != std::string::npos) {
                // Nothing before the marker gives an empty text, which clears the label, unlike a
                // missing value, which leaves it as it is.
                split.Labels[std::size_t(slot)] = TrimControls(rest.substr(0, at));
                rest = TrimControls(rest.substr(at + marker.size()));
            } else {
                // Without a further marker this label takes all that remains, and later labels get
                // no value.
                split.Labels[std::size_t(slot)] = rest;
                rest.clear();
            }
        }
        ++k;
    }
    return split;
}

bool IsDotsOrBlank(const std::string& caption) {
    return caption == "..." || IsBlank(caption);
}

void SizeButtonToEdit(TFollowerButton& b, int editHeight, int (*scale)(int)) {
    switch (b.Kind) {
    case TFollowerButtonKind::Other:
        return;
    case TFollowerButtonKind::Button:
        b.Height = editHeight;
        break;
    case TFollowerButtonKind::ImageButton:
        b.Height = editHeight;
        // The image may push the button above the edit's height: image 24 with S(5) = 5 gives 29
        // beside an edit of 21. An ImageHeight of -1 skips this.
        if (b.ImageHeight >= 0 && b.ImageHeight + scale(5) > b.Height)
            b.Height = b.ImageHeight + scale(5);
        break;
    }
    // The width follows the final height, so this must come after the switch.
    if (b.DotsOrBlank)
        b.Width = b.Height;
}

int CheckControlAutoWidth(TCheckCaptionMode mode, int g, int text, int borderRight,
                          int (*scale)(int)) {
    const int border = scale(borderRight);
    switch (mode) {
    case TCheckCaptionMode::Markup:
        return g + text + scale(2) + border;
    case TCheckCaptionMode::Dark:
        // The first 2 is not scaled. With g 18, text 50, no border and S(2) = 2 this gives 72,
        // against 70 for a plain caption.
        return g + text + 2 + scale(2) + border;
    case TCheckCaptionMode::Plain:
        break;
    }
    return text + g + scale(2) + border;
}
