/*
 * Paints the visible part of a page as a series of calls on a paint target. Two models work
 * together: the visible copy supplies the text runs row by row, and the document supplies
 * backgrounds, rules, table frames and elements for line FirstLine + row. Rows are painted first,
 * then the selection or found match, then the hovered block, each over what is already there. A
 * painter object lives for one WVPaintPage call and only reads the page state.
 */
#include "htmlview/wvpaint.h"

#include "markup/myhtmlscan.h"

#include <algorithm>

TWVColors WVViewColors(bool dark) {
    if (dark)
        return {0x606060, 0x404040, 0x777777, 0xDDDDDD};
    return {0xC0C0C0, 0xD0D0D0, clHighlight, clHighlightText};
}

int WVBoxRight(const TWVPars& document, const TWVLine& line, int level, int spaceWidth) {
    // Deeper levels get a smaller share of the indent, so that inner boxes end inside outer ones.
    // With three levels and a space of 8, level 1 adds 3 * 8 = 24 to its table width and level 3
    // adds 8.
    return line.GetTableWidth(level - 1) + (document.MaxTableLevel() - (level - 1)) * spaceWidth;
}

namespace {

class TPagePainter {
public:
    TPagePainter(const TWVPars& document, const TWVPars& copy, const TWVPaintState& state,
                 TWVPaintTarget& target)
        : FDoc(document), FCopy(copy), FState(state), FTarget(target),
          FColors(WVViewColors(state.Dark)), FXo(-state.HorizontalOffset) {}

    void Paint() {
        // Row 0 has to come last: the part of a large picture drawn from it reaches down over the
        // rows below, whose backgrounds would otherwise wipe it out.
        for (int row = FCopy.LineCount() - 1; row >= 0; --row)
            PaintRow(row);
        PaintOverlay();
        PaintHovered();
    }

private:
    int RowTop(int row) const { return FState.Scale(2) + row * FState.LineHeight; }

    void DrawBlock(const TWVBlock& block, int y, TColor text, TColor background) {
        // Block positions are unscrolled; FXo, the negated horizontal offset, moves them into the
        // window.
        const int x = block.X + FXo;
        FTarget.Text(block, {x, y, x + block.Width, y + FState.LineHeight}, text, background);
    }

    void RuleAt(const TWVLine& line, int y) {
        const int L = line.TableLevel;
        // Inside a table the rule stays one space short of the box on both sides. Elsewhere it is
        // made long enough for a scrolled view: with a longest line of 500, a client width of 300
        // and an offset of 100 it runs from -100 to 700.
        if (FDoc.HasTableLayout() && L > 0)
            FTarget.Line(L * FState.SpaceWidth + FXo, y,
                         WVBoxRight(FDoc, line, L, FState.SpaceWidth) + FXo - FState.SpaceWidth, y,
                         FColors.Rule);
        else
            FTarget.Line(FXo, y, FDoc.MaxLineWidth() + FXo + FState.ClientWidth, y, FColors.Rule);
    }

    // Blocks come from the copy, but their ElementIndex refers to the document's elements, where
    // the tag's attributes are read. A block without an element, a source or a drawable address is
    // skipped.
    void PaintPictures(const TWVLine& copyLine, int y) {
        for (const auto& block : copyLine.Blocks) {
            if (!block->IsImage || block->ElementIndex < 0)
                continue;
            const TMyHtmlElem* e = FDoc.Core.GetElem(block->ElementIndex);
            if (!e)
                continue;
            const std::string source = WVPictureSource(GetTagAttributeValue(e->RawHtml, "src"),
                                                       GetTagAttributeValue(e->RawHtml, "zuvurl"));
            if (source.empty())
                continue;
            const auto address = WVPictureAddress(source, FState.BaseFolder);
            if (!address)
                continue;
            const int x = block->X + FXo;
            FTarget.Picture(*address, block->IsLargeImage,
                            {x, y, x + block->Width, y + FState.LineHeight});
        }
    }

    // Draws the frames crossing this row: horizontal lines at its top where a row starts or a feed
    // item or table ends, and the vertical sides of the enclosing levels.
    void PaintTableLines(const TWVLine& line, int y) {
        const int L = line.TableLevel;
        const int space = FState.SpaceWidth;
        const bool table = FDoc.HasTableLayout();
        const auto across = [&](int extra) {
            const int from = (L - 1) * space + FXo;
            // A line stops before its end point. The extra pixel at a table's end therefore closes
            // the lower right corner, where no vertical line of that level is drawn.
            const int to = table ? WVBoxRight(FDoc, line, L, space) + FXo + extra
                                 : from + FDoc.MaxLineWidth() + FState.ClientWidth;
            FTarget.Line(from, y, to, y, FColors.Box);
        };
        if (line.IsRowStart || line.IsFeedItemEnd)
            across(0);
        if (line.IsTableEnd)
            across(1);
        for (int i = 1; i <= L; ++i) {
            // The innermost box closes at the top of this row, so its sides must not run on below;
            // the outer levels continue.
            if (i == L && line.IsTableEnd)
                continue;
            const int x = (i - 1) * space + FXo;
            FTarget.Line(x, y, x, y + FState.LineHeight, FColors.Box);
            if (table) {
                const int right = WVBoxRight(FDoc, line, i, space) + FXo;
                FTarget.Line(right, y, right, y + FState.LineHeight, FColors.Box);
            }
        }
    }

    // The order matters: the background first, then rules, text and pictures, and the table frames
    // on top. A row missing from either model is left unpainted.
    void PaintRow(int row) {
        const TWVLine* copyLine = FCopy.GetLine(row);
        const TWVLine* line = FDoc.GetLine(FState.FirstLine + row);
        if (!copyLine || !line)
            return;
        const int y = RowTop(row);
        const int lh = FState.LineHeight;
        FTarget.FillRect({0, y, FState.ClientWidth, y + lh},
                         DefaultBackground(line->BackColor, FState.Dark));
        if (line->RuleAtTop)
            RuleAt(*line, y);
        if (line->RuleAtMiddle)
            RuleAt(*line, y + lh / 2);
        for (const auto& block : copyLine->Blocks)
            DrawBlock(*block, y, block->Color, block->BackColor);
        if (FState.ShowImages) {
            PaintPictures(*copyLine, y);
            // The top row may fall in the middle of a large picture whose first row is scrolled
            // out. ImageRow counts from 1, so with ImageRow 3 and a line height of 16 the upper 32
            // pixels are cut off.
            if (row == 0 && line->ImageRow >= 2 && line->ImageRow <= 6) {
                if (const auto address = WVPictureAddress(line->ImageUrl, FState.BaseFolder))
                    FTarget.PicturePart(*address, (line->ImageRow - 1) * lh,
                                        line->TableLevel * FState.SpaceWidth + FXo, y);
            }
        }
        PaintTableLines(*line, y);
    }

    // Redraws the covered blocks in the selection colours. From block 1 of row 2 to block 0 of row
    // 4 this means row 2 from block 1 on, the whole of row 3 and the first block of row 4. An end
    // block of -1 takes nothing from the last row.
    void PaintOverlay() {
        const TWVTextPos start = FState.OverlayStart, end = FState.OverlayEnd;
        if (start.Line < 0 || end.Line < 0)
            return;
        for (int row = std::max(0, start.Line); row <= end.Line && row < FCopy.LineCount(); ++row) {
            const TWVLine* line = FCopy.GetLine(row);
            const int first = row == start.Line ? std::max(0, start.Block) : 0;
            const int last = row == end.Line ? end.Block : line->BlockCount() - 1;
            for (int b = first; b <= last && b < line->BlockCount(); ++b) {
                const TWVBlock& block = *line->GetBlock(b);
                DrawBlock(block, RowTop(row),
                          block.IsImage ? FColors.SelectionBack : FColors.SelectionText,
                          FColors.SelectionBack);
            }
        }
    }

    void PaintHovered() {
        const TWVTextPos hovered = FState.Hovered;
        if (hovered.Line < 0)
            return;
        const TWVLine* line = FDoc.GetLine(hovered.Line);
        const int row = hovered.Line - FState.FirstLine;
        if (!line || row < 0 || row >= FCopy.LineCount())
            return;
        const TWVBlock* block = line->GetBlock(hovered.Block);
        if (!block)
            return;
        DrawBlock(*block, RowTop(row), block->IsImage ? WVHoverBack : WVHoverText, WVHoverBack);
    }

    // References to the arguments of WVPaintPage, valid because the painter does not outlive that
    // call.
    const TWVPars& FDoc;
    const TWVPars& FCopy;
    const TWVPaintState& FState;
    TWVPaintTarget& FTarget;
    const TWVColors FColors;
    const int FXo;
};

} // namespace

void WVPaintPage(const TWVPars& document, const TWVPars& copy, const TWVPaintState& state,
                 TWVPaintTarget& target) {
    TPagePainter(document, copy, state, target).Paint();
}
