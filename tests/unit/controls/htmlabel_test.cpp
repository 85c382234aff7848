// The HTML label's rules: the font tag around its caption, its text margin and its background.
#include "controls/VzHtmLabel.h"

#include <gtest/gtest.h>

namespace {

int Double(int n) {
    return 2 * n;
}

} // namespace

TEST(HtmLabel, CaptionIsWrappedInOneFontTag) {
    EXPECT_EQ(HtmLabelMarkupCaption("Hi <b>there</b>", false, "Segoe UI", 9),
              "<font face=\"Segoe UI\" size=\"9\">Hi <b>there</b></font>");
    // The forced font ignores the control's.
    EXPECT_EQ(HtmLabelMarkupCaption("", true, "Arial", 14),
              "<font face=\"Tahoma\" size=\"8\"></font>");
}

TEST(HtmLabel, TextIndent) {
    struct Case {
        int indent;
        bool border, info, parentColor;
        int expected; // at twice the base density
    } cases[] = {
        {0, false, false, true, 2},  // S(1)
        {0, false, false, false, 8}, // a colour of its own: S(4)
        {0, true, false, true, 8},   {0, false, true, true, 8},
        {5, true, true, false, 5}, // aaa_Indent as it is, unscaled
    };
    for (const Case& c : cases) {
        TVzHtmLabelLook look;
        look.Indent = c.indent;
        look.Border = c.border;
        look.InfoStyle = c.info;
        look.ParentColor = c.parentColor;
        EXPECT_EQ(HtmLabelTextIndent(look, Double), c.expected)
            << c.indent << c.border << c.info << c.parentColor;
    }
}

TEST(HtmLabel, BackgroundRules) {
    TVzHtmLabelLook look;
    look.Color = 0x123456;
    EXPECT_EQ(HtmLabelBackground(look, std::nullopt), 0x123456);
    // On a tab sheet the page's colour wins over the label's own, the info look over both.
    EXPECT_EQ(HtmLabelBackground(look, 0xF8F8F8), 0xF8F8F8);
    look.InfoStyle = true;
    EXPECT_EQ(HtmLabelBackground(look, 0xF8F8F8), 0xE1FFFF);
    look.Dark = true;
    EXPECT_EQ(HtmLabelBackground(look, std::nullopt), 0x404040);
    look.InfoStyle = false;
    EXPECT_EQ(HtmLabelBackground(look, std::nullopt), 0x222222);
    look.Themed = true;
    EXPECT_EQ(HtmLabelFrameColor(look), 0x666666);
    look.Dark = false;
    EXPECT_EQ(HtmLabelBackground(look, std::nullopt), clBtnFace);
    EXPECT_EQ(HtmLabelFrameColor(look), clBtnShadow);
    look.Themed = false;
    look.BorderColor = clRed;
    EXPECT_EQ(HtmLabelFrameColor(look), clRed);
}
