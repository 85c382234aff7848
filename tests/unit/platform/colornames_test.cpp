/*
 * Looks up colours by identifier and checks both the result and the value written, which has to
 * stay as it was for unknown names.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

TEST(Graphics, IdentToColor) {
    const std::pair<const char*, TColor> cases[] = {
        {"clBtnFace", clBtnFace}, {"clWhite", clWhite},        {"clNone", clNone},
        {"clDefault", clDefault}, {"clGrayText", clGrayText},  {"cl3DDkShadow", cl3DDkShadow},
        {"clRed", 0x0000FF},      {"clMenuBar", SysColor(30)},
    };
    for (const auto& [name, colour] : cases) {
        // Starting from another value catches a call that reports success without writing c.
        TColor c = 0x123456;
        EXPECT_TRUE(IdentToColor(name, c)) << name;
        EXPECT_EQ(c, colour) << name;
    }
    TColor c = 0x123456;
    EXPECT_FALSE(IdentToColor("clbtnface", c)); // exact case, as form files write them
    EXPECT_FALSE(IdentToColor("", c));
    EXPECT_EQ(c, 0x123456);
}
