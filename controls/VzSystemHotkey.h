// A system-wide hot key: one key combination registered with Windows, whose OnHotKey fires when
// the user presses it in any program.
#pragma once
#include "platform/forms/classes.h"
#include "platform/forms/controls.h"
#include "platform/forms/menus.h"

#include <memory>

class TVzSystemHotKey : public TComponent {
public:
    explicit TVzSystemHotKey(TComponent* AOwner);
    ~TVzSystemHotKey() override;
    std::string ClassName() const override { return "TVzSystemHotKey"; }

    // Registered whenever it can be while Enabled.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // The combination: virtual key in the low byte, scShift, scCtrl and scAlt above it; 0 is none.
    TShortCut Key() const { return FKey; }
    void SetKey(TShortCut value);
    // Fired with the component as Sender once per WM_HOTKEY.
    TNotifyEvent OnHotKey;

    // Whether Windows holds the key for this component now. A combination that another program
    // holds (or that Windows refuses) stays unregistered, and nothing is reported.
    bool Registered() const { return FRegistered; }
    // The hidden window that receives WM_HOTKEY.
    HWND WindowHandle() const;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override;

private:
    void RegisterKey();
    void UnregisterKey();
    void WndProc(TMessage& Message);

    bool FEnabled = true;
    TShortCut FKey = 0;
    bool FRegistered = false;
    std::unique_ptr<TWinControl> FWindow;
    TWndMethod FOldWindowProc;
};

// The MOD_ flags of a combination's modifiers (MOD_SHIFT, MOD_CONTROL, MOD_ALT; never MOD_WIN
// or MOD_NOREPEAT).
UINT HotKeyModifiers(TShortCut key);
