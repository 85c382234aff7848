// What the utility start-up needs of the operating system; one implementation per build
// (mytool_startup_win.cpp, mytool_startup_posix.cpp).
#pragma once

namespace startup_os {
// Both developer marker files exist and, where ownership can be read, belong to the current
// user or to the administrators group.
bool DeveloperMarkersTrusted();
void InitComForThread();
void DoneComForThread();
void SeedRandomFromTickCount();
} // namespace startup_os
bool DeveloperIdeWindowOpen();
