// The hot key entry: an entry field for one keyboard shortcut. Focused, it takes the key
// combination the user presses (on release) and shows it; Backspace or Delete alone clears it.
// The rule for a released key is portable; the control is the Windows part.
#pragma once
#include "platform/flagset.h"
#include "platform/forms/controltypes.h"
#include "platform/forms/menus.h"

#include <cstdint>
#include <string>

enum class THKModifier { hkShift, hkCtrl, hkAlt, hkExt };
using THKModifiers = TFlagSet<THKModifier>;

TShiftState HKModifiersToShiftState(THKModifiers modifiers);
// The value after key was released with shift held: 0 for Backspace or Delete alone; else the
// combination (modifiers added to a key pressed alone) when it has a text, the old value when
// it has none.
TShortCut HotKeyAfterKeyUp(TShortCut current, std::uint16_t key, TShiftState shift,
                           THKModifiers modifiers);

#ifdef _WIN32
#include "platform/forms/customcontrols.h"
#include "platform/forms/panels.h"

class TVzHotKey : public TCustomControl {
public:
    explicit TVzHotKey(TComponent* AOwner);
    std::string ClassName() const override { return "TVzHotKey"; }

    TShortCut Hotkey() const { return FHotkey; }
    void SetHotkey(TShortCut value);
    THKModifiers Modifiers = {THKModifier::hkAlt};
    std::string EmptyText;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;

    void SetProperty(const std::string& name, const TFormValue& value) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void DoEnter();
    void DoExit();
    void KeyDown(std::uint16_t key, TShiftState shift);
    void KeyUp(std::uint16_t key, TShiftState shift);
    void EditingDone();
    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TShortCut FHotkey = 0;
};
#endif
