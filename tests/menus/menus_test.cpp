// The menu skin on a real screen: a popup menu with the tray menu's two header lines, a bold
// item, a sub-menu, icons, a checked and a radio item, a disabled one and a shortcut, drawn by
// the skin while it is open and saved as <build>/screenshots/menu-skin.png; then an item chosen
// by its "&" key, which owner-drawn items leave to the program.
#include "controls/mySkinMenu.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string ScreenshotDir() {
    std::string dir = MENU_SCREENSHOTS;
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return "Z:" + dir;
}

// What the timer that runs inside the menu's loop saw and did.
struct TMenuVisit {
    std::vector<std::string> Strings; // the items' strings, as a screen reader reads them
    bool Shot = false;
    std::vector<WPARAM> Keys; // keys to send to the open menu
};
TMenuVisit Visit;

void CALLBACK WhileOpen(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup)
        return;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        Visit.Strings.push_back(WideToUtf8(text));
    }
    if (!Visit.Keys.empty() && Visit.Keys.front() == VK_DOWN) {
        // Hover the first sub-menu so that it shows in the picture too.
        PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    }
    Sleep(100);
    const std::string png = ClientAreaPng(GetDesktopWindow());
    CreateDirectoryW(Utf8ToWide(ScreenshotDir()).c_str(), nullptr);
    std::ofstream out(Utf8ToWide(ScreenshotDir() + "\\menu-skin.png").c_str(), std::ios::binary);
    out << png;
    Visit.Shot = !png.empty();
    for (WPARAM key : Visit.Keys)
        PostMessageW(popup, WM_KEYDOWN, key, 0);
}

class MenuSkinScreen : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        Form = CreateForm<TTestForm>(nullptr);
        Images = new TImageList(Form);
        for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR})
            Images->AddIcon(LoadIconW(nullptr, id));
        Menu = new TPopupMenu(Form);
        Menu->Images = Images;
        Add(Menu->Items(), "[h1][i]Driftpad 4.2[/i][/h1]");
        Add(Menu->Items(), "[h2][i]Drive E:  1.50 GB free[/i][/h2]");
        Add(Menu->Items(), "-");
        TMenuItem* options = Add(Menu->Items(), "Options", 3);
        Add(options, "[b]Applications...[/b]");
        Add(options, "Quick Start...\tCtrl+Alt+F12");
        Add(Menu->Items(), "-");
        Add(Menu->Items(), "&Editor", 1)->OnClick = [this](TObject*) { Clicked = "Editor"; };
        Add(Menu->Items(), "Checked")->Checked = true;
        TMenuItem* radio = Add(Menu->Items(), "Radio");
        radio->Checked = radio->RadioItem = true;
        Add(Menu->Items(), "Disabled", 2)->Enabled = false;
        Add(Menu->Items(), "Tom && Jerry");
        Add(Menu->Items(), "-");
        Add(Menu->Items(), "-");
        Add(Menu->Items(), "E&xit")->OnClick = [this](TObject*) { Clicked = "Exit"; };
        AttachMenuSkin(*Form, false);
    }
    void TearDown() override { Free(Form); }

    TMenuItem* Add(TMenuItem* parent, const std::string& caption, int image = -1) {
        auto* item = new TMenuItem(Form);
        item->Caption = caption;
        item->ImageIndex = image;
        parent->Add(item);
        return item;
    }
    void PopupWith(std::vector<WPARAM> keys) {
        Visit = {};
        Visit.Keys = std::move(keys);
        SetTimer(nullptr, 0, 400, WhileOpen);
        Menu->Popup(60, 60);
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
    }

    TTestForm* Form = nullptr;
    TImageList* Images = nullptr;
    TPopupMenu* Menu = nullptr;
    std::string Clicked;
};

TEST_F(MenuSkinScreen, DrawsTheSkinnedMenuAndKeepsTheItemStrings) {
    PopupWith({VK_ESCAPE, VK_ESCAPE});
    EXPECT_TRUE(Visit.Shot);
    // The doubled separator before Exit is hidden: one separator less than was added.
    const std::vector<std::string> expected{"[h1][i]Driftpad 4.2[/i][/h1]",
                                            "[h2][i]Drive E:  1.50 GB free[/i][/h2]",
                                            "",
                                            "Options",
                                            "",
                                            "&Editor",
                                            "Checked",
                                            "Radio",
                                            "Disabled",
                                            "Tom && Jerry",
                                            "",
                                            "E&xit"};
    EXPECT_EQ(Visit.Strings, expected);
    EXPECT_EQ(Clicked, "");
}

TEST_F(MenuSkinScreen, AnItemIsChosenByItsKey) {
    PopupWith({'X'});
    EXPECT_EQ(Clicked, "Exit");
    PopupWith({'E'});
    EXPECT_EQ(Clicked, "Editor");
}

} // namespace
