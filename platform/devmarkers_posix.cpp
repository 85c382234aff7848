// Native sibling: no owners to read; the marker's existence stands.
#include "platform/devmarkers.h"

#include <sys/stat.h>

bool DeveloperMarkerTrusted(const std::string& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
