// A paint target that records its calls, for the paint tests and the benchmark.
#pragma once
#include "htmlview/wvpaint.h"

#include <string>
#include <vector>

class TRecordingPaintTarget : public TWVPaintTarget {
public:
    enum class TKind { Fill, Line, Text, Picture, PicturePart };
    struct TCall {
        TKind Kind;
        TRect Rect;
        TColor Color = clNone, Background = clNone;
        std::string Text;
    };
    std::vector<TCall> Calls;

    void FillRect(const TRect& rect, TColor color) override {
        Calls.push_back({TKind::Fill, rect, color, clNone, {}});
    }
    void Line(int x1, int y1, int x2, int y2, TColor color) override {
        Calls.push_back({TKind::Line, {x1, y1, x2, y2}, color, clNone, {}});
    }
    void Text(const TWVBlock& block, const TRect& rect, TColor text, TColor background) override {
        Calls.push_back({TKind::Text, rect, text, background, block.Text});
    }
    void Picture(const std::string& address, bool, const TRect& rect) override {
        Calls.push_back({TKind::Picture, rect, clNone, clNone, address});
    }
    void PicturePart(const std::string& address, int cutTop, int x, int y) override {
        Calls.push_back({TKind::PicturePart, {x, y, x, y + cutTop}, clNone, clNone, address});
    }

    std::vector<TCall> Of(TKind kind) const {
        std::vector<TCall> out;
        for (const TCall& c : Calls)
            if (c.Kind == kind)
                out.push_back(c);
        return out;
    }
    // The texts of the runs in paint order, joined by "|".
    std::string Texts() const {
        std::string out;
        for (const TCall& c : Calls)
            if (c.Kind == TKind::Text)
                out += (out.empty() ? "" : "|") + c.Text;
        return out;
    }
};
