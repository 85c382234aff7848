// The group box: its caption is the panel's header caption, in the group-box or header theme.
#include "controls/VzGroupBox.h"

#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

TEST(VzGroupBox, TheCaptionGoesToTheHeader) {
    EnsureTestApplication();
    TVzGroupBox box(nullptr);
    EXPECT_EQ(box.MyTheme(), TVzPanelTheme::ptGroupBox);
    box.SetCaption("Options");
    EXPECT_EQ(box.MyHeaderCaption(), "Options");
    EXPECT_EQ(box.Caption(), "") << "no centred panel text";
    box.Setaaa_ThemeHeader(true);
    EXPECT_EQ(box.MyTheme(), TVzPanelTheme::ptHeader);
    box.Setaaa_ThemeHeader(false);
    EXPECT_EQ(box.MyTheme(), TVzPanelTheme::ptGroupBox);
}
