// The follower controls, the component library's check box and radio button, and the progress
// window on a real screen: the application dialog's path row, check boxes with followers (a
// split caption, auto-enable), markup and dark captions, a radio group; saved as screenshots
// under <build>/screenshots (with the screen's pixels per inch in the name), then driven as a
// user drives them: clicks on markup captions, radio buttons set from code, the progress window
// over a form with a message box above it, Alt+F4 on it.
#include "controls/VzBitBtn.h"
#include "controls/VzCheckBox.h"
#include "controls/VzEdit.h"
#include "controls/VzHotkey.h"
#include "controls/VzHtmLabel.h"
#include "controls/VzLabel.h"
#include "controls/VzLinkLabel.h"
#include "controls/VzPlainControls.h"
#include "controls/VzProgressBar.h"
#include "controls/VzRadioButton.h"
#include "controls/VzToolButton.h"
#include "controls/componentseams.h"
#include "controls/vzProgress.h"
#include "platform/forms/formfile.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The screenshot's name with the screen's density when it is not 96.
std::string ShotName(const std::string& name) {
    const int ppi = ScreenPixelsPerInch();
    // At 144 pixels per inch "checkboxes" is saved as "checkboxes-144", so runs at different
    // densities do not overwrite each other's pictures.
    return ppi == 96 ? name : name + "-" + std::to_string(ppi);
}

// Takes what the window shows at the moment, so callers pump messages first. A picture that cannot
// be saved fails the test without stopping it.
void SaveShot(HWND window, const std::string& name) {
    EXPECT_TRUE(SaveClientAreaPng(window, WIDGET_SCREENSHOTS, ShotName(name))) << name;
}

// Ten rounds take at least about 100 ms. The pauses let timers fire and paints follow one another,
// which matters because followers are placed when their host paints.
void Pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

// Gives each test a form of its own. Controls are created with the form as owner and parent and
// are left to it at the end; Log collects the clicks in the order they came.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        InstallComponentSeams();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(20, 20, ScaleDpi(560), ScaleDpi(330));
        Form->SetColor(clWhite);
    }
    void TearDown() override { Free(Form); }
    // Positions are given for 96 pixels per inch and scaled here, so callers pass plain numbers. A
    // later SetBounds has to scale its own values. Without a caption the control keeps the one it
    // was created with.
    template <typename T> T* Add(int left, int top, const std::string& caption = "") {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetLeft(ScaleDpi(left));
        c->SetTop(ScaleDpi(top));
        if (!caption.empty())
            c->SetCaption(caption);
        return c;
    }
    TTestForm* Form = nullptr;
    std::vector<std::string> Log;
};

// The edit is the host of a row: the button in slot 1 stands behind it and the button in slot 2
// behind slot 1. Neither button's own position matters, hence the zeros.
TEST_F(Widgets, TheApplicationDialogsPathRow) {
    auto* images = new TImageList(Form);
    images->SetSize(ScaleDpi(16), ScaleDpi(16));
    images->AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
    auto* edit = Add<TVzEdit>(16, 20);
    edit->SetBounds(ScaleDpi(16), ScaleDpi(20), ScaleDpi(345), ScaleDpi(23));
    edit->SetText("$:\\Tools\\Editor\\editor.exe");
    auto* dots = Add<TButton>(0, 0, "...");
    auto* folder = Add<TVzBitBtn>(0, 0);
    folder->SetImages(images);
    folder->SetImageIndex(0);
    edit->SetMyNextControl(1, dots);
    edit->SetMyNextControl(2, folder);
    Form->Show();
    Pump();
    // These positions hold only after the first paint, which is why the form is shown and pumped
    // before they are read.
    EXPECT_EQ(dots->Left(), edit->Left() + edit->Width() + ScaleDpi(3));
    EXPECT_EQ(folder->Left(), dots->Left() + dots->Width() + ScaleDpi(3));
    EXPECT_EQ(dots->Height(), edit->Height());
    EXPECT_EQ(dots->Width(), edit->Height()) << "\"...\" is made square";
    EXPECT_EQ(folder->Width(), folder->Height());
    // At 96 pixels per inch this is the larger of 23 and 16 + 5 = 21, which gives the 23 checked
    // below.
    EXPECT_EQ(folder->Height(), std::max(edit->Height(), images->Height() + ScaleDpi(5)));
    if (ScreenPixelsPerInch() == 96) {
        EXPECT_EQ(folder->Width(), 23);
        EXPECT_EQ(folder->Height(), 23);
    }
    EXPECT_EQ(dots->Top(), edit->Top());
    // The host moves: its row follows on its next paint; a freed follower empties its slot.
    edit->SetTop(edit->Top() + ScaleDpi(40));
    edit->Invalidate();
    Pump();
    EXPECT_EQ(folder->Top(), edit->Top());
    SaveShot(Form->Handle(), "followers-path-row");
    // The slot has to be emptied when its control is freed, or the next paint of the edit would
    // place a control that no longer exists.
    Free(dots);
    EXPECT_EQ(edit->MyNextControl(1), nullptr);
    edit->Invalidate();
    Pump();
    EXPECT_EQ(folder->Left(), edit->Left() + edit->Width() + ScaleDpi(3))
        << "the folder button moves up behind the edit";
}

TEST_F(Widgets, CheckBoxesWithFollowersMarkupAndDark) {
    // A plain caption split among its followers, enabled only while ticked.
    auto* close = Add<TVzCheckBox>(16, 16, "Close Quick Start after %1 seconds %2");
    auto* seconds = Add<TEdit>(0, 0);
    seconds->SetBounds(0, 0, ScaleDpi(40), ScaleDpi(23));
    seconds->SetText("30");
    auto* unit = Add<TVzLabel>(0, 0, "(unused)");
    // The markers split the caption: the text before %1 stays on the box, slot 1 takes the place
    // of %1, and the text between the markers becomes the caption of the label in slot 2. So
    // "seconds" replaces "(unused)".
    close->SetMyNextControl(1, seconds);
    close->SetMyNextControl(2, unit);
    close->SetMyNextAutoEnable(true);
    close->SetMyAutoSize(true);
    // Markup captions, one ticked.
    auto* markup =
        Add<TVzCheckBox>(16, 56, "Show <b>bold</b> and <font color=\"#C00000\">red</font>");
    markup->SetMyIsHtml(true);
    auto* markupOn = Add<TVzCheckBox>(16, 86, "A <i>ticked</i> <u>markup</u> box");
    markupOn->SetMyIsHtml(true);
    markupOn->SetChecked(true);
    // A dark one on a dark panel.
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(ScaleDpi(16), ScaleDpi(120), ScaleDpi(300), ScaleDpi(40));
    panel->SetColor(0x222222);
    // Not made with Add, because its parent is the panel and its place is relative to that.
    auto* dark = new TVzCheckBox(Form);
    dark->SetParent(panel);
    dark->SetBounds(ScaleDpi(8), ScaleDpi(10), ScaleDpi(100), ScaleDpi(19));
    dark->SetCaption("A dark check box");
    dark->SetDark(true);
    // Logs one entry for each click event, so that the check further down can tell the one real
    // click from the changes made by code.
    close->OnClick = [this](TObject*) { Log.push_back("close"); };
    Form->Show();
    Pump();
    EXPECT_EQ(WindowText(close->Handle()), "Close Quick Start after");
    EXPECT_EQ(unit->Caption(), "seconds");
    EXPECT_FALSE(seconds->Enabled()) << "not ticked: its followers are disabled";
    EXPECT_FALSE(unit->Enabled());
    EXPECT_EQ(seconds->Left(), close->Left() + close->Width() + ScaleDpi(5));
    EXPECT_EQ(markup->Caption(), "") << "the markup moved out of the native control";
    EXPECT_EQ(dark->Caption(), "");
    EXPECT_GT(markup->Width(), ScaleDpi(100)) << "sized to its markup";
    SaveShot(Form->Handle(), "checkboxes");
    // A click on the check box (as the keyboard or a driver clicks it) ticks it; the followers
    // follow on its next paint. Setting it from code fires no click.
    SendMessageW(close->Handle(), BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(close->Checked());
    EXPECT_TRUE(seconds->Enabled());
    EXPECT_TRUE(unit->Enabled());
    // The box is still ticked here, so this shows that being disabled is enough to disable the
    // followers. The next step turns it round: enabled again but no longer ticked.
    close->SetEnabled(false);
    Pump();
    EXPECT_FALSE(seconds->Enabled()) << "a disabled host disables its followers";
    close->SetEnabled(true);
    close->SetChecked(false);
    Pump();
    EXPECT_FALSE(seconds->Enabled());
    // One entry from BM_CLICK; neither SetEnabled nor SetChecked(false) added another.
    EXPECT_EQ(Log, (std::vector<std::string>{"close"}));
    SetControlsBusy(Form, true);
    EXPECT_EQ(close->Cursor(), crHourGlass) << "the busy cursor reaches check boxes";
    // Takes the busy state back before the real mouse click below.
    SetControlsBusy(Form, false);
    // A real click on the markup caption, far right of the box, toggles the box.
    POINT p{markup->Width() - ScaleDpi(10), markup->Height() / 2};
    // SendInput clicks wherever the cursor is, so the point is turned into screen coordinates and
    // the cursor moved there first.
    ClientToScreen(markup->Handle(), &p);
    SetCursorPos(p.x, p.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
    // Injected input arrives through the message queue, so the result is awaited for up to 2
    // seconds instead of being read at once.
    EXPECT_TRUE(PumpUntil([&] { return markup->Checked(); }, 2000));
}

// Under BS_BITMAP Wine's button draws no text of its own: the area right of the box stays in
// the background colour though the window has a text.
TEST_F(Widgets, ABitmapStyleButtonDrawsNoText) {
    auto* box = Add<TVzCheckBox>(16, 16, "WWWWWWWWWWWWWWWW");
    // A fixed width leaves a wide strip right of the box in which stray text would show.
    box->SetWidth(ScaleDpi(200));
    box->SetMyIsHtml(true);
    Form->Show();
    Pump();
    // The native text is gone after the first paint; put it back under the bitmap style and
    // draw the control alone.
    const HWND h = box->Handle();
    // Without this style the button would be expected to draw its text, and the pixel count below
    // would prove nothing.
    ASSERT_TRUE(GetWindowLongW(h, GWL_STYLE) & BS_BITMAP);
    SetWindowTextW(h, L"WWWWWWWWWWWWWWWW");
    // Drawing into a bitmap leaves out the screen and whatever else is painted over the control
    // there.
    TBitmap picture(box->Width(), box->Height());
    SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas().Handle()),
                 PRF_CLIENT | PRF_ERASEBKGND);
    // Sampled near the top right corner, where a line of text centred in the control does not
    // reach.
    const TColor background = picture.Canvas().Pixel(box->Width() - 2, 1);
    int other = 0;
    // Starts right of the check mark's width plus a small gap; any further left and the box itself
    // would be counted.
    for (int x = GetSystemMetrics(SM_CXMENUCHECK) + ScaleDpi(4); x < box->Width(); ++x)
        for (int y = 0; y < box->Height(); ++y)
            other += picture.Canvas().Pixel(x, y) != background;
    EXPECT_EQ(other, 0) << "pixels drawn right of the box";
}

// Three radio buttons form the group, two with markup and one plain, so siblings of both kinds
// have to clear each other. A fourth radio button and a check box share a caption and serve only
// to compare widths.
TEST_F(Widgets, RadioButtonsSetFromCodeUncheckTheirSiblings) {
    std::vector<TVzRadioButton*> radios;
    const char* captions[] = {"<b>Run</b> the program", "Open its <i>folder</i>", "Do nothing"};
    for (int i = 0; i < 3; ++i) {
        radios.push_back(Add<TVzRadioButton>(16, 16 + 28 * i, captions[i]));
        radios.back()->SetMyIsHtml(i < 2);
        radios.back()->SetMyAutoSize(true);
        // The index is captured by value, since the loop variable is gone when a click comes.
        radios.back()->OnClick = [this, i](TObject*) { Log.push_back(std::to_string(i)); };
    }
    auto* plainRadio = Add<TVzRadioButton>(300, 16, "Same width");
    plainRadio->SetMyAutoSize(true);
    plainRadio->SetMyAutoSizeBorderRight(10);
    auto* plainBox = Add<TVzCheckBox>(300, 44, "Same width");
    plainBox->SetMyAutoSize(true);
    Form->Show();
    Pump();
    radios[1]->SetChecked(true);
    // Unlike the check box, a radio button set from code does fire its click.
    EXPECT_EQ(Log, (std::vector<std::string>{"1"}));
    radios[0]->SetChecked(true);
    EXPECT_FALSE(radios[1]->Checked());
    // Clearing the second button fired nothing: the log has grown only by the "0" of the button
    // that was set.
    EXPECT_EQ(Log, (std::vector<std::string>{"1", "0"}));
    Pump();
    // Same caption and both sized to it, so the difference is just the extra border of 10 given to
    // the radio button.
    EXPECT_EQ(plainRadio->Width() - plainBox->Width(), ScaleDpi(10));
    SaveShot(Form->Handle(), "radio-buttons");
    SendMessageW(radios[2]->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_FALSE(radios[0]->Checked());
}

// What the timer inside the message box's loop saw.
struct TBoxVisit {
    // Stays false when the timer never found a message box, so the test cannot pass without one.
    bool Seen = false;
    // Begins as true, the opposite of what the test expects, so only an answer taken while the box
    // is up can make the check pass.
    bool OnTopWhileShown = true;
};
// Global because a timer callback gets no pointer to the test's own data.
TBoxVisit BoxVisit;

// Runs inside the message box's own loop while the test is blocked in ShowInfo. It returns without
// doing anything until the box is visible, and the repeating timer tries again 200 ms later.
void CALLBACK WhileMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND box = FindOwnVisibleDialog();
    if (!box)
        return;
    // Stopped as soon as the box is found, so the steps below run once.
    KillTimer(nullptr, id);
    BoxVisit.Seen = true;
    // Asking swaps the flag: put the answer straight back.
    BoxVisit.OnTopWhileShown = SetProgressStayOnTop(false);
    SaveShot(GetDesktopWindow(), "progress-under-message-box");
    // Posted, so the box handles its OK after this callback has returned; that ends the box's loop
    // and lets the test go on.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Follows the one progress window through its life: shown, updated, asked to close, under a
// message box, hidden and freed. The steps build on each other, so their order matters.
TEST_F(Widgets, TheProgressWindow) {
    Form->SetCaption("A form at work");
    Form->Show();
    Pump();
    ShowProgressWindow(Form, "Reading the Start menu", "Building the icon cache\r\nof 120 links");
    TVzProgress* w = ProgressWindow();
    // Fatal, because the checks that follow go through this pointer.
    ASSERT_NE(w, nullptr);
    Pump(20);
    EXPECT_TRUE(IsProgressWindowVisible());
    EXPECT_TRUE(IsProgressWindow(w));
    EXPECT_FALSE(IsProgressWindow(Form));
    EXPECT_EQ(WindowText(w->VzHtmLabel1->Handle()), "Building the icon cache\r\nof 120 links");
    EXPECT_EQ(w->labelCaption->Caption(), "Reading the Start menu");
    EXPECT_EQ(w->Height(), ScaleDpi(160));
    // Centred over the form from left to right: half the form's width in, then half its own width
    // back.
    EXPECT_EQ(w->Left(), Form->Left() + Form->Width() / 2 - w->Width() / 2);
    EXPECT_EQ(w->Cursor(), crHourGlass) << "busy while shown";
    SaveShot(w->Handle(), "progress-window");
    // A second show updates the one window.
    ShowProgressWindow(Form, "Reading the desktop", "Nearly done");
    EXPECT_EQ(ProgressWindow(), w);
    EXPECT_EQ(w->labelCaption->Caption(), "Reading the desktop");
    // Alt+F4 and a close message leave it shown.
    PostMessageW(w->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(w->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(IsProgressWindowVisible());
    // A message box steps the keep-on-top flag off while it is up, and back after.
    BoxVisit = {};
    // Has to be set before ShowInfo, which does not return until the box is closed. Without a
    // window, the timer's messages go to the thread's queue, where the box's loop picks them up.
    SetTimer(nullptr, 0, 200, WhileMessageBox);
    ShowInfo("A message over the progress window");
    EXPECT_TRUE(BoxVisit.Seen);
    EXPECT_FALSE(BoxVisit.OnTopWhileShown);
    // The call returns the flag as it was before, so this both checks it and leaves it on.
    EXPECT_TRUE(SetProgressStayOnTop(true)) << "back on after the box";
    HideProgressWindow();
    EXPECT_FALSE(IsProgressWindowVisible());
    EXPECT_FALSE(IsWindowVisible(w->Handle()));
    EXPECT_TRUE(SetProgressStayOnTop(false)) << "no window: true, nothing changes";
    HideProgressWindow(); // nothing shown: nothing to do
    // Reshowing does not bring back a window that was hidden by HideProgressWindow.
    ReshowProgressWindow();
    EXPECT_FALSE(IsWindowVisible(w->Handle()));
    // After this w must not be used; the check below shows that the module has let go of the
    // window as well.
    Free(w);
    EXPECT_EQ(ProgressWindow(), nullptr);
}

} // namespace

namespace {

// What the timer inside a popup menu's loop saw.
bool MenuSeen = false;
// An open popup menu runs its own message loop, so a timer has to find it and close it with
// Escape. "#32768" is the system's window class for menus. The timer keeps firing until a menu
// turns up.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup)
        return;
    KillTimer(nullptr, id);
    MenuSeen = true;
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Parses a form description and applies it to the form that SetUp made. Several properties name
// components that come later in the text, such as Edit1 in slot 1 of Check1, so these links can
// only be completed once the later components exist.
TEST_F(Widgets, FromAFormFile) {
    TFormObject desc;
    std::string error;
    // Fatal, because the tree read below would otherwise be built from a description that did not
    // parse.
    ASSERT_TRUE(ParseFormFile("object Root: TTestForm\n"
                              "  object Label1: TVzLabel\n"
                              "    Left = 10\n"
                              "    Top = 10\n"
                              "    Caption = 'Hot key %1'\n"
                              "    Font.Size = 14\n"
                              "    aaa_FontIncSize = 0\n"
                              "    MyNextControl9 = Label2\n"
                              "  end\n"
                              "  object Label2: TLabel\n"
                              "  end\n"
                              "  object Check1: TVzCheckBox\n"
                              "    Left = 10\n"
                              "    Top = 40\n"
                              "    AutoSize = True\n"
                              "    MyAutoSize = True\n"
                              "    MyIsHtml = True\n"
                              "    Caption = 'With <b>markup</b>'\n"
                              "    MyNextControl1 = Edit1\n"
                              "  end\n"
                              "  object Edit1: TEdit\n"
                              "  end\n"
                              "  object Menu1: TPopupMenu\n"
                              "    object Item1: TMenuItem\n"
                              "      Caption = 'Open'\n"
                              "    end\n"
                              "  end\n"
                              "  object Plain1: TVzBitBtn\n"
                              "    Top = 80\n"
                              "    Caption = 'Plain'\n"
                              "    myPopupOnClick = True\n"
                              "  end\n"
                              "  object Menu2: TVzBitBtn\n"
                              "    Top = 110\n"
                              "    Caption = 'Menu'\n"
                              "    myPopupOnClick = True\n"
                              "    myAutoSize = True\n"
                              "    PopupMenu = Menu1\n"
                              "  end\n"
                              "end\n",
                              desc, error))
        << error;
    ReadComponentTree(Form, desc);
    Form->Show();
    Pump();
    auto* label = dynamic_cast<TVzLabel*>(Form->FindComponent("Label1"));
    auto* check = dynamic_cast<TVzCheckBox*>(Form->FindComponent("Check1"));
    ASSERT_TRUE(label && check);
    EXPECT_EQ(label->Font().Size(), 0) << "aaa_FontIncSize 0 resets the form's size";
    // The text before %1 stays, without the blank that separated it from the marker.
    EXPECT_EQ(label->Caption(), "Hot key");
    EXPECT_EQ(dynamic_cast<TLabel*>(Form->FindComponent("Label2"))->Caption(), "")
        << "nothing after %1 for the label in slot 9";
    // The file sets both AutoSize and MyAutoSize, yet AutoSize reads false afterwards.
    EXPECT_FALSE(check->AutoSize()) << "the control's own width rules";
    EXPECT_EQ(check->MyNextControl(1), Form->FindComponent("Edit1"));
    int clicks = 0;
    auto* plain = dynamic_cast<TVzBitBtn*>(Form->FindComponent("Plain1"));
    auto* menu = dynamic_cast<TVzBitBtn*>(Form->FindComponent("Menu2"));
    // Both buttons count into the same variable: the final 2 shows that a button with a menu fires
    // its click too.
    plain->OnClick = [&](TObject*) { ++clicks; };
    menu->OnClick = [&](TObject*) { ++clicks; };
    MenuSeen = false;
    // One timer serves both clicks. It finds nothing after the first and so keeps running, then
    // closes the menu that the second one opens.
    SetTimer(nullptr, 0, 200, CloseMenu);
    SendMessageW(plain->Handle(), BM_CLICK, 0, 0);
    // Thirty rounds take at least about 300 ms, longer than the timer's 200, so a menu opened by
    // mistake would have been noticed.
    Pump(30);
    EXPECT_FALSE(MenuSeen) << "no menu to pop up: a plain button";
    SendMessageW(menu->Handle(), BM_CLICK, 0, 0);
    Pump(5);
    EXPECT_TRUE(MenuSeen);
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(menu->Width(), ScaleDpi(32)) << "myAutoSize: 2 x 16 and the caption";
}

} // namespace

namespace {

// Sends one half of a key stroke to the window that has the keyboard focus. Each press needs its
// release, or the key stays down for whatever runs next.
void Key(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

// The hot key entry takes a combination typed on the keyboard, and the progress bars show
// their percentages.
TEST_F(Widgets, HotKeyEntryAndProgressBars) {
    auto* entry = Add<TVzHotKey>(16, 16);
    entry->SetWidth(ScaleDpi(160));
    auto* empty = Add<TVzHotKey>(200, 16);
    empty->SetWidth(ScaleDpi(120));
    // Both ends of the range and the middle, where the percentage lies across the edge of the
    // filled part.
    const int positions[] = {0, 50, 100};
    for (int i = 0; i < 3; ++i) {
        auto* bar = Add<TVzProgressBar>(16, 60 + 30 * i);
        bar->SetPosition(positions[i]);
    }
    auto* dark = Add<TVzProgressBar>(200, 60);
    dark->SetDark(true);
    dark->SetPosition(70);
    Form->Show();
    Pump();
    // Injected keys go to the focused control of the foreground window, so the form is brought
    // forward before the focus is set.
    SetForegroundWindow(Form->Handle());
    ::SetFocus(entry->Handle());
    Pump();
    // Fatal, because the keys would otherwise be typed into some other window.
    ASSERT_EQ(GetFocus(), entry->Handle());
    // The modifiers go down before F12, so that they are held when it arrives, and come up after
    // it in reverse order.
    for (WORD k : {WORD(VK_CONTROL), WORD(VK_MENU), WORD(VK_F12)})
        Key(k, false);
    for (WORD k : {WORD(VK_F12), WORD(VK_MENU), WORD(VK_CONTROL)})
        Key(k, true);
    EXPECT_TRUE(PumpUntil([&] { return entry->Hotkey() != 0; }, 2000));
    Pump();
    EXPECT_EQ(entry->Hotkey(), ShortCut(VK_F12, {TShiftStateEnum::ssCtrl, TShiftStateEnum::ssAlt}));
    // Taken before the entry is cleared, so the picture shows the combination.
    SaveShot(Form->Handle(), "hotkey-and-progress");
    // Backspace alone clears it.
    Key(VK_BACK, false);
    Key(VK_BACK, true);
    EXPECT_TRUE(PumpUntil([&] { return entry->Hotkey() == 0; }, 2000));
}

} // namespace

namespace {

// The tool button's five themes in their normal, hover and pressed looks, disabled with an
// image, a long caption with its ellipsis, and the close cross.
TEST_F(Widgets, ToolButtonThemes) {
    auto* images = new TImageList(Form);
    images->SetSize(ScaleDpi(16), ScaleDpi(16));
    images->AddIcon(LoadIconW(nullptr, IDI_INFORMATION));
    const char* names[] = {"Silver", "Blue", "TaskDialog", "Toolbar", "CloseButton"};
    std::vector<TVzToolButton*> pressed;
    // Lays out a grid with one row for each theme and one column for each state: normal, hovered,
    // pressed, and disabled with an image. The last column begins at 10 + 3 * 135 = 415 and ends
    // at 540, inside the form's 560; the last row ends at 174, above the buttons placed at 190.
    for (int theme = 0; theme < 5; ++theme)
        for (int state = 0; state < 4; ++state) {
            auto* b = Add<TVzToolButton>(10 + 135 * state, 10 + 34 * theme, names[theme]);
            b->SetBounds(b->Left(), b->Top(), ScaleDpi(125), ScaleDpi(28));
            b->SetTheme(TVzToolButtonTheme(theme));
            b->SetImages(images);
            // An index of -1 means no image, so just the disabled column shows one.
            b->SetImageIndex(state == 3 ? 0 : -1);
            if (state == 1)
                b->MouseEnter();
            // No release follows, so the button still looks pressed when the picture is taken.
            if (state == 2)
                b->MouseDown(TMouseButton::mbLeft, {}, 2, 2);
            if (state == 3)
                b->SetEnabled(false);
        }
    auto* longCaption = Add<TVzToolButton>(10, 190, "A caption much too long for its button");
    longCaption->SetBounds(longCaption->Left(), longCaption->Top(), ScaleDpi(150), ScaleDpi(28));
    auto* close = Add<TVzToolButton>(200, 190);
    close->SetBounds(close->Left(), close->Top(), ScaleDpi(28), ScaleDpi(28));
    close->SetCloseButton(true);
    auto* closeHot = Add<TVzToolButton>(240, 190);
    closeHot->SetBounds(closeHot->Left(), closeHot->Top(), ScaleDpi(28), ScaleDpi(28));
    closeHot->SetCloseButton(true);
    // The handler is called directly, so the hover look does not depend on where the real cursor
    // is.
    closeHot->MouseEnter();
    longCaption->SetHint("A caption much too long for its button");
    // Setting the hint text does not switch hints on by itself; this is compared with the state
    // after the paint.
    EXPECT_FALSE(longCaption->ShowHint());
    Form->Show();
    Pump();
    SaveShot(Form->Handle(), "tool-buttons");
    EXPECT_TRUE(longCaption->ShowHint()) << "a hint given shows after the first paint";

    // The hint shows while the mouse rests on the button.
    POINT centre{longCaption->Width() / 2, longCaption->Height() / 2};
    ClientToScreen(longCaption->Handle(), &centre);
    // Two positions one pixel apart make sure the cursor really moves, even if it already stood in
    // the middle of the button.
    SetCursorPos(centre.x - 1, centre.y);
    Pump(2);
    SetCursorPos(centre.x, centre.y);
    HWND tip = nullptr;
    // The hint comes up after a delay, so its window is looked for afresh on each try, for up to 4
    // seconds.
    ASSERT_TRUE(PumpUntil(
        [&] {
            tip = FindWindowW(L"tooltips_class32", nullptr);
            return tip && IsWindowVisible(tip);
        },
        4000))
        << "no hint came up";
    EXPECT_EQ(WindowText(tip), "A caption much too long for its button");
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_LT(r.top - centre.y, ScaleDpi(60)) << "the hint stands by the button";
    SaveShot(GetDesktopWindow(), "tool-button-hint");
    // Takes the cursor off the button, so neither the hint nor a hover look lingers.
    SetCursorPos(0, 0);
}

} // namespace

namespace {

// The plain controls, light and dark: each paints, and a dark first pass that leaves the
// painting to the next one still counts its area as painted, so no WM_PAINT comes back without
// end.
TEST_F(Widgets, PlainControlsLightAndDark) {
    // Collects the controls of the second pass in the order they are listed, with the scroll box
    // last; the end of the test relies on that order.
    std::vector<TWinControl*> darkOnes;
    for (int dark = 0; dark < 2; ++dark) {
        // The light controls stand at 16 and the dark ones at 276, side by side in one picture.
        const int x = 16 + 260 * dark;
        auto* button = Add<TVzButton>(x, 10, "Windows Startup");
        button->SetWidth(ScaleDpi(120));
        auto* combo = Add<TVzComboBox>(x, 45);
        combo->SetItems({"kelvo", "windows"});
        combo->SetItemIndex(1);
        auto* spin = Add<TVzSpinEdit>(x, 80);
        spin->SetValue(5);
        auto* memo = Add<TVzMemo>(x, 115);
        memo->SetText("First line\r\nSecond line");
        auto* box = Add<TVzScrollBox>(x, 215);
        box->SetBounds(box->Left(), box->Top(), ScaleDpi(200), ScaleDpi(60));
        // At 96 pixels per inch the fourth row ends at 4 + 90 + 20 = 114, well below the box's
        // height of 60, so there is something to scroll.
        for (int i = 0; i < 4; ++i) {
            auto* label = new TLabel(Form);
            label->SetParent(box);
            label->SetBounds(4, 4 + ScaleDpi(30) * i, ScaleDpi(150), ScaleDpi(20));
            label->SetCaption("Row " + std::to_string(i + 1));
        }
        // Called by hand because these controls are not read from a form file; the scroll bar
        // settings checked next are expected after it.
        box->Loaded();
        EXPECT_FALSE(box->HorzScrollBar.Visible);
        EXPECT_EQ(box->VertScrollBar.Increment, ScaleDpi(100));
        EXPECT_TRUE(box->VertScrollBar.Tracking);
        if (dark)
            for (TWinControl* c :
                 std::initializer_list<TWinControl*>{button, combo, spin, memo, box}) {
                c->SetDark(true);
                darkOnes.push_back(c);
            }
    }
    Form->Show();
    Pump(20);
    for (TWinControl* c : darkOnes) {
        RECT update;
        // An area still waiting for a paint after 20 rounds would mean that the control never
        // marks it as painted.
        EXPECT_FALSE(GetUpdateRect(c->Handle(), &update, FALSE)) << c->ClassName();
    }
    SaveShot(Form->Handle(), "plain-controls");
    auto* box = dynamic_cast<TVzScrollBox*>(darkOnes.back());
    ASSERT_NE(box, nullptr);
    // One line down is enough: the test asks only that the position leaves 0, not how far it goes.
    SendMessageW(box->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_GT(box->VertPosition(), 0) << "a step down scrolls the rows";
}

} // namespace

namespace {

// What the timer inside the link label's menu saw, and the choice it made.
std::vector<std::string> LinkMenu;
// Runs inside the menu's own loop, notes the entries and then chooses one by keyboard. As in
// CloseMenu, the timer keeps trying until the menu is there.
void CALLBACK ChooseSecond(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup)
        return;
    KillTimer(nullptr, id);
    // Asks the menu window for its menu handle; the loop below is skipped if none comes back.
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
        LinkMenu.push_back(WideToUtf8(text));
    }
    SaveShot(GetDesktopWindow(), "link-label-menu");
    // The first Down selects the first entry, the second Down the second, and Return takes it. The
    // keys are posted, so the menu handles them after this callback has returned.
    PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
}

// The link label's looks: a plain link, hovered, with an image, disabled, a drop-down; and its
// built-in menu, whose choice becomes the caption.
TEST_F(Widgets, LinkLabels) {
    auto* images = new TImageList(Form);
    images->SetSize(ScaleDpi(16), ScaleDpi(16));
    images->AddIcon(LoadIconW(nullptr, IDI_INFORMATION));
    auto* plain = Add<TVzLinkLabel>(16, 16, "example.org");
    plain->Underline = false;
    auto* hovered = Add<TVzLinkLabel>(16, 46, "hovered link");
    // Puts the link in its hover state without moving the real cursor.
    hovered->MouseEnter();
    auto* withImage = Add<TVzLinkLabel>(16, 76, "with an image");
    withImage->SetImages(images);
    withImage->SetImageIndex(0);
    withImage->SetMyAutoSize(true);
    auto* disabled = Add<TVzLinkLabel>(16, 106, "disabled");
    disabled->SetEnabled(false);
    auto* dropDown = Add<TVzLinkLabel>(16, 136, "kelvo");
    // Both "|" and ";" separate entries, so this gives the three that the menu is checked for.
    dropDown->SetMenuItems("kelvo|windows;all programs");
    dropDown->SetShowDropDown(true);
    int changes = 0;
    dropDown->OnMyMenuChange = [&](TObject*) { ++changes; };
    Form->Show();
    Pump();
    SaveShot(Form->Handle(), "link-labels");
    EXPECT_EQ(hovered->Cursor(), crHandPoint);
    EXPECT_EQ(disabled->Cursor(), crDefault);
    // The automatic width has to leave room for the image and its caption, so it must exceed the
    // image's width plus 20.
    EXPECT_GT(withImage->Width(), ScaleDpi(20) + images->Width());
    // The list is global, so entries from an earlier run are removed before the timer adds new
    // ones.
    LinkMenu.clear();
    // Set before the click, because the open menu holds up the test until the timer has made its
    // choice.
    SetTimer(nullptr, 0, 200, ChooseSecond);
    dropDown->Click();
    Pump(5);
    EXPECT_EQ(LinkMenu, (std::vector<std::string>{"kelvo", "windows", "all programs"}));
    EXPECT_EQ(dropDown->Caption(), "windows");
    // The handler ran once for the choice; setting up the entries and the drop-down did not call
    // it.
    EXPECT_EQ(changes, 1);
}

} // namespace
