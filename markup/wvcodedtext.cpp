// Plain text with the view's own control codes laid out: CR ends a line, character 3 and a
// letter toggles a colour, bold or underline, or draws a rule.
#include "markup/wvlayout.h"
#include "util/mytool_strings.h"

namespace {

constexpr char CodeMark = 3;

} // namespace

void TWVPars::ParseCodedText(std::string_view coded, std::int32_t wrapWidth, bool dark) {
    Clear();
    MeasureAsciiWidths();
    WrapWidth = wrapWidth;
    Dark = dark;
    CurrentLine = NewLine(TableLevel);
    bool on[6] = {};
    const std::string text = CrLfToCr(coded);
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        const char c = text[p];
        if (c == '\r') {
            ++p;
            AddLineBreak(false);
        } else if (c == CodeMark && p + 1 < n) {
            const char letter = text[p + 1];
            if (letter >= 'A' && letter <= 'F') {
                p += 2;
                const int index = letter - 'A';
                on[index] = !on[index];
                switch (letter) {
                case 'C':
                    BoldLevel = on[index] ? BoldLevel + 1 : std::max(BoldLevel - 1, 0);
                    break;
                case 'D':
                    UnderlineLevel =
                        on[index] ? UnderlineLevel + 1 : std::max(UnderlineLevel - 1, 0);
                    break;
                default:
                    if (!on[index]) {
                        PopColors();
                    } else if (letter == 'A') {
                        PushColors(0x0000FF, 0x00FFFF);
                    } else if (letter == 'B') {
                        PushColors(0xFF0000, 0xE2D8CB);
                    } else if (letter == 'E') {
                        PushColors(dark ? 0x3543EA : 0x0000FF, DefaultBack());
                    } else {
                        PushColors(dark ? 0xF8B48A : 0xFF0000, DefaultBack());
                    }
                    break;
                }
            } else if (letter == 'G') {
                p += 2;
                CurrentLine->RuleAtMiddle = true;
                AddLineBreak(false);
                AddLineBreak(false);
            } else if (letter == 'H') {
                p += 2;
                AddLineBreak(false);
                CurrentLine->RuleAtTop = true;
                AddLineBreak(true);
                AddLineBreak(false);
            } else {
                ++p; // the letter is text
            }
        } else if (static_cast<unsigned char>(c) <= 13) {
            // Other control bytes, and a character 3 at the very end, are taken as a space.
            ++p;
            AddText(" ", -1, true);
            continue;
        }
        // A text run: the bytes above 13 up to the next control byte.
        std::size_t end = p;
        while (end<n&& static_cast<unsigned char>(text[end])> 13)
            ++end;
        if (end > p)
            AddText(std::string_view(text).substr(p, end - p), -1, true);
        p = end;
    }
    AddLineBreak(false);
}
