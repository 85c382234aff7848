// The page parser of the light HTML view: the layouts of the tags, the markers of the
// monitoring pages, and golden dumps of small pages (tests/fixtures/html/<name>.html laid out
// with the fake measurer at 300 pixels, compared with <name>.dump; DRIFTPAD_UPDATE_GOLDEN=1
// writes the dumps anew).
#include "markup/wvlayout.h"
#include "tests/unit/markup/fake_wv_measurer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct TPage {
    TFakeWVMeasurer Measurer;
    TWVPars Doc{Measurer};
    explicit TPage(std::string_view html, std::string_view selector = "", bool dark = false,
                   int wrap = 300) {
        Doc.ParseHtml(html, wrap, true, dark, selector);
    }
    // Collects the text of all laid-out lines in order, so a test can compare by index; a new
    // vector is built on each call.
    std::vector<std::string> LineTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Doc.LineCount(); ++i)
            texts.push_back(Doc.GetLineText(i));
        return texts;
    }
    // The result of GetLine is dereferenced unchecked, so line must be an existing index, from 0
    // to LineCount() - 1.
    std::vector<std::string> Blocks(int line) const {
        std::vector<std::string> texts;
        for (const auto& b : Doc.GetLine(line)->Blocks)
            texts.push_back(b->Text);
        return texts;
    }
};

TEST(WVParseHtml, ParagraphsSpacesAndStyles) {
    const TPage paragraphs("<p>one</p><p>two</p>");
    // A paragraph break shows as an empty line, so the two paragraphs fill indexes 0 to 2: "one",
    // "", "two".
    EXPECT_EQ(paragraphs.LineTexts()[0], "one");
    EXPECT_EQ(paragraphs.LineTexts()[1], "");
    EXPECT_EQ(paragraphs.LineTexts()[2], "two");

    const TPage bold("a <b>b</b> c");
    // Spaces are blocks of their own, which puts the words at the even indexes: the bold b is
    // block 2 and the plain c after it is block 4.
    EXPECT_EQ(bold.Blocks(0), (std::vector<std::string>{"a", " ", "b", " ", "c"}));
    EXPECT_TRUE(bold.Doc.GetLine(0)->GetBlock(2)->Bold);
    EXPECT_FALSE(bold.Doc.GetLine(0)->GetBlock(4)->Bold);

    const TPage list("<ul><li>x</li><li>y</li></ul>");
    std::vector<std::vector<std::string>> items;
    // Empty lines around the list are skipped, so that just the items are compared; the bullet and
    // its space form one block ahead of the item's text.
    for (int i = 0; i < list.Doc.LineCount(); ++i)
        if (!list.Blocks(i).empty())
            items.push_back(list.Blocks(i));
    EXPECT_EQ(items, (std::vector<std::vector<std::string>>{{"\xE2\x80\xA2 ", "x"},
                                                            {"\xE2\x80\xA2 ", "y"}}));
    // Stray closing tags leave the levels at 0: the next bold still counts.
    const TPage stray("</b></b><b>bold</b>");
    EXPECT_TRUE(stray.Doc.GetLine(0)->GetBlock(0)->Bold);
}

TEST(WVParseHtml, TablesAndRules) {
    const TPage table("<table><tr><td>a</td><td>b</td></tr></table>");
    // Keeps the index of the last line that starts a row. It stays -1 when there is none, and the
    // ASSERT_GE below then ends the test before GetLine is asked for line -1.
    int row = -1;
    for (int i = 0; i < table.Doc.LineCount(); ++i)
        if (table.Doc.GetLine(i)->IsRowStart)
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.Doc.GetLine(row)->TableLevel, 1);
    // Cells of one row share a line: a blank block leads the first cell and "| " leads the second.
    EXPECT_EQ(table.Blocks(row), (std::vector<std::string>{" ", "a", "| ", "b"}));
    EXPECT_TRUE(table.Doc.GetLine(row + 1)->IsTableEnd);

    // Three cells are opened and none is closed, and the second row is not closed either, so the
    // tags do not balance.
    const TPage flat("<table><tr><td>a<td>b</tr><tr><td>c</table>x");
    bool anyRow = false;
    int rules = 0;
    for (int i = 0; i < flat.Doc.LineCount(); ++i) {
        anyRow = anyRow || flat.Doc.GetLine(i)->IsRowStart;
        rules += flat.Doc.GetLine(i)->RuleAtTop;
    }
    EXPECT_FALSE(anyRow) << "an unbalanced table is laid out flat";
    EXPECT_GE(rules, 2);
    bool separated = false;
    // Flat layout still puts the first row's cells on one line with "| " between them, but without
    // the leading blank block of a real row.
    for (int i = 0; i < flat.Doc.LineCount(); ++i)
        separated = separated || flat.Blocks(i) == std::vector<std::string>{"a", "| ", "b"};
    EXPECT_TRUE(separated);

    // Two rules with nothing between them count as one.
    const TPage twoRules("x<hr><hr>y");
    int count = 0;
    for (int i = 0; i < twoRules.Doc.LineCount(); ++i)
        count += twoRules.Doc.GetLine(i)->RuleAtTop;
    EXPECT_EQ(count, 1);
    // A rule that comes straight after the start of a list item is dropped.
    const TPage afterLi("<ul><li><hr>item</ul>");
    for (int i = 0; i < afterLi.Doc.LineCount(); ++i)
        EXPECT_FALSE(afterLi.Doc.GetLine(i)->RuleAtTop);
}

TEST(WVParseHtml, ImagesAndColours) {
    // A picture of 16 by 16 stays inside the text line as a single grey symbol block. The size is
    // asserted first because the next checks index into the blocks.
    const TPage small("a<img src=s.gif width=16 height=16>b");
    EXPECT_EQ(small.Doc.LineCount() >= 1, true);
    const std::vector<std::string> blocks = small.Blocks(0);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[1], "\xF0\x9F\x96\xBC");
    EXPECT_TRUE(small.Doc.GetLine(0)->GetBlock(1)->IsImage);
    EXPECT_EQ(small.Doc.GetLine(0)->GetBlock(1)->Color, 0x808080);

    // A wide picture takes lines of its own. ImageRow is 0 on ordinary lines, and the lines of
    // this picture carry the rows 2 to 6, each with the address from src.
    const TPage large("<img src=\"Pics/Photo.JPG\" width=100>");
    std::vector<int> rows;
    for (int i = 0; i < large.Doc.LineCount(); ++i)
        if (large.Doc.GetLine(i)->ImageRow) {
            rows.push_back(large.Doc.GetLine(i)->ImageRow);
            EXPECT_EQ(large.Doc.GetLine(i)->ImageUrl, "Pics/Photo.JPG") << "letter case kept";
        }
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 5, 6}));

    const TPage same("<font color=#336699>x</font><font color=red>y</font>");
    EXPECT_NE(same.Doc.GetLine(0)->GetBlock(0)->Color, 0x000000);

    // A selector that matches nothing: no font colours, the link colour still.
    const TPage unmatched("<font color=red>r</font><a href=u>l</a>", "div.none");
    EXPECT_EQ(unmatched.Doc.GetLine(0)->GetBlock(0)->Color, 0x000000);
    EXPECT_EQ(unmatched.Doc.GetLine(0)->GetBlock(1)->Color, LinkColor(false));
    const TPage matched("<div class=m>in</div>out", ".m");
    // Red is in the low byte of these values, so matched text is red (0x0000FF) on yellow
    // (0x00FFFF).
    EXPECT_EQ(matched.Doc.GetLine(0)->GetBlock(0)->Color, 0x0000FF);
    EXPECT_EQ(matched.Doc.GetLine(0)->GetBlock(0)->BackColor, 0x00FFFF);
}

TEST(WVParseHtml, MarkersAndFeeds) {
    // An empty change anchor inside a change marker leaves the marker's colours.
    const TPage anchor("<font zuvinfo=\"zuvchange\">a<a name=\"zuvchange1\"></a>b</font>");
    const TWVLine& line = *anchor.Doc.GetLine(0);
    ASSERT_GE(line.BlockCount(), 1);
    // The last block is looked at because its text follows the closed anchor; if that closing tag
    // ended the marker, the yellow background would be missing here.
    EXPECT_EQ(line.GetBlock(line.BlockCount() - 1)->BackColor, 0x00FFFF);
    EXPECT_TRUE(line.HasHighlight);
    // An unclosed feed-item link ends the layout there.
    const TPage feed("<zuvrssitem><zuvrssitemtitle>T</zuvrssitemtitle><zuvrssitemlink>l"
                     "<p>never shown");
    for (const std::string& text : feed.LineTexts())
        EXPECT_EQ(text.find("never"), std::string::npos);
}

// Reads in binary mode, so line ends are compared as they are stored. A file that cannot be opened
// gives an empty string, which makes a missing dump fail the comparison with a page that has
// output.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WVParseHtml, GoldenDumpsOfSmallPages) {
    const std::filesystem::path folder = std::filesystem::path(DRIFTPAD_FIXTURES) / "html";
    // The variable counts as soon as it is set, so the value 0 also switches to writing.
    const bool update = std::getenv("DRIFTPAD_UPDATE_GOLDEN") != nullptr;
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The dumps lie in the same folder as the pages and are passed over here.
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        // The string from ReadFile lives until the end of this statement, which covers the whole
        // parse because TPage parses in its constructor.
        TPage page(ReadFile(entry.path()));
        const std::string dump = DumpDocument(page.Doc);
        std::filesystem::path dumpPath = entry.path();
        dumpPath.replace_extension(".dump");
        // In this mode nothing is compared; the new dumps have to be looked over before they are
        // kept.
        if (update) {
            std::ofstream(dumpPath, std::ios::binary) << dump;
            continue;
        }
        EXPECT_EQ(dump, ReadFile(dumpPath)) << entry.path().filename();
    }
    // Without this check an empty fixture folder would pass.
    EXPECT_GT(pages, 0);
}

} // namespace
