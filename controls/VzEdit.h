// The edit with followers: on every paint it sizes the buttons in its first three slots to its
// own height and places its followers in a row behind it (the path field of the application
// dialog with its browse buttons).
#pragma once
#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/stdctrls.h"

class TVzEdit : public TVzFollowerHost<TEdit> {
public:
    using TVzFollowerHost::TVzFollowerHost;
    std::string ClassName() const override { return "TVzEdit"; }

    // Slot 1 also repaints the edit.
    void SetMyNextControl(int slot, TControl* control);
    // A button follower takes the edit's height (and is made square when it shows "..." or
    // nothing).
    void ResizeNextButtons(TControl* follower);

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FDarkPainted = false;
};
#endif
