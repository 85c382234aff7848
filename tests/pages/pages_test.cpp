// The page control, the page book, the HTML label and the gauge on a real screen: galleries of
// every tab style, theme, slant and side, themed and not, with active, hot and inactive tabs,
// the close button and the tab-list button, saved as screenshots under <build>/screenshots,
// with a few pixels read back; then driven by posted mouse and key messages as a user drives
// them: clicks and double clicks on tabs, the close button, the tab list, hover and leave,
// Ctrl+Tab, and the label's link with its hand cursor.
#include "controls/VzGauge.h"
#include "controls/VzHtmLabel.h"
#include "controls/VzPageBook.h"
#include "controls/VzPageControl.h"
#include "controls/VzPanel.h"
#include "controls/VzToolBar.h"
#include "controls/componentseams.h"
#include "controls/mycolors.h"
#include "platform/forms/actnlist.h"
#include "platform/forms/formfile.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/panels.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/optionalapi.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A picture that can't be written counts as a failure but doesn't end the test, since EXPECT lets
// the pixel and state checks after it still run. The name is added to the message to tell several
// shots of one test apart.
void SaveShot(HWND window, const std::string& name) {
    EXPECT_TRUE(SaveClientAreaPng(window, PAGE_SCREENSHOTS, name)) << name;
}

// Reads a form file into the form, as the program's forms are read.
void ReadForm(TForm* form, const char* text) {
    TFormObject desc;
    std::string error;
    // ASSERT leaves just this function, so a form text that doesn't parse is not read into the
    // form. The callers wrap the call in ASSERT_NO_FATAL_FAILURE so that the test itself stops
    // too.
    ASSERT_TRUE(ParseFormFile(text, desc, error)) << error;
    ReadComponentTree(form, desc);
}

// Takes at least 10 ms a round, so the default is some 80 ms. The pauses let timers run out and
// repaints arrive between rounds; callers that wait for a given timer pass enough rounds to
// outlast it.
void Pump(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

// Packs a client point as mouse messages carry it: x in the low 16 bits, y in the high 16. {200,
// 150} becomes 150 * 65536 + 200 = 0x009600C8.
LPARAM At(TPoint p) {
    return MAKELPARAM(p.X, p.Y);
}

TPoint Centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A click as the mouse makes it: down and up at a client point, the cursor there first.
void Click(TWinControl& control, TPoint p, bool dbl = false) {
    // SetCursorPos wants screen coordinates while the posted messages carry client ones, so the
    // point is converted for the cursor alone. With the real pointer at the same spot, any move
    // that Windows itself reports agrees with the posted one.
    POINT s{p.X, p.Y};
    ClientToScreen(control.Handle(), &s);
    SetCursorPos(s.x, s.y);
    PostMessageW(control.Handle(), WM_MOUSEMOVE, 0, At(p));
    PostMessageW(control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(p));
    PostMessageW(control.Handle(), WM_LBUTTONUP, 0, At(p));
    // Windows reports the second press of a double click as WM_LBUTTONDBLCLK in place of a second
    // WM_LBUTTONDOWN, and a release follows it. The control therefore sees one plain press, one
    // double-click press and two releases.
    if (dbl) {
        PostMessageW(control.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(p));
        PostMessageW(control.Handle(), WM_LBUTTONUP, 0, At(p));
    }
    // Posting merely queues the messages; the control handles them here, before Click returns, so
    // a caller can check the result at once. If a handler opens a menu, Click doesn't return until
    // the menu has closed.
    PumpMessages();
}

const char* const Captions[] = {"Applications", "Options", "About"};

// A page control with three sheets, the second active.
TVzPageControl* AddPages(TForm* form, TWinControl* parent, TRect bounds, bool book = false) {
    TVzPageControl* pages = book ? new TVzPageBook(form) : new TVzPageControl(form);
    pages->SetParent(parent);
    pages->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    for (const char* caption : Captions) {
        auto* sheet = new TVzTabSheet(form);
        // Sheets are attached through SetParentComponent and get their index from the order of the
        // captions: 0 is Applications, 1 Options, 2 About. The expected indexes in the tests rest
        // on this order.
        sheet->SetParentComponent(pages);
        sheet->SetCaption(caption);
    }
    // Done after the loop, since index 1 has no sheet before then. Tests count on this start: the
    // first switch logs "hide 1", and the close button is looked for on page 1.
    pages->SetActivePageIndex(1);
    return pages;
}

// The mouse rests on the first tab, so that it shows hot (no leave follows: the real cursor is
// not moved).
void HoverFirstTab(TVzPageControl& pages) {
    // Called for its effect: the window has to exist before the tabs are laid out and TabRect is
    // asked. The form itself isn't shown yet at this point.
    pages.Handle();
    Pump(2);
    // Calls the handler directly, with no message and no keys held. That way many page controls in
    // one picture can have a hot tab at the same time, which the single real pointer could not do.
    pages.MouseMove({}, Centre(pages.TabRect(0)).X, Centre(pages.TabRect(0)).Y);
}

void AddCaption(TForm* form, TWinControl* parent, int x, int y, const std::string& text) {
    auto* label = new TLabel(form);
    label->SetParent(parent);
    // 14 pixels high, so that it fits into the 16 pixels the galleries leave between a caption's
    // top and the control below it.
    label->SetBounds(x, y, 200, 14);
    label->SetCaption(text);
}

class PagesScreen : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        InstallComponentSeams();
        // Forces themes on whatever the machine's setting, and before the form exists, so that
        // what is created later starts under it. A test may override it again; TearDown takes the
        // override off so that the next test doesn't inherit it.
        SetThemesEnabledOverride(true);
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(10, 10, 1000, 760);
        Form->SetColor(clWhite);
    }
    void TearDown() override {
        Free(Form); // none when the test freed it
        SetThemesEnabledOverride(std::nullopt);
        // Lets messages still queued from the closed windows run out here and not in the next
        // test.
        Pump(2);
    }
    void ShowAndShoot(const std::string& name) {
        Form->Show();
        // About 150 ms for the window to appear and paint. Pixels and layout are read after this,
        // because fitting and drawing need the shown window.
        Pump(15);
        SaveShot(Form->Handle(), name);
    }

    TTestForm* Form = nullptr;
};

// The order has to match the values of TTabStyle: StyleGallery uses one number both as index here
// and as the cast style. A style added to the enum needs its name at the same place and a higher
// loop bound.
const char* const StyleNames[] = {"tsClassic", "tsSkinSilver", "tsSkinBlue", "tsContrast",
                                  "tsWin",     "tsWinXP",      "tsWinBlue",  "tsSystem"};

// The eight styles without a theme switch, top and bottom tabs, straight and slanted.
void StyleGallery(TTestForm* form) {
    for (int style = 0; style < 8; ++style) {
        for (int column = 0; column < 3; ++column) {
            // Columns start at x = 10, 335 and 660, rows 92 pixels apart: 16 for the caption, 70
            // for the control, 6 free. Style 3 in column 1 has its caption at (335, 284) and its
            // control from y = 300 to 370.
            const int x = 10 + column * 325, y = 8 + style * 92;
            AddCaption(form, form, x, y,
                       std::string(StyleNames[style]) + (column == 0   ? " top"
                                                         : column == 1 ? " bottom"
                                                                       : " top slRight"));
            TVzPageControl* pages = AddPages(form, form, {x, y + 16, x + 315, y + 86});
            // A new page control starts with its theme on, which would decide the painting. It is
            // switched off so that the tab style set next can be seen.
            pages->SetThemeUser(false);
            pages->SetTabStyle(TTabStyle(style));
            if (column == 1)
                pages->SetTabPosition(TTabPosition::tpBottom);
            if (column == 2)
                pages->SetTabSlant(TTabSlant::slRight);
            // Comes after side and slant are set, since both can move or reshape the tabs and the
            // hover point is taken from TabRect.
            HoverFirstTab(*pages);
        }
    }
}

TEST_F(PagesScreen, EveryStyleThemed) {
    // No pixels are compared here: the picture is the result, and the test fails by itself just
    // when the picture can't be saved.
    StyleGallery(Form);
    ShowAndShoot("pages-styles-themed");
}

TEST_F(PagesScreen, EveryStyleWithoutThemes) {
    // Without visual styles every style paints as the classic one; the accent strip stays.
    SetThemesEnabledOverride(false);
    StyleGallery(Form);
    ShowAndShoot("pages-styles-unthemed");
}

// The three themes and the dark colours, on every side and slant.
TEST_F(PagesScreen, ThemesSlantsAndSides) {
    const char* const themes[] = {"aaa_ThemeUser", "aaa_ThemeXP", "aaa_ThemeWindows", "dark"};
    const TTabSlant slants[] = {TTabSlant::slNone, TTabSlant::slLeft, TTabSlant::slRight};
    const char* const slantNames[] = {"slNone", "slLeft", "slRight"};
    for (int theme = 0; theme < 4; ++theme) {
        for (int variant = 0; variant < 6; ++variant) {
            // Splits one counter into slant and side: variant 4 gives column 1 (slLeft) and side 1
            // (bottom). Each theme takes two rows, so theme 2 at the bottom is row 2 * 2 + 1 = 5,
            // with its caption at y = 8 + 5 * 92 = 468.
            const int column = variant % 3, side = variant / 3;
            const int x = 10 + column * 325, y = 8 + (theme * 2 + side) * 92;
            AddCaption(Form, Form, x, y,
                       std::string(themes[theme]) + " " + slantNames[column] +
                           (side ? " bottom" : " top"));
            TVzPageControl* pages = AddPages(Form, Form, {x, y + 16, x + 315, y + 86});
            // Theme 0 matches no branch on purpose: it is the look a new page control has without
            // any call.
            if (theme == 1)
                pages->SetThemeXP(true);
            else if (theme == 2)
                pages->SetThemeWindows(true);
            else if (theme == 3) {
                pages->SetDark(true);
                pages->Font().SetColor(0xDDDDDD); // the dark form's font, which it takes
            }
            pages->SetTabSlant(slants[column]);
            if (side)
                pages->SetTabPosition(TTabPosition::tpBottom);
            HoverFirstTab(*pages);
        }
    }
    ShowAndShoot("pages-themes");
}

// The default look: the active tab $F8F8F8 under its blue strip, the pages $F8F8F8.
TEST_F(PagesScreen, DefaultLookPixels) {
    TVzPageControl* pages = AddPages(Form, Form, {10, 10, 410, 160});
    ShowAndShoot("pages-default");
    const TRect active = pages->TabRect(1);
    const HWND h = pages->Handle();
    // TColor keeps blue in the high byte and red in the low one, so 0xD77800 is red 0, green 120,
    // blue 215. Two pixels below the tab's top the strip is hit; at 8 pixels the tab's own
    // surface.
    EXPECT_EQ(ScreenPixel(h, active.Left + 6, active.Top + 2), 0xD77800) << "the accent strip";
    EXPECT_EQ(ScreenPixel(h, active.Left + 6, active.Top + 8), 0xF8F8F8) << "the active tab";
    EXPECT_EQ(ScreenPixel(h, active.Left, active.Top + 8), TColor(ColorToRGB(clBtnShadow)))
        << "its border";
    const TRect inactive = pages->TabRect(2);
    // The same column is read at two heights: 1 pixel below the top of TabRect is still above the
    // painted tab and shows the row, 8 pixels below is inside the tab and shows its darker face.
    EXPECT_EQ(ScreenPixel(h, inactive.Right - 4, inactive.Top + 1), TColor(ColorToRGB(clBtnFace)))
        << "inactive tabs start 3 pixels lower, on the tab row's colour";
    EXPECT_EQ(ScreenPixel(h, inactive.Right - 4, inactive.Top + 8),
              TColor(ColorToRGB(DarkenColor(clBtnFace, 5))));
    // The page is a window of its own, so the point counts from the page's corner and not from the
    // page control's.
    EXPECT_EQ(ScreenPixel(pages->GetPage(1)->Handle(), 20, 20), 0xF8F8F8) << "the page";
}

// States: the close button hot and pressed, the tab-list button hot, images, a long caption
// that ends in an ellipsis, a tab strip, a page control without pages, a page book at run time.
TEST_F(PagesScreen, States) {
    auto* images = new TImageList(Form);
    // Icons loaded with a null module are shared system icons and need no freeing. They get
    // indexes 0 to 2 in this order, which the image indexes set on the pages below refer to.
    for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING})
        images->AddIcon(LoadIconW(nullptr, id));

    AddCaption(Form, Form, 10, 8, "close button hot, slRight, images, tab list");
    TVzPageControl* closing = AddPages(Form, Form, {10, 24, 480, 110});
    closing->SetOptions(
        {TPageOption::pgTabCloseButton, TPageOption::pgTabsPopup, TPageOption::pgBoldActiveTab});
    closing->SetTabSlant(TTabSlant::slRight);
    closing->SetImages(images);
    for (int i = 0; i < 3; ++i)
        closing->GetPage(i)->SetImageIndex(i);

    AddCaption(Form, Form, 500, 8, "close button pressed, tab list hot");
    TVzPageControl* pressed = AddPages(Form, Form, {500, 24, 970, 110});
    pressed->SetOptions({TPageOption::pgTabCloseButton, TPageOption::pgTabsPopup});

    AddCaption(Form, Form, 10, 120, "a long caption, fitted to a narrow row");
    TVzPageControl* narrow = AddPages(Form, Form, {10, 136, 250, 210});
    narrow->GetPage(0)->SetCaption("A caption far too long for its tab");

    AddCaption(Form, Form, 270, 120, "left and right aligned, indent 10");
    TVzPageControl* left = AddPages(Form, Form, {270, 136, 610, 210});
    left->SetTabAlignment(TAlignment::taLeftJustify);
    left->SetIndent(10);
    TVzPageControl* right = AddPages(Form, Form, {630, 136, 970, 210});
    right->SetTabAlignment(TAlignment::taRightJustify);
    right->SetImages(images);
    right->GetPage(1)->SetImageIndex(1);

    AddCaption(Form, Form, 10, 222, "tab strip (the height follows the tabs)");
    TVzPageControl* strip = AddPages(Form, Form, {10, 238, 480, 300});
    strip->SetIsTabControl(true);

    AddCaption(Form, Form, 500, 222, "no pages; a tab list colour");
    // Built by hand because AddPages would give it three sheets; painting has to cope with no tab
    // and no active page.
    auto* empty = new TVzPageControl(Form);
    empty->SetParent(Form);
    empty->SetBounds(500, 238, 220, 60);
    TVzPageControl* coloured = AddPages(Form, Form, {740, 238, 970, 300});
    coloured->SetTabListColor(0xE0F0E0);
    coloured->SetOptions({TPageOption::pgHideBorder});

    AddCaption(Form, Form, 10, 320, "page book at run time: no tabs, no border");
    TVzPageControl* book = AddPages(Form, Form, {10, 336, 480, 420}, true);
    // The book is created in code, so no form reader finishes loading it. Loaded is called by hand
    // to bring it to its run-time state, which the checks on ShowTabs and Options read further
    // down.
    book->Loaded();
    book->SetColor(0xFFEEDD);
    book->GetPage(1)->SetColor(0xDDEEFF);

    AddCaption(Form, Form, 500, 320, "a tab and a page that are not shown");
    TVzPageControl* hidden = AddPages(Form, Form, {500, 336, 970, 420});
    hidden->GetPage(0)->SetTabVisible(false);
    hidden->GetPage(2)->SetPageVisible(false);
    // Makes the page with PageVisible off the active one. Being active must not be enough to show
    // it, while page 0 differs in having merely no tab.
    hidden->SetActivePageIndex(2);

    AddCaption(Form, Form, 10, 430, "fitting off: the tab that passes the row's end is cut there");
    TVzPageControl* overflow = AddPages(Form, Form, {10, 446, 300, 520});
    overflow->SetAutoFitTabs(false);
    overflow->GetPage(2)->SetCaption("About this portable launcher");

    // ShowAndShoot isn't used here: the layout has to exist first, then the buttons are put into
    // their states, and the picture comes last.
    Form->Show();
    Pump(15);
    EXPECT_GT(overflow->TabRect(2).Right, 300 - 16) << "the last tab passes the tab area";
    // Fitting has run on the first paint; the narrow row cuts the long caption.
    EXPECT_LT(narrow->GetPage(0)->TabWidth(), 200);
    // The bounds asked for 62 pixels, from 238 to 300; becoming a tab strip brought that down to
    // 26.
    EXPECT_EQ(strip->Height(), 26) << "the tab strip is as high as its tabs";
    EXPECT_FALSE(book->ShowTabs());
    EXPECT_EQ(book->Options(), TPageOptions{TPageOption::pgHideBorder});
    EXPECT_FALSE(hidden->GetPage(2)->Visible()) << "PageVisible False is never shown";
    // The pointer over the close button and over the tab-list button; one pressed.
    const TRect close = closing->CloseButtonRect();
    // A Left of -1 is how CloseButtonRect says there is no button. The test stops then, as the
    // centre of such a rectangle would be a meaningless point to move to.
    ASSERT_NE(close.Left, -1);
    closing->MouseMove({}, Centre(close).X, Centre(close).Y);
    EXPECT_TRUE(closing->CloseButtonHot());
    const TRect close2 = pressed->CloseButtonRect();
    pressed->MouseMove({}, Centre(close2).X, Centre(close2).Y);
    // There is no matching MouseUp, so the button stays pressed while the picture is taken. The
    // handlers of two controls are called directly, which keeps one close button hot and the other
    // pressed in the same shot.
    pressed->MouseDown(TMouseButton::mbLeft, {}, Centre(close2).X, Centre(close2).Y);
    EXPECT_TRUE(pressed->CloseButtonPressed());
    const TRect list = pressed->TabListButtonRect();
    Pump(5);
    SaveShot(Form->Handle(), "pages-states");
    // Moving the pointer on within the same control makes the tab-list button hot, and a second
    // picture is needed because the first one shows the close button under the pointer.
    pressed->MouseMove({}, Centre(list).X, Centre(list).Y);
    EXPECT_TRUE(pressed->TabListButtonHot());
    Pump(5);
    SaveShot(Form->Handle(), "pages-states-tablist-hot");
}

// ---- driven by the mouse and the keyboard ----

class PagesDriven : public PagesScreen {
protected:
    void SetUp() override {
        PagesScreen::SetUp();
        Pages = AddPages(Form, Form, {20, 20, 520, 220});
        // Handlers write short texts into one Log, so a single comparison checks which events
        // came, with which index and in what order. They capture the fixture, which outlives them,
        // because TearDown frees the form while Log still exists.
        Pages->OnChanging = [this](TObject*, int index, bool& allow) {
            Log.push_back("changing " + std::to_string(index));
            // Allow is read at the moment of the change, so a test can turn a veto on between two
            // clicks without setting a new handler.
            allow = Allow;
        };
        Pages->OnChange = [this](TObject*) { Log.push_back("change"); };
        Pages->OnTabClick = [this](TObject*, int index) {
            Log.push_back("tab click " + std::to_string(index));
        };
        Pages->OnPageClose = [this](TObject*, int index) {
            Log.push_back("close " + std::to_string(index));
        };
        for (int i = 0; i < 3; ++i) {
            // The index is copied into the lambda; a reference to the loop variable would be dead
            // by the time the page is shown.
            Pages->GetPage(i)->OnShow = [this, i](TObject*) {
                Log.push_back("show " + std::to_string(i));
            };
            Pages->GetPage(i)->OnHide = [this, i](TObject*) {
                Log.push_back("hide " + std::to_string(i));
            };
        }
        Form->Show();
        Pump(10);
        // Whatever events building and showing the form fired are dropped, so each test's Log
        // starts with its own first action.
        Log.clear();
    }
    std::vector<std::string> Log;
    TVzPageControl* Pages = nullptr;
    bool Allow = true;
};

TEST_F(PagesDriven, ClicksSwitchPagesWithTheEventsInOrder) {
    Click(*Pages, Centre(Pages->TabRect(2)));
    // The question comes first, while page 1 is still active; then the old page hides before the
    // new one shows. The tab click is last because it belongs to the release, whereas the page
    // changes on the press.
    EXPECT_EQ(
        Log, (std::vector<std::string>{"changing 2", "hide 1", "show 2", "change", "tab click 2"}));
    EXPECT_EQ(Pages->ActivePageIndex(), 2);
    EXPECT_TRUE(Pages->GetPage(2)->Visible());
    EXPECT_FALSE(Pages->GetPage(1)->Visible());
    // A veto keeps the page; the click on the tab is still reported.
    Log.clear();
    Allow = false;
    Click(*Pages, Centre(Pages->TabRect(0)));
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "tab click 0"}));
    EXPECT_EQ(Pages->ActivePageIndex(), 2);
    // A click beside the tabs does nothing.
    Log.clear();
    // Two kinds of miss in a control 500 by 200: {480, 10} is at tab height but right of the last
    // tab, {200, 150} is down in the page area.
    Click(*Pages, {480, 10});
    Click(*Pages, {200, 150});
    EXPECT_TRUE(Log.empty());
}

TEST_F(PagesDriven, AFormThatGoesFiresNoPageEvents) {
    Free(Form);
    // Set to null so that TearDown doesn't free the form a second time. Page 1 was active with its
    // OnHide attached, so a hide fired during destruction would show up in Log.
    Form = nullptr;
    EXPECT_TRUE(Log.empty());
}

TEST_F(PagesDriven, DoubleClickSwitchesOnceAndReportsEachRelease) {
    Click(*Pages, Centre(Pages->TabRect(0)), true);
    // The second press finds page 0 already active and asks for no change, so the switching events
    // appear once, while both releases report a tab click.
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "hide 1", "show 0", "change",
                                             "tab click 0", "tab click 0"}));
}

TEST_F(PagesDriven, TheCloseButtonPostsItsPageAndLeavesThePage) {
    Pages->SetOptions({TPageOption::pgTabCloseButton});
    Pump(5);
    TRect close = Pages->CloseButtonRect();
    ASSERT_NE(close.Left, -1) << "page 1 of three is active";
    POINT s{Centre(close).X, Centre(close).Y};
    ClientToScreen(Pages->Handle(), &s);
    SetCursorPos(s.x, s.y);
    // Click isn't used, because the test has to look at the button between press and release. The
    // pumps in between let the messages be handled and the pressed look be painted for the
    // picture.
    PostMessageW(Pages->Handle(), WM_MOUSEMOVE, 0, At(Centre(close)));
    PostMessageW(Pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(close)));
    Pump(3);
    EXPECT_TRUE(Pages->CloseButtonHot());
    EXPECT_TRUE(Pages->CloseButtonPressed());
    Pump(3);
    SaveShot(Form->Handle(), "pages-close-pressed");
    PostMessageW(Pages->Handle(), WM_LBUTTONUP, 0, At(Centre(close)));
    PumpMessages();
    // The close request travels as a posted message, so it arrives after the release has been
    // dealt with and "close 1" follows "tab click 1". A handler may thus free the page without
    // pulling it away under the mouse handling.
    EXPECT_EQ(Log, (std::vector<std::string>{"tab click 1", "close 1"}));
    EXPECT_EQ(Pages->GetPageCount(), 3) << "the handler removes the page, not the control";
    // The first page never has a close button.
    Pages->SetActivePageIndex(0);
    Pump(5);
    EXPECT_EQ(Pages->CloseButtonRect().Left, -1);
    // A close message for a page that has gone meanwhile reaches no handler.
    Log.clear();
    // The first parameter is the page index. Three pages have the indexes 0 to 2, so 7 stands for
    // a page removed between posting and handling.
    PostMessageW(Pages->Handle(), WM_VZ_PAGECLOSE, 7, 0);
    PumpMessages();
    EXPECT_TRUE(Log.empty());
}

// What the timer inside the tab list's menu loop saw.
std::vector<std::string> MenuStrings;
// An open menu runs its own message loop and the test waits inside Click, so a thread timer is
// used: its callback is still called there. It copies the item texts to MenuStrings, a global
// because a timer callback gets no pointer of the caller's, then closes the menu by keyboard.
void CALLBACK ReadMenuAndChooseLast(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer repeats until killed. Killing it first makes it run once, also when no menu is
    // found.
    KillTimer(nullptr, id);
    // "#32768" is the window class Windows gives to popup menus; MN_GETHMENU then yields the menu
    // handle behind that window.
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup)
        return;
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
        MenuStrings.push_back(WideToUtf8(text));
    }
    // The menu is a window of its own outside the form's client area, so the whole desktop is
    // taken.
    SaveShot(GetDesktopWindow(), "pages-tablist-menu");
    // With nothing selected yet, Up goes to the last item and Return chooses it. Both are posted,
    // so the menu loop handles them after this callback has returned.
    PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(PagesDriven, TheTabListOpensOnlyForAPressReleasedOnTheButton) {
    Pages->SetOptions({TPageOption::pgTabsPopup});
    // Page 1 is active but loses its tab, so the list should offer just pages 0 and 2.
    Pages->GetPage(1)->SetTabVisible(false);
    Pump(5);
    const TPoint button = Centre(Pages->TabListButtonRect());
    // Pressed on the button, released elsewhere: no menu.
    MenuStrings.clear();
    SetTimer(nullptr, 0, 300, ReadMenuAndChooseLast);
    PostMessageW(Pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(button));
    PostMessageW(Pages->Handle(), WM_LBUTTONUP, 0, At({200, 150}));
    // 40 rounds last at least 400 ms, longer than the timer's 300. The callback has run and found
    // no menu before the second timer starts, so an empty MenuStrings means something.
    Pump(40);
    EXPECT_TRUE(MenuStrings.empty());
    // Pressed and released on it: the pages with a tab, and the chosen one becomes active.
    SetTimer(nullptr, 0, 300, ReadMenuAndChooseLast);
    Click(*Pages, button);
    Pump(5);
    EXPECT_EQ(MenuStrings, (std::vector<std::string>{"Applications", "About"}));
    // The callback chose the last of the two items, About, which is page 2 and not 1: the item's
    // place in the menu differs from the page index once a tab is hidden.
    EXPECT_EQ(Pages->ActivePageIndex(), 2);
    // A custom popup replaces the menu, which is then not filled.
    Pages->SetOptions({TPageOption::pgTabsPopup, TPageOption::pgCustomTabsPopup});
    // The earlier opening filled the menu. It is emptied first, so that a count of 0 at the end
    // proves it was not filled again. Freeing an item takes it out of the list, which ends the
    // loop.
    while (Pages->TabListMenu()->Items()->Count() > 0)
        Free(Pages->TabListMenu()->Items()->Items().back());
    int customAt = -1;
    Pages->OnCustomTabsPopup = [&](TObject*, int x, int) { customAt = x; };
    Click(*Pages, button);
    // The handler gets screen coordinates, so the button's left edge is converted before
    // comparing. customAt starts at -1 to show a handler that wasn't called.
    POINT corner{Pages->TabListButtonRect().Left, 0};
    ClientToScreen(Pages->Handle(), &corner);
    EXPECT_EQ(customAt, corner.x);
    EXPECT_EQ(Pages->TabListMenu()->Items()->Count(), 0);
}

TEST_F(PagesDriven, HoverAndLeave) {
    const TPoint over = Centre(Pages->TabRect(0));
    POINT s{over.X, over.Y};
    ClientToScreen(Pages->Handle(), &s);
    SetCursorPos(s.x, s.y);
    PostMessageW(Pages->Handle(), WM_MOUSEMOVE, 0, At(over));
    PumpMessages();
    EXPECT_EQ(Pages->HotPage(), Pages->GetPage(0));
    Pump(3);
    // Read 8 pixels below the tab's top, after a pump that gives the hot look time to be painted.
    // In TColor order this is red 0xD8, green 0xEA, blue 0xF9, a light blue.
    EXPECT_EQ(ScreenPixel(Pages->Handle(), over.X, Pages->TabRect(0).Top + 8), 0xF9EAD8)
        << "the hot tab's colour";
    // The form ends at y = 770, so (900, 900) is outside it. The pointer goes away first, as a
    // real move still over the tab could make it hot again after the posted leave.
    SetCursorPos(900, 900);
    PostMessageW(Pages->Handle(), WM_MOUSELEAVE, 0, 0);
    PumpMessages();
    EXPECT_EQ(Pages->HotPage(), nullptr);
}

// A posted WM_KEYDOWN says nothing about Ctrl; code that asks GetKeyState reads the thread's key
// table, where 0x80 means down. The table is read first so that the other keys keep their state.
void SetCtrlDown(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(PagesScreen, CtrlTabWrapsThroughTheVisiblePages) {
    // ActivePage names a sheet that comes later in the text, so the reference can be settled only
    // once the sheets exist. ActivePageDefault names another sheet, and the check on index 0 shows
    // that it wins after loading.
    ASSERT_NO_FATAL_FAILURE(ReadForm(Form, "object Root: TTestForm\n"
                                           "  object PageControl1: TVzPageControl\n"
                                           "    Width = 400\n"
                                           "    Height = 200\n"
                                           "    AllowCtrlTab = True\n"
                                           "    TabHeight = 28\n"
                                           "    TabSlant = slRight\n"
                                           "    ActivePage = tsOptions\n"
                                           "    ActivePageDefault = tsApps\n"
                                           "    object tsApps: TVzTabSheet\n"
                                           "      Caption = 'Applications'\n"
                                           "    end\n"
                                           "    object tsHidden: TVzTabSheet\n"
                                           "      Caption = 'Hidden'\n"
                                           "      TabVisible = False\n"
                                           "    end\n"
                                           "    object tsOptions: TVzTabSheet\n"
                                           "      Caption = 'Options'\n"
                                           "      object Panel1: TPanel\n"
                                           "      end\n"
                                           "    end\n"
                                           "  end\n"
                                           "end\n"));
    auto* pages = dynamic_cast<TVzPageControl*>(Form->FindComponent("PageControl1"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->GetPageCount(), 3);
    EXPECT_EQ(pages->ActivePageIndex(), 0) << "the default page after loading";
    ASSERT_NE(FirstActionList(Form), nullptr) << "Ctrl+Tab lives in the form's action list";
    Form->Show();
    Pump(10);
    // Ctrl has to be down while the message is handled, not merely when it is posted, so the pump
    // stands between setting and clearing it. Left down, it would leak into later key and mouse
    // input.
    const auto ctrlTab = [&] {
        SetCtrlDown(true);
        PostMessageW(pages->Handle(), WM_KEYDOWN, VK_TAB, 0);
        PumpMessages();
        SetCtrlDown(false);
    };
    ctrlTab();
    EXPECT_EQ(pages->ActivePageIndex(), 2) << "the page without a tab is passed over";
    ctrlTab();
    EXPECT_EQ(pages->ActivePageIndex(), 0) << "from the last page back to the first";
    // Page 1 has no tab and page 2 is now hidden, which leaves page 0 as the sole candidate; the
    // search has to end there and not run round for ever.
    pages->GetPage(2)->SetPageVisible(false);
    ctrlTab();
    EXPECT_EQ(pages->ActivePageIndex(), 0) << "one visible page: nothing changes";
}

TEST_F(PagesScreen, OnlySheetsGoIntoAPageControl) {
    TVzPageControl* pages = AddPages(Form, Form, {0, 0, 300, 150});
    auto* panel = new TPanel(Form);
    try {
        panel->SetParent(pages);
        // Reached just when SetParent accepts the panel. The failure isn't fatal, so the checks
        // below still tell whether the panel was really inserted.
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot insert TPanel into TVzPageControl");
    }
    // The refusal must come before anything changes: the panel has no parent and the page control
    // still holds its three sheets.
    EXPECT_EQ(panel->Parent(), nullptr);
    EXPECT_EQ(pages->ControlCount(), 3);
}

TEST_F(PagesScreen, TheActivePageFollowsWhenSheetsGo) {
    TVzPageControl* pages = AddPages(Form, Form, {0, 0, 300, 150});
    pages->SetActivePageIndex(2);
    Free(pages->GetPage(2));
    EXPECT_EQ(pages->ActivePage(), pages->GetPage(1))
        << "the last page gives way to the one before";
    // Options is active at index 1 here. Freeing Applications before it moves Options to index 0,
    // and it has to stay the active page although its index changed.
    Free(pages->GetPage(0));
    EXPECT_EQ(pages->ActivePage(), pages->GetPage(0)) << "the one that took its index";
    Free(pages->GetPage(0));
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_EQ(pages->GetPageCount(), 0);
    Form->Show();
    Pump(5);
    Click(*pages, {50, 10}); // nothing to click on
}

TEST_F(PagesScreen, TheBusyCursorReachesThePages) {
    TVzPageControl* pages = AddPages(Form, Form, {0, 0, 300, 150});
    auto* label = new TLabel(Form);
    // Page 2 is not the active one, so the label sits on a page that isn't shown. The busy cursor
    // has to reach it all the same, or it would be wrong after a page change.
    label->SetParent(pages->GetPage(2));
    SetControlsBusy(Form, true);
    EXPECT_EQ(pages->Cursor(), crHourGlass);
    EXPECT_EQ(pages->GetPage(0)->Cursor(), crHourGlass);
    EXPECT_EQ(label->Cursor(), crHourGlass);
    SetControlsBusy(Form, false);
    EXPECT_EQ(label->Cursor(), crDefault);
}

// ---- the HTML label and the gauge ----

TEST_F(PagesScreen, HtmlLabelsAndAGauge) {
    const std::string text = "An <b>HTML</b> label with <i>markup</i>, <font color=\"#C00000\">"
                             "colour</font> and a <a href=\"https://example.org/\">link</a>.";
    struct Look {
        const char* name;
        bool info, border, themed;
    } looks[] = {{"plain", false, false, false},
                 {"info style", true, false, false},
                 {"border", false, true, false},
                 {"themed with border", false, true, true}};
    int y = 10;
    for (const Look& l : looks) {
        AddCaption(Form, Form, 10, y, l.name);
        auto* label = new TVzHtmLabel(Form);
        label->SetParent(Form);
        // Each look takes 64 pixels: 16 for its caption, 40 for the label, 8 free. The labels
        // share colour, size and text, so the differences in the picture come from the three
        // switches.
        label->SetBounds(10, y + 16, 400, 40);
        label->SetColor(0xFFFFFF);
        label->SetInfoStyle(l.info);
        label->SetBorder(l.border);
        label->SetThemed(l.themed);
        label->SetCaption(text);
        y += 64;
    }
    AddCaption(Form, Form, 10, y, "on a tab sheet, sized to its text");
    TVzPageControl* pages = AddPages(Form, Form, {10, y + 16, 420, y + 150});
    auto* onSheet = new TVzHtmLabel(Form);
    onSheet->SetParent(pages->GetPage(1));
    onSheet->SetBounds(8, 8, 300, 17);
    // Red would stand out if it were painted: the pixel read near the label's right edge below has
    // to be the page's 0xF8F8F8 instead.
    onSheet->SetColor(clRed); // the page's colour wins
    onSheet->SetAutoSizeVertical(true);
    onSheet->SetCaption(text + "<br><li>a bullet<br><li>and another");
    auto* gauge = new TVzGauge(Form);
    gauge->SetParent(Form);
    gauge->SetBounds(450, 26, 26, 26);
    auto* bigGauge = new TVzGauge(Form);
    bigGauge->SetParent(Form);
    bigGauge->SetBounds(500, 26, 60, 60);
    ShowAndShoot("html-labels");
    EXPECT_GT(onSheet->Height(), 40) << "the label grew to its four lines";
    EXPECT_EQ(ScreenPixel(onSheet->Handle(), onSheet->Width() - 3, 3), 0xF8F8F8);
    wchar_t window[256] = {};
    GetWindowTextW(onSheet->Handle(), window, 256);
    // The window text is the caption without its tags, so programs that read window texts get
    // plain words. The first 38 characters are compared, which end just before the link.
    EXPECT_EQ(WideToUtf8(window).substr(0, 38), "An HTML label with markup, colour and ");
}

TEST_F(PagesScreen, TheLabelsLinkShowsTheHandAndReportsItsTarget) {
    auto* label = new TVzHtmLabel(Form);
    label->SetParent(Form);
    label->SetBounds(20, 20, 300, 20);
    label->SetCaption("<a href=\"https://example.org/\">a link</a> and plain text");
    std::vector<std::string> clicked;
    label->OnLinkClick = [&](TObject*, std::string href) { clicked.push_back(href); };
    Form->Show();
    Pump(10);
    // Points in the label's own coordinates: the link text starts at the left, and x = 250 is well
    // right of it but still inside the 300 pixels.
    const TPoint onLink{12, 8}, beside{250, 8};
    POINT s{onLink.X, onLink.Y};
    ClientToScreen(label->Handle(), &s);
    SetCursorPos(s.x, s.y);
    PostMessageW(label->Handle(), WM_MOUSEMOVE, 0, At(onLink));
    PumpMessages();
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    PostMessageW(label->Handle(), WM_MOUSEMOVE, 0, At(beside));
    PumpMessages();
    EXPECT_EQ(Screen->Cursor(), crDefault);
    Click(*label, beside);
    EXPECT_TRUE(clicked.empty());
    // The release on the link: read before the real pointer, still on the link, moves again.
    PostMessageW(label->Handle(), WM_MOUSEMOVE, 0, At(onLink));
    PostMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(onLink));
    PostMessageW(label->Handle(), WM_LBUTTONUP, 0, At(onLink));
    // Starts as the hand, so the check below fails if the handler never runs. The cursor is read
    // inside the handler because a later mouse move over the link could bring the hand back.
    TCursor afterRelease = crHandPoint;
    label->OnLinkClick = [&](TObject*, std::string href) {
        clicked.push_back(href);
        afterRelease = Screen->Cursor();
    };
    // The three messages were merely queued until now, so the handler replaced after posting them
    // is the one that gets the click.
    PumpMessages();
    EXPECT_EQ(clicked, (std::vector<std::string>{"https://example.org/"}));
    EXPECT_EQ(afterRelease, crDefault) << "the release puts the hand away";
    // Hidden while it shows the hand, the label gives the cursor back.
    PostMessageW(label->Handle(), WM_MOUSEMOVE, 0, At(onLink));
    PumpMessages();
    // The hand must be showing before the label is hidden; otherwise the next check would pass
    // without proving that anything was given back. The same holds before the label is freed.
    ASSERT_EQ(Screen->Cursor(), crHandPoint);
    label->SetVisible(false);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    label->SetVisible(true);
    PostMessageW(label->Handle(), WM_MOUSEMOVE, 0, At(onLink));
    PumpMessages();
    ASSERT_EQ(Screen->Cursor(), crHandPoint);
    Free(label);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(PagesScreen, AFormFileLabelDoesNotSizeItself) {
    ASSERT_NO_FATAL_FAILURE(ReadForm(Form, "object Root: TTestForm\n"
                                           "  object VzHtmLabel1: TVzHtmLabel\n"
                                           "    AutoSize = True\n"
                                           "    Width = 120\n"
                                           "    aaa_InfoStyle = True\n"
                                           "    aaa_BorderColor = clRed\n"
                                           "    Caption = 'Tom &amp; Jerry'\n"
                                           "  end\n"
                                           "end\n"));
    auto* label = dynamic_cast<TVzHtmLabel*>(Form->FindComponent("VzHtmLabel1"));
    ASSERT_NE(label, nullptr);
    // The file says AutoSize = True, yet the label ends with it off. The width of 120 comes from
    // the file; the file gives no height, so 17 is the label's own default.
    EXPECT_FALSE(label->AutoSize());
    EXPECT_EQ(label->Height(), 17);
    EXPECT_EQ(label->Width(), 120);
    EXPECT_EQ(label->BorderColor(), clRed);
    wchar_t window[64] = {};
    GetWindowTextW(label->Handle(), window, 64);
    // The entity is decoded as well: "&amp;" in the caption is a plain "&" in the window text.
    EXPECT_EQ(WideToUtf8(window), "Tom & Jerry");
}

} // namespace

namespace {

// A themed panel takes a themed page's background; on a plain page it keeps the button face.
TEST_F(PagesScreen, PanelsOnThemedPages) {
    TVzPageControl* themed = AddPages(Form, Form, {10, 10, 310, 160});
    TVzPageControl* plain = AddPages(Form, Form, {320, 10, 620, 160});
    plain->SetThemeUser(false);
    std::vector<TVzPanel*> panels;
    for (TVzPageControl* pages : {themed, plain}) {
        auto* panel = new TVzPanel(Form);
        // Page 1 is the active page, so both panels are on screen when their pixels are read. The
        // loop's order puts the panel of the themed page at index 0 and that of the plain page at
        // 1.
        panel->SetParent(pages->GetPage(1));
        panel->SetBounds(10, 10, 200, 80);
        panel->SetMyTheme(TVzPanelTheme::ptHeader);
        panels.push_back(panel);
    }
    ShowAndShoot("pages-panels");
    // (190, 70) lies 10 pixels inside the right and bottom edges of a panel 200 by 80, which keeps
    // the sample off its border.
    EXPECT_EQ(ScreenPixel(panels[0]->Handle(), 190, 70),
              TColor(ColorToRGB(PanelBackgroundColor())));
    EXPECT_EQ(ScreenPixel(panels[1]->Handle(), 190, 70), TColor(ColorToRGB(clBtnFace)));
}

} // namespace

namespace {

TEST_F(PagesScreen, APageBookFromAFormFileHasNoTabRow) {
    ASSERT_NO_FATAL_FAILURE(ReadForm(Form, "object Root: TTestForm\n"
                                           "  object VzPageBook1: TVzPageBook\n"
                                           "    Options = [pgBoldActiveTab, pgTabsPopup]\n"
                                           "    TabHeight = 12\n"
                                           "    myTabListColor = clFuchsia\n"
                                           "    ActivePage = tsAllPrograms\n"
                                           "    object tsKelvo: TVzTabSheet\n"
                                           "    end\n"
                                           "    object tsAllPrograms: TVzTabSheet\n"
                                           "    end\n"
                                           "  end\n"
                                           "end\n"));
    auto* book = dynamic_cast<TVzPageBook*>(Form->FindComponent("VzPageBook1"));
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(book->ShowTabs());
    // The options in the file ask for bold tabs and a tab list, but a book ends with pgHideBorder
    // alone. The tab list colour, in contrast, is kept as read.
    EXPECT_EQ(book->Options(), TPageOptions{TPageOption::pgHideBorder});
    EXPECT_EQ(book->TabListColor(), clFuchsia);
    EXPECT_EQ(book->ActivePage(), Form->FindComponent("tsAllPrograms"));
    Form->Show();
    Pump(5);
    RECT page;
    // Window rectangles are in screen coordinates, so a child and its parent compare directly.
    // Equal ones leave no pixel for a border or a tab row, in spite of the TabHeight of 12 in the
    // file.
    GetWindowRect(book->ActivePage()->Handle(), &page);
    RECT whole;
    GetWindowRect(book->Handle(), &whole);
    EXPECT_TRUE(EqualRect(&page, &whole)) << "the page fills the whole book";
}

} // namespace
