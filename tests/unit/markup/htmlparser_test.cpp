/*
 * Parses small pages and compares the flat token list that results: kind numbers, raw text, depths
 * and the hidden and matched flags. TParsed parses in its constructor; searching, hiding and
 * flattening then work on that same list and change its tokens, so the order of calls within a
 * test matters. Tokens are addressed by their place on the page, counted from 0, and a run of text
 * takes a place just as a tag does.
 */
#include "markup/myhtmlparser.h"

#include <gtest/gtest.h>

namespace {

struct TParsed {
    TMyHtmlParserCore Parser;
    explicit TParsed(std::string_view page) {
        Parser.Page = std::string(page);
        Parser.ParsePage();
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const auto& e : Parser.Elements)
            kinds.push_back(e.Kind);
        return kinds;
    }
    std::vector<std::string> Raw() const {
        std::vector<std::string> raw;
        for (const auto& e : Parser.Elements)
            raw.push_back(e.RawHtml);
        return raw;
    }
    // Returns a reference into the parser's own list, so a change made through it, such as
    // SetRawHtml, stays in the parsed page.
    TMyHtmlElem& At(int i) { return Parser.Elements.at(std::size_t(i)); }
};

TEST(HtmlTokenizer, GivesEachTokenItsKind) {
    // The kind of a text depends on its surroundings: 1 in ordinary markup and inside an svg text
    // element, 135 directly inside a closed svg block, 66 in a title and 144 in a style block.
    // Unknown tag names give 0, and so does the text tag outside svg.
    const struct {
        const char* Page;
        std::vector<int> Kinds;
    } cases[] = {
        {"<p>a<br/>b</p>", {5, 1, 4, 1, 6}},
        {"<DIV class=x><h2 class=t>", {105, 15}},
        {"<a=b>< ><o:p>", {0, 0, 0}},
        {"<title>Page</title>x", {64, 66, 65, 1}},
        {"<?xml version=\"1.0\"?><p>", {0, 5}},
        {"<?x <b>", {0, 50}},
        {"<?x", {1}}, // the "<" belongs to no token
        {"a<!-- c -->b<!--[if IE]>", {1, 145, 1, 145}},
        {"<zuvkeyword7><zuvwarningbegin><zuvrssitem></zuvrssitem>", {146, 147, 153, 154}},
        {"<svg><text>t</text>s</svg>t", {133, 136, 1, 137, 135, 134, 1}},
        {"<svg>x<svg>y</svg>", {133, 1, 133, 135, 134}}, // only the last block is closed first
        {"<text>no svg</text>", {0, 1, 0}},
        {"<style>p{}</style>", {142, 144, 143}},
        {"<table></table>", {115, 116}},
        {"<b", {0}},    // the page ends after the name
        {"<b x", {50}}, // a tag without ">" runs to the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(TParsed(c.Page).Kinds(), c.Kinds) << c.Page;
}

TEST(HtmlTokenizer, KeepsEveryByteOfThePage) {
    // A closing br counts as a plain br, kind 4, but keeps its Closing flag. The ">" inside the
    // quoted href does not end the tag.
    TParsed closing("</br><a href=\"x>y\" title='t'>z");
    EXPECT_EQ(closing.At(0).Kind, 4);
    EXPECT_TRUE(closing.At(0).Closing);
    EXPECT_FALSE(closing.At(0).Paired);
    EXPECT_EQ(closing.Raw(),
              (std::vector<std::string>{"</br>", "<a href=\"x>y\" title='t'>", "z"}));
    // An unclosed quote ends the tag at the first ">" inside it.
    EXPECT_EQ(TParsed("<a href=\"x>y").Raw(), (std::vector<std::string>{"<a href=\"x>", "y"}));
    // Each line of pre text is a token of its own, ending with its line break.
    EXPECT_EQ(TParsed("<pre>a\r\nb\rc\nd</pre>").Raw(),
              (std::vector<std::string>{"<pre>", "a\r\n", "b\r", "c\n", "d", "</pre>"}));
    // Text within an svg text element gets a blank added at its end, so one character comes back
    // as two.
    EXPECT_EQ(TParsed("<svg><text>t</text></svg>").At(2).RawHtml, "t ");
    // Style text is cut after each import or url argument when the block holds markup.
    TParsed style("<style>@import url(a.css); p{background:url('b.png')} "
                  "<x><y><z><w></style>");
    const std::vector<std::string> raw = style.Raw();
    // Must stop the test on a short list, because the range below reads up to raw.begin() + 4.
    ASSERT_GE(raw.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(raw.begin() + 1, raw.begin() + 4),
        (std::vector<std::string>{"@import url(a.css)", "; p{background:url('b.png')", "} "}));
    EXPECT_EQ(style.At(1).Kind, 144);
}

TEST(HtmlTokenizer, CountsTheDepthOfContainers) {
    // An opening container raises the depth before it is stored, a closing one lowers it before it
    // is stored. So div gives 1, span 2 and its closing tag 1; b leaves the depth alone, the
    // second closing div reaches -1, and li brings it back to 0.
    TParsed page("<div><span>t</span><b>x</b></div></div><li>");
    std::vector<int> depths;
    for (const auto& e : page.Parser.Elements)
        depths.push_back(e.Depth);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 2, 1, 1, 1, 1, 0, -1, 0}));
}

TEST(HtmlTokenizer, ElementTextsAndAttributes) {
    TParsed page("<p>A&amp;B \t &nbsp;C</p><div class=' a  b ' id=zuvchange1 zuvhelpid=h>"
                 "<span ID=main>");
    // The text is decoded and lower-cased, and the run of blank, TAB, blank and non-breaking space
    // shrinks to one blank.
    EXPECT_EQ(page.At(1).GetText(), "a&b c");
    EXPECT_EQ(page.At(0).GetText(), "");
    EXPECT_EQ(page.At(3).GetCssClass(), "a b");
    EXPECT_EQ(page.At(3).GetCssId(), "") << "a marker of the monitoring pages";
    EXPECT_EQ(page.At(3).GetHelpId(), "h");
    EXPECT_EQ(page.At(4).GetCssId(), "main");
    // GetText has already been called on this token, so the second result shows that it follows
    // the new raw text.
    page.At(1).SetRawHtml("X");
    EXPECT_EQ(page.At(1).GetText(), "x");
    // The slash and the letter case are kept, blanks after the bracket are skipped, and a string
    // without a bracket has no tag name.
    EXPECT_EQ(GetTagName("</DIV>"), "/DIV");
    EXPECT_EQ(GetTagName("< h2 class=t>"), "h2");
    EXPECT_EQ(GetTagName("text"), "");
}

TEST(HtmlSelectors, MatchWholeAttributeValues) {
    TParsed page("<h2 class=t><div class='a b'><span id=S><p $x>");
    // What follows the dot or hash is compared with the whole attribute value, ignoring case: ".a
    // b" matches the class "a b", while ".a" does not. A bare tag name such as "h2" matches
    // nothing.
    const struct {
        int Element;
        const char* Selector;
        bool Matches;
    } cases[] = {
        {0, "h2.t", true},   {0, ".t", true},   {0, "H2.T", true}, {0, "div.t", false},
        {0, "h2", false},    {1, ".a b", true}, {1, ".a", false},  {2, "#s", true},
        {2, "span#S", true}, {2, ".S", false},  {3, "$x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.At(c.Element).MatchesSelector(c.Selector), c.Matches) << c.Selector;
    std::string tag, rest;
    SplitSelector("div.a#b", tag, rest);
    EXPECT_EQ(tag, "div");
    EXPECT_EQ(rest, ".a#b");
    // Without a dot or hash both parts come back empty, which also overwrites the "div" and ".a#b"
    // of the call before.
    SplitSelector("plain", tag, rest);
    EXPECT_EQ(tag + rest, "");
}

TEST(HtmlSelectors, FindTheContentOfMatchedContainers) {
    // The inner div fits the selector too, but it lies inside the first match and gets no entry of
    // its own, hence two matches and not three.
    TParsed nested("<div class=a><div class=a>x</div></div><div class=a>y</div>");
    nested.Parser.FindSelectorMatches("div.a");
    ASSERT_EQ(nested.Parser.Matches.size(), 2u);
    EXPECT_EQ(nested.Parser.Matches[0].RawHtml, "<div class=a><div class=a>x</div></div>");
    EXPECT_EQ(nested.Parser.Matches[0].Text, "x");
    EXPECT_EQ(nested.Parser.Matches[1].Text, "y");

    TParsed lines("<div class=m>One<br>two <b>three</b><p>four</p></div>after");
    lines.Parser.FindSelectorMatches(".m");
    ASSERT_EQ(lines.Parser.Matches.size(), 1u);
    // The br and the opening p each become a line break in the text, while b leaves no trace.
    EXPECT_EQ(lines.Parser.Matches[0].Text, "One\r\ntwo three\r\nfour");
    EXPECT_TRUE(lines.At(1).Matched);
    EXPECT_FALSE(lines.At(lines.Parser.Count() - 1).Matched);
    // A new search first drops the matches and the Matched flags of the previous one, even when it
    // finds nothing itself.
    lines.Parser.FindSelectorMatches("m");
    EXPECT_TRUE(lines.Parser.Matches.empty());
    EXPECT_FALSE(lines.At(1).Matched);

    // An unclosed container gives nothing, its texts marked.
    TParsed open("<div class=a>x<div class=a>y");
    open.Parser.FindSelectorMatches("div.a");
    EXPECT_TRUE(open.Parser.Matches.empty());
    EXPECT_TRUE(open.At(1).Matched);
    int index = 0;
    // Both strings start as "old" so that the empty result shows they were cleared; the index
    // stays where it was.
    std::string raw = "old", text = "old";
    open.Parser.GetElementContent(index, open.Parser.GetElem(0), raw, text);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(raw + text, "");
}

TEST(HtmlSelectors, ElementPathsListTheEnclosingClassesAndIds) {
    TParsed page("<div class=a id=b><span class=c>t</span></div><img class=i src=x>");
    // Containers are listed from the outside in, the id before the class, with a TAB after each
    // entry. The flag decides whether the tag name goes in front.
    EXPECT_EQ(page.Parser.GetElementPath(2, true), "div#b\tdiv.a\tspan.c\t");
    EXPECT_EQ(page.Parser.GetElementPath(2, false), "#b\t.a\t.c\t");
    EXPECT_EQ(page.Parser.GetElementPath(5, true), "img.i\t");
    EXPECT_EQ(page.Parser.GetElementPath(0, true), "") << "only texts and pictures";
    // Stray closings take the depths down: containers that end up at depth 0 are left out of
    // the path, and nothing is read at a negative depth.
    TParsed stray("</div></div><div class=a><span id=s>t</span></div>");
    EXPECT_EQ(stray.At(4).Depth, 0);
    EXPECT_EQ(stray.Parser.GetElementPath(4, true), "");
    // One stray closing tag starts the count at -1, so div gets depth 0 and drops out, while span
    // gets 1 and stays in the path.
    TParsed one("</div><div class=a><span id=s>t</span></div>");
    EXPECT_EQ(one.Parser.GetElementPath(3, true), "span#s\t");
}

TEST(HtmlTables, BalanceAndFlattening) {
    const std::pair<const char*, bool> cases[] = {
        {"<table><tr><td>x</td></tr></table>", true},
        {"</td><table>", false},
        {"<table><tr><td>x</tr></table>", false},
        {"<table><tr>", false},
        {"<p>no table</p>", true},
    };
    for (const auto& [page, balanced] : cases)
        EXPECT_EQ(TParsed(page).Parser.IsTableStructureBalanced(), balanced) << page;

    TParsed table("<table><tr><td>x</td></tr></table>");
    EXPECT_TRUE(table.Parser.HasTables());
    // The list keeps its seven tokens. The row's opening tag and the table's closing tag turn into
    // hr tokens, while the table's opening tag and the closing tags of cell and row remain but are
    // hidden. HasTables is false afterwards although a token of kind 115 is still there.
    table.Parser.FlattenTables();
    EXPECT_FALSE(table.Parser.HasTables());
    EXPECT_EQ(table.Kinds(), (std::vector<int>{115, 151, 152, 1, 122, 118, 151}));
    EXPECT_EQ(table.Raw(),
              (std::vector<std::string>{"<table>", "<hr>", "<td>", "x", "</td>", "</tr>", "<hr>"}));
    std::vector<bool> hidden;
    for (const auto& e : table.Parser.Elements)
        hidden.push_back(e.Hidden);
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, false, false, true, true, false}));
    EXPECT_EQ(table.At(1).BaseKind, 117);
}

TEST(HtmlHiding, HidesANamedContainerUpToItsClose) {
    TParsed page("<div class=c><div>x</div></div>y<div id=C><div class=c>z</div></div>");
    // The name is trimmed and compared with class and id, ignoring case; 105 is the div kind.
    // Nested divs are counted, so hiding runs past the first closing tag, and the container's own
    // closing tag, tokens 4 and 10, stays visible.
    page.Parser.HideElementsByName(" c ", 105, 106);
    std::vector<bool> hidden;
    for (const auto& e : page.Parser.Elements)
        hidden.push_back(e.Hidden);
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, true, true, false, false, true, true, true,
                                         true, false}));
    TParsed none("<div class=c>x</div>");
    none.Parser.HideElementsByName("  ", 105, 106);
    EXPECT_FALSE(none.At(0).Hidden);
}

TEST(HtmlCss, ImportAndUrlReferences) {
    // Positions count from 1 and 0 means none. The earlier reference wins: here the import at 5
    // comes before the url.
    EXPECT_EQ(FindCssUrlRef("a{} @import x; url(y)"), 5);
    EXPECT_EQ(FindCssUrlRef("b{background:url(y)}"), 14);
    EXPECT_EQ(FindCssUrlRef("none"), 0);
    // Gives the character that comes first, with a lower-case "u" standing for a url in either
    // letter case, and 0 if there is none.
    EXPECT_EQ(FirstQuoteOrUrl(" \"a\" (b)"), '"');
    EXPECT_EQ(FirstQuoteOrUrl(" URL(x) 'a'"), 'u');
    EXPECT_EQ(FirstQuoteOrUrl(" (x) 'a'"), '(');
    EXPECT_EQ(FirstQuoteOrUrl("plain;"), 0);
}

} // namespace
