// The shell link's show commands, and the "Windows Startup" button's decisions with a fake
// system: what it asks, what it refuses, and which texts it shows for what really happened.
#include "app/myShellLink.h"
#include "app/myShellLinkTools.h"

#include <gtest/gtest.h>

namespace {

// Checks the show command mapping in both directions, then drives StartWithWindowsClick with a
// fake that turns each action and message into one line of a log. The fake's flags decide whether
// a link exists and whether creating or deleting it works, and its Answer plays the pressed
// button. CreateLink and DeleteLink return nothing, so the click can learn what really happened
// only by asking LinkExists again. Comparing the whole log fixes the texts, their order and the
// absence of further steps.
TEST(ShellLink, ShowCommands) {
    EXPECT_EQ(LinkShowCommand(TLinkWindowState::wsNormal), 1);
    EXPECT_EQ(LinkShowCommand(TLinkWindowState::wsMinimized), 6);
    EXPECT_EQ(LinkShowCommand(TLinkWindowState::wsMaximized), 3);
    struct Case {
        int command;
        TLinkWindowState expected;
    } cases[] = {{1, TLinkWindowState::wsNormal},
                 {3, TLinkWindowState::wsMaximized},
                 {6, TLinkWindowState::wsMinimized},
                 {7, TLinkWindowState::wsNormal}}; // 7 leaves a new object's normal
    for (const Case& c : cases) {
        TLinkWindowState state = TLinkWindowState::wsNormal;
        ReadLinkShowCommand(c.command, state);
        EXPECT_EQ(state, c.expected) << c.command;
    }
    // Starting from normal could not tell "set to normal" from "left alone" for command 7;
    // starting from maximized can.
    TLinkWindowState state = TLinkWindowState::wsMaximized;
    ReadLinkShowCommand(7, state);
    EXPECT_EQ(state, TLinkWindowState::wsMaximized) << "other values change nothing";
}

class TFakeStartup final : public TStartWithWindowsSystem {
public:
    bool Exists = false, Portable = false, CreateWorks = true, DeleteWorks = true;
    int Answer = 1;
    std::vector<std::string> Log;
    bool LinkExists() override { return Exists; }
    bool PortableDrive() override { return Portable; }
    int Choice(const std::string& title, const std::string& text,
               const std::vector<std::string>& buttons) override {
        // Only the first button is logged, because it is the one whose text depends on the link's
        // state. The list must hold at least one button.
        Log.push_back("choice " + title + " | " + text + " | " + buttons[0]);
        return Answer;
    }
    // A failed creation reports its own error and leaves Exists false, so the click must add no
    // message of its own. A failed deletion is silent, so "Error deleting link" in the log comes
    // from the click.
    void CreateLink() override {
        Log.push_back("create");
        if (CreateWorks)
            Exists = true;
        else
            ShowInfo("Error creating link");
    }
    void DeleteLink() override {
        Log.push_back("delete");
        if (DeleteWorks)
            Exists = false;
    }
    void ShowInfo(const std::string& text) override { Log.push_back("info " + text); }
    void ShowInfoTopmost(const std::string& text) override { Log.push_back("top " + text); }
};

// Built exactly as Choice logs it: title, text and first button, joined by " | ".
const std::string Enabled = "choice Start with Windows | <u>Status:</u> <b>Enabled</b>\r\n\r\n"
                            "Select whether Driftpad should be started with Windows. | Do not "
                            "start with Windows";
const std::string Disabled = "choice Start with Windows | <u>Status:</u> <b>Disabled</b>\r\n\r\n"
                             "Select whether Driftpad should be started with Windows. | Start "
                             "with Windows";

// Answer 1 carries out the offered action, while 2 and -1 end after the question. The portable
// drive matters only when there is no link yet, and it is refused before any question is asked.
TEST(StartWithWindows, Decisions) {
    struct Case {
        bool exists, portable, createWorks, deleteWorks;
        int answer;
        std::vector<std::string> log;
    } cases[] = {
        {true,
         false,
         true,
         true,
         1,
         {Enabled, "delete", "top Driftpad will no longer be started with Windows."}},
        {true, false, true, false, 1, {Enabled, "delete", "info Error deleting link"}},
        {true, true, true, true, 2, {Enabled}}, // an existing link can be removed from USB too
        {false,
         true,
         true,
         true,
         1,
         {"top It is not possible to start Driftpad with Windows if it is installed on a USB "
          "drive."}},
        {false,
         false,
         true,
         true,
         1,
         {Disabled, "create", "top Driftpad will now be started with Windows."}},
        {false, false, false, true, 1, {Disabled, "create", "info Error creating link"}},
        {false, false, true, true, -1, {Disabled}},
    };
    for (const Case& c : cases) {
        // A new fake for each row, since a click can change Exists and always adds to the log.
        TFakeStartup s;
        s.Exists = c.exists;
        s.Portable = c.portable;
        s.CreateWorks = c.createWorks;
        s.DeleteWorks = c.deleteWorks;
        s.Answer = c.answer;
        StartWithWindowsClick(s);
        EXPECT_EQ(s.Log, c.log);
    }
}

} // namespace
