/*
 * Holds the progress window's decisions as functions of plain values; the Windows part gathers the
 * bounds and window states and acts on the answers.
 */
#include "controls/vzProgress.h"

#include "util/mytool_strings.h"

bool SwapProgressStayOnTop(TVzProgressState& state, bool flag) {
    if (!state.Active)
        return true;
    const bool previous = state.KeepOnTop;
    state.KeepOnTop = flag;
    return previous;
}

std::string ProgressMarkupText(const std::string& text) {
    return ReplaceAll(text, "\r\n", "<br>", true);
}

TPoint ProgressWindowPosition(const std::optional<TRect>& owner,
                              const std::optional<TRect>& mainForm, int width, int height,
                              int (*scale)(int)) {
    const std::optional<TRect>& around = owner ? owner : mainForm;
    if (!around)
        return {scale(20), scale(20)};
    // A window larger than the form sticks out on both sides. Left 100, Width 800 and a window
    // width of 300 give 100 + 400 - 150 = 350.
    return {around->Left + around->Width() / 2 - width / 2,
            around->Top + around->Height() / 2 - height / 2};
}

bool ProgressWindowShows(bool ownerGiven, bool ownerOnScreen, bool mainIconic, bool mainVisible) {
    // An owner on screen counts even while the main form is minimized.
    if (ownerGiven && ownerOnScreen)
        return true;
    return !mainIconic && mainVisible;
}

bool ProgressWindowLifts(const TVzProgressState& state, bool windowVisible, bool mainIconic,
                         bool mainVisible) {
    return state.KeepOnTop && state.Active && windowVisible && !mainIconic && mainVisible;
}
