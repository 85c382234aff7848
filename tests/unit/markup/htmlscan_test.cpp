/*
 * Runs the scanners for raw markup on short strings: two return a cleaned copy of the page, others
 * look up attributes, the base folder or the type of a content. Positions count from 1, and 0
 * stands for nothing found. ParseTagAttribute reads a single tag; FindTagAttribute searches a page
 * for a tag that has the attribute, then reports the tag's place in the page but the attribute's
 * place within that tag.
 */
#include "markup/myhtmlscan.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizeConditionalComments, RepairsSloppySpellings) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<![endif] -->b", "a<![endif]-->b"}, {"<[endif]-->", "<![endif]-->"},
        {"<[ENDIF] -->", "<![endif]-->"},      {"<!--[ if IE]>", "<!--[if IE]>"},
        {"</  p></ div>", "</p></div>"},       {"</\tp>", "</\tp>"},
        {"<p>plain</p>", "<p>plain</p>"},
    };
    // Blanks between the slash and the tag name are dropped, but a TAB there stays, as the sixth
    // pair shows.
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(NormalizeConditionalComments(page), expected) << page;
    // Many blanks after "</", in one pass.
    EXPECT_EQ(NormalizeConditionalComments("</" + std::string(100000, ' ') + "b>"), "</b>");
}

TEST(StripScriptsAndComments, RemovesScriptsAndPlainComments) {
    // Comments stay when they are conditional, stand in a style block or never end, and an
    // unclosed script stays as well. A script tag that ends in a slash removes just itself, so the
    // text after it survives. At the end of the page a closing script tag counts even without its
    // ">".
    const struct {
        const char* Page;
        bool KeepNoscript;
        const char* Expected;
    } cases[] = {
        {"a<!-- c -->b", false, "ab"},
        {"a<!-->b", false, "ab"},
        {"a<!--[if IE]>x<![endif]-->b", false, "a<!--[if IE]>x<![endif]-->b"},
        {"a<![CDATA[x]]>b", false, "a<![CDATA[x]]>b"},
        {"a<!-- never ends", false, "a<!-- never ends"},
        {"<style>p{}<!-- c --></style>x", false, "<style>p{}<!-- c --></style>x"},
        {"<script>a<b</script>x", false, "x"},
        {"<SCRIPT >a</script>x", false, "x"},
        {"< script>a</ script >x", false, "x"},
        {"<script src=a.js/>text", false, "text"},
        {"<p>a<script>never closed", false, "<p>a<script>never closed"},
        {"a<noscript>n</noscript>b", false, "ab"},
        {"a<noscript>n</noscript>b", true, "a<noscript>n</noscript>b"},
        {"a\bb", false, "ab"},
        {"<!-- a --><!-- b -->c", false, "c"},
        {"<script>x</script", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripScriptsAndComments(c.Page, c.KeepNoscript), c.Expected) << c.Page;
}

TEST(ParseTagAttribute, FindsTheValueAndItsPositions) {
    // In the first case the name starts at 4, the quotes stand at 11 and 15, and the value fills
    // 12 to 14. AttributeEnd includes the closing quote; for an unquoted value it equals ValueEnd.
    // With the TAB removed the value has two characters, yet its positions 11 to 13 still count
    // the TAB.
    const struct {
        const char* Tag;
        const char* Name;
        const char* Value;
        std::int32_t NameStart, AttributeEnd, ValueStart, ValueEnd;
    } cases[] = {
        {"<a HREF = 'x y' class=b>", "href", "x y", 4, 15, 12, 14},
        {"<a HREF = 'x y' class=b>", "class", "b", 17, 23, 23, 23},
        {"<img alt=\"a>b\" src=x>", "src", "x", 16, 20, 20, 20},
        {"<img alt=\"a>b\" src=x>", "alt", "a>b", 6, 14, 11, 13},
        {"<a href=\"open", "href", "open", 4, 13, 10, 13},    // no closing quote
        {"<a title=\"x\ty\">", "title", "xy", 4, 14, 11, 13}, // TAB removed
        {"<a href=\"\" id=x>", "href", "", 4, 10, 0, 0},      // empty: the search ends
        {"<input checked name=q>", "checked", "", 0, 0, 0, 0},
        {"<a class=x>", "id", "", 0, 0, 0, 0},
        {"no tag", "id", "", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that a reported 0 was really written by the call.
        std::int32_t nameStart = -1, attributeEnd = -1, valueStart = -1, valueEnd = -1;
        EXPECT_EQ(ParseTagAttribute(c.Tag, c.Name, nameStart, attributeEnd, valueStart, valueEnd),
                  c.Value)
            << c.Tag << " " << c.Name;
        EXPECT_EQ(nameStart, c.NameStart) << c.Tag << " " << c.Name;
        EXPECT_EQ(attributeEnd, c.AttributeEnd) << c.Tag << " " << c.Name;
        EXPECT_EQ(valueStart, c.ValueStart) << c.Tag << " " << c.Name;
        EXPECT_EQ(valueEnd, c.ValueEnd) << c.Tag << " " << c.Name;
    }
    std::int32_t a = 7, b = 7, c = 7, d = 7;
    EXPECT_EQ(ParseTagAttribute("", "id", a, b, c, d), "");
    EXPECT_EQ(a + b + c + d, 28) << "an empty tag leaves the positions alone";
    EXPECT_EQ(GetTagAttributeValue("<div ID=main>", "id"), "main");
}

TEST(FindTagAttribute, FindsTheFirstTagThatCarriesTheAttribute) {
    const std::string page = "<p><a name=x>1</a><A class=c HREF=\"u.html\">2</a>";
    std::int32_t tagStart = 0, tagEnd = 0, nameStart = 0, attributeEnd = 0, valueStart = 0,
                 valueEnd = 0;
    // The first link is passed over because it has no href. Tag and attribute names are compared
    // without regard to case.
    EXPECT_EQ(FindTagAttribute(page, "a", "href", tagStart, tagEnd, nameStart, attributeEnd,
                               valueStart, valueEnd),
              "u.html");
    // Both ends are inclusive: the tag runs from 19 to 43, which is 25 characters.
    EXPECT_EQ(page.substr(tagStart - 1, tagEnd - tagStart + 1), "<A class=c HREF=\"u.html\">");
    // Counted from the tag's own bracket, not from the start of the page.
    EXPECT_EQ(nameStart, 12);
    EXPECT_EQ(valueStart, 18);
    EXPECT_EQ(valueEnd, 23);
    EXPECT_EQ(attributeEnd, 24);
    // An unterminated quote ends the tag at the first ">" after it.
    const std::string open = "<img alt=\"a> b src=y>";
    EXPECT_EQ(FindTagAttribute(open, "<img", "src", tagStart, tagEnd, nameStart, attributeEnd,
                               valueStart, valueEnd),
              "");
    EXPECT_EQ(FindTagAttribute("<base>x<base href=h>", "<base", "href", tagStart, tagEnd, nameStart,
                               attributeEnd, valueStart, valueEnd),
              "h");
    EXPECT_EQ(tagStart, 8);
    // A lone "<" accepts a tag of any name. The failed search also sets both tag positions to 0,
    // replacing the 8 found before.
    EXPECT_EQ(FindTagAttribute("<b>x</b>", "<", "id", tagStart, tagEnd, nameStart, attributeEnd,
                               valueStart, valueEnd),
              "");
    EXPECT_EQ(tagStart + tagEnd, 0);
    EXPECT_EQ(FindTagAttribute("<b>x<i id = 'z'>", "<", "id", tagStart, tagEnd, nameStart,
                               attributeEnd, valueStart, valueEnd),
              "z");
}

TEST(GetBaseHref, GivesTheFolderOfTheBaseAddress) {
    // Backslashes become slashes, outer blanks go and "a/.." is resolved. The file name index.html
    // is cut off, while the last part "b" stays.
    const std::pair<const char*, const char*> cases[] = {
        {"<head><BASE HREF=\"http:\\\\h\\docs\\index.html\"></head>", "http://h/docs/"},
        {"<base href=' http://h/a/ '>", "http://h/a/"},
        {"<base href=\"http://h/a/../b\">", "http://h/b"},
        {"<base href=\"/\">", "/"},
        {"<p>no base</p>", ""},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(GetBaseHref(page), expected) << page;
}

TEST(ContentTests, SvgDocumentsAndWebpFiles) {
    EXPECT_TRUE(IsSvgDocument("  <SVG xmlns=x><rect/></svg>"));
    EXPECT_TRUE(IsSvgDocument("<?xml version=\"1.0\"?>\n<svg></svg>"));
    // A closing tag is required, and the svg tag must come first, apart from blanks and an xml
    // declaration.
    EXPECT_FALSE(IsSvgDocument("<svg>"));
    EXPECT_FALSE(IsSvgDocument("<?xml version=\"1.0\"?><doc></svg>"));
    EXPECT_FALSE(IsSvgDocument("<html><svg></svg>"));
    // The length 16 is needed because the literal holds zero bytes; without it the string would
    // end after five bytes.
    EXPECT_TRUE(IsWebpFile(std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16)));
    EXPECT_FALSE(IsWebpFile("GIF89a"));
}

} // namespace
