/*
 * Works out, without a window, which row and block lie under the mouse, what a selection covers
 * and which address a picture has. The hit tests produce block and row pairs; WVOrdered sorts two
 * of them, WVShiftSelection moves them on scrolling and WVSelectedText reads their text from the
 * visible copy. The functions keep no state, so the caller holds the selection.
 */
#include "htmlview/wvselection.h"

#include "util/mytool_strings.h"
#include "util/mytool_url.h"

#include <algorithm>

int WVRowAt(int y, int lineHeight, int (*scale)(int)) {
    // A line height of 0 is treated as 1 to avoid dividing by zero, and a y above the first row
    // gives row 0. With scale(2) = 2 and a height of 16, y = 40 gives 38 / 16 = row 2.
    return std::max(0, (y - scale(2)) / std::max(1, lineHeight));
}

TWVTextPos WVHitTestCopy(const TWVPars& copy, int row, int x, int offset) {
    const TWVLine* line = copy.IsValidLine(row) ? copy.GetLine(row) : nullptr;
    if (!line)
        return {0, row};
    // On a line without blocks this gives block -1.
    if (line->Width < offset + x)
        return {line->BlockCount() - 1, row};
    if (x < 0)
        return {-1, row};
    // The comparison is strict, so a point exactly on a block's right edge belongs to the next
    // block.
    for (int b = 0; b < line->BlockCount(); ++b)
        if (line->GetBlock(b)->X + line->GetBlock(b)->Width > offset + x)
            return {b, row};
    return {0, row};
}

TWVTextPos WVHitTestDocument(const TWVPars& document, int firstLine, int row, int x, int offset) {
    const int index = firstLine + row;
    const TWVLine* line = document.IsValidLine(index) ? document.GetLine(index) : nullptr;
    // The results carry the row, not the document line; a caller that needs the line adds
    // firstLine.
    if (!line)
        return {0, row};
    if (line->Width < offset + x)
        return {line->BlockCount() - 1, row};
    for (int b = 0; b < line->BlockCount(); ++b)
        if (line->GetBlock(b)->X + line->GetBlock(b)->Width > offset + x)
            return {b, row};
    return {0, row};
}

std::pair<TWVTextPos, TWVTextPos> WVOrdered(TWVTextPos a, TWVTextPos b) {
    if (b.Line < a.Line || (b.Line == a.Line && b.Block < a.Block))
        std::swap(a, b);
    return {a, b};
}

void WVShiftSelection(TWVTextPos& start, TWVTextPos& end, int oldFirst, int newFirst) {
    // No selection: all four values are -1.
    if (start.Block < 0 && start.Line < 0 && end.Block < 0 && end.Line < 0)
        return;
    start.Line += oldFirst - newFirst;
    end.Line += oldFirst - newFirst;
}

TWVSelectedText WVSelectedText(const TWVPars& copy, TWVTextPos start, TWVTextPos end,
                               int visibleCount) {
    const auto [a, b] = WVOrdered(start, end);
    if (a.Line < 0 || b.Line > visibleCount)
        return {{}, true};
    TWVSelectedText out;
    const auto blocks = [&](int row, int from, int to) {
        const TWVLine* line = copy.IsValidLine(row) ? copy.GetLine(row) : nullptr;
        if (!line)
            return;
        // Callers pass 1 << 30 for "to the end of the row"; it is cut to the last block here. A
        // row without a line adds no text.
        to = std::min(to, line->BlockCount() - 1);
        for (int i = std::max(0, from); i <= to; ++i)
            out.Text += line->GetBlock(i)->Text;
    };
    if (a.Line == b.Line) {
        blocks(a.Line, a.Block, b.Block);
        return out;
    }
    blocks(a.Line, a.Block, 1 << 30);
    out.Text += "\r\n";
    for (int row = a.Line + 1; row < b.Line; ++row) {
        blocks(row, 0, 1 << 30);
        out.Text += "\r\n";
    }
    blocks(b.Line, 0, b.Block);
    return out;
}

std::string WVPictureSource(std::string_view src, std::string_view zuvurl) {
    const auto placeholder = [](std::string_view s) {
        const std::string lower = AsciiLowerCase(s);
        return lower.empty() || lower == "img.gif" || lower == "img2.gif";
    };
    const std::string_view source = placeholder(src) ? zuvurl : src;
    // Tested a second time because zuvurl may itself be empty or a placeholder.
    return placeholder(source) ? std::string() : std::string(source);
}

std::optional<std::string> WVPictureAddress(std::string_view source, std::string_view baseFolder) {
    if (StartsWithText(source, "data:image"))
        return std::nullopt;
    if (IsHttpUrl(source))
        return std::string(source);
    // Joined as it stands, so the base folder must bring its own trailing separator.
    return std::string(baseFolder) + std::string(source);
}
