/*
 * Checks the message box helpers without showing a box. The fixture puts its own functions in
 * place of the shower and the progress window's stay-on-top switch, so a call such as AskYesNo
 * lowers the window, reaches the shower with a complete request, gets Answer back and restores the
 * window. Calls records each switch and Shown each request, while OnTopWhileShown keeps the state
 * at the moment of showing. Both hooks are global and refer to the fixture, so TearDown must clear
 * them.
 */
#include "util/mytool_forms.h"

#include "util/mytool_seams.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every box goes through the shower with its text, caption and style, while the progress window
// is off the top; it is put back as it was, also when showing throws.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        UtilitySeams().SetProgressStayOnTop = [this](bool onTop) {
            Calls.push_back(onTop);
            return std::exchange(OnTop, onTop);
        };
        MessageBoxShower() = [this](const TMessageBoxRequest& request) {
            Shown.push_back(request);
            OnTopWhileShown = OnTop;
            if (Throw)
                throw std::runtime_error("paint failed");
            return Answer;
        };
    }
    void TearDown() override {
        UtilitySeams().SetProgressStayOnTop = nullptr;
        MessageBoxShower() = nullptr;
    }

    bool OnTop = true;
    bool OnTopWhileShown = true;
    bool Throw = false;
    int Answer = BoxIdOk;
    std::vector<bool> Calls;
    std::vector<TMessageBoxRequest> Shown;
};

TEST_F(MessageBoxes, TextCaptionAndStyleOfEachBox) {
    // The two info helpers are wrapped to return 0, so that all four fit one function type.
    const std::pair<std::function<int(std::string_view)>, unsigned> boxes[] = {
        {[](std::string_view m) { return ShowInfo(m), 0; }, 0x40},
        {[](std::string_view m) { return ShowInfoTopmost(m), 0; }, 0x1040},
        {AskYesNo, 0x1024},
        {AskYesNoCancel, 0x1023},
    };
    for (const auto& [show, style] : boxes) {
        Shown.clear();
        Calls.clear();
        show("Line 1\r\nZeile 2: gr\xC3\xBC\xC3\x9F");
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, "Line 1\r\nZeile 2: gr\xC3\xBC\xC3\x9F");
        EXPECT_EQ(Shown[0].Caption, ApplicationTitle());
        EXPECT_EQ(Shown[0].Style, style);
        EXPECT_FALSE(OnTopWhileShown);
        EXPECT_EQ(Calls, (std::vector<bool>{false, true}));
        EXPECT_TRUE(OnTop);
    }
}

TEST_F(MessageBoxes, AnswersPassThroughAndTheFlagIsRestored) {
    for (int answer : {BoxIdYes, BoxIdNo, BoxIdCancel}) {
        Answer = answer;
        EXPECT_EQ(AskYesNoCancel("?"), answer);
    }
    // A progress window that was not on top stays so.
    OnTop = false;
    Calls.clear();
    // Answer still holds the last value of the loop, hence the cancel.
    EXPECT_EQ(AskYesNo("?"), BoxIdCancel);
    // The window is lowered and then put back to its earlier state, which was already false; a
    // fixed true would wrongly raise it.
    EXPECT_EQ(Calls, (std::vector<bool>{false, false}));

    OnTop = true;
    // The shower now throws after recording the request, so the second call in the list shows that
    // the restore also runs while the exception passes through.
    Throw = true;
    Calls.clear();
    EXPECT_THROW(ShowInfo("x"), std::runtime_error);
    EXPECT_EQ(Calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(OnTop);
}

TEST_F(MessageBoxes, WithoutAProgressWindow) {
    UtilitySeams().SetProgressStayOnTop = nullptr;
    Answer = BoxIdYes;
    EXPECT_EQ(AskYesNo("?"), BoxIdYes);
    // With no switch installed the function still runs and its result is passed on.
    EXPECT_EQ(WithProgressWindowAside([] { return 42; }), 42);
}

} // namespace
