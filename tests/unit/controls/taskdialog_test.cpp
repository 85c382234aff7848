// The task dialog's portable rules: the body's tags, markup radio items, the button row, the
// client height, what each kind returns and when it may close.
#include "controls/myTaskDialog.h"

#include <gtest/gtest.h>

namespace {

int Same(int n) {
    return n;
}

int OneAndAHalf(int n) {
    return n * 3 / 2;
}

} // namespace

TEST(TaskDialogText, ReplacementsInOrderAndInAnyCase) {
    const struct {
        const char* text;
        const char* prepared;
    } cases[] = {
        {"<HighLight>red</HIGHLIGHT>",
         "<font color=\"#ff0000\"><background color=\"#ffffaa\">red</background></font>"},
        {"<H1>Title</h1>", "<b>Title</b>"},
        {"one<p>two", "one<br><br>two"},
        {"one<P>two", "one<br><br>two"},
        {"a\r\nb\r\n\r\nc", "a<br>b<br><br>c"},
        // A lone CR or LF stays as it is.
        {"a\rb\nc", "a\rb\nc"},
        {"a\n\rb", "a\n\rb"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareDialogText(c.text), c.prepared) << c.text;
}

TEST(TaskDialogText, APlainAddressBecomesALink) {
    const std::string prepared = PrepareDialogText("See https://example.org/help for more.");
    EXPECT_NE(prepared.find("<a href=\"https://example.org/help\">"), std::string::npos)
        << prepared;
    EXPECT_NE(prepared.find("for more."), std::string::npos) << prepared;
}

TEST(TaskDialogText, MarkupRadioItems) {
    const struct {
        const char* text;
        bool markup;
    } cases[] = {
        {"<b>Bold</b>", true},
        {"<FONT color=\"#ff0000\">Red</font>", true},
        {"<b>x < y", false},
        {"a < b", false},
        {"<i>Italic only</i>", false},
        {"plain", false},
        {"<br>", true}, // "<b" starts "<br" too
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMarkupText(c.text), c.markup) << c.text;
}

TEST(TaskDialogLayout, ButtonRow) {
    // Short captions get S(75); the row ends S(13) before the right edge of the bar.
    TDialogButtonRow row = LayoutDialogButtons({20, 30}, 359, Same);
    EXPECT_EQ(row.Widths, (std::vector<int>{75, 75}));
    EXPECT_EQ(row.ClientWidth, 359);
    const int total = 75 + 75 + 2 * 13;
    EXPECT_EQ(row.Lefts, (std::vector<int>{359 - total, 359 - total + 75 + 13}));
    EXPECT_EQ(row.Lefts.back() + row.Widths.back(), 359 - 13);

    // A long caption is S(15) + text + S(15) wide; long rows widen the dialog.
    row = LayoutDialogButtons({200, 150, 60}, 359, Same);
    EXPECT_EQ(row.Widths, (std::vector<int>{230, 180, 90}));
    const int wide = 230 + 180 + 90 + 3 * 13;
    EXPECT_EQ(row.ClientWidth, 13 + wide + 10);
    EXPECT_EQ(row.Lefts.front(), 13 + 10);
    EXPECT_EQ(row.Lefts.back() + row.Widths.back(), row.ClientWidth - 13);

    // Scaled: every constant passes through the scaling.
    row = LayoutDialogButtons({10}, 500, OneAndAHalf);
    EXPECT_EQ(row.Widths, (std::vector<int>{112})); // S(75)
    EXPECT_EQ(row.Lefts, (std::vector<int>{500 - 112 - 19}));
}

TEST(TaskDialogLayout, ClientHeight) {
    // 2 x S(10) + S(4) + body + bar + header + item area.
    EXPECT_EQ(DialogClientHeight(60, 46, 35, 0, Same), 24 + 60 + 46 + 35);
    EXPECT_EQ(DialogClientHeight(60, 46, 0, 0, Same), 24 + 60 + 46) << "an empty title";
    EXPECT_EQ(DialogClientHeight(12, 46, 35, 0, Same), 24 + 30 + 46 + 35) << "at least S(30)";
    EXPECT_EQ(DialogClientHeight(12, 69, 0, 41, OneAndAHalf), 30 + 6 + 45 + 69 + 41);
    // Three radio rows of 17: S(10) + 3 x (17 + S(4)).
    EXPECT_EQ(DialogItemAreaHeight(3, 17, Same), 10 + 3 * 21);
    EXPECT_EQ(DialogItemTop(2, 17, 4, Same), 42);
    EXPECT_EQ(DialogItemTop(1, 48, 2, OneAndAHalf), 51);
}

TEST(TaskDialogResults, PerKind) {
    using K = TTaskDialogKind;
    const struct {
        K kind;
        int button, chosen, command, result;
    } cases[] = {
        {K::ButtonChoice, 2, 1, -1, 2},  {K::ButtonChoice, -1, 1, -1, -1},
        {K::RadioChoice, 1, 3, -1, 3},   {K::RadioChoice, 2, 3, -1, -1},
        {K::RadioChoice, -1, 3, -1, -1}, {K::RadioChoice, 1, 1, -1, 1}, // no item was checked
        {K::TextInput, 1, 1, -1, 1},     {K::TextInput, 2, 1, -1, 0},
        {K::TextInput, -1, 1, -1, 0},    {K::CommandButtons, -1, 1, 2, 2},
        {K::Message, 1, 1, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaskDialogResult(c.kind, c.button, c.chosen, c.command), c.result)
            << int(c.kind) << " " << c.button;
}

TEST(TaskDialogResults, WhenItMayClose) {
    EXPECT_TRUE(TaskDialogMayClose(true, true, -1, -1)) << "Esc with a Cancel button";
    EXPECT_FALSE(TaskDialogMayClose(false, true, -1, -1)) << "Esc without one";
    EXPECT_FALSE(TaskDialogMayClose(true, false, -1, -1)) << "Alt+F4";
    EXPECT_TRUE(TaskDialogMayClose(false, false, 1, -1));
    EXPECT_TRUE(TaskDialogMayClose(false, false, -1, 3));
}

TEST(TaskDialogLayout, CentredOnTheMainForm) {
    EXPECT_EQ(DialogCenteredOn(TRect{100, 50, 500, 350}, 300, 100), (TPoint{150, 150}));
    EXPECT_EQ(DialogCenteredOn(TRect{2000, 0, 2100, 100}, 301, 201), (TPoint{1900, -50}));
}
