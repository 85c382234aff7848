// A measuring surface for the HTML view's layout without a device: every code point is 6 pixels
// wide, 7 in bold; it counts its measurements. Used by the tests, the fuzz target and the
// benchmark. Also the text dump of a laid-out document that the golden files hold.
#pragma once
#include "markup/wvlayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

class TFakeWVMeasurer : public TWVMeasurer {
public:
    bool IsBold = false;
    long long Calls = 0;
    bool Bold() const override { return IsBold; }
    void SetBold(bool bold) override { IsBold = bold; }
    int TextWidth(std::string_view text) override {
        ++Calls;
        int points = 0;
        for (const char c : text)
            points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return points * (IsBold ? 7 : 6);
    }
};

// One line per document line (its flags, table level, image row) and one per block (text,
// X, width, style, colours, flags, element index).
inline std::string DumpDocument(const TWVPars& doc) {
    std::string out;
    char buffer[160];
    for (int i = 0; i < doc.LineCount(); ++i) {
        const TWVLine& line = *doc.GetLine(i);
        std::snprintf(buffer, sizeof buffer, "line %d w=%d t=%d%s%s%s%s%s%s%s", i, line.Width,
                      line.TableLevel, line.RuleAtTop ? " ruletop" : "",
                      line.RuleAtMiddle ? " rulemid" : "", line.IsRowStart ? " row" : "",
                      line.IsTableEnd ? " tableend" : "", line.IsFeedItemEnd ? " itemend" : "",
                      line.HasHighlight ? " highlight" : "", line.HasKeyword ? " keyword" : "");
        out += buffer;
        if (line.ImageRow)
            out += " image" + std::to_string(line.ImageRow) + "=" + line.ImageUrl;
        for (int level = 0; level < std::min(line.TableLevel, 10); ++level)
            out += (level ? "," : " tw=") + std::to_string(line.GetTableWidth(level));
        if (line.BackColor != clNone) {
            std::snprintf(buffer, sizeof buffer, " back=%06X", unsigned(line.BackColor));
            out += buffer;
        }
        out += "\n";
        for (const auto& b : line.Blocks) {
            std::snprintf(buffer, sizeof buffer, "  x=%d w=%d c=%06X b=%06X%s%s%s%s%s%s e=%d", b->X,
                          b->Width, unsigned(b->Color), unsigned(b->BackColor),
                          b->Bold ? " bold" : "", b->Underline ? " under" : "",
                          b->StrikeOut ? " strike" : "", b->IsImage ? " image" : "",
                          b->IsLargeImage ? " large" : "", b->IsDecoration ? " deco" : "",
                          b->ElementIndex);
            out += buffer;
            if (!b->Link.empty())
                out += " link=" + b->Link;
            out += " [" + b->Text + "]\n";
        }
    }
    return out;
}
