#include "util/myHTMLHelp.h"

#include "platform/forms/panels.h"
#include "platform/text.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring DosPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    return Utf8ToWide("Z:" + unixPath);
}

class HelpBridge : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        Log = std::wstring(temp) + L"driftpad-fakehh-" + std::to_wstring(GetCurrentProcessId()) +
              L".log";
        DeleteFileW(Log.c_str());
        SetEnvironmentVariableW(L"DRIFTPAD_FAKEHH_LOG", Log.c_str());
        SavedName = HTMLHelpLibraryName();
        Application->HelpFile = "C:\\Program\\Driftpad.chm";
    }
    void TearDown() override {
        FreeHTMLHelp();
        HTMLHelpLibraryName() = SavedName;
        Application->OnHelp = nullptr;
        DeleteFileW(Log.c_str());
    }
    std::vector<std::string> Calls() {
        std::ifstream in(WideToUtf8(Log), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::wstring Log, SavedName;
};

} // namespace

TEST_F(HelpBridge, ContextsKeywordsAndF1ReachTheViewer) {
    HTMLHelpLibraryName() = DosPath(FAKE_HHCTRL_PATH);
    const std::string file = "C:\\Program\\Driftpad.chm";

    ShowHelpContext(10);
    EXPECT_TRUE(Application->HelpContext(20));
    EXPECT_TRUE(Application->HelpKeyword("Gr\xC3\xBC\xC3\x9F"
                                         "e"));
    EXPECT_TRUE(Application->HelpCommand(WinHelpContextPopup, 0x100000000LL + 31));
    EXPECT_TRUE(Application->HelpCommand(3, 99)); // HELP_INDEX: the topic
    EXPECT_TRUE(Application->HelpCommand(WinHelpQuit, 0));
    bool callHelp = true;
    EXPECT_TRUE(Application->OnHelp(WinHelpContext, 5, callHelp));
    EXPECT_FALSE(callHelp);

    // F1 over a control without a context of its own opens its parent's.
    auto* form = CreateForm<TTestForm>(nullptr);
    auto* outer = new TPanel(form);
    outer->SetParent(form);
    outer->SetHelpContext(20);
    auto* inner = new TPanel(form);
    inner->SetParent(outer);
    PostMessageW(inner->Handle(), WM_KEYDOWN, VK_F1, 0);
    PumpMessages();
    Free(form);

    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "15|" + file + "|10",
                           "15|" + file + "|20",
                           "2|" + file +
                               "|Gr\xC3\xBC\xC3\x9F"
                               "e",
                           "15|" + file + "|31",
                           "0|" + file + "|0",
                           "18|(none)|0",
                           "15|" + file + "|5",
                           "15|" + file + "|20",
                       }));

    // At the end the viewer's windows are closed before the library goes.
    FreeHTMLHelp();
    const auto calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "18|(none)|0");
    EXPECT_EQ(calls.back(), "unloaded");
    EXPECT_EQ(GetModuleHandleW(HTMLHelpLibraryName().c_str()), nullptr);
    // Without an instance the event no longer takes requests.
    EXPECT_FALSE(Application->HelpContext(20));
}

TEST_F(HelpBridge, WithoutTheViewerHelpDoesNothing) {
    HTMLHelpLibraryName() = L"no-such-viewer.ocx";
    ShowHelpContext(10);
    ASSERT_TRUE(Application->OnHelp);
    bool callHelp = true;
    EXPECT_FALSE(Application->OnHelp(WinHelpContext, 10, callHelp));
    EXPECT_TRUE(callHelp); // left to the class library
    EXPECT_FALSE(Application->HelpContext(20));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(HelpBridge, TheSystemViewerLoadsAndLetsGo) {
    // Wine ships the viewer; a help file that does not exist is its to report, quietly here.
    Application->HelpFile = "C:\\no\\such\\help.chm";
    ShowHelpContext(10);
    EXPECT_NE(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    FreeHTMLHelp();
    EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
}
