// A system and an icon source for the application list in tests: targets are paths in a table,
// the shell and the boxes are recorded, the configuration file is a real file in a test folder.
#pragma once
#include "app/applist.h"
#include "app/myglobal.h"
#include "util/mytool_files.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Lets the application list run without starting programs, showing boxes or waiting. The system
// fake answers questions about targets from tables and appends each outward action as one text
// line to a single list, so a test can compare both the actions and their order. Configuration
// text is still read from disk through the base class, unless a test asks for a failure. The icon
// source turns short texts into icon objects and back, and logs which files it was asked for.
class TFakeSystem : public TAppListSystem {
public:
    std::string Program = "E:\\Driftpad.exe";
    std::string ConfigName;                     // a real file
    std::string WinCacheName;                   // a real file
    // An empty CRC text describes a file that exists but yields no checksum: FileExists finds the
    // key, while FileCrc32 returns the same empty text as for an unlisted path.
    std::map<std::string, std::string> Targets; // target files and their CRC-32 texts
    std::set<std::string> Folders;
    std::vector<std::string> Calls; // what reached the shell, the boxes and the loop
    int ChoiceAnswer = 1;
    bool ReadFails = false;
    bool RunRaises = false;
    bool IdeRunning = false;
    int TerminateAfterLaunches = -1; // the application closes after that many shell starts
    // Only RunWithParams adds to this; OpenDocument does not, so opened folders and web addresses
    // never bring Terminated closer.
    int Launches = 0;

    std::string ProgramPath() const override { return Program; }
    std::string ConfigFileName() const override { return ConfigName; }
    std::string WinCacheFileName() const override { return WinCacheName; }
    std::string ExpandPath(const std::string& stored) const override {
        return ExpandPathIn(stored, TExpandFolders{"E:\\", "C:\\windows", "C:\\Program Files",
                                                   "C:\\users\\me\\AppData\\Roaming",
                                                   "C:\\users\\me\\Documents"});
    }
    bool ReadConfigText(const std::string& name, std::string& text) const override {
        if (ReadFails) {
            // Emptied so that a caller cannot mistake earlier content for what was read.
            text.clear();
            return false;
        }
        return TAppListSystem::ReadConfigText(name, text);
    }
    bool FileExists(const std::string& path) const override {
        // Only the two real files are looked up on disk. Any other path exists exactly when it is
        // a key in Targets, whatever the machine running the test holds.
        return path == ConfigName || path == WinCacheName ? MyFileExists(path)
                                                          : Targets.count(path) > 0;
    }
    bool DirectoryExists(const std::string& path) const override { return Folders.count(path) > 0; }
    std::string FileCrc32(const std::string& path) const override {
        const auto it = Targets.find(path);
        return it == Targets.end() ? std::string() : it->second;
    }
    void OpenDocument(const std::string& target) override { Calls.push_back("open " + target); }
    void RunWithParams(const std::string& file, const std::string& params, int showCmd) override {
        // Raised before the call is recorded or counted, so a failed start leaves no "run" line
        // and does not raise Launches.
        if (RunRaises)
            throw std::runtime_error("shell");
        Calls.push_back("run " + file + " | " + params + " | " + std::to_string(showCmd));
        ++Launches;
    }
    void ShowInfoTopmost(const std::string& text) override { Calls.push_back("info " + text); }
    int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons) override {
        // Title, text and buttons are joined into one line, for example "choice Warning | text |
        // Start | Cancel", so the button order is compared too.
        std::string call = "choice " + title + " | " + text;
        for (const std::string& b : buttons)
            call += " | " + b;
        Calls.push_back(call);
        return ChoiceAnswer;
    }
    void TrimWorkingSet() override { Calls.push_back("trim"); }
    bool DeveloperIdeRunning() const override { return IdeRunning; }
    bool Terminated() const override {
        // With a limit of 1 this turns true after the first successful start and stays so until
        // Launches or the limit is reset. A negative limit never ends the application.
        return TerminateAfterLaunches >= 0 && Launches >= TerminateAfterLaunches;
    }
    void ProcessMessages() override { Calls.push_back("messages"); }
    // The pause is recorded, not waited for.
    void Sleep(int milliseconds) override {
        Calls.push_back("sleep " + std::to_string(milliseconds));
    }
};

// Icons are texts "ico:<width>x<height>" ("ico:<n>" for a square); "bad" is no icon at all,
// "null" an icon without a valid handle.
class TFakeIcon : public TAppIcon {
public:
    TFakeIcon(bool valid, int width, int height) : FValid(valid), FWidth(width), FHeight(height) {}
    bool Valid() const override { return FValid; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // Scaling always gives a square: a 32x16 icon scaled to 16 is written as "ico:16".
    void ScaleTo(int size) override { FWidth = FHeight = size; }
    std::string ToIcoBytes() const override {
        return "ico:" + std::to_string(FWidth) +
               (FWidth == FHeight ? "" : "x" + std::to_string(FHeight));
    }

private:
    bool FValid;
    int FWidth, FHeight;
};

// Extract passes its table text through FromIcoBytes, so "null" and malformed texts act the same
// whether they come from a file or from stored bytes.
class TFakeIconSource : public TAppIconSource {
public:
    int Size = 16;
    std::map<std::string, std::string> FileIcons; // the icon a target file gives, as bytes
    std::vector<std::string> Extracted;           // the files asked, in order
    bool AppendRaises = false;
    int NextIndex = 12;

    int IconSize() const override { return Size; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        if (bytes == "null")
            return std::make_unique<TFakeIcon>(false, 0, 0);
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test.
        if (bytes.rfind("ico:", 0) != 0)
            throw std::runtime_error("no icon");
        const std::string size = bytes.substr(4);
        const size_t x = size.find('x');
        // Without an "x" the search gives npos and substr takes the whole text: "ico:16" is 16 by
        // 16, while "ico:32x16" is 32 wide and 16 high.
        const int w = std::stoi(size.substr(0, x));
        const int h = x == std::string::npos ? w : std::stoi(size.substr(x + 1));
        return std::make_unique<TFakeIcon>(true, w, h);
    }
    std::unique_ptr<TAppIcon> Extract(const std::string& file, int size) override {
        // Logged before the lookup, so files without an icon appear too. The requested size shows
        // up only in the log; the icon keeps the size from its text.
        Extracted.push_back(file + " @" + std::to_string(size));
        const auto it = FileIcons.find(file);
        if (it == FileIcons.end())
            return std::make_unique<TFakeIcon>(false, 0, 0);
        return FromIcoBytes(it->second);
    }
    int Append(const TAppIcon&) override {
        if (AppendRaises)
            throw std::runtime_error("list full");
        // The first append returns 12, the next 13. An append that raises uses up no index.
        return NextIndex++;
    }
};
