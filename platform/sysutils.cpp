#include "platform/sysutils.h"

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t sep = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return path + ext;
    return path.substr(0, dot) + ext;
}
