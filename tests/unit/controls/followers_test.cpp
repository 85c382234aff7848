// The follower rules: the row behind a host, auto-enable, the caption split over label
// followers, buttons sized to an edit, and the automatic width of check boxes and radio buttons.
#include "controls/VzFollowers.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}
int OneAndAHalf(int n) {
    return n * 3 / 2;
}

TFollowerBox Box(int width, int height) {
    return {true, 0, 0, width, height, true};
}

} // namespace

TEST(Followers, TheApplicationDialogsPathRow) {
    // The path edit 345 wide at 16, then "..." and the folder button (square after sizing).
    TFollowerButton dots{TFollowerButtonKind::Button, -1, IsDotsOrBlank("..."), 75, 25};
    TFollowerButton folder{TFollowerButtonKind::ImageButton, 16, IsDotsOrBlank(""), 75, 25};
    SizeButtonToEdit(dots, 23, Same);
    SizeButtonToEdit(folder, 23, Same);
    EXPECT_EQ(dots.Width, 23);
    EXPECT_EQ(dots.Height, 23);
    EXPECT_EQ(folder.Width, 23) << "16 + 5 is below the edit's 23";
    EXPECT_EQ(folder.Height, 23);
    TFollowerRow row{};
    row[0] = Box(dots.Width, dots.Height);
    row[1] = Box(folder.Width, folder.Height);
    ArrangeFollowerRow({16, 40, 345, 23}, 3, row, false, false, true, false);
    EXPECT_EQ(row[0].Left, 16 + 345 + 3);
    EXPECT_EQ(row[1].Left, 16 + 345 + 3 + 23 + 3);
    EXPECT_EQ(row[0].Top, 40);
    EXPECT_EQ(row[1].Top, 40);
}

TEST(Followers, ButtonSizing) {
    struct Case {
        TFollowerButtonKind kind;
        int imageHeight;
        const char* caption;
        int width, height; // expected at one and a half the base density, edit 20 high
    } cases[] = {
        {TFollowerButtonKind::Button, -1, "Browse", 75, 20},
        {TFollowerButtonKind::Button, -1, "  ", 20, 20},
        {TFollowerButtonKind::ImageButton, 24, "", 31, 31}, // 24 + S(5) passes the edit
        {TFollowerButtonKind::ImageButton, -1, "Go", 75, 20},
        {TFollowerButtonKind::Other, -1, "...", 75, 25},
    };
    for (const Case& c : cases) {
        TFollowerButton b{c.kind, c.imageHeight, IsDotsOrBlank(c.caption), 75, 25};
        SizeButtonToEdit(b, 20, OneAndAHalf);
        EXPECT_EQ(b.Width, c.width) << c.caption;
        EXPECT_EQ(b.Height, c.height) << c.caption;
    }
}

TEST(Followers, RowSkipsEmptySlotsAndCentresOnThePreviousFollower) {
    TFollowerRow row{};
    row[1] = Box(40, 10); // slot 2 with slot 1 empty: directly behind the host
    row[8] = Box(20, 30);
    ArrangeFollowerRow({0, 100, 50, 21}, 5, row, false, false, true, true);
    EXPECT_EQ(row[1].Left, 55);
    EXPECT_EQ(row[1].Top, 105); // 21 div 2 + 100 - 10 div 2
    EXPECT_EQ(row[8].Left, 55 + 40 + 5);
    EXPECT_EQ(row[8].Top, 105 + 5 - 15) << "centred on slot 2, not on the host";
    EXPECT_FALSE(row[0].Present);
}

TEST(Followers, AutoEnableFollowsEnabledAndChecked) {
    for (bool enabled : {false, true})
        for (bool checked : {false, true})
            for (bool design : {false, true}) {
                TFollowerRow row{};
                row[0] = Box(10, 10);
                row[0].Enabled = true;
                ArrangeFollowerRow({0, 0, 10, 10}, 5, row, true, design, enabled, checked);
                EXPECT_EQ(row[0].Enabled, design || (enabled && checked))
                    << enabled << checked << design;
            }
    TFollowerRow row{};
    row[0] = Box(10, 10);
    row[0].Enabled = false;
    ArrangeFollowerRow({0, 0, 10, 10}, 5, row, false, false, true, true);
    EXPECT_FALSE(row[0].Enabled) << "without the switch the state is left alone";
}

TEST(Followers, CaptionSplit) {
    std::array<bool, FollowerSlotCount> labels{};
    labels[1] = true; // slot 1 an edit, slot 2 a label
    TCaptionSplit s = SplitFollowerCaption(" Keep at most %1 entries %2 C ", labels);
    EXPECT_EQ(s.Kept, "Keep at most");
    ASSERT_TRUE(s.Labels[1]);
    EXPECT_EQ(*s.Labels[1], "entries") << "the edit does not advance the marker";
    EXPECT_FALSE(s.Labels[0]);

    labels = {};
    labels[0] = labels[8] = true; // a label in slot 1 and one in slot 9
    s = SplitFollowerCaption("Wait %1 seconds %2 then\tretry", labels);
    EXPECT_EQ(s.Kept, "Wait");
    EXPECT_EQ(*s.Labels[0], "seconds");
    EXPECT_EQ(*s.Labels[8], "then\tretry");

    // No "%1": the caption stays whole and no label is touched.
    s = SplitFollowerCaption("  Plain 100% text ", labels);
    EXPECT_EQ(s.Kept, "  Plain 100% text ");
    EXPECT_FALSE(s.Labels[0]);
    // Nothing left for a second label: it is left alone.
    s = SplitFollowerCaption("A %1 B", labels);
    EXPECT_EQ(*s.Labels[0], "B");
    EXPECT_FALSE(s.Labels[8]);
}

TEST(Followers, CheckControlWidths) {
    // g = 13 + 1; the caption 50 wide; the radio button's margin of 10 at 1.5.
    EXPECT_EQ(CheckControlAutoWidth(TCheckCaptionMode::Plain, 14, 50, 0, Same), 66);
    EXPECT_EQ(CheckControlAutoWidth(TCheckCaptionMode::Dark, 14, 50, 0, Same), 68);
    EXPECT_EQ(CheckControlAutoWidth(TCheckCaptionMode::Markup, 14, 64, 0, Same), 80);
    EXPECT_EQ(CheckControlAutoWidth(TCheckCaptionMode::Plain, 14, 50, 10, OneAndAHalf) -
                  CheckControlAutoWidth(TCheckCaptionMode::Plain, 14, 50, 0, OneAndAHalf),
              15);
}
