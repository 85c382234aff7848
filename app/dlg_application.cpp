#include "app/dlg_application.h"

#include "util/mytool_strings.h"

std::string SingleInstanceMutexName(const std::string& programPath) {
    return "vzstart-driftpad" + FastUpperCase(LeftChars(programPath, 1));
}
