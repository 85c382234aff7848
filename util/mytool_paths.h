// Drive-independent paths, the program folder, and the Windows folders that the launcher's path
// placeholders expand to.
//
// The program lives on a portable drive whose letter changes from one computer to the next. A
// path on the program's own drive is stored with "$" in place of its letter (E:\Tools\a.exe as
// $:\Tools\a.exe); on reading, "$:" and "::" get the program's letter back. A program started
// from a network path (\\server\share) has no drive letter: nothing is marked or restored then.
#pragma once
#include <string>
#include <string_view>

// The path with its first character replaced by "$" when it names the program's own drive.
std::string MarkOwnDriveLetter(std::string_view path);
// The path with a leading "$" or ":" replaced by the program's drive letter when the second
// character is ":" (a bare "$:" too: it is how a parameter "E:" was stored).
std::string ResolveOwnDriveLetter(std::string_view path);
// The same for the program at programPath.
std::string MarkDriveLetter(std::string_view path, std::string_view programPath);
std::string ResolveDriveLetter(std::string_view path, std::string_view programPath);

// The folder of the program file with a trailing separator; computed once.
std::string GetProgramFolder();

// The text ending in exactly one "\" (or "/"): one is added unless it already ends with it; an
// empty text gives the separator alone.
std::string AddTrailingBackslash(std::string_view text);
std::string AddTrailingSlash(std::string_view text);
std::string StripLeadingSlashes(std::string_view text);
// The file-name part of the path, cut before its last "." (unchanged when it has none).
std::string FileNameWithoutExt(std::string_view path);

// Both paths begin with the same two characters, ignoring the case of ASCII letters.
bool SameDrive(std::string_view a, std::string_view b);

#ifdef _WIN32
// The program's drive is a removable drive and not the drive of the Windows folder.
bool IsPortableDrive();
bool IsOnWindowsDrive();
// The Windows folder as GetWindowsDirectoryW gives it.
std::string GetWindowsDir();
// The shell folder of that CSIDL number, or an empty string when the shell gives none.
std::string GetSpecialFolder(int csidl);
std::string GetAppDataDir();
// The "ProgramFilesDir" value of HKLM\Software\Microsoft\Windows\CurrentVersion; empty when
// absent.
std::string GetProgramFilesDir();
// value := def; when the key opens for reading and holds a string value of that name, value :=
// that string and the result is true.
bool ReadRegistryString(std::string& value, HKEY root, std::string_view keyPath,
                        std::string_view valueName, std::string_view def);
#endif
