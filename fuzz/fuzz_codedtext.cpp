// The coded-text parser and the colour attribute of font tags on arbitrary bytes: they never
// read or write out of bounds, the coded text always gives a line, and a font colour is a
// colour of 24 bits.
#include "fuzz/fuzz_check.h"
#include "markup/wvlayout.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TFakeWVMeasurer measurer;
    TWVPars doc(measurer);
    doc.ParseCodedText(text, size % 2 ? 80 : 300, size % 3 == 0);
    Check(doc.LineCount() >= 1);
    Check(doc.BoldLevel >= 0 && doc.UnderlineLevel >= 0);
    for (const bool dark : {false, true})
        Check((ParseHtmlColor(text, dark) & ~0xFFFFFF) == 0);
    return 0;
}
