// What the utility start-up needs of the operating system; one implementation per build
// (mytool_startup_win.cpp, mytool_startup_posix.cpp).
#pragma once
#include <string>

namespace startup_os {
void InitComForThread();
void DoneComForThread();
void SeedRandomFromTickCount();
} // namespace startup_os
bool DeveloperIdeWindowOpen();
