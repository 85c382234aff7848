// Loading the configuration on arbitrary bytes: it must never crash, and what it loaded must
// save as a file that loads completely and saves the same again.
#include "app/applist.h"
#include "app/myglobal.h"
#include "platform/xml/NativeXml.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The file's bytes come from memory; nothing is started or shown.
class TMemorySystem final : public TAppListSystem {
public:
    std::string Text;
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
    std::string FileCrc32(const std::string&) const override { return {}; }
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
    void Sleep(int) override {}
};

// Every stored icon reads as one of the list's size; no file gives an icon.
class TKeepIcon final : public TAppIcon {
public:
    bool Valid() const override { return true; }
    int Width() const override { return 16; }
    int Height() const override { return 16; }
    void ScaleTo(int) override {}
    std::string ToIcoBytes() const override { return "icon"; }
};

class TKeepIcons final : public TAppIconSource {
public:
    int IconSize() const override { return 16; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string&) override {
        return std::make_unique<TKeepIcon>();
    }
    std::unique_ptr<TAppIcon> Extract(const std::string&, int) override { return nullptr; }
    int Append(const TAppIcon&) override { return 12; }
};

std::string Saved(const TAppList& list) {
    TNativeXml doc;
    BuildConfigDocument(list, doc);
    doc.SetXmlFormat(TXmlFormat::Readable);
    return doc.WriteToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!AppSettings)
        MyGlobalStartup();
    TMemorySystem system;
    TKeepIcons icons;
    system.Text.assign(reinterpret_cast<const char*>(data), size);
    TAppList list;
    list.SetSystem(&system);
    list.SetIconSource(&icons);
    Check(list.LoadConfig());
    Check(list.ConfigLoadState() != TConfigLoad::NoFile &&
          list.ConfigLoadState() != TConfigLoad::Unreadable);
    for (const auto& item : list.Items()) {
        Check(!item->node.empty());
        Check(item->ImageIndex >= 0);
        Check(!list.NodePathExists(item.get(), item->node));
    }
    const std::string first = Saved(list);

    system.Text = first;
    TAppList again;
    again.SetSystem(&system);
    again.SetIconSource(&icons);
    Check(again.LoadConfig());
    Check(again.ConfigLoadState() == TConfigLoad::Whole);
    Check(again.Items().size() == list.Items().size());
    Check(Saved(again) == first);
    return 0;
}
