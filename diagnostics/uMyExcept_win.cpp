#include "diagnostics/uMyExcept.h"

#include "platform/forms/forms.h"

namespace {

TMyExcept* Instance = nullptr;

std::uint64_t ProgramImageSize() {
    const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

} // namespace

TMyExcept& EnsureMyExcept() {
    if (!Instance) {
        Instance = new TMyExcept(Application);
        OwnImageSize() = ProgramImageSize();
    }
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
