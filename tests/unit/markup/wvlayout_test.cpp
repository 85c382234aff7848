/*
 * Builds laid-out documents with a fake measurer and checks which blocks land on which line, where
 * they start and how wide the lines become. Plain characters come out 6 pixels wide, which makes
 * the expected numbers easy to derive. Text, breaks and pending flags act on the current line, so
 * the order of the calls decides the layout. Further tests pass coded text through ParseCodedText
 * and check readable font colours and the detection of right-to-left letters.
 */
#include "markup/myhtmlrtl.h"
#include "markup/wvlayout.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct TDocument {
    TFakeWVMeasurer Measurer;
    TWVPars Doc{Measurer};
    TDocument() {
        Doc.MeasureAsciiWidths();
        Doc.CurrentLine = Doc.NewLine(0);
    }
    std::vector<std::string> Texts(int line) const {
        std::vector<std::string> texts;
        for (const auto& b : Doc.GetLine(line)->Blocks)
            texts.push_back(b->Text);
        return texts;
    }
};

TEST(WVLayout, TextsSpacesAndLineBreaks) {
    TDocument d;
    d.Doc.AddText("a", 0, true);
    d.Doc.AddText("b", 1, true);
    // The pending space becomes a block of its own when flushed. Four blocks of 6 pixels give the
    // width 24, and "c" starts at 3 * 6 = 18.
    d.Doc.SpacePending = true;
    d.Doc.FlushPendingSpace();
    d.Doc.AddText("c", 2, true);
    EXPECT_EQ(d.Texts(0), (std::vector<std::string>{"a", "b", " ", "c"}));
    EXPECT_EQ(d.Doc.GetLine(0)->Width, 24);
    EXPECT_EQ(d.Doc.GetLine(0)->GetBlock(3)->X, 18);
    EXPECT_EQ(d.Doc.TextBlockCount, 3) << "the space block is not counted";
    // The first break ends the text line, the second leaves one empty line and the third adds
    // nothing. A break with true adds a line regardless.
    for (int i = 0; i < 3; ++i)
        d.Doc.AddLineBreak(false);
    EXPECT_EQ(d.Doc.LineCount(), 3) << "one empty line and the current one";
    d.Doc.AddLineBreak(true);
    EXPECT_EQ(d.Doc.LineCount(), 4);

    TDocument empty;
    empty.Doc.AddLineBreak(false);
    EXPECT_EQ(empty.Doc.LineCount(), 1) << "no line before any text";
    empty.Doc.TrimTrailingEmptyLines();
    EXPECT_EQ(empty.Doc.LineCount(), 1) << "the first line stays";
}

TEST(WVLayout, WrapsAtWordBoundaries) {
    TDocument d;
    d.Doc.WrapWidth = 60; // ten characters
    // "aaaa bbbb " is exactly ten characters, 60 pixels, and still fits, so just "cccc" moves
    // down.
    d.Doc.AddText("aaaa bbbb cccc", 0, true);
    EXPECT_EQ(d.Doc.GetLineText(0), "aaaa bbbb ");
    EXPECT_EQ(d.Doc.GetLineText(1), "cccc");
    TDocument long_;
    long_.Doc.WrapWidth = 30;
    // The word takes 21 * 6 = 126 pixels against a width of 30, but there is no place to cut it.
    long_.Doc.AddText("averyveryverylongword", 0, true);
    EXPECT_EQ(long_.Doc.LineCount(), 1) << "a single word longer than the width stays";
    long_.Doc.AddText("x", 1, true);
    EXPECT_EQ(long_.Doc.LineCount(), 1) << "no boundary before x";
    // Without wrap lines still end at 2048 pixels.
    TDocument wide;
    // 400 words of five characters need 12000 pixels, far beyond one line of 2048.
    for (int i = 0; i < 400; ++i)
        wide.Doc.AddText("word ", i, false);
    EXPECT_GT(wide.Doc.LineCount(), 1);
    EXPECT_LE(wide.Doc.GetLine(0)->Width, 2048);
}

TEST(WVLayout, LinksIndentsBulletsAndSeparators) {
    TDocument d;
    d.Doc.PushLink("http://h/");
    d.Doc.AddText("link", 0, true);
    const TWVBlock& link = *d.Doc.GetLine(0)->GetBlock(0);
    EXPECT_EQ(link.Color, LinkColor(false));
    EXPECT_TRUE(link.Underline);
    EXPECT_EQ(link.Link, "http://h/");
    d.Doc.PopLink();
    d.Doc.AddLineBreak(true);
    d.Doc.IndentLevel = 1;
    d.Doc.BulletPending = true;
    // The indent and the bullet become separate blocks ahead of the item, and the text's own
    // leading blanks are dropped.
    d.Doc.AddText("  item", 1, true);
    EXPECT_EQ(d.Texts(1), (std::vector<std::string>{"     ", "\xE2\x80\xA2 ", "item"}));
    EXPECT_TRUE(d.Doc.GetLine(1)->GetBlock(0)->IsDecoration);
    d.Doc.AddLineBreak(true);
    d.Doc.IndentLevel = 0;
    d.Doc.SeparatorPending = true;
    // The separator stays pending when no text remains, so the next call with "cell" still puts it
    // in front.
    d.Doc.AddText(" ", 2, true); // emptied by the dropped spaces: nothing
    EXPECT_EQ(d.Doc.GetLine(2)->BlockCount(), 0);
    d.Doc.AddText("cell", 2, true);
    EXPECT_EQ(d.Texts(2), (std::vector<std::string>{"| ", "cell"}));
    EXPECT_TRUE(d.Doc.GetLine(2)->GetBlock(0)->Bold);
    // Equal text and background colours fall back to the defaults.
    d.Doc.PushColors(0x123456, 0x123456);
    d.Doc.AddText(" same", 3, true);
    EXPECT_EQ(d.Doc.GetLine(2)->Blocks.back()->Color, 0x000000);
    EXPECT_EQ(d.Doc.GetLine(2)->Blocks.back()->BackColor, 0xFFFFFF);
}

TEST(WVLayout, CopiesVisibleLinesSplitIntoCharactersOrWords) {
    TDocument d;
    d.Doc.AddText("ab \xC3\xA9", 0, true);
    d.Doc.AddLineBreak(true);
    d.Doc.AddText("ab\xC3\xA9", 1, true);
    d.Doc.AddLineBreak(true);
    d.Doc.AddText("one,two \xD7\x90\xD7\x91", 2, true); // with Hebrew letters: one block
    TDocument copy;
    copy.Doc.CopyVisibleLines(d.Doc, 0, 2, false);
    ASSERT_EQ(copy.Doc.LineCount(), 3) << "lines first to first + count";
    EXPECT_EQ(copy.Texts(0), (std::vector<std::string>{"a", "b", " ", "\xC3\xA9"}));
    EXPECT_EQ(copy.Texts(1), (std::vector<std::string>{"a", "b\xC3\xA9"}));
    EXPECT_EQ(copy.Texts(2), (std::vector<std::string>{"one,two \xD7\x90\xD7\x91"}));
    EXPECT_EQ(copy.Doc.GetLine(0)->GetBlock(3)->X, 18);
    TDocument words;
    d.Doc.AddLineBreak(true);
    d.Doc.AddText("one,two three", 3, true);
    words.Doc.CopyVisibleLines(d.Doc, 3, 0, true);
    EXPECT_EQ(words.Texts(0), (std::vector<std::string>{"one", ",", "two", " ", "three"}));
}

TEST(WVLayout, FindsTextInLinesAndItsBlocks) {
    TDocument d;
    d.Doc.AddText("Hello big ", 0, true);
    d.Doc.AddText("World", 1, true);
    d.Doc.AddLineBreak(true);
    d.Doc.AddText("again and again", 2, true);
    bool wrapped = true;
    // Positions count from 1 over the whole line, across its blocks: "Hello big " has ten
    // characters, so "World" starts at 11. Case is ignored.
    EXPECT_EQ(d.Doc.FindTextInLine("WORLD", 0, 1, INT_MAX, wrapped), 11);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(d.Doc.FindTextInLine("again", 1, 1, INT_MAX, wrapped), 1);
    EXPECT_EQ(d.Doc.FindTextInLine("again", 1, 2, INT_MAX, wrapped), 11);
    // The second "again" covers 11 to 15 and passes the limit of 14, so the first one is the
    // result.
    EXPECT_EQ(d.Doc.FindTextInLine("again", 1, 1, 14, wrapped), 1) << "the last within 14";
    EXPECT_EQ(d.Doc.FindTextInLine("world again", 0, 1, INT_MAX, wrapped), 11);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(d.Doc.FindTextInLine("x", 7, 1, INT_MAX, wrapped), 0);
    int first = 0, last = 0;
    // Position 7 is the "b" of "big" in block 0, and the match ends in block 1.
    EXPECT_TRUE(d.Doc.GetLine(0)->FindBlockRange("big world", false, nullptr, 7, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(d.Doc.GetLine(0)->FindBlockRange("x", false, nullptr, 0, first, last));
    // A failed search overwrites the 0 and 1 found above; the sum fits -1 in both.
    EXPECT_EQ(first + last, -2);
}

TEST(WVLayout, TableWidthsFollowTheWidestLine) {
    TDocument d;
    d.Doc.TableTag(TWVPars::TTableTag::TableOpen);
    d.Doc.TableTag(TWVPars::TTableTag::RowOpen);
    d.Doc.AddText("short", 0, true);
    d.Doc.TableTag(TWVPars::TTableTag::RowOpen);
    d.Doc.AddText("a longer cell", 1, true);
    d.Doc.TableTag(TWVPars::TTableTag::TableClose);
    d.Doc.AlignTableWidths();
    const std::int32_t widest = d.Doc.GetLine(2)->Width;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(d.Doc.GetLine(i)->GetTableWidth(0), widest) << i;
    EXPECT_TRUE(d.Doc.GetLine(3)->IsTableEnd);
    EXPECT_EQ(d.Doc.GetLine(4)->TableLevel, 0);
    // A negative level is treated as level 0.
    EXPECT_EQ(d.Doc.GetLine(1)->GetTableWidth(-5), d.Doc.GetLine(1)->GetTableWidth(0));
}

TEST(WVCodedText, LinesTogglesAndRules) {
    TFakeWVMeasurer m;
    TWVPars doc(m);
    doc.ParseCodedText("one\rtwo\r\nthree", 100, false);
    EXPECT_EQ(doc.GetLineText(0), "one");
    EXPECT_EQ(doc.GetLineText(1), "two");
    EXPECT_EQ(doc.GetLineText(2), "three");
    // The literals are cut after \x03 because a hex escape swallows all hex digits that follow, so
    // the "C" would become part of the number. The code C switches bold on and off. Z is no code
    // here: the control byte goes and the letter stays as text.
    doc.ParseCodedText("a \x03"
                       "Cbold\x03"
                       "C plain \x03"
                       "Zed",
                       200, false);
    // Refers into doc, so it has to be read before the next ParseCodedText replaces the content.
    const TWVLine& line = *doc.GetLine(0);
    EXPECT_EQ(line.GetText(), "a bold plain Zed");
    EXPECT_TRUE(line.GetBlock(1)->Bold);
    EXPECT_FALSE(line.GetBlock(2)->Bold);
    doc.ParseCodedText("\x03"
                       "Gtext",
                       100, false);
    EXPECT_TRUE(doc.GetLine(0)->RuleAtMiddle);
    EXPECT_EQ(doc.GetLineText(0), "text") << "no breaks before the first text";
    doc.ParseCodedText("\x03"
                       "Ared\x03"
                       "A\x03"
                       "Fblue",
                       100, true);
    // TColor keeps red in its lowest byte, so 0x0000FF is red and 0x00FFFF yellow.
    EXPECT_EQ(doc.GetLine(0)->GetBlock(0)->Color, 0x0000FF);
    EXPECT_EQ(doc.GetLine(0)->GetBlock(0)->BackColor, 0x00FFFF);
    EXPECT_EQ(doc.GetLine(0)->GetBlock(1)->Color, 0xF8B48A);
    doc.ParseCodedText("tab\there\x03", 100, false);
    EXPECT_EQ(doc.GetLineText(0), "tab here ") << "control bytes are taken as spaces";
}

TEST(WVColors, FontColoursStayReadable) {
    // Contrast ratio of two luminances, the lighter over the darker, so their order does not
    // matter. The 0.05 terms prevent a division by zero: white against black gives 1.05 / 0.05 =
    // 21.
    const auto contrast = [](TColor c, double against) {
        const auto lin = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        const double l = 0.2126 * lin(Red(c)) + 0.7152 * lin(Green(c)) + 0.0722 * lin(Blue(c));
        return (std::max(l, against) + 0.05) / (std::min(l, against) + 0.05);
    };
    const TColor darkBlack = ParseHtmlColor("<font color=\"#000000\">", true);
    EXPECT_GE(Red(darkBlack), 60);
    EXPECT_EQ(Red(darkBlack), Green(darkBlack));
    EXPECT_GE(contrast(darkBlack, 0.0), 4.5);
    // One step darker must fail. A ratio of 4.5 on black needs a luminance of 4.5 * 0.05 - 0.05 =
    // 0.175, which grey 117 is the first to reach.
    EXPECT_LT(contrast(RGBToColor(Red(darkBlack) - 1, Red(darkBlack) - 1, Red(darkBlack) - 1), 0.0),
              4.5)
        << "raised only as far as needed";
    EXPECT_EQ(ParseHtmlColor("<font color=\"#000000\">", false), 0x000000);
    // With false the background is taken as white, luminance 1.0, so white text has to be darkened
    // while black passes unchanged.
    const TColor white = ParseHtmlColor("<font color=white>", false);
    EXPECT_GE(contrast(white, 1.0), 4.5);
    EXPECT_NE(white, 0xFFFFFF);
    EXPECT_EQ(ParseHtmlColor("<font color=lime>", false), 0x000000);
    EXPECT_EQ(ParseHtmlColor("<font size=2>", true), 0xDDDDDD);
    EXPECT_TRUE(IsHexColor6("aBc123"));
    EXPECT_FALSE(IsHexColor6("abc12"));
    // Six hex digits must follow the prefix, and their letter case is kept. With four digits the
    // default is returned.
    EXPECT_EQ(ExtractCssColor("style=\"color:#12ab9F\"", "color:#", "000000"), "12ab9F");
    EXPECT_EQ(ExtractCssColor("style=\"color:#12ab\"", "color:#", "000000"), "000000");
}

TEST(WVRtl, RightToLeftRanges) {
    // The values sit at the edges of the ranges: 0x06FF is still inside and 0x0700 outside, 0x0750
    // is inside again, and the second gap ends at 0x07BF.
    const std::pair<char16_t, bool> cases[] = {
        {0x05D0, true},  {0x0041, false}, {0x0590, true},  {0x06FF, true},  {0x0700, false},
        {0x074F, false}, {0x0750, true},  {0x0780, false}, {0x07BF, false}, {0x07C0, true},
        {0x085F, true},  {0x0860, false}, {0xFB1D, true},  {0xFEFF, true},  {0x200F, true},
    };
    for (const auto& [unit, rtl] : cases)
        EXPECT_EQ(IsRtlChar(unit), rtl) << std::hex << int(unit);
    // The text is UTF-8: D8 B9 decodes to 0x0639, inside the first range, while C3 A9 gives
    // 0x00E9, which lies below it.
    EXPECT_TRUE(ContainsRtlText("Latin \xD8\xB9 more"));
    EXPECT_FALSE(ContainsRtlText("caf\xC3\xA9"));
    EXPECT_FALSE(ContainsRtlText("plain"));
}

} // namespace
