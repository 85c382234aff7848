// Native sibling: the program folder of the native build, for portable code and its tests.
#include "util/mytool_paths.h"

#include "platform/sysutils.h"

std::string GetProgramFolder() {
    static const std::string folder = [] {
        const std::string path = ProgramFilePath();
        const size_t sep = path.rfind('/');
        return AddTrailingSlash(sep == std::string::npos ? "" : path.substr(0, sep + 1));
    }();
    return folder;
}
