// Native sibling: the real files through stdio, the temporary folder from TMPDIR, the steady
// clock; no developer log viewer to start.
#include "diagnostics/uMyTraceClasses.h"
#include "diagnostics/uMyTraceUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Makes single tries without waiting; TraceReadFileBytes and TraceWriteFileText in the shared code
// add the pauses and repeats.
class TPosixTraceFiles : public TTraceFileSystem {
public:
    bool Exists(const std::string& path) override {
        struct stat info {};
        // A folder or a device of that name does not count as a file.
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    bool Read(const std::string& path, std::string& bytes) override {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        bytes.clear();
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        // fread returns 0 at the end of the file and on an error alike; ferror tells the two
        // apart.
        const bool ok = !std::ferror(f);
        std::fclose(f);
        return ok;
    }
    bool Write(const std::string& path, std::string_view bytes) override {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose writes out what stdio still buffers, so a full disk may show up only here. It
        // stands first in the condition so that the file is closed after a short write too.
        return std::fclose(f) == 0 && ok;
    }
    void ClearAttributes(const std::string& path) override {
        struct stat info {};
        // Adds write permission for the owner and leaves the other mode bits alone.
        if (stat(path.c_str(), &info) == 0)
            chmod(path.c_str(), info.st_mode | S_IWUSR);
    }
    void Sleep(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    bool ModifiedTime(const std::string& path, TTraceTime& time) override {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return false;
        // The time has whole seconds, so two changes within one second look the same.
        time = TTraceTime(std::chrono::seconds(info.st_mtime));
        return true;
    }
    bool Delete(const std::string& path) override { return std::remove(path.c_str()) == 0; }
    bool FolderExists(const std::string& path) override {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
};

} // namespace

TTraceFileSystem& RealTraceFiles() {
    // Built on the first call, so it is ready even for callers that run during static
    // initialization.
    static TPosixTraceFiles files;
    return files;
}

void StartDevLogViewer() {}

std::string TraceGetTempDir() {
    const char* dir = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both give "/tmp", so the path has a last character to look at
    // below.
    std::string path = dir && *dir ? dir : "/tmp";
    return path.back() == '/' ? path : path + "/";
}

// Returns a reference, so assigning another function replaces the clock for all countdowns.
std::function<std::uint64_t()>& TraceTickSource() {
    static std::function<std::uint64_t()> source = [] {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    };
    return source;
}
