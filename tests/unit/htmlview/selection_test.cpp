// The text surface's rules without a window: rows and positions under the mouse, the
// selection's order, shift and text, and the address a picture block draws.
#include "htmlview/wvselection.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}

// Three lines of words split into blocks as the visible copy splits them.
struct TPage {
    TFakeWVMeasurer Measurer;
    TWVPars Document{Measurer}, Copy{Measurer};
    TPage() {
        Document.ParseCodedText("one two three\r\nfour five\r\nsix", 1000, false);
        Copy.CopyVisibleLines(Document, 0, 3, true);
    }
};

} // namespace

TEST(WVSelection, RowsAndHitTests) {
    EXPECT_EQ(WVRowAt(0, 15, Same), 0);
    EXPECT_EQ(WVRowAt(2 + 15, 15, Same), 1);
    EXPECT_EQ(WVRowAt(2 + 44, 15, Same), 2);
    TPage page;
    ASSERT_GE(page.Copy.LineCount(), 3);
    const TWVLine& first = *page.Copy.GetLine(0);
    ASSERT_GT(first.BlockCount(), 2);
    EXPECT_EQ(WVHitTestCopy(page.Copy, 0, 1, 0), (TWVTextPos{0, 0}));
    const TWVBlock& second = *first.GetBlock(1);
    EXPECT_EQ(WVHitTestCopy(page.Copy, 0, second.X, 0), (TWVTextPos{1, 0}));
    EXPECT_EQ(WVHitTestCopy(page.Copy, 0, first.Width + 50, 0),
              (TWVTextPos{first.BlockCount() - 1, 0}))
        << "right of the line: its last block";
    EXPECT_EQ(WVHitTestCopy(page.Copy, 0, -3, 0), (TWVTextPos{-1, 0})) << "left of the surface";
    EXPECT_EQ(WVHitTestCopy(page.Copy, 9, 10, 0), (TWVTextPos{0, 9})) << "a row without a line";
    EXPECT_EQ(WVHitTestCopy(page.Copy, 0, 1, second.X), (TWVTextPos{1, 0})) << "scrolled";
    EXPECT_EQ(WVHitTestDocument(page.Document, 1, 0, 1, 0).Line, 0) << "document line 1";
}

TEST(WVSelection, OrderShiftAndText) {
    EXPECT_EQ(WVOrdered({3, 2}, {1, 0}), (std::pair<TWVTextPos, TWVTextPos>{{1, 0}, {3, 2}}));
    EXPECT_EQ(WVOrdered({5, 1}, {2, 1}), (std::pair<TWVTextPos, TWVTextPos>{{2, 1}, {5, 1}}));
    TWVTextPos a{0, 4}, b{2, 6};
    WVShiftSelection(a, b, 10, 13);
    EXPECT_EQ(a, (TWVTextPos{0, 1})) << "three lines further down, three rows up";
    EXPECT_EQ(b, (TWVTextPos{2, 3}));
    TWVTextPos none, none2;
    WVShiftSelection(none, none2, 0, 5);
    EXPECT_EQ(none, TWVTextPos{});

    TPage page;
    const int lastOfFirst = page.Copy.GetLine(0)->BlockCount() - 1;
    EXPECT_EQ(WVSelectedText(page.Copy, {0, 0}, {lastOfFirst, 0}, 3).Text, "one two three");
    // Across rows, the ends in either order: the start row to its end, the rows between, the
    // end row to the end block, rows ended by CR LF.
    const std::string across = WVSelectedText(page.Copy, {0, 2}, {0, 0}, 3).Text;
    EXPECT_EQ(across, page.Copy.GetLine(0)->GetText() + "\r\n" + page.Copy.GetLine(1)->GetText() +
                          "\r\n" + page.Copy.GetLine(2)->GetBlock(0)->Text);
    EXPECT_EQ(across.substr(0, 15), "one two three\r\n");
    EXPECT_TRUE(WVSelectedText(page.Copy, {0, 0}, {0, 5}, 3).NotVisible);
    EXPECT_TRUE(WVSelectedText(page.Copy, {0, -1}, {0, 1}, 3).NotVisible);
}

TEST(WVSelection, PictureSources) {
    EXPECT_EQ(WVPictureSource("a.png", "z.png"), "a.png");
    EXPECT_EQ(WVPictureSource("IMG.GIF", "z.png"), "z.png");
    EXPECT_EQ(WVPictureSource("", "z.png"), "z.png");
    EXPECT_EQ(WVPictureSource("img2.gif", "img.gif"), "");
    EXPECT_EQ(WVPictureSource("", ""), "");
    EXPECT_EQ(WVPictureAddress("https://a.example/p.png", "C:\\Pages\\"),
              std::optional<std::string>("https://a.example/p.png"));
    EXPECT_EQ(WVPictureAddress("pics\\p.png", "C:\\Pages\\"),
              std::optional<std::string>("C:\\Pages\\pics\\p.png"));
    EXPECT_FALSE(WVPictureAddress("DATA:image/png;base64,xx", "C:\\"));
}
