#include "util/myHTMLHelp.h"

#include "platform/forms/canvas.h"
#include "platform/forms/panels.h"
#include "platform/gdiscopes.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"

#include <commctrl.h>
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

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

// The HTML Help windows of this thread: the viewer makes them on the thread that asks.
std::vector<HWND> ViewerWindows() {
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (ClassOf(window) == L"HH Parent")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The first window of the class among the window's descendants.
HWND FindDescendant(HWND window, const wchar_t* className) {
    struct TSearch {
        const wchar_t* ClassName;
        HWND Found = nullptr;
    } search{className};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(p);
            if (ClassOf(child) != s->ClassName)
                return TRUE;
            s->Found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::vector<std::wstring> TopLevelItems(HWND tree) {
    std::vector<std::wstring> items;
    for (HTREEITEM item = TreeView_GetRoot(tree); item;
         item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[128] = L"";
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 128;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
        items.emplace_back(text);
    }
    return items;
}

// The window's client area as it is on the screen, as <build>/screenshots/<name>.png. There is
// no window manager under Xvfb, so the frame and the title bar are not drawn.
bool SaveClientShot(HWND window, const std::string& name) {
    const std::string png = ClientAreaPng(window);
    if (png.empty())
        return false;
    const std::wstring folder = DosPath(HELP_SCREENSHOTS);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::ofstream out((folder + L"\\" + Utf8ToWide(name) + L".png").c_str(), std::ios::binary);
    out << png;
    return out.good();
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

TEST_F(HelpBridge, TheSystemViewerShowsAContextOfARealHelpFile) {
    // Two topics, contexts 10 and 20 mapped through the project's [MAP] and [ALIAS] sections.
    Application->HelpFile = WideToUtf8(DosPath(DRIFTPAD_FIXTURES "/help/Driftpad.chm"));

    // A context the file does not map opens nothing: Wine's viewer closes the window it made.
    ShowHelpContext(99);
    EXPECT_TRUE(ViewerWindows().empty());

    ShowHelpContext(10);
    const std::vector<HWND> viewer = ViewerWindows();
    ASSERT_EQ(viewer.size(), 1u);
    const HWND window = viewer.front();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(TextOf(window), L"Driftpad Test Help"); // the file's title
    const HWND contents = FindDescendant(window, L"SysTreeView32");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(TopLevelItems(contents), (std::vector<std::wstring>{L"Introduction", L"Hot keys"}));
    // The topic pane holds the browser control. The tests' Wine has no HTML engine for it
    // (scripts/wine-env switches mshtml off and there is no Gecko), so the page stays blank.
    EXPECT_NE(FindDescendant(window, L"Shell Embedding"), nullptr);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(window);
    PumpMessages();
    EXPECT_TRUE(SaveClientShot(window, "help-viewer"));

    // The next request, through the application's help event, goes to the same window.
    EXPECT_TRUE(Application->HelpContext(20));
    EXPECT_EQ(ViewerWindows(), viewer);

    // The viewer's windows are closed and its library is unloaded.
    FreeHTMLHelp();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
}
