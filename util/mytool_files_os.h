// The single-step file operations under the file routines; one implementation per build
// (mytool_files_win.cpp, mytool_files_posix.cpp). Retries, the lock and backups live above them
// in mytool_files.cpp. None of them throws.
#pragma once
#include <chrono>
#include <string>

namespace files_os {

// A file (not a folder) of that name exists; links followed.
bool FileExists(const std::string& name);
// A folder of that name exists; links followed.
bool DirectoryExists(const std::string& name);
// A wildcard search finds at least one entry that is not a folder (hidden and system included).
bool PatternFindsFile(const std::string& pattern);

bool SetReadOnly(const std::string& name, bool on);
// Clears whichever of the read-only, hidden and system attributes is set.
void ClearWriteBlockingAttributes(const std::string& name);
// The last modification time; false when it cannot be read.
bool ModificationTime(const std::string& name, std::chrono::system_clock::time_point& time);

// One read of the whole file, allowing others to read but not to write meanwhile. False (and
// empty bytes) when the file cannot be opened or read, or is 2 GiB or larger.
bool ReadWhole(const std::string& name, std::string& bytes);
// One write of the whole file: the bytes go to tempName, are flushed to the disk, and tempName
// then replaces name in one step. A read-only target is refused, as the system refuses to
// overwrite it in place. On failure the target is unchanged and tempName is removed.
bool ReplaceWhole(const std::string& name, const std::string& tempName, const std::string& bytes);
bool DeleteOne(const std::string& name);
// Copies source over destination, keeping the source's modification time: the copy goes to
// tempName, is flushed, and then replaces destination in one step, so that destination is
// always either the old file or a whole copy. On failure tempName is removed.
bool CopyOver(const std::string& source, const std::string& destination,
              const std::string& tempName);

} // namespace files_os
