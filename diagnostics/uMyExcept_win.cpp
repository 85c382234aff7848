#include "diagnostics/uMyExcept.h"

#include "platform/forms/forms.h"

namespace {

TMyExcept* Instance = nullptr;

} // namespace

TMyExcept& EnsureMyExcept() {
    if (!Instance)
        Instance = new TMyExcept(Application);
    return *Instance;
}

TMyExcept* ExistingMyExcept() {
    return Instance;
}

void TMyExcept::SetSilentTerminate() {
    SetLogFile("");
    ShowDialog = false;
    TerminateOnException = true;
    if (Application)
        Application->OnException = [](TObject*, std::exception_ptr) { ExitProcess(0); };
}
