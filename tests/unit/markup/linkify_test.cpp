// Link making: web addresses of a message text become link tags.
#include <gtest/gtest.h>

#include "markup/myhtmlutils.h"

namespace {

TEST(LinkifyUrls, WrapsAddresses) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"", ""},
        {"no address here.", "no address here."},
        {"see http://example.com/a?b=1&c=2 now",
         "see <a href=\"http://example.com/a?b=1&c=2\">http://example.com/a?b=1&c=2</a> now"},
        {"HTTPS://EXAMPLE.COM/X", "<a href=\"HTTPS://EXAMPLE.COM/X\">HTTPS://EXAMPLE.COM/X</a>"},
        // The last character comes from the shorter class: a full stop or comma stays outside.
        {"Go to https://a.org/x.", "Go to <a href=\"https://a.org/x\">https://a.org/x</a>."},
        {"ftp://files.a.org, then", "<a href=\"ftp://files.a.org\">ftp://files.a.org</a>, then"},
        {"file://c:/tmp/x", "<a href=\"file://c:/tmp/x\">file://c:/tmp/x</a>"},
        // Addresses without a scheme link to one; the text shown stays as written.
        {"www.a.com and WWW.B.COM", "<a href=\"http://www.a.com\">www.a.com</a> and "
                                    "<a href=\"http://WWW.B.COM\">WWW.B.COM</a>"},
        {"ftp.a.org/pub", "<a href=\"ftp://ftp.a.org/pub\">ftp.a.org/pub</a>"},
        {"http://www.a.com", "<a href=\"http://www.a.com\">http://www.a.com</a>"},
        // An address must start at a word boundary.
        {"xwww.a.com", "xwww.a.com"},
        // Escaped angle brackets stay outside the link, unchanged (and lower-cased).
        {"&lt;http://a.com/x&gt;", "&lt;<a href=\"http://a.com/x\">http://a.com/x</a>&gt;"},
        {"&LT;www.a.com&Gt;", "&lt;<a href=\"http://www.a.com\">www.a.com</a>&gt;"},
        {"a &lt;b&gt; c", "a &lt;b&gt; c"},
        {"two: http://a.com http://b.com", "two: <a href=\"http://a.com\">http://a.com</a> <a "
                                           "href=\"http://b.com\">http://b.com</a>"},
        // Letters beyond A to Z are no part of an address.
        {"caf\xC3\xA9 http://\xC3\xA9.fr http://a.fr/\xC3\xA9",
         "caf\xC3\xA9 http://\xC3\xA9.fr <a href=\"http://a.fr/\">http://a.fr/</a>\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkifyUrls(c.Text), c.Expected) << c.Text;
}

} // namespace
