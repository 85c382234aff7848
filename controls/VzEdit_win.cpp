#include "controls/VzEdit.h"

#include "controls/mydarkmode.h"
#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzEdit>("TVzEdit");
    return true;
}();

} // namespace

void TVzEdit::SetMyNextControl(int slot, TControl* control) {
    FFollowers.Set(slot, control);
    if (slot == 1)
        Invalidate();
}

void TVzEdit::ResizeNextButtons(TControl* follower) {
    if (follower)
        TVzFollowers::SizeToEdit(*follower, Height());
}

LRESULT TVzEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT)
        return TEdit::WndProc(msg, wParam, lParam);
    if (FDark && !FDarkPainted) {
        // The first dark paint only switches the window's theme; nudging the width makes the
        // system paint the edit again in it.
        FDarkPainted = true;
        DarkFirstPaintNudge(*this);
        return 0;
    }
    const LRESULT result = TEdit::WndProc(msg, wParam, lParam);
    for (int slot = 1; slot <= 3; ++slot)
        ResizeNextButtons(FFollowers.Get(slot));
    FFollowers.ArrangeNextControls(*this);
    return result;
}
