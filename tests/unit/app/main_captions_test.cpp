// The hot key's text behind the Quick Start item of the tray menu.
#include "app/main_captions.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortCutKeyText, NamesAndModifiersInTheirOrder) {
    const std::pair<TShortCut, std::string> cases[] = {
        {scCtrl | scAlt | 123, "Ctrl+Alt+F12"},
        {scShift | scAlt | scCtrl | 123, "Ctrl+Alt+Shift+F12"},
        {scShift | scAlt | 'K', "Alt+Shift+K"},
        {'Q', "Q"},
        {'7', "7"},
        {scCtrl | 32, "Ctrl+Space"},
        {3, "Ctrl+Break"},
        {36, "Pos1"},
        {47, "Help"},
        {96, "NumPad0"},
        {105, "NumPad9"},
        {111, "NumPadDevide"},
        {112, "F1"},
        {135, "F24"},
        {145, "Scroll"},
        {231, "Process"},
        {251, "Zoom"},
        // Codes without a name: the character of the code, from 128 on in UTF-8.
        {scCtrl | 0xBA, "Ctrl+\xC2\xBA"},
        {10, "\n"},
        {0, std::string(1, '\0')},
    };
    for (const auto& [shortcut, text] : cases)
        EXPECT_EQ(ShortCutKeyText(shortcut), text) << shortcut;
}

TEST(ShortCutToMenuText, TabAndTextOrNothingForNoKey) {
    EXPECT_EQ(ShortCutToMenuText(scCtrl | scAlt | 123), "\tCtrl+Alt+F12");
    EXPECT_EQ(ShortCutToMenuText(0), "");
    // The digit 0 is a key like any other.
    EXPECT_EQ(ShortCutToMenuText('0'), "\t0");
}

} // namespace
