// Fakes for the Start menu scan: folders and links in tables, icons that are texts, a counting
// link reader; for the scan's tests and benchmarks.
#pragma once
#include "app/startmenu.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Answers the Start menu scan from tables in memory, so that tests need no real shell folders,
// registry or images. An icon is a size and a source text; scaling changes only the size, and
// appending stores "<size>|<source>", which lets a test read back where an image came from and how
// large it was at that moment. Folders, identities, links and uninstall texts are public tables
// that a test fills before the scan runs. The counters for extractions and link reads show how
// much work the scan did.
class TFakeMenuIcon final : public TAppIcon {
public:
    TFakeMenuIcon(int size, std::string source) : FSize(size), FSource(std::move(source)) {}
    bool Valid() const override { return FSize > 0; }
    int Width() const override { return FSize; }
    int Height() const override { return FSize; }
    void ScaleTo(int size) override { FSize = size; }
    std::string ToIcoBytes() const override { return std::to_string(FSize) + "|" + FSource; }

private:
    int FSize;
    std::string FSource;
};

class TFakeImages final : public TStartMenuImages {
public:
    int Size = 16;
    // A listed 0 still yields an icon object, but one whose Valid() is false.
    std::map<std::string, int> ExtractSizes; // a file's icon size (16 when not listed, 0 none)
    std::vector<std::string> Images;         // what was appended, in order
    int Extractions = 0;
    int IconSize() const override { return Size; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        // The text is split at the first bar: "32|C:\a.exe" becomes size 32 with source
        // "C:\a.exe". Text without a bar raises, and so does a size that std::stoi cannot read.
        const std::size_t bar = bytes.find('|');
        if (bar == std::string::npos)
            throw std::runtime_error("no icon");
        return std::make_unique<TFakeMenuIcon>(std::stoi(bytes.substr(0, bar)), bytes.substr(bar + 1));
    }
    std::unique_ptr<TAppIcon> Extract(const std::string& file, int) override {
        // Counted before the lookup, so extractions that give an invalid icon count too.
        ++Extractions;
        const auto it = ExtractSizes.find(file);
        return std::make_unique<TFakeMenuIcon>(it == ExtractSizes.end() ? 16 : it->second, file);
    }
    int Append(const TAppIcon& icon) override {
        Images.push_back(icon.ToIcoBytes());
        // The index is the position in Images. The program image takes a position as well:
        // appended first, it makes the next icon 1.
        return int(Images.size()) - 1;
    }
    void AppendProgramImage() override { Images.push_back("program"); }
};

// Unlisted keys fail in different ways: a folder reads as empty, an identity as nullopt, and a
// link raises.
class TFakeStartMenu final : public TStartMenuSystem {
public:
    std::map<std::string, std::vector<TStartMenuEntry>> Folders;
    std::map<std::string, TFolderIdentity> Ids;
    std::map<std::string, std::string> Links; // readable links and their targets
    std::map<int, std::string> Special{{11, "C:\\Users\\me\\Start Menu"},
                                       {22, "C:\\ProgramData\\Start Menu"},
                                       {0, "C:\\Users\\me\\Desktop"}};
    std::vector<std::string> Uninstall[2]; // [0] HKLM, [1] HKCU
    int Reads = 0;

    std::vector<TStartMenuEntry> ListFolder(const std::string& folder) override {
        const auto it = Folders.find(folder);
        return it == Folders.end() ? std::vector<TStartMenuEntry>{} : it->second;
    }
    std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) override {
        const auto it = Ids.find(folder);
        if (it == Ids.end())
            return std::nullopt;
        return it->second;
    }
    std::string ReadLinkTarget(const std::string& link) override {
        // Counted before the lookup, so a read that raises is included.
        ++Reads;
        const auto it = Links.find(link);
        if (it == Links.end())
            throw std::runtime_error("unreadable link");
        return it->second;
    }
    // The subscript adds an empty entry for an unlisted number, so an unknown folder comes back as
    // an empty path.
    std::string SpecialFolder(int csidl) override { return Special[csidl]; }
    std::vector<std::string> UninstallStrings(bool localMachine) override {
        return Uninstall[localMachine ? 0 : 1];
    }
};
