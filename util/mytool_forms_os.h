// What the message boxes need of the operating system; one implementation per build
// (mytool_forms_msgbox_win.cpp, mytool_forms_msgbox_posix.cpp).
#pragma once
#include "util/mytool_forms.h"

namespace forms_os {
// The application object's title; the program's name before there is one.
std::string ApplicationTitle();
// The default cursor, at once.
void ResetCursor();
// Shows the box, modal to GetDialogOwnerWindow, and returns the button pressed.
int ShowMessageBox(const TMessageBoxRequest& request);
} // namespace forms_os
