// The text of markup as readers see it: markup labels keep it as their window text.
#include "markup/mydrawhtml.h"

#include <gtest/gtest.h>

TEST(MarkupPlainText, TagsGoAndReferencesAreDecoded) {
    const std::pair<const char*, const char*> cases[] = {
        {"File:\r\n\r\n<b>E:\\Tom &amp; Jerry\\t.exe</b>", "File:\r\n\r\nE:\\Tom & Jerry\\t.exe"},
        {"a &lt;b&gt; &amp;amp;", "a <b> &amp;"},
        {"one<br>two<BR/>three", "one\r\ntwo\r\nthree"},
        {"<li>x<li>y", "\r\n\xE2\x80\xA2 x\r\n\xE2\x80\xA2 y"},
        {"<font color=\"red\">red</font> &copy;", "red \xC2\xA9"},
        {"plain & simple", "plain & simple"},
        {"open < tag", "open < tag"},
    };
    for (const auto& [markup, text] : cases)
        EXPECT_EQ(MarkupPlainText(markup), text) << markup;
}
