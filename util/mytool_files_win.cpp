/*
 * Carries out the single-step file operations through the wide-character Win32 calls, converting
 * each UTF-8 name on the way in. The existence checks go through TargetAttributes, so a symbolic
 * link answers for its target, while the attribute setters work on the attributes of the name
 * itself. Replacing and copying both build a complete temporary file, flush it and only then move
 * it over the target, and that order is what keeps the target whole. Nothing is remembered between
 * calls; file handles are held by TFileHandle, which closes them on every return path.
 */
#include "util/mytool_files_os.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Owns one file handle.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE h) : FHandle(h) {}
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Close(); }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    // The field is emptied first, so closing again, or destroying the object afterwards, does
    // nothing and reports success.
    bool Close() {
        const HANDLE h = std::exchange(FHandle, INVALID_HANDLE_VALUE);
        return h == INVALID_HANDLE_VALUE || CloseHandle(h);
    }

private:
    HANDLE FHandle;
};

// The attributes of the file or folder, of the link's target for a symbolic link.
bool TargetAttributes(const std::wstring& name, DWORD& attr) {
    attr = GetFileAttributesW(name.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, so the handle is that of the link's target, and
    // a link to nothing fails here. Access 0 is enough to query attributes, and
    // FILE_FLAG_BACKUP_SEMANTICS is required to open a folder.
    TFileHandle h(CreateFileW(name.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !GetFileInformationByHandle(h.Get(), &info))
        return false;
    attr = info.dwFileAttributes;
    return true;
}

bool WriteAll(HANDLE h, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // WriteFile takes a 32-bit count, so at most 1 GiB goes out per call: 1.5 GiB is written
        // as 1 GiB and then 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
        DWORD written = 0;
        // A call that succeeds but writes nothing counts as failure, or the loop would never end.
        if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000; // 100 ns units since 1601

} // namespace

namespace files_os {

bool FileExists(const std::string& name) {
    DWORD attr = 0;
    return TargetAttributes(Utf8ToWide(name), attr) && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& name) {
    DWORD attr = 0;
    return TargetAttributes(Utf8ToWide(name), attr) && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool PatternFindsFile(const std::string& pattern) {
    WIN32_FIND_DATAW found{};
    // A search handle must be closed with FindClose and not CloseHandle, so TFileHandle cannot
    // hold it.
    const HANDLE search = FindFirstFileExW(Utf8ToWide(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool any = false;
    do {
        const std::wstring_view n = found.cFileName;
        // The first entry is already in found when the loop starts, which is why the test runs
        // before FindNextFileW. The search stops at the first entry that counts.
        any = n != L"." && n != L".." && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    } while (!any && FindNextFileW(search, &found));
    FindClose(search);
    return any;
}

bool SetReadOnly(const std::string& name, bool on) {
    const std::wstring w = Utf8ToWide(name);
    const DWORD attr = GetFileAttributesW(w.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return false;
    if (((attr & FILE_ATTRIBUTE_READONLY) != 0) == on)
        return true;
    DWORD wanted = on ? attr | FILE_ATTRIBUTE_READONLY : attr & ~FILE_ATTRIBUTE_READONLY;
    // A file with no attributes left is described by FILE_ATTRIBUTE_NORMAL, which is valid only on
    // its own. Clearing read-only from 0x01 leaves 0 and so passes NORMAL, while 0x21 leaves 0x20,
    // which is passed as it is.
    return SetFileAttributesW(w.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
}

void ClearWriteBlockingAttributes(const std::string& name) {
    const std::wstring w = Utf8ToWide(name);
    const DWORD attr = GetFileAttributesW(w.c_str());
    constexpr DWORD blocking =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & blocking))
        return;
    // The other attributes survive: read-only, hidden and archive (0x23) becomes archive alone
    // (0x20).
    const DWORD wanted = attr & ~blocking;
    SetFileAttributesW(w.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
}

bool ModificationTime(const std::string& name, std::chrono::system_clock::time_point& time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Utf8ToWide(name).c_str(), GetFileExInfoStandard, &data))
        return false;
    // Joins the two 32-bit halves of the file time: a high half of 1 and a low half of 5 give
    // 4294967301.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // Zero ticks stand for 1601, about 11.6 billion seconds before 1970, which a 64-bit count of
    // nanoseconds cannot hold. The clock's epoch is returned instead, still as success.
    if (ticks == 0) {
        time = {};
        return true;
    }
    // Ticks are counted from 1970 after the subtraction and then converted to the clock's unit;
    // 10,000,000 ticks past UnixEpochAsFileTime come out as one second after the epoch.
    time = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(ticks -
                                                                         UnixEpochAsFileTime)));
    return true;
}

bool ReadWhole(const std::string& name, std::string& bytes) {
    bytes.clear();
    // Sharing only reading makes the open fail while another handle has the file open for writing.
    // A folder fails too, as FILE_FLAG_BACKUP_SEMANTICS is not given.
    TFileHandle h(CreateFileW(Utf8ToWide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr));
    LARGE_INTEGER size{};
    // The limit also keeps the remaining count within the DWORD that ReadFile takes.
    if (!h.Valid() || !GetFileSizeEx(h.Get(), &size) || size.QuadPart > INT32_MAX)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(h.Get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n,
                      nullptr)) {
            bytes.clear();
            return false;
        }
        if (n == 0)
            break; // the file became shorter since its size was taken
        got += n;
    }
    bytes.resize(got);
    return true;
}

bool ReplaceWhole(const std::string& name, const std::string& tempName, const std::string& bytes) {
    if (bytes.size() > INT32_MAX)
        return false;
    const std::wstring target = Utf8ToWide(name);
    const std::wstring temp = Utf8ToWide(tempName);
    const DWORD attr = GetFileAttributesW(target.c_str());
    // Windows refuses to replace a read-only file; Wine would replace it silently.
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) {
        // Leaves the error code of a refused overwrite for a caller that reads the last error.
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The temporary file is held without read or write sharing until it has replaced the target,
    // so that a second writer cannot change it between the flush and the move; sharing delete
    // lets the move take it while it is open.
    TFileHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid())
        return false;
    // The flush has to come before the move, otherwise the target's name could point to contents
    // that are not yet on the disk. MOVEFILE_WRITE_THROUGH makes the call wait until the move
    // itself is on the disk.
    if (WriteAll(h.Get(), bytes) && FlushFileBuffers(h.Get()) &&
        MoveFileExW(temp.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        h.Close();
        return true;
    }
    DeleteFileW(temp.c_str()); // removed when the handle closes
    return false;
}

// A read-only file is refused by the system; ClearWriteBlockingAttributes removes that obstacle.
bool DeleteOne(const std::string& name) {
    return DeleteFileW(Utf8ToWide(name).c_str());
}

bool CopyOver(const std::string& source, const std::string& destination,
              const std::string& tempName) {
    const std::wstring temp = Utf8ToWide(tempName);
    // CopyFileW carries the modification time over. FALSE lets it overwrite a temporary file left
    // from an earlier run.
    if (!CopyFileW(Utf8ToWide(source).c_str(), temp.c_str(), FALSE))
        return false;
    bool flushed = false;
    {
        // FlushFileBuffers needs a handle with write access. Nothing is written through it, so the
        // copied modification time stays. It shares nothing, so the block must end and close it
        // before the move can take the file.
        TFileHandle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        flushed = h.Valid() && FlushFileBuffers(h.Get());
    }
    if (flushed && MoveFileExW(temp.c_str(), Utf8ToWide(destination).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temp.c_str());
    return false;
}

} // namespace files_os
