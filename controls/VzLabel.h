// The label with followers: transparent, its font optionally some points above the interface
// font, its caption split among label followers at "%1", "%2"... at run time, its followers
// placed in a row behind it on every paint.
#pragma once
#ifdef _WIN32
#include "controls/VzFollowers.h"
#include "platform/forms/stdctrls.h"

class TVzLabel : public TVzFollowerHost<TLabel> {
public:
    explicit TVzLabel(TComponent* AOwner);
    std::string ClassName() const override { return "TVzLabel"; }

    int FontIncSize() const { return FFontIncSize; }
    void SetFontIncSize(int value);
    // The interface font's size plus FontIncSize when that is above 0, else the platform's
    // default size.
    void ApplyFontIncSize();

    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int FFontIncSize = 0;
    bool FFontApplied = false;
};
#endif
