// The text surface's keys, wheel, context menu and the developer's wrap choice.
#include "htmlview/wvsurface.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}

} // namespace

TEST(WVSurface, KeysAndWheel) {
    using K = TWVScroll::TKind;
    struct Case {
        std::uint16_t key;
        TWVScroll scroll;
    } cases[] = {
        {0x20, {K::Lines, 20}}, {0x22, {K::Lines, 29}},      {0x21, {K::Lines, -29}},
        {0x28, {K::Lines, 1}},  {0x26, {K::Lines, -1}},      {0x24, {K::Top, 0}},
        {0x23, {K::Bottom, 0}}, {0x27, {K::Horizontal, 10}}, {0x25, {K::Horizontal, -10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WVKeyScroll(c.key, 30, Same), c.scroll) << c.key;
    EXPECT_FALSE(WVKeyScroll('C', 30, Same)) << "C copies and is not consumed";
    EXPECT_FALSE(WVKeyScroll(0x72, 30, Same)) << "F3 finds";
    EXPECT_EQ(WVWheelScroll(-120), (TWVScroll{K::Lines, 6}));
    EXPECT_EQ(WVWheelScroll(120), (TWVScroll{K::Lines, -6}));
}

TEST(WVSurface, ContextMenuAndChoices) {
    EXPECT_EQ(WVContextMenu(false, "", true, false), (TWVMenuState{false, false, false, false}));
    EXPECT_EQ(WVContextMenu(true, "https://a.example/", false, true),
              (TWVMenuState{true, true, false, true}));
    EXPECT_EQ(WVContextMenu(false, "https://a.example/", true, false),
              (TWVMenuState{false, true, true, false}));
    const std::pair<const char*, const char*> parameters[] = {
        {"https://a.example/p", "/url=\"https://a.example/p\""},
        {"https://a.example/a\"b", "/url=\"https://a.example/a%22b\""},
        {"C:\\pages\\", "/url=\"C:\\pages\\\\\""},
        {"x\" /evil", "/url=\"x%22 /evil\""},
    };
    for (const auto& [address, parameter] : parameters)
        EXPECT_EQ(WVViewerParameter(address), parameter) << address;
    EXPECT_EQ(WVWrapChoice(1), (TWVWrapChoice{70, false}));
    EXPECT_EQ(WVWrapChoice(4), (TWVWrapChoice{70, true}));
    EXPECT_EQ(WVWrapChoice(5), (TWVWrapChoice{40, false}));
    EXPECT_FALSE(WVWrapChoice(0));
}
