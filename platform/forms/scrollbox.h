// The scroll box: a container whose controls scroll with its scroll bars.
#pragma once
#include "platform/forms/customcontrols.h"

struct TControlScrollBar {
    bool Visible = true;
    int Increment = 8;     // pixels per arrow click
    bool Tracking = false; // the content follows the thumb while it is dragged
};

class TScrollBox : public TCustomControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    std::string ClassName() const override { return "TScrollBox"; }

    TControlScrollBar HorzScrollBar, VertScrollBar;
    // How far the content is scrolled down.
    int VertPosition() const { return FPosition; }
    void SetVertPosition(int position);
    // The scroll bars follow the controls inside.
    void UpdateScrollBars();

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int ContentHeight() const;
    int FPosition = 0;
};
