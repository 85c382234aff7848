// Loading the configuration on arbitrary bytes: it must never crash, and what it loaded must
// save as a file that loads completely and saves the same again.
#include "app/applist.h"
#include "app/myglobal.h"
#include "platform/xml/NativeXml.h"
#include "tests/unit/app/memory_system.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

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
    TKeptIcons icons;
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
