/*
 * Ties one key combination to a hidden window and turns its WM_HOTKEY messages into OnHotKey.
 * Setting the key, enabling and loading all lead to RegisterKey, and FRegistered records whether
 * Windows accepted, so that registering and unregistering stay paired.
 */
#include "controls/VzSystemHotkey.h"

#include "platform/forms/streaming.h"

namespace {
// Each component has a window of its own, so one identifier serves all of them.
constexpr int HotKeyId = 0;

// Form files name the class; like a unit's initialisation, linking the unit registers it.
const bool Registered = [] {
    RegisterComponentClass<TVzSystemHotKey>("TVzSystemHotKey");
    return true;
}();
} // namespace

UINT HotKeyModifiers(TShortCut key) {
    std::uint16_t vk = 0;
    TShiftState shift;
    // Ctrl+Alt+A, for example, gives MOD_CONTROL | MOD_ALT, which is 3; the key itself is dropped
    // here.
    ShortCutToKey(key, vk, shift);
    UINT modifiers = 0;
    if (shift.Contains(TShiftStateEnum::ssShift))
        modifiers |= MOD_SHIFT;
    if (shift.Contains(TShiftStateEnum::ssAlt))
        modifiers |= MOD_ALT;
    if (shift.Contains(TShiftStateEnum::ssCtrl))
        modifiers |= MOD_CONTROL;
    return modifiers;
}

TVzSystemHotKey::TVzSystemHotKey(TComponent* AOwner)
    : TComponent(AOwner), FWindow(std::make_unique<TWinControl>(nullptr)) {
    // A message-only window: it receives WM_HOTKEY like any other, and it never appears among
    // the program's top-level windows.
    FWindow->SetParentWindow(HWND_MESSAGE);
    FWindow->SetVisible(false);
    // Saved before it is replaced, because WndProc passes each message on to it.
    FOldWindowProc = FWindow->WindowProc;
    FWindow->WindowProc = [this](TMessage& m) { WndProc(m); };
}

TVzSystemHotKey::~TVzSystemHotKey() {
    // Unregistering needs the window's handle, so it precedes the reset. The old procedure goes
    // back because the lambda refers to this component.
    UnregisterKey();
    FWindow->WindowProc = FOldWindowProc;
    FWindow.reset();
}

HWND TVzSystemHotKey::WindowHandle() const {
    return FWindow->Handle();
}

void TVzSystemHotKey::SetEnabled(bool value) {
    FEnabled = value;
    if (value)
        RegisterKey();
    else
        UnregisterKey();
}

void TVzSystemHotKey::SetKey(TShortCut value) {
    if (value == FKey)
        return;
    FKey = value;
    // The old combination must go first, since RegisterKey does nothing while FRegistered is set.
    UnregisterKey();
    if (FEnabled)
        RegisterKey();
}

void TVzSystemHotKey::RegisterKey() {
    // Makes repeated calls harmless, as when SetKey has already registered the key before Loaded
    // runs. After a refusal FRegistered stays false, so SetEnabled(true) tries again.
    if (FKey == 0 || FRegistered)
        return;
    std::uint16_t vk = 0;
    TShiftState shift;
    ShortCutToKey(FKey, vk, shift);
    FRegistered = RegisterHotKey(FWindow->Handle(), HotKeyId, HotKeyModifiers(FKey), vk & 0xFF);
}

void TVzSystemHotKey::UnregisterKey() {
    if (!FRegistered)
        return;
    UnregisterHotKey(FWindow->Handle(), HotKeyId);
    FRegistered = false;
}

void TVzSystemHotKey::WndProc(TMessage& Message) {
    if (Message.Msg == WM_HOTKEY && OnHotKey)
        OnHotKey(this);
    FOldWindowProc(Message);
}

void TVzSystemHotKey::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "Key")
        SetKey(static_cast<TShortCut>(value.AsInt()));
    else if (name == "OnHotKey")
        SetEventProperty(OnHotKey, name, value);
    else
        TComponent::SetProperty(name, value);
}

void TVzSystemHotKey::Loaded() {
    TComponent::Loaded();
    if (FEnabled)
        RegisterKey();
}
