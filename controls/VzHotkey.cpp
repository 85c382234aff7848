/*
 * Turns a released key and its modifiers into the shortcut to store.
 */
#include "controls/VzHotkey.h"

// hkExt has no counterpart here and is dropped.
TShiftState HKModifiersToShiftState(THKModifiers modifiers) {
    TShiftState shift;
    if (modifiers.Contains(THKModifier::hkShift))
        shift.Include(TShiftStateEnum::ssShift);
    if (modifiers.Contains(THKModifier::hkCtrl))
        shift.Include(TShiftStateEnum::ssCtrl);
    if (modifiers.Contains(THKModifier::hkAlt))
        shift.Include(TShiftStateEnum::ssAlt);
    return shift;
}

TShortCut HotKeyAfterKeyUp(TShortCut current, std::uint16_t key, TShiftState shift,
                           THKModifiers modifiers) {
    // Other flags in shift, such as mouse buttons, must not count as modifiers.
    TShiftState s = shift * TShiftState{TShiftStateEnum::ssShift, TShiftStateEnum::ssAlt,
                                        TShiftStateEnum::ssCtrl};
    if ((key == 8 || key == 46) && s.Empty())
        return 0;
    // With hkAlt as modifier, K alone becomes Alt+K, while Shift+K stays as pressed.
    if (s.Empty() && !modifiers.Empty())
        s = HKModifiersToShiftState(modifiers);
    const TShortCut sc = ShortCut(key, s);
    return ShortCutToText(sc).empty() ? current : sc;
}
