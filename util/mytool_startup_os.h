// What the utility start-up needs of the operating system; one implementation per build
// (mytool_startup_win.cpp, mytool_startup_posix.cpp).
#pragma once
#include <string>

namespace startup_os {
// Both developer marker files exist and, where ownership can be read, belong to the current
// user or to the administrators group.
bool DeveloperMarkersTrusted();
// The test for one marker file: it exists and, where ownership can be read, belongs to the
// current user, the administrators group or the system account.
bool DeveloperMarkerTrusted(const std::string& file);
#ifdef _WIN32
// The owner rule of that test, for an owner given as a security identifier.
bool DeveloperMarkerOwnerTrusted(const void* ownerSid);
#endif
void InitComForThread();
void DoneComForThread();
void SeedRandomFromTickCount();
} // namespace startup_os
bool DeveloperIdeWindowOpen();
