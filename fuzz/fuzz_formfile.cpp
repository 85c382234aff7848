// Form files are read when a form is created; a damaged or edited resource must end in a
// syntax error with a line number, never in a crash, and every value that was read must answer
// its typed reads with a value or a form error.
#include "fuzz/fuzz_check.h"
#include "platform/forms/classes.h"
#include "platform/forms/formfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void ReadValues(const TFormObject& object) {
    for (const auto& [name, value] : object.Properties) {
        Check(!name.empty());
        try {
            (void)value.AsInt();
        } catch (const EFormError&) {
        }
        try {
            (void)value.AsBool();
        } catch (const EFormError&) {
        }
    }
    for (const TFormObject& child : object.Children)
        ReadValues(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TFormObject root;
    std::string error;
    if (ParseFormFile(text, root, error)) {
        Check(error.empty());
        ReadValues(root);
    } else {
        Check(!error.empty());
    }
    return 0;
}
