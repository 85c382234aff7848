// A quiet system whose configuration file is a text in memory, and icons that are always there:
// for reading configurations without files (fuzzing, benchmarks).
#pragma once
#include "app/applist.h"
#include "app/myglobal.h"

#include <memory>
#include <string>

class TMemorySystem final : public TQuietAppListSystem {
public:
    std::string Text; // the configuration file's content
    std::string ProgramPath() const override { return "E:\\Driftpad.exe"; }
    std::string ConfigFileName() const override { return "E:\\Driftpad.xml"; }
    std::string ExpandPath(const std::string& stored) const override {
        return ExpandPathIn(stored, TExpandFolders{"E:\\", "C:\\windows", "C:\\Program Files",
                                                   "C:\\AppData", "C:\\Documents"});
    }
    bool ReadConfigText(const std::string&, std::string& text) const override {
        text = Text;
        return true;
    }
    bool FileExists(const std::string& path) const override { return path == ConfigFileName(); }
    bool DirectoryExists(const std::string&) const override { return false; }
};

// Every stored icon reads as one of the list's size, no file gives one, and the image list only
// counts.
class TKeptIcon final : public TAppIcon {
public:
    bool Valid() const override { return true; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    void ScaleTo(int) override {}
    std::string ToIcoBytes() const override { return "icon"; }
};

class TKeptIcons final : public TAppIconSource {
public:
    int IconSize() const override { return 16; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string&) override {
        return std::make_unique<TKeptIcon>();
    }
    std::unique_ptr<TAppIcon> Extract(const std::string&, int) override { return nullptr; }
    int Append(const TAppIcon&) override { return FNext++; }

private:
    int FNext = 12;
};
