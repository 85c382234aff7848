// The speed button, the colour button with its colour panel, and the tab-sheet link on a real
// screen: every state saved as a screenshot under <build>/screenshots, pixels read back where a
// colour is the point, then driven by posted mouse messages as a user drives them (clicks,
// popups, the palette, "More Colors...", links switching pages).
#include "controls/VzColorButton.h"
#include "controls/VzEdit.h"
#include "controls/VzLinkLabel.h"
#include "controls/VzPageControl.h"
#include "controls/VzPanel.h"
#include "controls/VzSpeedButton.h"
#include "controls/VzTabsheetLink.h"
#include "controls/componentseams.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/menus.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/optionalapi.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int S(int n) {
    return ScaleDpi(n);
}

void Pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

void SaveShot(HWND window, const std::string& name) {
    const int ppi = ScreenPixelsPerInch();
    EXPECT_TRUE(SaveClientAreaPng(window, BUTTON_SCREENSHOTS,
                                  ppi == 96 ? name : name + "-" + std::to_string(ppi)))
        << name;
}

LPARAM At(TPoint p) {
    return MAKELPARAM(p.X, p.Y);
}

// A click as the mouse makes it on a window: the cursor there, move, down, up.
void ClickWindow(HWND window, TPoint p) {
    POINT s{p.X, p.Y};
    ClientToScreen(window, &s);
    SetCursorPos(s.x, s.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, At(p));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
    PostMessageW(window, WM_LBUTTONUP, 0, At(p));
    Pump(3);
}

// A click on a painted control: the messages go to its parent's window.
void ClickControl(TControl& control, TPoint inside) {
    ClickWindow(control.Parent()->Handle(), {control.Left() + inside.X, control.Top() + inside.Y});
}

TPoint Middle(const TControl& c) {
    return {c.Width() / 2, c.Height() / 2};
}

// Where the popup menu opened, read by a timer inside its loop, which then closes it.
POINT MenuAt{-1, -1};
void CALLBACK ReadAndCloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup))
        return;
    KillTimer(nullptr, id);
    RECT r;
    GetWindowRect(popup, &r);
    MenuAt = {r.left, r.top};
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The title of the first dialog box of this process that a timer saw; the timer cancels it.
std::wstring DialogTitle;
void CALLBACK ReadAndCancelDialog(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND dialog = FindOwnVisibleDialog();
    if (!dialog)
        return;
    KillTimer(nullptr, id);
    wchar_t title[128] = {};
    GetWindowTextW(dialog, title, 128);
    DialogTitle = title;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

class Buttons : public ::testing::Test {
public:
    void SetUp() override {
        EnsureTestApplication();
        InstallComponentSeams();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(40, 40, S(620), S(400));
        Form->SetColor(clWhite);
        Images = new TImageList(Form);
        Images->SetSize(S(16), S(16));
        Images->AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        Images->AddIcon(LoadIconW(nullptr, IDI_INFORMATION));
    }
    void TearDown() override {
        Free(Form);
        SetThemesEnabledOverride(std::nullopt);
        SetColorDialogRunner(nullptr);
        Pump(2);
    }
    template <typename T>
    T* Add(TWinControl* parent, int left, int top, const std::string& caption = "") {
        auto* c = new T(Form);
        c->SetParent(parent);
        c->SetLeft(S(left));
        c->SetTop(S(top));
        if (!caption.empty())
            c->SetCaption(caption);
        return c;
    }
    TLabel* Caption(int left, int top, const std::string& text) {
        auto* label = Add<TLabel>(Form, left, top, text);
        label->SetTransparent(true);
        return label;
    }
    void ShowAndPump() {
        Form->Show();
        Pump(15);
    }
    TTestForm* Form = nullptr;
    TImageList* Images = nullptr;
};

// ---- the speed button ----

// One speed button per state in a row; the states the mouse makes are set as the mouse would.
std::vector<TVzSpeedButton*> SpeedButtonGallery(Buttons& t, TWinControl* parent, int top,
                                                TImageList* images, bool dark) {
    std::vector<TVzSpeedButton*> row;
    const auto add = [&](int left, const std::string& caption) {
        auto* b = t.Add<TVzSpeedButton>(parent, left, top, caption);
        b->SetWidth(S(70));
        b->SetHeight(S(25));
        if (dark)
            b->SetDark(true);
        row.push_back(b);
        return b;
    };
    add(10, "Normal");
    add(85, "Hot")->MouseEnter();
    TVzSpeedButton* pressed = add(160, "Pressed");
    pressed->MouseEnter();
    pressed->MouseDown(TMouseButton::mbLeft, {}, 5, 5);
    add(235, "Disabled")->SetEnabled(false);
    add(310, "Checked")->SetMyChecked(true);
    add(385, "Arrow")->SetMyShowDropDown(true);
    TVzSpeedButton* alone = add(460, "");
    alone->SetWidth(S(25));
    alone->SetMyShowDropDown(true);
    TVzSpeedButton* image = add(495, "Open");
    image->SetImages(images);
    image->SetImageIndex(0);
    image->SetWidth(S(80));
    TVzSpeedButton* autoSized = t.Add<TVzSpeedButton>(parent, 10, top + 32, "Automatic width");
    autoSized->SetImages(images);
    autoSized->SetImageIndex(1);
    autoSized->SetMyShowDropDown(true);
    autoSized->SetMyAutoSize(true);
    if (dark)
        autoSized->SetDark(true);
    row.push_back(autoSized);
    TVzSpeedButton* disabledImage = t.Add<TVzSpeedButton>(parent, 250, top + 32, "Disabled image");
    disabledImage->SetImages(images);
    disabledImage->SetImageIndex(1);
    disabledImage->SetWidth(S(130));
    disabledImage->SetEnabled(false);
    if (dark)
        disabledImage->SetDark(true);
    row.push_back(disabledImage);
    return row;
}

TEST_F(Buttons, SpeedButtonStates) {
    Caption(10, 8, "Classic face (no visual styles)");
    SetThemesEnabledOverride(false);
    const std::vector<TVzSpeedButton*> classic = SpeedButtonGallery(*this, Form, 26, Images, false);
    auto* darkPanel = Add<TPanel>(Form, 0, 200);
    darkPanel->SetBounds(0, S(200), S(620), S(100));
    darkPanel->SetColor(0x202020);
    const std::vector<TVzSpeedButton*> dark =
        SpeedButtonGallery(*this, darkPanel, 10, Images, true);
    ShowAndPump();
    SaveShot(Form->Handle(), "speedbuttons-classic");

    // The checked frame: a 3-pixel line 2 pixels inside the button, in $D77800 (dark: $F0CAA6).
    const TVzSpeedButton* checked = classic[4];
    EXPECT_EQ(ScreenPixel(Form->Handle(), {checked->Left() + 2, checked->Top() + S(12)}),
              0xD77800u);
    EXPECT_EQ(ScreenPixel(darkPanel->Handle(), {dark[4]->Left() + 2, dark[4]->Top() + S(12)}),
              0xF0CAA6u);
    // The dark faces: normal, hovered, pressed.
    EXPECT_EQ(ScreenPixel(darkPanel->Handle(), {dark[0]->Left() + 3, dark[0]->Top() + 3}),
              0x333333u);
    EXPECT_EQ(ScreenPixel(darkPanel->Handle(), {dark[1]->Left() + 3, dark[1]->Top() + 3}),
              0x454545u);
    EXPECT_EQ(ScreenPixel(darkPanel->Handle(), {dark[2]->Left() + 3, dark[2]->Top() + 3}),
              0x666666u);
    // The arrow's tip in the window text colour, 10 pixels in from the right.
    const TVzSpeedButton* arrow = classic[5];
    const int n = S(3);
    const TPoint tip{arrow->Left() + arrow->Width() - S(10),
                     arrow->Top() + arrow->Height() / 2 + n - n / 2};
    EXPECT_EQ(ScreenPixel(Form->Handle(), tip), TColor(ColorToRGB(clWindowText)));
    // The automatic width: caption, image and arrow.
    TVzSpeedButton* autoSized = classic[8];
    TBitmap measure(1, 1);
    measure.Canvas().Font().Assign(autoSized->Font());
    EXPECT_EQ(autoSized->Width(), 2 * S(16) + measure.Canvas().TextWidth("Automatic width") +
                                      2 * (S(8) + S(16)) + S(12));
}

TEST_F(Buttons, SpeedButtonThemedFace) {
    // With visual styles the theme's push button is drawn (Wine without a theme: the classic
    // face again, as the theme library gives no theme data).
    Caption(10, 8, VisualStylesActive() ? "Theme's face" : "Theme asked for; the system has none");
    SetThemesEnabledOverride(true);
    SpeedButtonGallery(*this, Form, 26, Images, false);
    ShowAndPump();
    SaveShot(Form->Handle(), "speedbuttons-themed");
}

TEST_F(Buttons, SpeedButtonClickPopsUpItsMenu) {
    auto* b = Add<TVzSpeedButton>(Form, 100, 100, "Menu");
    b->SetWidth(S(90));
    b->SetMyShowDropDown(true);
    auto* menu = new TPopupMenu(Form);
    auto* item = new TMenuItem(Form);
    item->Caption = "First";
    menu->Items()->Add(item);
    b->SetPopupMenu(menu);
    std::vector<std::string> order;
    b->OnClick = [&](TObject*) { order.push_back("click"); };
    menu->OnPopup = [&](TObject*) { order.push_back("popup"); };
    ShowAndPump();

    // Without myPopupOnClick only OnClick runs.
    ClickControl(*b, Middle(*b));
    Pump(3);
    EXPECT_EQ(order, (std::vector<std::string>{"click"}));

    struct Case {
        bool right;
        TPoint client;
    } cases[] = {{false, {0, b->Height()}},
                 {true, {b->ClientWidth() - S(15), b->ClientHeight() / 2}}};
    b->SetMyPopupOnClick(true);
    for (const Case& c : cases) {
        order.clear();
        b->MyPopupOnRight = c.right;
        MenuAt = {-1, -1};
        SetTimer(nullptr, 0, 50, ReadAndCloseMenu);
        ClickControl(*b, Middle(*b));
        Pump(5);
        EXPECT_EQ(order, (std::vector<std::string>{"click", "popup"})) << c.right;
        const TPoint expected = b->ClientToScreen(c.client);
        EXPECT_EQ(MenuAt.x, expected.X) << "on the right: " << c.right;
        EXPECT_EQ(MenuAt.y, expected.Y) << "on the right: " << c.right;
    }
}

TEST_F(Buttons, SpeedButtonAsFollowerAndHost) {
    // Behind an edit it takes the edit's height, square with "..."; its own followers sit 5
    // scaled pixels behind it.
    auto* edit = Add<TVzEdit>(Form, 10, 20);
    edit->SetBounds(S(10), S(20), S(200), S(23));
    auto* dots = Add<TVzSpeedButton>(Form, 0, 0, "...");
    edit->SetMyNextControl(1, dots);
    auto* host = Add<TVzSpeedButton>(Form, 10, 80, "Host");
    host->SetWidth(S(60));
    auto* label = Add<TLabel>(Form, 0, 0, "follows");
    host->SetMyNextControl(1, label);
    ShowAndPump();
    EXPECT_EQ(dots->Height(), edit->Height());
    EXPECT_EQ(dots->Width(), edit->Height());
    EXPECT_EQ(dots->Left(), edit->Left() + edit->Width() + S(3));
    EXPECT_EQ(label->Left(), host->Left() + host->Width() + S(5));
    // A window moved by a painted host's paint is painted at its new place.
    EXPECT_NE(ScreenPixel(label->Handle(), {1, 1}), 0x000000u);
    SaveShot(Form->Handle(), "speedbuttons-followers");
}

// ---- the colour button and its panel ----

TEST_F(Buttons, ColorButtonStates) {
    auto* normal = Add<TVzColorButton>(Form, 10, 20);
    auto* green = Add<TVzColorButton>(Form, 80, 20);
    green->SetMyColor(0x00AA00);
    auto* disabled = Add<TVzColorButton>(Form, 150, 20);
    disabled->SetEnabled(false);
    auto* darkPanel = Add<TPanel>(Form, 0, 60);
    darkPanel->SetBounds(0, S(60), S(620), S(50));
    darkPanel->SetColor(0x202020);
    auto* dark = Add<TVzColorButton>(darkPanel, 10, 12);
    dark->SetDark(true);
    auto* darkDisabled = Add<TVzColorButton>(darkPanel, 80, 12);
    darkDisabled->SetDark(true);
    darkDisabled->SetEnabled(false);
    int clicks = 0;
    normal->OnClick = [&](TObject*) { ++clicks; };
    ShowAndPump();
    SaveShot(Form->Handle(), "colorbuttons");

    const auto swatch = [](const TControl& b) {
        const TRect r = ColorSwatchRect(b.Width(), b.Height(), ScaleDpi);
        return TPoint{b.Left() + (r.Left + r.Right) / 2, b.Top() + (r.Top + r.Bottom) / 2};
    };
    EXPECT_EQ(ScreenPixel(Form->Handle(), swatch(*normal)), 0xFF0000u) << "the default colour";
    EXPECT_EQ(ScreenPixel(Form->Handle(), swatch(*green)), 0x00AA00u);
    EXPECT_EQ(ScreenPixel(Form->Handle(), swatch(*disabled)), TColor(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(ScreenPixel(darkPanel->Handle(), {dark->Left() + 2, dark->Top() + 2}), 0x333333u);
    const int n = S(3);
    const TPoint tip{disabled->Left() + disabled->Width() - S(10),
                     disabled->Top() + disabled->Height() / 2 + n - n / 2};
    EXPECT_EQ(ScreenPixel(Form->Handle(), tip), TColor(ColorToRGB(clBtnShadow)))
        << "a disabled arrow";

    // A click opens the panel and never fires OnClick.
    ClickControl(*normal, Middle(*normal));
    ASSERT_NE(normal->Panel(), nullptr);
    EXPECT_TRUE(normal->Panel()->Visible());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Buttons, ColorPanelChoosesAColour) {
    auto* b = Add<TVzColorButton>(Form, 20, 20);
    ShowAndPump();
    EXPECT_EQ(b->Panel(), nullptr) << "none before the first click";
    ClickControl(*b, Middle(*b));
    TVzColorPanel* panel = b->Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Left(), b->Left());
    EXPECT_EQ(panel->Top(), b->Top() + b->Height()) << "below the button";
    EXPECT_EQ(panel->Width(), S(160));
    EXPECT_EQ(panel->Height(), S(125));
    EXPECT_EQ(panel->SelectedIndex(), 13) << "$FF0000 is the palette's 14th entry";
    Pump(5);
    SaveShot(Form->Handle(), "colorpanel-below");
    const int w = panel->ClientWidth(), h = panel->ClientHeight();
    const TRect selected = ColorPanelCell(13, w, h, ScaleDpi);
    EXPECT_EQ(ScreenPixel(panel->Handle(), {selected.Left + 1, selected.Top + 1}),
              TColor(ColorToRGB(clHighlight)))
        << "the selected cell";
    const TRect first = ColorPanelCell(0, w, h, ScaleDpi);
    EXPECT_EQ(ScreenPixel(panel->Handle(),
                          {(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2}),
              0x000000u);

    // A second click on the button closes the panel.
    ClickControl(*b, Middle(*b));
    EXPECT_FALSE(panel->Visible());

    // A palette click sets the colour and closes the panel.
    ClickControl(*b, Middle(*b));
    ASSERT_TRUE(panel->Visible());
    const TRect cell = ColorPanelCell(20, w, h, ScaleDpi);
    ClickWindow(panel->Handle(), {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    EXPECT_EQ(b->MyColor(), ColorPalette()[20]);
    EXPECT_FALSE(panel->Visible());

    // The colour already set: the panel closes, nothing else changes.
    ClickControl(*b, Middle(*b));
    EXPECT_EQ(panel->SelectedIndex(), 20);
    ClickWindow(panel->Handle(), {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    EXPECT_EQ(b->MyColor(), ColorPalette()[20]);
    EXPECT_FALSE(panel->Visible());

    // Outside the cells: the selection goes, the colour stays, the panel stays open.
    ClickControl(*b, Middle(*b));
    ClickWindow(panel->Handle(), {w - 3, S(50)});
    EXPECT_EQ(panel->SelectedIndex(), -1);
    EXPECT_EQ(b->MyColor(), ColorPalette()[20]);
    EXPECT_TRUE(panel->Visible());

    // MyColor set in code selects its cell, or none outside the palette.
    b->SetMyColor(ColorPalette()[5]);
    EXPECT_EQ(panel->SelectedIndex(), 5);
    b->SetMyColor(0x123456);
    EXPECT_EQ(panel->SelectedIndex(), -1);
    Pump(5);
    SaveShot(Form->Handle(), "colorpanel-no-selection");
}

TEST_F(Buttons, ColorPanelOpensAboveNearTheBottomRight) {
    // Near the bottom-right corner: above the button, right edges aligned.
    auto* corner = Add<TVzColorButton>(Form, 0, 0);
    corner->SetLeft(Form->ClientWidth() - corner->Width() - S(10));
    corner->SetTop(Form->ClientHeight() - corner->Height() - S(10));
    // Its bottom plus the panel fits the form's outer height, not its client area: with the
    // frame counted the panel would open below and lose its last rows.
    auto* edge = Add<TVzColorButton>(Form, 20, 0);
    const int frame = Form->Height() - Form->ClientHeight();
    edge->SetTop(Form->ClientHeight() - S(125) - edge->Height() + frame / 2);
    ShowAndPump();
    ClickControl(*corner, Middle(*corner));
    TVzColorPanel* panel = corner->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Top(), corner->Top() - panel->Height());
    EXPECT_EQ(panel->Left() + panel->Width(), corner->Left() + corner->Width());
    Pump(5);
    SaveShot(Form->Handle(), "colorpanel-above");
    ClickControl(*corner, Middle(*corner));

    ClickControl(*edge, Middle(*edge));
    ASSERT_NE(edge->Panel(), nullptr);
    EXPECT_EQ(edge->Panel()->Top(), edge->Top() - edge->Panel()->Height());
    EXPECT_LE(edge->Panel()->Top() + edge->Panel()->Height(), Form->ClientHeight());
}

TEST_F(Buttons, ColorPanelDark) {
    Form->SetColor(0x202020);
    auto* b = Add<TVzColorButton>(Form, 20, 20);
    b->SetDark(true);
    ShowAndPump();
    ClickControl(*b, Middle(*b));
    ASSERT_NE(b->Panel(), nullptr);
    EXPECT_TRUE(b->Panel()->Dark());
    Pump(5);
    EXPECT_TRUE(b->Panel()->MoreColorsLink()->Dark());
    SaveShot(Form->Handle(), "colorpanel-dark");
}

TEST_F(Buttons, MoreColors) {
    auto* b = Add<TVzColorButton>(Form, 20, 20);
    b->SetMyColor(0x336699);
    std::vector<TColor> offered;
    std::vector<std::string> titles;
    TColor answer = 0x00AA55;
    bool confirm = true;
    SetColorDialogRunner([&](TColorDialog& dialog) {
        offered.push_back(dialog.Color);
        titles.push_back(dialog.Title);
        dialog.Color = answer;
        return confirm;
    });
    ShowAndPump();
    const auto more = [&] {
        ClickControl(*b, Middle(*b));
        TVzLinkLabel* link = b->Panel()->MoreColorsLink();
        EXPECT_EQ(link->Caption(), "More Colors...");
        ClickWindow(link->Handle(), {S(5), link->Height() / 2});
        Pump(3);
    };
    more();
    EXPECT_EQ(offered, (std::vector<TColor>{0x336699}));
    EXPECT_EQ(titles, (std::vector<std::string>{"More Colors"}));
    EXPECT_EQ(b->MyColor(), 0x00AA55u);
    EXPECT_FALSE(b->Panel()->Visible()) << "the panel closes first";
    confirm = false;
    answer = 0x0000FF;
    more();
    EXPECT_EQ(b->MyColor(), 0x00AA55u) << "cancelled";
    b->SetMyColor(clWindow);
    more();
    EXPECT_EQ(offered.back(), TColor(ColorToRGB(clWindow))) << "a system colour offered as RGB";
    b->SetMyColor(0x00AA55);

    // The system's dialog once, closed with Cancel.
    SetColorDialogRunner(nullptr);
    DialogTitle.clear();
    SetTimer(nullptr, 0, 100, ReadAndCancelDialog);
    more();
    EXPECT_EQ(DialogTitle, L"More Colors");
    EXPECT_EQ(b->MyColor(), 0x00AA55u);
}

// ---- the tab-sheet link ----

class Links : public Buttons {
protected:
    void SetUp() override {
        Buttons::SetUp();
        Header = Add<TVzPanel>(Form, 150, 0);
        Header->SetBounds(S(150), 0, S(300), S(30));
        Header->SetMyHeaderCaption("Start");
        Side = Add<TVzPanel>(Form, 0, 0);
        Side->SetBounds(0, 0, S(140), S(200));
        Side->SetMyTheme(TVzPanelTheme::ptWhite);
        Pages = Add<TVzPageControl>(Form, 150, 40);
        Pages->SetBounds(S(150), S(40), S(300), S(160));
        const char* captions[] = {"General", "Options", "About this program and its long name"};
        for (int i = 0; i < 3; ++i) {
            auto* sheet = new TVzTabSheet(Form);
            sheet->SetParentComponent(Pages);
            sheet->SetCaption(captions[i]);
            Sheets.push_back(sheet);
        }
        Pages->SetActivePageIndex(0);
        // Each one aligned to the top goes below the ones before it.
        for (int i = 0; i < 3; ++i) {
            auto* link = new TvzTabsheetLink(Form);
            link->SetTop(S(1000));
            link->SetParent(Side);
            link->SetCaption(captions[i]);
            link->Setaaa_TabSheet(Sheets[std::size_t(i)]);
            link->Setaaa_UpdateVzPanel(Header);
            LinkRow.push_back(link);
        }
        LinkRow[0]->SetImages(Images);
        LinkRow[0]->SetImageIndex(0);
    }
    void ClickLink(TvzTabsheetLink& link) {
        ClickWindow(link.Handle(), {S(20), link.Height() / 2});
    }
    TVzPanel *Header = nullptr, *Side = nullptr;
    TVzPageControl* Pages = nullptr;
    std::vector<TVzTabSheet*> Sheets;
    std::vector<TvzTabsheetLink*> LinkRow;
};

TEST_F(Links, SwitchPagesAndTheHeader) {
    int changes = 0;
    Pages->OnChange = [&](TObject*) { ++changes; };
    ShowAndPump();
    EXPECT_EQ(LinkRow[0]->Top(), 0) << "aligned to the top";
    EXPECT_EQ(LinkRow[0]->Width(), Side->ClientWidth());
    EXPECT_EQ(LinkRow[0]->Height(), 18);

    ClickLink(*LinkRow[0]);
    EXPECT_TRUE(LinkRow[0]->Selected());
    EXPECT_EQ(changes, 0) << "the shown page's link switches nothing";
    EXPECT_EQ(Header->MyHeaderCaption(), "General");

    ClickLink(*LinkRow[1]);
    EXPECT_FALSE(LinkRow[0]->Selected()) << "a second link deselects the first";
    EXPECT_TRUE(LinkRow[1]->Selected());
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Header->MyHeaderCaption(), "Options");
    Pump(5);
    // The selection face: a frame of $7ABAF3 around the gradient.
    EXPECT_EQ(ScreenPixel(LinkRow[1]->Handle(), {0, 0}), TabsheetLinkSelectionFrame);
    EXPECT_EQ(ScreenPixel(LinkRow[1]->Handle(), {S(3), LinkRow[1]->Height() - 2}),
              TabsheetLinkSelectionRows(1, LinkRow[1]->Height() - 1).back());

    // The hovered link is underlined on the canvas only; the third one is cut and shows its hint.
    LinkRow[0]->MouseEnter();
    Pump(5);
    EXPECT_FALSE(LinkRow[0]->Font().Style().Contains(TFontStyle::fsUnderline));
    EXPECT_TRUE(LinkRow[2]->ShowHint());
    EXPECT_EQ(LinkRow[2]->Hint(), LinkRow[2]->Caption());
    SaveShot(Form->Handle(), "tabsheetlinks");
    LinkRow[0]->MouseLeave();
    // Widening it removes the hint.
    Side->SetWidth(S(400));
    Pump(5);
    EXPECT_FALSE(LinkRow[2]->ShowHint());
}

TEST_F(Links, DisabledDarkAndPlainContainers) {
    LinkRow[2]->SetEnabled(false);
    // A second panel of links leaves the first one's selection alone; a page in a plain
    // container only selects.
    auto* other = Add<TVzPanel>(Form, 460, 0);
    other->SetBounds(S(460), 0, S(150), S(200));
    auto* plain = Add<TPanel>(Form, 460, 210);
    plain->SetBounds(S(460), S(210), S(150), S(60));
    auto* loose = new TVzTabSheet(Form);
    loose->SetParent(plain);
    auto* looseLink = new TvzTabsheetLink(Form);
    looseLink->SetParent(other);
    looseLink->SetCaption("Loose page");
    looseLink->Setaaa_TabSheet(loose);
    ShowAndPump();
    ClickLink(*LinkRow[1]);
    ClickLink(*looseLink);
    EXPECT_TRUE(looseLink->Selected());
    EXPECT_TRUE(LinkRow[1]->Selected()) << "links on two panels leave each other alone";
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_EQ(Header->MyHeaderCaption(), "Options");
    SaveShot(Form->Handle(), "tabsheetlinks-disabled");

    // Dark: $1C1C1C on a ptWhite panel, $222222 on another.
    for (TvzTabsheetLink* link : LinkRow)
        link->SetDark(true);
    looseLink->SetDark(true);
    Side->SetDark(true);
    other->SetDark(true);
    Pump(10);
    EXPECT_EQ(LinkRow[0]->Color(), 0x1C1C1Cu);
    EXPECT_EQ(looseLink->Color(), 0x222222u);
    EXPECT_EQ(ScreenPixel(LinkRow[2]->Handle(), {LinkRow[2]->Width() - 2, 2}), 0x1C1C1Cu);
    SaveShot(Form->Handle(), "tabsheetlinks-dark");
}

TEST_F(Links, AFreedSheetOrPanelIsForgotten) {
    ShowAndPump();
    Free(Sheets[2]);
    Free(Header);
    EXPECT_EQ(LinkRow[2]->aaa_TabSheet(), nullptr);
    EXPECT_EQ(LinkRow[2]->aaa_UpdateVzPanel(), nullptr);
    ClickLink(*LinkRow[2]);
    EXPECT_TRUE(LinkRow[2]->Selected()) << "still clicks safely";
}

TEST_F(Links, HeightFollowsALargeImageList) {
    auto* big = new TImageList(Form);
    big->SetSize(S(24), S(24));
    big->AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
    LinkRow[1]->SetImages(big);
    LinkRow[1]->SetImageIndex(0);
    EXPECT_EQ(LinkRow[1]->Height(), UnscaleDpi(S(24)) + 2);
    ShowAndPump();
    SaveShot(Form->Handle(), "tabsheetlinks-image24");
}

} // namespace
