// The text surface's paint as recorded calls: row backgrounds, text runs, table frames with the
// boxes' right edges, pictures by their addresses, the selection over its blocks.
#include "htmlview/wvpaint.h"
#include "tests/unit/htmlview/recording_paint_target.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int Same(int n) {
    return n;
}

struct TPaintedPage {
    TFakeWVMeasurer Measurer;
    TWVPars Document{Measurer}, Copy{Measurer};
    TWVPaintState State;
    TRecordingPaintTarget Target;

    void LoadHtml(const std::string& html, bool images = false) {
        Document.ParseHtml(html, 600, images, false, "");
        State.ClientWidth = 400;
        State.LineHeight = 16;
        State.SpaceWidth = 6;
        State.ShowImages = images;
        State.BaseFolder = "C:\\pages\\";
        State.Scale = Same;
    }
    void Paint(int first = 0, int visible = 30) {
        State.FirstLine = first;
        Copy.Reset();
        Copy.CopyVisibleLines(Document, first, visible, true);
        Target.Calls.clear();
        WVPaintPage(Document, Copy, State, Target);
    }
};

} // namespace

TEST(WVPaint, RowsTextAndOrder) {
    TPaintedPage page;
    page.LoadHtml("<p>one two</p><p><a href='x'>link</a></p>");
    page.Paint();
    const auto fills = page.Target.Of(TRecordingPaintTarget::TKind::Fill);
    ASSERT_GE(fills.size(), 3u);
    // The last row is painted first; each row is filled across the client width.
    EXPECT_GT(fills.front().Rect.Top, fills.back().Rect.Top);
    EXPECT_EQ(fills.back().Rect, (TRect{0, 2, 400, 18}));
    EXPECT_EQ(fills.back().Color, TColor(0xFFFFFF));
    EXPECT_EQ(page.Target.Texts(), "link|one| |two") << "rows from the last up";
    const int left = page.Target.Of(TRecordingPaintTarget::TKind::Text).back().Rect.Left;
    page.State.HorizontalOffset = 20;
    page.Paint();
    const auto texts = page.Target.Of(TRecordingPaintTarget::TKind::Text);
    EXPECT_EQ(texts.back().Rect.Left, left - 20) << "shifted by the horizontal offset";
}

TEST(WVPaint, TableFramesReachTheBoxRight) {
    TPaintedPage page;
    page.LoadHtml("<table><tr><td>alpha</td><td>beta</td></tr><tr><td>gamma</td><td>d</td></tr>"
                  "</table><p>after</p>");
    ASSERT_TRUE(page.Document.HasTableLayout());
    page.Paint();
    const TWVLine* rowStart = nullptr;
    int rowIndex = -1;
    for (int i = 0; i < page.Document.LineCount() && !rowStart; ++i)
        if (page.Document.GetLine(i)->IsRowStart && page.Document.GetLine(i)->TableLevel == 1)
            rowStart = page.Document.GetLine(rowIndex = i);
    ASSERT_NE(rowStart, nullptr);
    const int boxRight = WVBoxRight(page.Document, *rowStart, 1, 6);
    EXPECT_EQ(boxRight, rowStart->GetTableWidth(0) + page.Document.MaxTableLevel() * 6);
    const int y = 2 + rowIndex * 16;
    const auto lines = page.Target.Of(TRecordingPaintTarget::TKind::Line);
    const auto has = [&](TRect r) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& c) {
            return c.Rect == r && c.Color == TColor(0xD0D0D0);
        });
    };
    EXPECT_TRUE(has({0, y, boxRight, y})) << "the row's top line across its box";
    EXPECT_TRUE(has({0, y, 0, y + 16})) << "the box's left edge";
    EXPECT_TRUE(has({boxRight, y, boxRight, y + 16})) << "the box's right edge";
    bool tableEnd = false;
    for (int i = 0; i < page.Document.LineCount(); ++i) {
        const TWVLine& line = *page.Document.GetLine(i);
        if (!line.IsTableEnd || line.TableLevel != 1)
            continue;
        tableEnd = true;
        const int ey = 2 + i * 16;
        EXPECT_TRUE(has({0, ey, WVBoxRight(page.Document, line, 1, 6) + 1, ey}))
            << "the closing line is a pixel longer";
        EXPECT_FALSE(has({0, ey, 0, ey + 16})) << "no edge below the table's end";
    }
    EXPECT_TRUE(tableEnd);
}

TEST(WVPaint, PicturesByTheirAddresses) {
    TPaintedPage page;
    page.LoadHtml("<p><img src='a.png'> <img src='img.gif' zuvurl='http://h/z.png'> "
                  "<img src='data:image/png;base64,AA'> <img src='img2.gif'></p>",
                  true);
    page.Paint();
    const auto pictures = page.Target.Of(TRecordingPaintTarget::TKind::Picture);
    std::vector<std::string> addresses;
    for (const auto& c : pictures)
        addresses.push_back(c.Text);
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (std::vector<std::string>{"C:\\pages\\a.png", "http://h/z.png"}))
        << "a local source after the base folder, a placeholder's zuvurl, no data: picture";
    page.State.ShowImages = false;
    page.Paint();
    EXPECT_TRUE(page.Target.Of(TRecordingPaintTarget::TKind::Picture).empty());
}

TEST(WVPaint, SelectionAndHoveredBlocks) {
    TPaintedPage page;
    page.LoadHtml("");
    page.Document.ParseCodedText("one two three\r\nfour five\r\nsix\r\n", 600, false);
    page.State.OverlayStart = {2, 0};
    page.State.OverlayEnd = {0, 2};
    page.Paint();
    std::string selected;
    for (const auto& c : page.Target.Calls)
        if (c.Kind == TRecordingPaintTarget::TKind::Text && c.Background == clHighlight)
            selected += c.Text + "|";
    EXPECT_EQ(selected, "two| |three|four| |five|six|") << "from the start block to the end block";
    page.State.OverlayStart = page.State.OverlayEnd = {};
    page.State.Hovered = {0, 1};
    page.Paint();
    const auto texts = page.Target.Of(TRecordingPaintTarget::TKind::Text);
    EXPECT_EQ(texts.back().Text, "four five") << "the document's block";
    EXPECT_EQ(texts.back().Color, WVHoverText);
    EXPECT_EQ(texts.back().Background, WVHoverBack);
}
