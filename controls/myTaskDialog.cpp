/*
 * Holds the decisions of the task dialog that need no window: the body's markup, the sizes and
 * positions of its parts, and the result handed to the caller. Measured widths and heights come in
 * as screen pixels, while the fixed distances are design units passed through the caller's scale
 * function. Apart from the replaceable monitor count, nothing is kept between calls.
 */
#include "controls/myTaskDialog.h"

#include "markup/myhtmlutils.h"
#include "util/mytool_strings.h"

#include <algorithm>

std::string PrepareDialogText(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> Replacements[] = {
        {"<highlight>", "<font color=\"#ff0000\"><background color=\"#ffffaa\">"},
        {"</highlight>", "</background></font>"},
        {"<h1>", "<b>"},
        {"</h1>", "</b>"},
        {"<p>", "<br><br>"},
        {"\r\n", "<br>"},
    };
    std::string result(text);
    // Each replacement works on the result of the one before. No inserted text contains a later
    // search text, so nothing is replaced twice. Links are made last, on the finished markup.
    for (const auto& [find, replace] : Replacements)
        result = ReplaceAll(result, find, replace, true);
    return LinkifyUrls(result);
}

bool IsMarkupText(std::string_view text) {
    const std::string lower = FastLowerCase(text);
    const auto opening = std::count(lower.begin(), lower.end(), '<');
    const auto closing = std::count(lower.begin(), lower.end(), '>');
    // A line break alone is enough, as "<br>" contains "<b", while "a < b" fails on the unequal
    // counts.
    return opening == closing &&
           (lower.find("<b") != std::string::npos || lower.find("<font") != std::string::npos);
}

TDialogButtonRow LayoutDialogButtons(const std::vector<int>& captionWidths, int clientWidth,
                                     int (*scale)(int)) {
    TDialogButtonRow row;
    int total = 0;
    for (const int caption : captionWidths) {
        const int width = std::max(scale(15) + caption + scale(15), scale(75));
        row.Widths.push_back(width);
        total += width;
    }
    total += scale(13) * static_cast<int>(captionWidths.size());
    // At scale 1, captions of 40 and 100 give widths 75 and 130 and a total of 231 with gaps. A
    // client width of 400 is kept and the buttons start at 169 and 257; a width of 200 grows to
    // 254.
    row.ClientWidth = clientWidth < total ? scale(13) + total + scale(10) : clientWidth;
    // From the bar's inner width, so that the last button ends S(13) before the visible edge.
    int x = row.ClientWidth - total;
    for (const int width : row.Widths) {
        row.Lefts.push_back(x);
        x += width + scale(13);
    }
    return row;
}

int DialogClientHeight(int bodyHeight, int buttonBarHeight, int headerHeight, int itemAreaHeight,
                       int (*scale)(int)) {
    return 2 * scale(10) + scale(4) + std::max(bodyHeight, scale(30)) + buttonBarHeight +
           headerHeight + itemAreaHeight;
}

int DialogItemAreaHeight(int count, int rowHeight, int (*scale)(int)) {
    return scale(0) + scale(10) + count * (rowHeight + scale(4));
}

int DialogItemTop(int index, int rowHeight, int gap, int (*scale)(int)) {
    return scale(0) + (scale(gap) + rowHeight) * index;
}

int TaskDialogResult(TTaskDialogKind kind, int buttonResult, int chosenItem, int commandResult) {
    switch (kind) {
    case TTaskDialogKind::ButtonChoice:
        return buttonResult;
    case TTaskDialogKind::RadioChoice:
        // Any button but the first gives -1, and so does the starting value when nothing was
        // clicked.
        return buttonResult == 1 ? chosenItem : -1;
    case TTaskDialogKind::TextInput:
        return buttonResult == 1 ? 1 : 0;
    case TTaskDialogKind::CommandButtons:
        return commandResult;
    case TTaskDialogKind::Message:
        break;
    }
    return -1;
}

bool TaskDialogMayClose(bool hasCancel, bool escPressed, int buttonResult, int commandResult) {
    // Results start at -1, so without a click or an allowed Esc the dialog stays open.
    return (hasCancel && escPressed) || buttonResult >= 1 || commandResult >= 1;
}

TPoint DialogCenteredOn(const TRect& mainBounds, int clientWidth, int clientHeight) {
    // A dialog larger than the main form hangs over evenly: 400 wide on bounds from 100 to 400
    // starts at 50.
    return {mainBounds.Left + (mainBounds.Width() - clientWidth) / 2,
            mainBounds.Top + (mainBounds.Height() - clientHeight) / 2};
}

std::function<int()>& TaskDialogMonitorCount() {
    static std::function<int()> count;
    return count;
}
