// Caption texts of the main form's tray menu: the Quick Start hot key as a menu shows it.
#pragma once
#include "platform/forms/menus.h"

#include <string>

// The combination as text: the key's name, with "Ctrl+", "Alt+" and "Shift+" in front in that
// order (Ctrl+Alt+Shift+F12). A key without a name of its own is the character of its code.
std::string ShortCutKeyText(TShortCut shortcut);

// TAB and the combination's text, to stand behind a menu item's caption; empty for no key.
std::string ShortCutToMenuText(TShortCut shortcut);
