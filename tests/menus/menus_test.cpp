// The menu and toolbar skins on a real screen. The menu: a popup menu with the tray menu's two
// header lines, a bold item, a sub-menu, icons, a checked and a radio item, a disabled one and a
// shortcut, drawn by the skin while it is open and saved as <build>/screenshots/menu-skin.png; then
// an item chosen by its "&" key, which owner-drawn items leave to the program.
#include "controls/VzToolBar.h"
#include "controls/mySkinMenu.h"
#include "controls/mySkinToolbar.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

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
    Visit.Shot = SaveClientAreaPng(GetDesktopWindow(), MENU_SCREENSHOTS, "menu-skin");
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

namespace {

// Tool bars in every button style, skinned, with a hot, a pressed, a checked and a disabled
// button and a label; saved as <build>/screenshots/toolbar-skin.png.
TEST(ToolbarSkinScreen, EveryStyleAndState) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    form->SetBounds(80, 80, 460, 160);
    auto* images = new TImageList(form);
    for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR})
        images->AddIcon(LoadIconW(nullptr, id));
    std::vector<TToolButton*> buttons;
    const auto bar = [&](bool captions, bool list) {
        auto* b = new TVzToolBar(form);
        b->SetParent(form);
        b->Images = images;
        b->ShowCaptions = captions;
        b->List = list;
        b->EdgeBorders = {TEdgeBorder::ebTop, TEdgeBorder::ebBottom};
        const struct {
            TToolButtonStyle Style;
            const char* Caption;
            int Image;
        } kinds[] = {
            {TToolButtonStyle::tbsButton, "New", 0},  {TToolButtonStyle::tbsCheck, "Check", 1},
            {TToolButtonStyle::tbsSeparator, "", -1}, {TToolButtonStyle::tbsDropDown, "Drop", 2},
            {TToolButtonStyle::tbsDivider, "", -1},   {TToolButtonStyle::tbsButtonDrop, "Both", 3},
            {TToolButtonStyle::tbsButton, "Off", 3}};
        for (const auto& k : kinds) {
            auto* button = new TToolButton(form);
            button->Style = k.Style;
            button->SetCaption(k.Caption);
            button->ImageIndex = k.Image;
            button->SetParent(b);
            buttons.push_back(button);
        }
        buttons.back()->SetEnabled(false);
        return b;
    };
    TVzToolBar* plain = bar(false, false);
    TVzToolBar* listed = bar(true, true);
    auto* label = new TLabel(form);
    label->SetCaption("Label");
    label->SetParent(listed);
    buttons[1]->SetDown(true); // checked
    buttons[8]->SetDown(true); // checked, with caption
    SkinFormToolbars(*form, false);
    plain->LayoutButtons();
    listed->LayoutButtons();
    EXPECT_EQ(plain->ButtonHeight(), ScaleDpi(26));
    form->Show();
    for (int i = 0; i < 5; ++i)
        Application->ProcessMessages();
    // Hot: the mouse over the first button; pressed: the left button down on the other bar's.
    // (Under Wine a window that the real cursor is not over is left at once, so the states are
    // set on the buttons themselves.)
    const auto centre = [](TToolButton* b) {
        return MAKELPARAM(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2);
    };
    buttons[0]->MouseEnter();
    buttons[7]->MouseDown(TMouseButton::mbLeft, {}, 2, 2);
    plain->Invalidate();
    listed->Invalidate();
    for (int i = 0; i < 5; ++i) {
        Application->ProcessMessages();
        Sleep(20);
    }
    EXPECT_EQ(buttons[0]->State(), 2);
    EXPECT_EQ(buttons[7]->State(), 3);
    EXPECT_EQ(buttons[1]->State(), 5);
    EXPECT_EQ(buttons[6]->State(), 4);
    EXPECT_EQ(label->Height(), listed->ButtonHeight()) << "the painted bar places its label";
    EXPECT_TRUE(SaveClientAreaPng(form->Handle(), MENU_SCREENSHOTS, "toolbar-skin"));
    // A click on the check button takes its state back.
    buttons[7]->MouseUp(TMouseButton::mbLeft, {}, 2, 2);
    PostMessageW(listed->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, centre(buttons[8]));
    PostMessageW(listed->Handle(), WM_LBUTTONUP, 0, centre(buttons[8]));
    for (int i = 0; i < 5; ++i)
        Application->ProcessMessages();
    EXPECT_FALSE(buttons[8]->Down());
    Free(form);
}

} // namespace
