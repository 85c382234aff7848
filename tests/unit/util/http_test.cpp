/*
 * Checks the two rules on address strings alone, without a connection: which addresses may be
 * requested, and which redirect may follow which.
 */
#include "util/mytool_http.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpRules, OnlyCleanWebAndFtpAddressesAreRequested) {
    // The scheme is compared without regard to case. Control characters, 0x7F among them, rule an
    // address out, but a space does not.
    const std::pair<const char*, bool> cases[] = {
        {"http://h/", true},          {"HTTPS://h/a?b", true},
        {"Ftp://h/x.zip", true},      {"file:///C:/x", false},
        {"ftps://h/", false},         {"h/x", false},
        {"http://h/\r\nX: 1", false}, {"http://h/\x7F", false},
        {"http://h/a b", true},       {"", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(IsRequestableUrl(url), expected) << url;
}

TEST(HttpRules, RedirectsStayOnTheWebAndNeverLeaveHttps) {
    EXPECT_TRUE(MayFollowRedirect("http://a/", "https://b/"));
    EXPECT_TRUE(MayFollowRedirect("http://a/", "HTTP://b/"));
    EXPECT_TRUE(MayFollowRedirect("https://a/", "https://b/"));
    // Going from http to https is allowed, the way back is not, however the schemes are spelled.
    EXPECT_FALSE(MayFollowRedirect("https://a/", "http://b/"));
    EXPECT_FALSE(MayFollowRedirect("HTTPS://a/", "Http://b/"));
    EXPECT_FALSE(MayFollowRedirect("http://a/", "ftp://b/"));
    EXPECT_FALSE(MayFollowRedirect("http://a/", "file:///C:/x"));
    EXPECT_FALSE(MayFollowRedirect("http://a/", "http://b/\r\n"));
}

} // namespace
