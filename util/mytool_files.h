// Whole-file reading and writing with retries, the file lock and rotating backups.
//
// Files are read and written whole as byte strings. Reads make 3 attempts (pauses 250 and
// 500 ms), writes 4 attempts (pauses 250, 500 and 250 ms, clearing the read-only, hidden and
// system attributes after the first failure). The routines that lock take the process-wide file
// lock (FileLock, myWinApi.h). No routine here throws: failures are reported by the result.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// Names longer than this many bytes are refused by the writes.
inline constexpr std::size_t MaxWriteNameLength = 230;

// Suffixes of the backup copies, appended to the full file name: newest, middle, oldest.
inline constexpr const char* BackupSuffix1 = "_bak";
inline constexpr const char* BackupSuffix2 = "_bak2";
inline constexpr const char* BackupSuffix3 = "_bak3";

// A write goes to this file beside the target first and then replaces the target in one step.
// The name is fixed per target, so the leftover of a writer that was killed is reused by the next
// write instead of piling up.
inline constexpr const char* WriteTempSuffix = ".tmp~";

// False for an empty name. A name containing "*" is a search pattern: true when it finds at least
// one entry that is not a folder. Otherwise whether the file exists (links followed).
bool MyFileExists(const std::string& name);
// False for an empty name, else whether the folder exists (links followed).
bool MyDirectoryExists(const std::string& name);
// True when the part after the last "\" or "/" holds none of / \ : * ? " < > |.
bool IsValidFileName(std::string_view name);
// Sets or clears the read-only attribute; does nothing when it already has the wanted state.
// False when the file's attributes cannot be read or changed.
bool SetReadOnlyFlag(const std::string& name, bool on);
// time := the zero time point; false when the file is missing; true when its modification time
// could be read and is not zero.
bool GetFileAgeIfExists(const std::string& name, std::chrono::system_clock::time_point& time);

// True and the whole content, or false and an empty string. A missing file fails at once; a file
// that exists but cannot be read fails after three attempts.
bool ReadFileText(const std::string& name, std::string& bytes);
// The whole content, or an empty string on any failure.
std::string FileToString(const std::string& name);
// Reads the file and turns it into UTF-8 text: a leading UTF-8 byte-order mark is dropped and the
// rest converted from UTF-16, UTF-8 or an 8-bit code page. Result as ReadFileText.
bool ReadUtf8File(const std::string& name, std::string& text);

// True when the file now holds exactly the bytes. The old content stays in place until the new
// content is complete on disk, so a failure at any moment leaves the old file or the new one.
// A name longer than MaxWriteNameLength bytes fails without an attempt.
bool WriteFileText(const std::string& name, const std::string& bytes, bool useLock);
// The text as UTF-8, with the byte-order mark EF BB BF in front when asked, written with the lock.
bool WriteUtf8File(const std::string& name, const std::string& text, bool withMark);

// True only when the file existed and was deleted.
bool DeleteFileIfExists(const std::string& name);
// True when the file is gone, also when it was gone before. Up to 21 attempts 250 ms apart; with
// ask set, the user is then asked whether to try another series while the file is still there.
bool DeleteFileWithRetry(const std::string& name, bool ask);
// Copies a file over the destination, which is deleted first (asking the user on the GUI thread).
bool CopyFileLocked(const std::string& source, const std::string& destination);
// Run after a successful save: "_bak" receives the content when it differs from the last backup,
// "_bak2" and "_bak3" move on at most about once a day. True unless the copy to "_bak" failed.
bool RotateBackups(const std::string& name, int count);

// Empties the stream and writes the bytes into it.
void WriteStringToStream(std::stringstream& stream, std::string_view bytes);
// All bytes of the stream from its start.
std::string StreamToString(std::istream& stream);

// The pauses between attempts and the clock of the backup rotation. Empty members mean the real
// sleep and the system clock; tests put their own in.
struct TFileRoutineHooks {
    std::function<void(int milliseconds)> Sleep;
    std::function<std::chrono::system_clock::time_point()> Now;
};
TFileRoutineHooks& FileRoutineHooks();
