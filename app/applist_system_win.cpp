// The application list's system under Windows: the shell, the boxes and the message loop.
#include "app/applist.h"

#include "app/myglobal.h"
#include "controls/myTaskDialog.h"
#include "platform/forms/forms.h"
#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_startup.h"

namespace {

// Passes each call to a free function or to the global Application object and keeps no state of
// its own. Several methods share their name with the function they call.
class TWindowsAppListSystem final : public TAppListSystem {
public:
    std::string ProgramPath() const override { return ProgramFilePath(); }
    std::string ExpandPath(const std::string& stored) const override {
        // The leading "::" is needed: without it the name would find this method again, which
        // would call itself without end. The same holds for the other methods named like their
        // function.
        return ::ExpandPath(stored);
    }
    bool FileExists(const std::string& path) const override { return MyFileExists(path); }
    bool DirectoryExists(const std::string& path) const override { return MyDirectoryExists(path); }
    std::string FileCrc32(const std::string& path) const override { return GetFileCrc32(path); }
    void OpenDocument(const std::string& target) override { ::OpenDocument(target); }
    void RunWithParams(const std::string& file, const std::string& params, int showCmd) override {
        // A shell call that merely fails (result not above 32) is not reported.
        ::RunWithParams(file, params, showCmd);
    }
    void ShowInfoTopmost(const std::string& text) override { ::ShowInfoTopmost(text); }
    int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons) override {
        return ::ChoiceDialogTopmost(title, text, buttons);
    }
    void TrimWorkingSet() override { ::TrimWorkingSet(); }
    bool DeveloperIdeRunning() const override { return IsDeveloperIdeRunning(); }
    // Without an Application object the program counts as still running.
    bool Terminated() const override { return Application && Application->Terminated(); }
    void ProcessMessages() override {
        if (Application)
            Application->ProcessMessages();
    }
    // The argument must not be negative: the cast is to an unsigned type, so -1 would become
    // 4294967295, which Windows takes as an endless wait. No messages are handled during the
    // pause.
    void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
};

} // namespace

TAppListSystem& DefaultAppListSystem() {
    // Built on the first call; later calls return the same object.
    static TWindowsAppListSystem system;
    return system;
}
