// The native sibling of the file routines, so that portable code that reads or writes files
// can be tested natively.
#include "util/mytool_files.h"

#include "util/myWinApi.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

bool MyFileExists(const std::string& name) {
    struct stat st {};
    return !name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFileText(const std::string& name, std::string& bytes) {
    bytes.clear();
    TMyLockScope lock(FileLock());
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return !in.bad();
}

bool WriteFileText(const std::string& name, const std::string& bytes, bool useLock) {
    if (name.empty())
        return false;
    if (useLock)
        FileLock().Enter();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const bool ok = static_cast<bool>(out.flush());
    if (useLock)
        FileLock().Leave();
    return ok;
}

bool WriteUtf8File(const std::string& name, const std::string& text, bool withMark) {
    return WriteFileText(name, withMark ? "\xEF\xBB\xBF" + text : text, true);
}
