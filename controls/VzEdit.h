// The edit with followers: on every paint it sizes the buttons in its first three slots to its
// own height and places its followers in a row behind it (the path field of the application
// dialog with its browse buttons).
#pragma once
#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/stdctrls.h"

class TVzEdit : public TEdit {
public:
    explicit TVzEdit(TComponent* AOwner) : TEdit(AOwner), FFollowers(*this) {}
    std::string ClassName() const override { return "TVzEdit"; }

    TVzFollowers& Followers() { return FFollowers; }
    TControl* MyNextControl(int slot) const { return FFollowers.Get(slot); }
    void SetMyNextControl(int slot, TControl* control);
    // A button follower takes the edit's height (and is made square when it shows "..." or
    // nothing).
    void ResizeNextButtons(TControl* follower);

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TVzFollowers FFollowers;
    bool FDarkPainted = false;
};
#endif
