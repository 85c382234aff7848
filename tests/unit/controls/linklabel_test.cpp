// The link label's choices split from their text, and its colours.
#include "controls/VzLinkLabel.h"

#include <gtest/gtest.h>

// Checks that both | and ; split the text, also mixed in one string, and that the choices keep
// their order. Empty pieces are dropped, so "|;" gives no choice at all.
TEST(LinkLabel, MenuItems) {
    EXPECT_EQ(LinkLabelMenuItems("kelvo|windows;all"),
              (std::vector<std::string>{"kelvo", "windows", "all"}));
    EXPECT_EQ(LinkLabelMenuItems("A||B"), (std::vector<std::string>{"A", "B"}))
        << "two separators in a row give no empty item";
    EXPECT_EQ(LinkLabelMenuItems("A |B"), (std::vector<std::string>{"A ", "B"}))
        << "a blank after a choice stays part of it";
    EXPECT_TRUE(LinkLabelMenuItems("").empty());
    EXPECT_TRUE(LinkLabelMenuItems("|;").empty());
}

TEST(LinkLabel, Colours) {
    // The bytes run blue, green, red from the high end: 0xAA5500 is blue 0xAA, green 0x55 and no
    // red.
    EXPECT_EQ(LinkLabelColor(TLinkLabelState::Link, false), 0xAA5500);
    EXPECT_EQ(LinkLabelColor(TLinkLabelState::Hover, false), 0x008000);
    EXPECT_EQ(LinkLabelColor(TLinkLabelState::DropDown, true), 0x8DC595);
    EXPECT_EQ(LinkLabelColor(TLinkLabelState::Disabled, false), clBtnShadow);
    EXPECT_EQ(LinkLabelArrowColor(true, false), 0xA0A0A0);
    EXPECT_EQ(LinkLabelArrowColor(false, true), 0x404040);
}
