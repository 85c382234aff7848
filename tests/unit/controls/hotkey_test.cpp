// The hot key entry's rule for a released key and the shortcut texts it depends on; the
// progress bar's position and fill.
#include "controls/VzHotkey.h"
#include "controls/VzProgressBar.h"

#include <gtest/gtest.h>

namespace {

// These are Windows virtual key codes.
constexpr std::uint16_t F5 = 0x74, F12 = 0x7B, Ctrl = 0x11, Alt = 0x12, Back = 8, Del = 46;
const TShiftState CtrlAlt{TShiftStateEnum::ssCtrl, TShiftStateEnum::ssAlt};

} // namespace

TEST(HotKeyEntry, ShortCutTexts) {
    EXPECT_EQ(ShortCutToText(ShortCut(F12, CtrlAlt)), "Ctrl+Alt+F12");
    EXPECT_EQ(ShortCutToText(ShortCut(Back, {TShiftStateEnum::ssShift})), "Shift+Backspace");
    EXPECT_EQ(ShortCutToText(ShortCut('Q', {})), "Q");
    EXPECT_EQ(ShortCutToText(ShortCut(0x65, {})), "Num 5");
    // Modifier keys have no text of their own, even with other modifiers held. HotKeyAfterKeyUp
    // relies on this to ignore their release.
    for (std::uint16_t modifier : {0x10, 0x11, 0x12})
        EXPECT_EQ(ShortCutToText(ShortCut(modifier, CtrlAlt)), "") << modifier;
    EXPECT_EQ(ShortCutToText(ShortCut(0x14, {})), "") << "Caps Lock has no text";
}

// The rule has three outcomes. A key without text keeps the old value, so letting go of Ctrl after
// F12 does not wipe the entry. Backspace or Delete with no shift state clears it to 0, even when
// default modifiers are set. Any other key is stored with the held modifiers, and the defaults
// step in only when none is held: F5 with hkAlt gives Alt+F5, but Ctrl+F5 stays Ctrl+F5.
TEST(HotKeyEntry, KeyUpRule) {
    const TShortCut old = ShortCut('Q', {TShiftStateEnum::ssCtrl});
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        THKModifiers modifiers;
        TShortCut expected;
    } cases[] = {
        // F12 released first, then Alt and Ctrl: the combination stays.
        {F12, CtrlAlt, {}, ShortCut(F12, CtrlAlt)},
        {Alt, {TShiftStateEnum::ssCtrl, TShiftStateEnum::ssAlt}, {}, old},
        {Ctrl, {TShiftStateEnum::ssCtrl}, {}, old},
        {Back, {}, {}, 0},
        {Del, {}, {THKModifier::hkAlt}, 0},
        {Back, {TShiftStateEnum::ssShift}, {}, ShortCut(Back, {TShiftStateEnum::ssShift})},
        {F5, {}, {THKModifier::hkAlt}, ShortCut(F5, {TShiftStateEnum::ssAlt})},
        {F5, {}, {}, ShortCut(F5, {})},
        {F5,
         {TShiftStateEnum::ssCtrl},
         {THKModifier::hkAlt},
         ShortCut(F5, {TShiftStateEnum::ssCtrl})},
        {0x14, {}, {}, old}, // a key without text keeps the value
        {F5, {TShiftStateEnum::ssLeft}, {THKModifier::hkExt}, ShortCut(F5, {})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyAfterKeyUp(old, c.key, c.shift, c.modifiers), c.expected) << c.key;
}

TEST(ProgressBar, PositionAndFill) {
    EXPECT_EQ(ClampProgressPosition(150), 100);
    EXPECT_EQ(ClampProgressPosition(-5), 0);
    EXPECT_EQ(ProgressBarFillWidth(118, 50), 59) << "120 wide at 50: half of the 118 inside";
    EXPECT_EQ(ProgressBarFillWidth(118, 150), 118);
    EXPECT_EQ(ProgressBarFillWidth(118, -5), 0);
    // A bar narrower than its two border pixels has a negative inner width; the fill is then 0.
    EXPECT_EQ(ProgressBarFillWidth(-2, 50), 0);
}
