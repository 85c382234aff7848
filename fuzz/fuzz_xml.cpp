// The XML reader on arbitrary bytes: it must never crash, and what it read must write out as a
// text that reads back completely and writes out the same again, in either output form.
#include "fuzz/fuzz_check.h"
#include "platform/xml/NativeXml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TNativeXml doc;
    const bool complete =
        doc.ReadFromString(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(complete == !doc.ParseError());
    const std::string first = doc.WriteToString();

    TNativeXml again;
    Check(again.ReadFromString(first));
    Check(again.WriteToString() == first);

    doc.SetXmlFormat(TXmlFormat::Compact);
    TNativeXml compact;
    Check(compact.ReadFromString(doc.WriteToString()));
    Check(compact.WriteToString() == first);

    // The typed reads over every element of the first two levels.
    if (const TXmlNode* root = doc.Root())
        for (const TXmlNode* n = root->FirstChild(); n; n = n->NextSibling()) {
            const std::string name(n->Name());
            Check(root->FindChild(name) != nullptr);
            Check(root->ReadString(name) == std::string(root->FindChild(name)->Value()));
            root->ReadInteger(name, 0);
            root->ReadBool(name, false);
        }
    return 0;
}
