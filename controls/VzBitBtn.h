// The bitmap button with followers: optionally as wide as its caption and image, optionally
// popping up its menu when clicked (below it, or at its right edge).
#pragma once
#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/buttons.h"
#include "platform/forms/customcontrols.h"

class TVzBitBtn : public TVzFollowerHost<TBitBtn>, public IVzImageButton {
public:
    explicit TVzBitBtn(TComponent* AOwner);
    ~TVzBitBtn() override;
    std::string ClassName() const override { return "TVzBitBtn"; }

    bool PopupOnClick() const { return FPopupOnClick; }
    void SetPopupOnClick(bool value);
    bool PopupOnRight = false; // myPopupOnRight
    bool MyAutoSize() const { return FMyAutoSize; }
    void SetMyAutoSize(bool value);

    int ImageListHeight() const override { return Images() ? Images()->Height() : -1; }
    // OnClick, then the popup menu when myPopupOnClick asks for it.
    void Click() override;

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool FPopupOnClick = false;
    bool FMyAutoSize = false;
    bool FDarkThemed = false;
    TControlCanvas FCanvas;
};
#endif
