// The markup painter on arbitrary text, drawn and measured on the fake canvas: it never crashes,
// both modes lay the text out alike, draw mode reports no link, and every drawn run lies at or
// right of the left margin.
#include "fuzz/fuzz_check.h"
#include "markup/mydrawhtml.h"
#include "tests/unit/markup/fake_html_canvas.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose the switches, the rectangle, the margin and the mouse point.
    if (size < 6)
        return 0;
    const bool wordWrap = data[0] & 1;
    const bool dark = data[0] & 2;
    const TRect rect{data[1] - 128, data[2] - 128, data[1] - 128 + data[3] * 4, 0};
    const int margin = data[4] % 16;
    const TPoint mouse{data[5] * 2, data[5] % 64};
    const std::string_view text(reinterpret_cast<const char*>(data) + 6, size - 6);

    TFakeHtmlCanvas drawCanvas;
    TMyDrawHtmlInfo drawn;
    DrawHtml(drawn, drawCanvas, rect, text, wordWrap, mouse, margin, dark, true);
    Check(drawn.Link.empty());
    Check(drawCanvas.Solid);
    for (const TFakeHtmlRun& run : drawCanvas.Runs) {
        Check(!run.Text.empty());
        Check(run.X >= rect.Left + margin);
        Check(run.Y >= rect.Top + margin);
    }

    TFakeHtmlCanvas measureCanvas;
    TMyDrawHtmlInfo measured;
    DrawHtml(measured, measureCanvas, rect, text, wordWrap, mouse, margin, dark, false);
    Check(measureCanvas.Runs.empty());
    Check(measured.Width == drawn.Width);
    Check(measured.Height == drawn.Height);
    Check(measureCanvas.CanvasFont == drawCanvas.CanvasFont);
    Check(measured.Width >= rect.Left + margin);
    return 0;
}
