#include "markup/mydrawhtml.h"

#include "tests/unit/markup/fake_html_canvas.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The fake canvas: a character is as wide as the font size (one more in bold) and a line twice
// the size high. The canvas's own font is 10 points (10 x 20 per character), the default UI
// font 8 points (8 x 16), which texts that do not begin with "<" are drawn in.

namespace {

const TRect Wide{0, 0, 1000, 0};

struct Layout {
    TMyDrawHtmlInfo info;
    std::vector<TFakeHtmlRun> runs;
};

Layout Draw(TFakeHtmlCanvas& canvas, std::string_view text, const TRect& rect = Wide,
            bool wrap = true, int margin = 0, bool dark = false) {
    Layout l;
    l.info.Link = "stale";
    DrawHtml(l.info, canvas, rect, text, wrap, TPoint{0, 0}, margin, dark, true);
    l.runs = canvas.Runs;
    return l;
}

Layout Draw(std::string_view text, const TRect& rect = Wide, bool wrap = true, int margin = 0) {
    TFakeHtmlCanvas canvas;
    return Draw(canvas, text, rect, wrap, margin);
}

TMyDrawHtmlInfo Measure(std::string_view text, TPoint mouse, const TRect& rect = Wide,
                        int margin = 0) {
    TFakeHtmlCanvas canvas;
    TMyDrawHtmlInfo info;
    DrawHtml(info, canvas, rect, text, true, mouse, margin, false, false);
    EXPECT_TRUE(canvas.Runs.empty()) << "measure mode drew";
    return info;
}

std::string Joined(const std::vector<TFakeHtmlRun>& runs) {
    std::string s;
    for (const auto& r : runs)
        s += r.Text;
    return s;
}

// "text@x,y" for every run.
std::vector<std::string> Placed(const std::vector<TFakeHtmlRun>& runs) {
    std::vector<std::string> out;
    for (const auto& r : runs)
        out.push_back(r.Text + "@" + std::to_string(r.X) + "," + std::to_string(r.Y));
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(DrawHtml, TagAndAttributeCodes) {
    EXPECT_EQ(DrawHtmlTagCode("a"), TMyDrawHtmlTag::dtA);
    EXPECT_EQ(DrawHtmlTagCode("B"), TMyDrawHtmlTag::dtB);
    EXPECT_EQ(DrawHtmlTagCode("bR"), TMyDrawHtmlTag::dtBr);
    EXPECT_EQ(DrawHtmlTagCode("FONT"), TMyDrawHtmlTag::dtFont);
    EXPECT_EQ(DrawHtmlTagCode("i"), TMyDrawHtmlTag::dtI);
    EXPECT_EQ(DrawHtmlTagCode("u"), TMyDrawHtmlTag::dtU);
    EXPECT_EQ(DrawHtmlTagCode("Background"), TMyDrawHtmlTag::dtBackground);
    EXPECT_EQ(DrawHtmlTagCode("/font"), TMyDrawHtmlTag::dtNone);
    EXPECT_EQ(DrawHtmlTagCode(""), TMyDrawHtmlTag::dtNone);
    EXPECT_EQ(DrawHtmlAttrCode("Color"), TMyDrawHtmlAttr::daColor);
    EXPECT_EQ(DrawHtmlAttrCode("href"), TMyDrawHtmlAttr::daHref);
    EXPECT_EQ(DrawHtmlAttrCode("NAME"), TMyDrawHtmlAttr::daName);
    EXPECT_EQ(DrawHtmlAttrCode("size"), TMyDrawHtmlAttr::daSize);
    EXPECT_EQ(DrawHtmlAttrCode("face"), TMyDrawHtmlAttr::daFace);
    EXPECT_EQ(DrawHtmlAttrCode("colour"), TMyDrawHtmlAttr::daNone);
}

TEST(DrawHtml, PlainTextIsDrawnInTheDefaultUiFontAndTheCanvasGetsItsFontBack) {
    TFakeHtmlCanvas canvas;
    const THtmlFont own = canvas.CanvasFont;
    const Layout l = Draw(canvas, "Hello world");
    EXPECT_EQ(Placed(l.runs), (V{"Hello @0,0", "world@48,0"}));
    for (const auto& r : l.runs) {
        EXPECT_EQ(r.Font.Name, "UI Sans");
        EXPECT_EQ(r.Font.Size, 8);
        EXPECT_FALSE(r.BrushSolid); // no background until a background tag sets one
    }
    EXPECT_EQ(l.info.Link, "");
    EXPECT_EQ(l.info.Width, 88);
    // last line: the larger of its words (16) and one line of the final font (20); margin 4
    EXPECT_EQ(l.info.Height, 24);
    EXPECT_EQ(canvas.CanvasFont, own);
    EXPECT_TRUE(canvas.Solid);
}

TEST(DrawHtml, EmptyTextDrawsNothingAndMeasuresOneLine) {
    TFakeHtmlCanvas canvas;
    const Layout l = Draw(canvas, "", TRect{5, 7, 50, 7}, true, 2);
    EXPECT_TRUE(l.runs.empty());
    EXPECT_EQ(l.info.Width, 7); // Left + Margin
    // margin, a line of the canvas font, and at least 4 scaled pixels (96 PPI natively)
    EXPECT_EQ(l.info.Height, 2 + 20 + ScaleDpi(4));
    EXPECT_EQ(Draw(canvas, "", TRect{5, 7, 50, 7}, true, 12).info.Height, 12 + 20 + 12);
}

TEST(DrawHtml, EachTagSetsItsStyle) {
    const Layout l = Draw("<b>B</b><i>I</i><u>U</u>n");
    ASSERT_EQ(Joined(l.runs), "BIUn");
    using enum TFontStyle;
    EXPECT_EQ(l.runs[0].Font.Style, (TFontStyles{fsBold}));
    EXPECT_EQ(l.runs[0].Font.Name, "Canvas Sans"); // a text that begins with "<" keeps its font
    EXPECT_EQ(l.runs[1].Font.Style, (TFontStyles{fsItalic}));
    EXPECT_EQ(l.runs[2].Font.Style, (TFontStyles{fsUnderline}));
    EXPECT_EQ(l.runs[3].Font.Style, TFontStyles{});
    // bold is one unit wider per character in the fake
    EXPECT_EQ(Placed(l.runs), (V{"B@0,0", "I@11,0", "U@21,0", "n@31,0"}));
}

TEST(DrawHtml, FontAttributes) {
    const Layout l = Draw("<font color=\"#00ff80\" size=\"12\" face=\"Mono Type\">x</font>y");
    ASSERT_EQ(Joined(l.runs), "xy");
    EXPECT_EQ(l.runs[0].Font.Color, 0x80FF00);
    EXPECT_EQ(l.runs[0].Font.Size, 12);
    EXPECT_EQ(l.runs[0].Font.Name, "Mono Type"); // a blank inside quotes stays in the value
    EXPECT_EQ(l.runs[1].Font, TFakeHtmlCanvas().CanvasFont);

    struct Case {
        const char* text;
        TColor color;
        int size;
    };
    const Case cases[] = {
        {"<font color=red>x</font>", clBlack, 10},    // not six hex digits: black
        {"<font color=00F>x</font>", 0xF00, 10},      // other lengths convert their slices
        {"<font color=#0000ff>x</font>", clBlue, 10}, // rrggbb; unquoted works without "/"
        {"<font size=big>x</font>", clBlack, 8},      // no digits: the default UI size
        {"<font size=\"-3\">x</font>", clBlack, -3},
        {"<font name=x>x</font>", clBlack, 10}, // name changes nothing
    };
    for (const auto& c : cases) {
        const Layout k = Draw(c.text);
        ASSERT_EQ(k.runs.size(), 1u) << c.text;
        EXPECT_EQ(k.runs[0].Font.Color, c.color) << c.text;
        EXPECT_EQ(k.runs[0].Font.Size, c.size) << c.text;
    }
}

TEST(DrawHtml, BackgroundPaintsWordsOnItsColourUntilClosed) {
    TFakeHtmlCanvas canvas;
    canvas.Brush = clGray;
    const Layout l = Draw(canvas, "<background color=\"ffff00\">on </background>off");
    ASSERT_EQ(Joined(l.runs), "on off");
    EXPECT_TRUE(l.runs[0].BrushSolid);
    EXPECT_EQ(l.runs[0].BrushColor, 0x00FFFF);
    EXPECT_FALSE(l.runs[1].BrushSolid);
    EXPECT_EQ(l.runs[1].BrushColor, clGray); // the colour before the tag is handed back
    EXPECT_TRUE(canvas.Solid);

    // A closing tag without an opening one keeps the colour and clears the brush.
    TFakeHtmlCanvas c2;
    c2.Brush = clGray;
    const Layout k = Draw(c2, "<b>x</background>y");
    EXPECT_EQ(k.runs[1].BrushColor, clGray);
    EXPECT_FALSE(k.runs[1].BrushSolid);
    EXPECT_EQ(k.runs[1].Font.Style, TFontStyles{}); // it restored the entry of <b>
}

TEST(DrawHtml, LinksAreUnderlinedInTheLinkColour) {
    for (const bool dark : {false, true}) {
        TFakeHtmlCanvas canvas;
        const Layout l = Draw(canvas, "<a href=\"x\">go</a> on", Wide, true, 0, dark);
        ASSERT_EQ(Joined(l.runs), "go on");
        EXPECT_EQ(l.runs[0].Font.Color, dark ? 0xF8B48A : 0xFF0000);
        EXPECT_TRUE(l.runs[0].Font.Style.Contains(TFontStyle::fsUnderline));
        EXPECT_EQ(l.runs[1].Font, canvas.CanvasFont);
        EXPECT_EQ(l.info.Link, ""); // draw mode never reports a link
    }
}

TEST(DrawHtml, NestingAndTheStackOfStyles) {
    using enum TFontStyle;
    const Layout l = Draw("<b><i>bi </i>b </b>n");
    ASSERT_EQ(Joined(l.runs), "bi b n");
    EXPECT_EQ(l.runs[0].Font.Style, (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(l.runs[1].Font.Style, (TFontStyles{fsBold}));
    EXPECT_EQ(l.runs[2].Font.Style, TFontStyles{});

    // A closing tag restores the newest entry whatever pushed it: "</b>" takes the italic away.
    TFakeHtmlCanvas canvas;
    const Layout k = Draw(canvas, "<b><i>x</b>y");
    EXPECT_EQ(k.runs[1].Font.Style, (TFontStyles{fsBold}));
    EXPECT_EQ(canvas.CanvasFont.Style, (TFontStyles{fsBold})); // unbalanced markup stays

    // A tag with a blank before its ">" takes effect once: one entry, one restore.
    const Layout once = Draw("<font face=\"A\" >x</font>y");
    EXPECT_EQ(once.runs[0].Font.Name, "A");
    EXPECT_EQ(once.runs[1].Font.Name, "Canvas Sans");
}

TEST(DrawHtml, OnlyTheThirteenOpenersStartATag) {
    const std::pair<const char*, const char*> asText[] = {
        {"<font>x", "<font>x"},   {"<a>x", "<a>x"},   {"<b x>y", "<b x>y"}, {"<br/>x", "<br/>x"},
        {"<p>x</p>", "<p>x</p>"}, {"a < b", "a < b"}, {"<fontx", "<fontx"}, {"<", "<"},
    };
    for (const auto& [in, out] : asText) {
        const Layout l = Draw(in);
        EXPECT_EQ(Joined(l.runs), out) << in;
        for (const auto& r : l.runs)
            EXPECT_TRUE(r.Font.Style.Empty()) << in;
    }
    // Openers ignore letter case.
    const Layout upper = Draw("<B>x</B><BR>y");
    EXPECT_EQ(Placed(upper.runs), (V{"x@0,0", "y@0,20"}));
    EXPECT_TRUE(upper.runs[0].Font.Style.Contains(TFontStyle::fsBold));
}

TEST(DrawHtml, AQuoteLeftOpenCarriesIntoTheNextTags) {
    // '>' ends the tag inside the open quote; the following "</font>" is read inside quotes, so
    // its "/" belongs to the name "/font", which is no tag: it pushes a style and changes nothing.
    TFakeHtmlCanvas canvas;
    const Layout l = Draw(canvas, "<font face=\"x>A</font>B</font>C");
    ASSERT_EQ(Joined(l.runs), "ABC");
    for (const auto& r : l.runs)
        EXPECT_EQ(r.Font.Name, "x");
    EXPECT_EQ(canvas.CanvasFont.Name, "x");
}

TEST(DrawHtml, PreparationOfTheText) {
    // "<li>" becomes a bullet and a blank; the text then no longer begins with "<".
    const Layout li = Draw("<LI>one<li>two");
    EXPECT_EQ(Joined(li.runs), "\xE2\x80\xA2 one\xE2\x80\xA2 two");
    EXPECT_EQ(li.runs[0].Font.Name, "UI Sans");
    EXPECT_EQ(Placed(li.runs)[1], "one\xE2\x80\xA2 @16,0"); // "• " is two characters wide
    // Line breaks are removed, not made blanks: words either side join.
    EXPECT_EQ(Placed(Draw("ab\r\ncd e").runs), (V{"abcd @0,0", "e@40,0"}));
    // Character references are decoded after the tags are read: an escaped tag is text.
    const Layout refs = Draw("&lt;b&gt;x&lt;/b&gt; &copy;&amp;");
    EXPECT_EQ(Joined(refs.runs), "<b>x</b> \xC2\xA9&");
    for (const auto& r : refs.runs)
        EXPECT_FALSE(r.Font.Style.Contains(TFontStyle::fsBold));
}

TEST(DrawHtml, WordWrapAtBlanksAndPunctuation) {
    const TRect r{0, 0, 100, 0};
    const Layout l = Draw("aaaa bbbb cccc dddd", r);
    EXPECT_EQ(Placed(l.runs), (V{"aaaa @0,0", "bbbb @40,0", "cccc @0,16", "dddd@40,16"}));
    EXPECT_EQ(l.info.Width, 80);
    EXPECT_EQ(l.info.Height, 16 + 20 + 4);

    EXPECT_EQ(Placed(Draw("www.example.com/path", r).runs),
              (V{"www.@0,0", "example.@32,0", "com/@0,16", "path@32,16"}));
    EXPECT_EQ(Joined(Draw("a,b;c\\d?e!f", TRect{0, 0, 16, 0}).runs), "a,b;c\\d?e!f");
    EXPECT_EQ(Draw("a,b;c\\d?e!f", TRect{0, 0, 16, 0}).runs.size(), 6u);

    // A word too wide for an empty line stays whole at the line start without moving down; a
    // blank that no longer fits is dropped.
    EXPECT_EQ(Placed(Draw("aaaaaaaaaaaa  b", r).runs), (V{"aaaaaaaaaaaa @0,0", "b@0,16"}));

    // The rectangle's edges and the margin bound the lines.
    const Layout m = Draw("aaaa bbbb cccc", TRect{10, 20, 110, 20}, true, 5);
    EXPECT_EQ(Placed(m.runs), (V{"aaaa @15,25", "bbbb @55,25", "cccc@15,41"}));
    EXPECT_EQ(m.info.Width, 95);
    EXPECT_EQ(m.info.Height, 5 + 16 + 20 + 5);

    // Without word wrap only "<br>" breaks the line.
    EXPECT_EQ(Placed(Draw("aaaa bbbb cccc", TRect{0, 0, 10, 0}, false).runs),
              (V{"aaaa @0,0", "bbbb @40,0", "cccc@80,0"}));
}

TEST(DrawHtml, LineBreaksAndWordsOfDifferentHeight) {
    // The first break moves down by the line's height, the second by a line of the font.
    const Layout l = Draw("<font size=\"20\">a</font><br><br>b");
    EXPECT_EQ(Placed(l.runs), (V{"a@0,0", "b@0,60"}));
    EXPECT_EQ(l.info.Height, 60 + 20 + 4);

    // A lower word sits on the bottom of a taller word of its line.
    const Layout mixed = Draw("<font size=\"20\">Big</font> small");
    EXPECT_EQ(Placed(mixed.runs), (V{"Big@0,0", " @60,20", "small@70,20"}));
    // The last line is as high as its tallest word, also when the font was put back.
    EXPECT_EQ(mixed.info.Height, 40 + 4);
    EXPECT_EQ(Draw("a <font size=\"30\">B</font>").info.Height, 60 + 4);
}

TEST(DrawHtml, MeasureGivesTheSameExtentAsDraw) {
    const char* texts[] = {"Hello <b>bold</b> world, and more text to wrap.",
                           "<font size=\"14\">x</font><br><a href=\"t\">link words</a> tail", "",
                           "<li>one<br><li>two"};
    for (const char* t : texts) {
        const TRect r{3, 4, 120, 4};
        const Layout d = Draw(t, r, true, 2);
        const TMyDrawHtmlInfo m = Measure(t, TPoint{-1, -1}, r, 2);
        EXPECT_EQ(m.Width, d.info.Width) << t;
        EXPECT_EQ(m.Height, d.info.Height) << t;
        EXPECT_EQ(m.Link, "") << t;
    }
}

TEST(DrawHtml, LinkUnderAPointLineByLine) {
    // "go " ends at 24; the link "long link text" wraps after "long ": its first part is
    // (24,0)-(64,16), its second (0,16)-(72,32); " after" wraps to the third line.
    const char* text = "go <a href=\"http://x.org/\">long link text</a> after";
    const TRect r{0, 0, 100, 0};
    const std::pair<TPoint, const char*> cases[] = {
        {{30, 5}, "http://x.org/"},
        {{24, 0}, "http://x.org/"},
        {{63, 15}, "http://x.org/"},
        {{10, 20}, "http://x.org/"},
        {{71, 31}, "http://x.org/"},
        {{20, 5}, ""},  // before the link
        {{64, 5}, ""},  // the right edge is outside
        {{80, 5}, ""},  // beyond the first part
        {{76, 20}, ""}, // the blank after "</a>"
        {{5, 35}, ""},  // "after", wrapped to the next line
        {{30, 16}, "http://x.org/"},
    };
    for (const auto& [mouse, link] : cases)
        EXPECT_EQ(Measure(text, mouse, r).Link, link) << mouse.X << "," << mouse.Y;

    // A line break inside a link is tested like a wrap.
    const char* broken = "<a href=\"t\">one<br>two</a> three";
    EXPECT_EQ(Measure(broken, {5, 25}, Wide).Link, "t");
    EXPECT_EQ(Measure(broken, {5, 5}, Wide).Link, "t");
    EXPECT_EQ(Measure(broken, {35, 5}, Wide).Link, "");  // right of "one"
    EXPECT_EQ(Measure(broken, {35, 25}, Wide).Link, ""); // " three"

    // The position is relative to the rectangle's top-left corner.
    EXPECT_EQ(Measure("<a href=\"t\">link</a>", {1, 1}, TRect{50, 60, 200, 60}, 0).Link, "t");
    EXPECT_EQ(Measure("<a href=\"t\">link</a>", {51, 61}, TRect{50, 60, 200, 60}, 0).Link, "");
}

TEST(DrawHtml, TheLinkIsTheHrefOfItsOpeningTag) {
    // Attributes of tags inside the link, or after its href, are not the target.
    const char* text = "<a href=\"target\"><font color=\"#ff0000\" face=\"Sans\">red</font> "
                       "words <b>bold</b></a> after";
    for (const int x : {5, 50, 100})
        EXPECT_EQ(Measure(text, {x, 5}).Link, "target") << x;
    EXPECT_EQ(Measure(text, {160, 5}).Link, "");
    EXPECT_EQ(Measure("<a href=\"t\" name=\"n\">x</a>", {3, 3}).Link, "t");
    // A link without href has no target; unquoted, the href loses its "/" and the tag becomes
    // a closing one, so there is no link at all.
    EXPECT_EQ(Measure("<a name=\"n\">x</a>", {3, 3}).Link, "");
    EXPECT_EQ(Measure("<a href=http://x>go</a>", {3, 3}).Link, "");
    // One pair of quotes is removed; a stray "</a>" after the link is no link.
    EXPECT_EQ(Measure("<a href='q'>x</a>", {3, 3}).Link, "'q'");
    EXPECT_EQ(Measure("<a href=\"\"q\"\">x</a>", {3, 3}).Link, "\"q\"");
    EXPECT_EQ(Measure("<a href=\"t\">x</a> more</a>", {30, 3}).Link, "");
    // The second of two links.
    EXPECT_EQ(Measure("<a href=\"1\">one</a> <a href=\"2\">two</a>", {40, 3}).Link, "2");
    EXPECT_EQ(Measure("<a href=\"1\">one</a> <a href=\"2\">two</a>", {10, 3}).Link, "1");
}
