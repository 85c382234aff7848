// The native sibling of the single-step file operations, so that the file routines and the
// portable code above them are tested natively. The read-only attribute is the owner's write
// permission, and a read-only target is refused as Windows refuses it.
#include "util/mytool_files_os.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one file descriptor, where any negative value means none. It cannot be copied, because two
// owners would close the same number twice, and by then the system may have given that number to
// another open file.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // The field is emptied before the close, so a second call, or the destructor after it, does
    // nothing and returns true. CopyOver uses the result to stop before its rename.
    bool Close() {
        const int fd = FFd;
        FFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int FFd;
};

bool StatOf(const std::string& name, struct stat& st) {
    return ::stat(name.c_str(), &st) == 0;
}

// A write may take fewer bytes than offered. If 4 of 10 are taken, data moves on by 4 and the next
// turn offers the other 6. An interrupted call is repeated, and a result of zero counts as failure
// so that the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

namespace files_os {

// A link whose target is missing counts as absent, since stat fails on it. Whatever exists and is
// not a folder counts as a file, devices and pipes included.
bool FileExists(const std::string& name) {
    struct stat st {};
    return StatOf(name, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
    struct stat st {};
    return StatOf(name, st) && S_ISDIR(st.st_mode);
}

bool PatternFindsFile(const std::string& pattern) {
    const size_t slash = pattern.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (!any) {
        const dirent* e = ::readdir(d);
        if (!e)
            break;
        const std::string n = e->d_name;
        // With no flags fnmatch lets a mask such as * match names that begin with a dot, so hidden
        // files are found. FileExists comes last and is asked only about names that match.
        any = n != "." && n != ".." && ::fnmatch(mask.c_str(), n.c_str(), 0) == 0 &&
              FileExists(dir + n);
    }
    ::closedir(d);
    return any;
}

bool SetReadOnly(const std::string& name, bool on) {
    struct stat st {};
    if (!StatOf(name, st))
        return false;
    if (((st.st_mode & S_IWUSR) == 0) == on)
        return true;
    // Turning it on clears all three write bits (0664 becomes 0444), while turning it off gives
    // back only the owner's (0444 becomes 0644).
    const mode_t mode = on ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    // st_mode also holds the file type, and the mask keeps just the permission bits for chmod.
    return ::chmod(name.c_str(), mode & 07777) == 0;
}

void ClearWriteBlockingAttributes(const std::string& name) {
    SetReadOnly(name, false);
}

bool ModificationTime(const std::string& name, std::chrono::system_clock::time_point& time) {
    struct stat st {};
    if (!StatOf(name, st))
        return false;
    time = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return true;
}

bool ReadWhole(const std::string& name, std::string& bytes) {
    bytes.clear();
    TFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The size is taken from the open descriptor, so it belongs to the file being read even if the
    // name is replaced meanwhile. Opening a folder for reading can succeed, hence the folder test.
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size > INT32_MAX)
        return false;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return false;
        }
        // The file ended before the size taken above; the resize after the loop cuts off the
        // unused tail.
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool ReplaceWhole(const std::string& name, const std::string& tempName, const std::string& bytes) {
    if (bytes.size() > INT32_MAX)
        return false;
    struct stat st {};
    // rename asks for write permission on the folder, not on the file it replaces, so a read-only
    // target has to be refused here. A target that does not exist yet passes.
    if (StatOf(name, st) && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)))
        return false;
    TFd fd(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.Valid())
        return false;
    if (WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0 &&
        ::rename(tempName.c_str(), name.c_str()) == 0) {
        fd.Close();
        return true;
    }
    ::unlink(tempName.c_str());
    return false;
}

bool DeleteOne(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}

bool CopyOver(const std::string& source, const std::string& destination,
              const std::string& tempName) {
    std::string bytes;
    struct stat st {};
    if (!StatOf(source, st) || S_ISDIR(st.st_mode) || !ReadWhole(source, bytes))
        return false;
    TFd fd(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.Valid())
        return false;
    // The times were read before the contents and are set after the last write, because each write
    // would move the modification time to now.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    // The close comes before the rename so that a write error reported only at closing still
    // leaves the destination as it was.
    if (WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::futimens(fd.Get(), times) == 0 &&
        ::fsync(fd.Get()) == 0 && fd.Close() && ::rename(tempName.c_str(), destination.c_str()) == 0)
        return true;
    ::unlink(tempName.c_str());
    return false;
}

} // namespace files_os
