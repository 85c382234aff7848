// The application list's system natively: the real files and paths, and nothing that starts or
// shows anything (tests put their own system in).
#include "app/applist.h"

#include "app/myglobal.h"
#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_paths.h"

#include <thread>

namespace {

class TPosixAppListSystem final : public TAppListSystem {
public:
    std::string ProgramPath() const override { return ProgramFilePath(); }
    std::string ExpandPath(const std::string& stored) const override {
        return ExpandPathIn(stored, TExpandFolders{GetProgramFolder(), {}, {}, {}, {}});
    }
    bool FileExists(const std::string& path) const override { return MyFileExists(path); }
    bool DirectoryExists(const std::string& path) const override { return MyDirectoryExists(path); }
    std::string FileCrc32(const std::string& path) const override { return GetFileCrc32(path); }
    void OpenDocument(const std::string&) override {}
    void RunWithParams(const std::string&, const std::string&, int) override {}
    void ShowInfoTopmost(const std::string&) override {}
    int ChoiceDialogTopmost(const std::string&, const std::string&,
                            const std::vector<std::string>&) override {
        return -1;
    }
    void TrimWorkingSet() override {}
    bool DeveloperIdeRunning() const override { return false; }
    bool Terminated() const override { return false; }
    void ProcessMessages() override {}
    void Sleep(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

TAppListSystem& DefaultAppListSystem() {
    static TPosixAppListSystem system;
    return system;
}
