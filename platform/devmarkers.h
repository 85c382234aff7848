// The developer marker files. The developer-only paths of the program (its developer log, map
// conversion, the log viewer) switch on only when both files exist and, where the file system
// keeps owners, belong to the current user, the administrators or the system account: a
// marker that anyone could put onto a shared C: drive switches nothing on. The utility library
// and the diagnostics both ask here.
#pragma once
#include <string>

inline constexpr const char* DeveloperMarkerExe = "C:\\vazad\\vexlo_dlog.exe";
inline constexpr const char* DeveloperMarkerIni = "C:\\vazad\\vexlo.ini";

// One marker file: it exists and, where ownership can be read, has a trusted owner.
bool DeveloperMarkerTrusted(const std::string& file);
// Both marker files are trusted.
bool DeveloperMarkersTrusted();
#ifdef _WIN32
// The owner rule, for an owner given as a security identifier.
bool DeveloperMarkerOwnerTrusted(const void* ownerSid);
#endif
