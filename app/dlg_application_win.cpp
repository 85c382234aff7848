/*
 * Lets one instance run per drive letter by holding a named mutex from the start-up check until
 * its release.
 */
#include "app/dlg_application.h"

#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_strings.h"

namespace {
HANDLE SingleInstanceMutex = nullptr;
}

void CheckSingleInstance() {
    const std::string path = ProgramFilePath();
    SingleInstanceMutex =
        CreateMutexW(nullptr, TRUE, Utf8ToWide(SingleInstanceMutexName(path)).c_str());
    // CreateMutexW also returns a handle when the mutex exists, so the error code alone tells; no
    // other call may come in between.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ShowInfo("Driftpad is already running on drive " + FastUpperCase(LeftChars(path, 2)));
        TerminateSelf();
    }
}

void ReleaseSingleInstance() {
    if (SingleInstanceMutex) {
        CloseHandle(SingleInstanceMutex);
        // Makes a second release harmless.
        SingleInstanceMutex = nullptr;
    }
}
