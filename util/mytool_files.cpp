/*
 * Reads, writes, deletes, copies and backs up whole files, retrying around a shared file lock.
 * ReadAttempt and WriteAttempt make one try each and turn exceptions into false; the public
 * routines check names and run the retry loops, and the files_os calls do the disk work. Locking
 * routines call one another, as RotateBackups does with CopyFileLocked, so the lock must let the
 * thread that holds it enter again. Pauses and the backup clock go through replaceable hooks.
 */
#include "util/mytool_files.h"

#include "util/myWinApi.h"
#include "util/mytool_encoding.h"
#include "util/mytool_files_os.h"
#include "util/mytool_forms.h"
#include "util/mytool_startup.h"

#include <array>
#include <optional>
#include <sstream>
#include <thread>

namespace {

void Pause(int milliseconds) {
    if (const auto& sleep = FileRoutineHooks().Sleep)
        sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::chrono::system_clock::time_point Now() {
    if (const auto& now = FileRoutineHooks().Now)
        return now();
    return std::chrono::system_clock::now();
}

bool ReadAttempt(const std::string& name, std::string& bytes) {
    // The lock covers one attempt, so other threads can use files during the caller's pause,
    // unless the caller holds the lock itself, as RotateBackups does.
    TMyLockScope lock(FileLock());
    try {
        if (files_os::ReadWhole(name, bytes))
            return true;
    } catch (...) {
    }
    // A read that broke off may have left part of the content behind.
    bytes.clear();
    return false;
}

bool WriteAttempt(const std::string& name, const std::string& bytes, bool useLock) {
    // The optional keeps the lock until the function returns; a scope object declared inside the
    // if would release it before the write.
    std::optional<TMyLockScope> lock;
    if (useLock)
        lock.emplace(FileLock());
    try {
        return files_os::ReplaceWhole(name, name + WriteTempSuffix, bytes);
    } catch (...) {
        return false;
    }
}

// One series of DeleteFileWithRetry: a first attempt and up to 20 more, 250 ms apart.
void DeleteSeries(const std::string& name) {
    TMyLockScope lock(FileLock());
    DeleteFileIfExists(name);
    // Counting starts at 1 because the delete above was the first attempt. A file that stays
    // blocked costs 20 pauses, 5 seconds in all, with the lock held throughout.
    for (int attempts = 1; attempts < 21 && MyFileExists(name); ++attempts) {
        Pause(250);
        // The read-only attribute can itself block the delete, so it is cleared before each
        // repeat.
        files_os::SetReadOnly(name, false);
        DeleteFileIfExists(name);
    }
}

std::string DeleteQuestion(const std::string& name) {
    return "Error: Cannot delete file " + name +
           "\r\n\r\nThis file is probably blocked by a Virus Scanner. Restarting Windows or white "
           "listing this application might help to solve this problem.\r\n\r\nTry again? "
           "(recommended)";
}

} // namespace

TFileRoutineHooks& FileRoutineHooks() {
    static TFileRoutineHooks hooks;
    return hooks;
}

bool MyFileExists(const std::string& name) {
    if (name.empty())
        return false;
    if (name.find('*') != std::string::npos)
        return files_os::PatternFindsFile(name);
    return files_os::FileExists(name);
}

bool MyDirectoryExists(const std::string& name) {
    return !name.empty() && files_os::DirectoryExists(name);
}

bool IsValidFileName(std::string_view name) {
    const size_t sep = name.find_last_of("\\/");
    // Only the last part is tested, so the colon in "C:\logs\a.txt" does no harm, while "a:b" is
    // refused. An empty last part, as in "logs\", passes.
    const std::string_view part = sep == std::string_view::npos ? name : name.substr(sep + 1);
    return part.find_first_of("/\\:*?\"<>|") == std::string_view::npos;
}

bool SetReadOnlyFlag(const std::string& name, bool on) {
    return !name.empty() && files_os::SetReadOnly(name, on);
}

bool GetFileAgeIfExists(const std::string& name, std::chrono::system_clock::time_point& time) {
    time = {};
    if (!MyFileExists(name))
        return false;
    std::chrono::system_clock::time_point t{};
    // A zero time counts as unreadable, and the caller's variable then keeps the zero set at the
    // top.
    if (!files_os::ModificationTime(name, t) || t == std::chrono::system_clock::time_point{})
        return false;
    time = t;
    return true;
}

bool ReadFileText(const std::string& name, std::string& bytes) {
    bytes.clear();
    if (!MyFileExists(name))
        return false;
    constexpr std::array pauses{250, 500};
    for (size_t attempt = 0;; ++attempt) {
        if (ReadAttempt(name, bytes))
            return true;
        // Each pause stands between two attempts, so two pauses allow three attempts, and the
        // third failure returns without waiting.
        if (attempt == pauses.size())
            return false;
        Pause(pauses[attempt]);
    }
}

std::string FileToString(const std::string& name) {
    std::string bytes;
    ReadFileText(name, bytes);
    return bytes;
}

bool ReadUtf8File(const std::string& name, std::string& text) {
    text.clear();
    std::string bytes;
    if (!ReadFileText(name, bytes))
        return false;
    // An empty file is a success with empty text, unlike a failed read.
    if (bytes.empty())
        return true;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    text = ToUtf8Text(bytes);
    return true;
}

bool WriteFileText(const std::string& name, const std::string& bytes, bool useLock) {
    if (name.empty() || name.size() > MaxWriteNameLength)
        return false;
    constexpr std::array pauses{250, 500, 250};
    for (size_t attempt = 0;; ++attempt) {
        if (WriteAttempt(name, bytes, useLock))
            return true;
        if (attempt == pauses.size())
            return false;
        Pause(pauses[attempt]);
        // Done once, after the first pause, so a target that can be written at once keeps its
        // attributes.
        if (attempt == 0)
            files_os::ClearWriteBlockingAttributes(name);
    }
}

bool WriteUtf8File(const std::string& name, const std::string& text, bool withMark) {
    return WriteFileText(name, withMark ? "\xEF\xBB\xBF" + text : text, true);
}

bool DeleteFileIfExists(const std::string& name) {
    TMyLockScope lock(FileLock());
    if (!MyFileExists(name))
        return false;
    try {
        return files_os::DeleteOne(name);
    } catch (...) {
        return false;
    }
}

bool DeleteFileWithRetry(const std::string& name, bool ask) {
    if (name.empty())
        return false;
    DeleteSeries(name);
    if (ask) {
        // Existence is tested before the question, so the user is not asked once the file is gone;
        // any answer but Yes ends the loop.
        while (MyFileExists(name) && AskYesNo(DeleteQuestion(name)) == BoxIdYes)
            DeleteSeries(name);
    }
    return !MyFileExists(name);
}

bool CopyFileLocked(const std::string& source, const std::string& destination) {
    TMyLockScope lock(FileLock());
    if (!MyFileExists(source) && !MyDirectoryExists(source))
        return false;
    // The copy replaces the destination in one step, so that a crash in the middle never leaves
    // a cut copy or none. Only a destination that cannot be replaced is deleted first, with the
    // retries and, on the GUI thread, the question.
    const std::string temp = destination + WriteTempSuffix;
    if (files_os::CopyOver(source, destination, temp))
        return true;
    // With no destination in the way, the copy is simply tried a second time.
    if (MyFileExists(destination)) {
        const bool deleted = IsMainThread() ? DeleteFileWithRetry(destination, true)
                                            : DeleteFileIfExists(destination);
        if (!deleted)
            return false;
    }
    return files_os::CopyOver(source, destination, temp);
}

bool RotateBackups(const std::string& name, int count) {
    // A count of 1 keeps only "_bak", 2 adds "_bak2" and 3 or more adds "_bak3"; zero or less
    // keeps none and counts as success.
    if (count <= 0)
        return true;
    TMyLockScope lock(FileLock());
    if (!MyFileExists(name))
        return true;
    const std::string bak1 = name + BackupSuffix1;
    const std::string bak2 = name + BackupSuffix2;
    const std::string bak3 = name + BackupSuffix3;
    // Saving the same content again leaves all backups as they are.
    if (FileToString(bak1) == FileToString(name))
        return true;
    if (MyFileExists(bak1)) {
        bool shift = true;
        std::chrono::system_clock::time_point age{};
        // The time of "_bak2" decides for both older copies: at 20 hours only "_bak" is replaced,
        // at 30 hours all move on. A missing "_bak2" leaves shift true, so it gets created. The
        // absolute value lets a time more than a day in the future count as old too.
        if (GetFileAgeIfExists(bak2, age))
            shift = std::chrono::abs(Now() - age) >= std::chrono::hours(24);
        if (shift) {
            // The oldest copy must move first; the other order would overwrite "_bak2" before
            // "_bak3" had received it.
            if (count > 2)
                CopyFileLocked(bak2, bak3);
            if (count > 1)
                CopyFileLocked(bak1, bak2);
        }
    }
    return CopyFileLocked(name, bak1);
}

void WriteStringToStream(std::stringstream& stream, std::string_view bytes) {
    stream.str(std::string());
    // An earlier read to the end leaves state flags that str() does not reset, and with them set
    // the write would store nothing.
    stream.clear();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string StreamToString(std::istream& stream) {
    // With a failure flag left by an earlier read, seekg would not move to the start.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    std::ostringstream all;
    // For an empty stream this sets the fail flag of the local stream only, and the result is an
    // empty string.
    all << stream.rdbuf();
    return all.str();
}
