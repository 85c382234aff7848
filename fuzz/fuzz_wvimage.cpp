// What the HTML view reads of a downloaded picture before decoding it, on arbitrary bytes: the
// BMP header's size (never negative), the readable-size judgement and the converter's choice end
// on anything.
#include "fuzz/fuzz_check.h"
#include "htmlview/wvbitmap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto s = BmpSize(bytes)) {
        Check(s->Height >= 0);
        if (ImageSizeReadable(*s)) {
            const TImageSize target = ImageTargetSize(*s, 16, true);
            Check(target.Width >= 0 && target.Width <= MaxKeepSizeWidth && target.Height > 0);
        }
    }
    (void)ImageConversionFor(bytes);
    return 0;
}
