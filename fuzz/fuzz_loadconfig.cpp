// Loading the configuration on arbitrary bytes: it must never crash, and what it loaded must
// save as a file that loads completely and saves the same again.
//
// Input: the file's text up to the first NUL byte, icon bytes after it. Every "@ICON@" of the
// text becomes those bytes packed with a valid check, so that mutated icons get past the check
// and into the .ico reader, as the icons of a file written by another program would.
#include "app/applist.h"
#include "app/myglobal.h"
#include "fuzz/fuzz_check.h"
#include "platform/xml/NativeXml.h"
#include "tests/unit/app/memory_system.h"
#include "util/mytool_icons.h"
#include "util/mytool_packing.h"
#include "util/mytool_strings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Icons read as the program reads them: the image of the list's size is picked from the
// directory of the .ico bytes, and bytes without one hold no icon.
class TReadIcon final : public TAppIcon {
public:
    TReadIcon(std::string bytes, int size) : FBytes(std::move(bytes)), FSize(size) {}
    bool Valid() const override { return true; }
    int Width() const override { return FSize; }
    int Height() const override { return FSize; }
    void ScaleTo(int size) override { FSize = size; }
    std::string ToIcoBytes() const override { return FBytes; }

private:
    std::string FBytes;
    int FSize;
};

class TReadIcons final : public TAppIconSource {
public:
    int IconSize() const override { return 16; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        const std::vector<TIcoEntry> entries = ReadIcoDirectory(bytes);
        if (entries.empty())
            throw std::runtime_error("The bytes hold no icon");
        const TIcoEntry& entry = entries[PickIcoEntry(entries, IconSize())];
        Check(std::uint64_t(entry.Offset) + entry.Size <= bytes.size());
        return std::make_unique<TReadIcon>(bytes, entry.Width);
    }
    std::unique_ptr<TAppIcon> Extract(const std::string&, int) override { return nullptr; }
    int Append(const TAppIcon&) override { return FNext++; }

private:
    int FNext = 12;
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
    TReadIcons icons;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    system.Text = input.substr(0, nul);
    if (nul != std::string::npos)
        system.Text = ReplaceAll(system.Text, "@ICON@", PackChecked(input.substr(nul + 1)), false);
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
