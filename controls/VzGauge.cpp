/*
 * Computes where the cells of a small grid lie and which border cell comes next; columns count
 * from the right and rows from the bottom.
 */
#include "controls/VzGauge.h"

TRect GaugeCellRect(const TRect& client, int column, int row, int (*scale)(int)) {
    if (column < 0 || row < 0 || column >= GaugeCells || row >= GaugeCells)
        return {-1, -1, -1, -1};
    const TRect inner{client.Left + scale(2), client.Top + scale(2), client.Right - scale(2),
                      client.Bottom - scale(2)};
    const int g = scale(1);
    // Pixels lost in the division stay at the left and top. A client 26 wide at scale 1 has an
    // inner width of 22 and cells of (22 - 2) / 3 = 6, so column 0 spans 18 to 24 and column 2
    // starts at 4.
    const int w = (inner.Width() - (GaugeCells - 1) * g) / GaugeCells;
    const int h = (inner.Height() - (GaugeCells - 1) * g) / GaugeCells;
    const int left = inner.Right - column * g - (column + 1) * w;
    const int top = inner.Bottom - row * g - (row + 1) * h;
    return {left, top, left + w, top + h};
}

TGaugeCell StepGaugeCell(TGaugeCell c) {
    constexpr int last = GaugeCells - 1;
    // Each side also turns its own end corner: from (2, 2), top left, the column falls to 0, then
    // the row falls.
    if (c.Row == last) {
        if (c.Column > 0)
            --c.Column;
        else
            --c.Row;
    } else if (c.Column == 0) {
        if (c.Row > 0)
            --c.Row;
        else
            ++c.Column;
    } else if (c.Row == 0) {
        if (c.Column < last)
            ++c.Column;
        else
            ++c.Row;
    } else if (c.Column == last) {
        if (c.Row < last)
            ++c.Row;
        else
            --c.Column;
    }
    return c;
}
