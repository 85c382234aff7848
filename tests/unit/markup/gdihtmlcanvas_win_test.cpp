/*
 * Draws short markup on an in-memory bitmap and judges it by counting pixels of one colour and by
 * reading the link and sizes that DrawHtml leaves in its info record. The fixture whitens the 300
 * by 80 bitmap before each test, so pixels of another colour come from the test's own drawing.
 * Expected widths are measured on the same canvas, which keeps the checks free of fixed font
 * sizes.
 */
#include "markup/gdihtmlcanvas.h"

#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

namespace {

class GdiHtml : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Bitmap.SetSize(300, 80);
        Canvas().Brush().SetColor(clWhite);
        Canvas().FillRect({0, 0, 300, 80});
    }
    TCanvas& Canvas() { return Bitmap.Canvas(); }
    // Right and Bottom are exclusive, so {0, 0, 300, 80} covers 300 * 80 = 24000 pixels. The match
    // is exact: a blended edge pixel of a letter is not counted.
    int Count(TColor colour, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += Bitmap.PixelColor(x, y) == colour;
        return n;
    }
    TBitmap Bitmap;
};

} // namespace

TEST_F(GdiHtml, DrawsWordsLinksAndBackgrounds) {
    TMyDrawHtmlInfo info;
    DrawHtml(info, Canvas(), {0, 0, 300, 80},
             "Plain <a href=\"x\">link</a> <background color=\"#00FF00\">green</background>", false,
             {}, 2, false, true);
    EXPECT_TRUE(info.Link.empty());
    // The link is pure blue; the background tag paints its words on green.
    EXPECT_GT(Count(clBlue, {0, 0, 300, 80}), 5);
    EXPECT_GT(Count(clLime, {0, 0, 300, 80}), 50);
    // Text without markup is in the default UI font; the canvas keeps a solid brush.
    EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsSolid);
    EXPECT_EQ(Canvas().Font().Name(), "default");

    // The wrapper works on the fixture's canvas itself, so a brush change made through it can be
    // read back from Canvas().
    TGdiHtmlCanvas html(Canvas());
    EXPECT_EQ(html.UiFontName(), DefaultUiFontName());
    EXPECT_EQ(html.UiFontSize(), DefaultUiFontSize());
    html.SetBrushSolid(false);
    html.SetBrushColor(clRed); // the colour alone does not make the brush solid
    EXPECT_EQ(Canvas().Brush().Style(), TBrushStyle::bsClear);
    EXPECT_EQ(html.BrushColor(), clRed);
}

TEST_F(GdiHtml, MeasuresAndFindsTheLinkUnderAPoint) {
    const std::string text = "<font face=\"Tahoma\" size=\"10\">Go to <a href=\"https://x.test\">"
                             "the site</a> now</font>";
    TMyDrawHtmlInfo info;
    // The canvas takes the font named in the markup; otherwise the widths measured next would not
    // fit the drawn text.
    Canvas().Font().SetName("Tahoma");
    Canvas().Font().SetSize(10);
    const int go = Canvas().TextWidth("Go to ");
    const int site = Canvas().TextWidth("the site");
    DrawHtml(info, Canvas(), {0, 0, 300, 80}, text, true, {go + site / 2, 5}, 0, false, false);
    EXPECT_EQ(info.Link, "https://x.test");
    EXPECT_EQ(Count(clWhite, {0, 0, 300, 80}), 300 * 80); // measuring draws nothing
    // Five pixels past the link's end lies in " now". The record is reused, so this call must also
    // clear the link found before.
    DrawHtml(info, Canvas(), {0, 0, 300, 80}, text, true, {go + site + 5, 5}, 0, false, false);
    EXPECT_TRUE(info.Link.empty());
    EXPECT_EQ(info.Width, go + site + Canvas().TextWidth(" now"));
    EXPECT_EQ(info.Height, Canvas().TextHeight("Pp") + ScaleDpi(4));

    // Bold is wider than plain, a break starts a new line.
    TMyDrawHtmlInfo plain, bold, two;
    DrawHtml(plain, Canvas(), {0, 0, 300, 80}, "Driftpad", false, {}, 0, false, false);
    DrawHtml(bold, Canvas(), {0, 0, 300, 80}, "<b>Driftpad</b>", false, {}, 0, false, false);
    DrawHtml(two, Canvas(), {0, 0, 300, 80}, "a<br>b", false, {}, 0, false, false);
    EXPECT_GT(bold.Width, plain.Width);
    EXPECT_GT(two.Height, plain.Height);
}
