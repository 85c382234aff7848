// The page parser of the light HTML view on arbitrary pages, with a selector from the input:
// it never reads or writes out of bounds, the document has a line, every block's element index
// is -1 or an element of the page, blocks lie side by side, and no level goes below 0.
#include "fuzz/fuzz_check.h"
#include "markup/wvlayout.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string_view selector = cut == std::string_view::npos ? "" : input.substr(0, cut);
    const std::string_view page = cut == std::string_view::npos ? input : input.substr(cut + 1);
    TFakeWVMeasurer measurer;
    TWVPars doc(measurer);
    doc.ParseHtml(page, size % 2 ? 120 : 400, true, size % 3 == 0, selector);
    Check(doc.LineCount() >= 1 && doc.CurrentLine);
    for (int i = 0; i < doc.LineCount(); ++i) {
        const TWVLine& line = *doc.GetLine(i);
        std::int32_t x = 0;
        for (const auto& b : line.Blocks) {
            Check(b->ElementIndex >= -1 && b->ElementIndex < doc.Core.Count());
            Check(b->X == x);
            x += b->Width;
        }
    }
    Check(doc.BoldLevel >= 0 && doc.UnderlineLevel >= 0 && doc.StrikeLevel >= 0 &&
          doc.HighlightLevel >= 0 && doc.KeywordLevel >= 0 && doc.IndentLevel >= 0 &&
          doc.TableLevel >= 0);
    TWVPars copy(measurer);
    copy.CopyVisibleLines(doc, 0, 40, size % 2 == 0);
    bool wrapped = false;
    doc.FindTextInLine(selector, 0, 1, 2147483647, wrapped);
    return 0;
}
