// The log memo and the alternative editor on a real screen: memos read from a form file (a log
// meeting every rule, key lines, terms, addresses, line numbers, the right margin; dark and
// dark-lite), saved as screenshots under <build>/screenshots with pixels read back where a colour
// is the point; typed at with SendInput, clicked, dragged and scrolled with posted mouse
// messages; Ctrl+click opening an address with the http association pointed at the probe; the
// alternative editor driven from a timer while it runs modally.
#include "controls/VzLogMemo.h"
#include "controls/VzPanel.h"
#include "controls/componentseams.h"
#include "controls/dlg_AlternativeMemo.h"
#include "controls/mySkinMenu.h"
#include "controls/mycolors.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/formfile.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/text.h"
#include "tests/helpers/keyboard_win.h"
#include "tests/helpers/screen_steps_win.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A failed save is a non-fatal failure, so the pixel checks after it still run.
void SaveShot(HWND window, const std::string& name) {
    EXPECT_TRUE(SaveClientAreaPng(window, MEMO_SCREENSHOTS, name)) << name;
}

// How many pixels of a window's client rectangle show a colour.
int CountPixels(HWND window, TRect r, TColor colour) {
    // The rectangle comes in client coordinates, while the copy below reads the screen, so its
    // corner is translated first.
    POINT origin{r.Left, r.Top};
    ClientToScreen(window, &origin);
    TBitmap shot(r.Width(), r.Height());
    const HDC screen = GetDC(nullptr);
    // The pixels come from the screen and not from the window's own drawing, so a window lying on
    // top would be counted instead. The form has to be shown and painted before this is called.
    BitBlt(shot.Canvas().Handle(), 0, 0, r.Width(), r.Height(), screen, origin.x, origin.y,
           SRCCOPY);
    ReleaseDC(nullptr, screen);
    int n = 0;
    for (const std::uint32_t p : shot.Pixels()) {
        // A bitmap pixel holds red in its high byte and TColor holds blue there, so the outer
        // bytes swap and the top byte is dropped: pixel 0x0055CC becomes 0xCC5500. The match is
        // exact, so blended edge pixels of smoothed text do not count.
        const TColor bgr = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        n += bgr == colour;
    }
    return n;
}

// Posts a whole click in the order Windows sends it. The button flag is set on the press and gone
// on the release, while keys, such as MK_CONTROL, stays on all three messages. They wait in the
// queue until Pump runs, so callers can check the result right after.
void PostClick(HWND window, TPoint p, WPARAM keys = 0) {
    PostMessageW(window, WM_MOUSEMOVE, keys, At(p));
    PostMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, At(p));
    PostMessageW(window, WM_LBUTTONUP, keys, At(p));
    Pump(3);
}

// The tests address these lines by index from zero: 5 is the "error>" row, 9 holds the term
// "Driftpad", 10 the key line with TIMEOUT, 12 the https address. A line added or moved here
// shifts those indexes, the count of 14 and the text the drag test expects.
const char* const LogForm = "object Root: TTestForm\n"
                            "  object Memo1: TVzLogMemo\n"
                            "    Left = 8\n"
                            "    Top = 8\n"
                            "    Width = 760\n"
                            "    Height = 330\n"
                            "    aaa_RightLine = True\n"
                            "    aaa_LineNumbers = True\n"
                            "    aaa_HighlightLog = True\n"
                            "    aaa_HighlightKeywords = True\n"
                            "    aaa_HighlightUrls = True\n"
                            "    aaa_Keywords.Strings = (\n"
                            "      'Driftpad #white#008000'\n"
                            "      'portable #blue'\n"
                            "    )\n"
                            "    aaa_KeyLines.Strings = (\n"
                            "      '*timeout* #ffffff#800080'\n"
                            "      'Start #green'\n"
                            "    )\n"
                            "    Lines.Strings = (\n"
                            "      '> GET /index.html sent'\n"
                            "      '< 200 OK received'\n"
                            "      'hdr> Content-Type: text/html'\n"
                            "      'cmd> open'\n"
                            "      'cookie> id=1'\n"
                            "      'error> the connection was reset'\n"
                            "      'debug> retrying'\n"
                            "      '* note, ! alert, - minus, + plus, ; comment'\n"
                            "      'regex(\\d+\\.\\w*) [a-z]{2} #red #lime #orange + x'\n"
                            "      'Driftpad starts portable programs'\n"
                            "      'the request hit a TIMEOUT again'\n"
                            "      'Start of a key line'\n"
                            "      'see https://driftpad.example/help and more'\n"
                            "      'a long line that runs past the right margin of eighty columns "
                            "to show where it stands'\n"
                            "    )\n"
                            "  end\n"
                            "end\n";

// Gives each test its own form, into which LoadMemo reads the memo. The memo lives in the form's
// tree and goes with it, so tests free the form and not the memo.
class Memo : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        InstallComponentSeams();
        Form = CreateForm<TTestForm>(nullptr);
        Form->SetBounds(20, 20, ScaleDpi(800), ScaleDpi(380));
        Form->SetColor(clWhite);
    }
    // A test that frees the form itself must set Form to nullptr, or the form would be freed a
    // second time here.
    void TearDown() override {
        Free(Form);
        Pump(2);
    }
    // Parses the form text, builds its components under Form and looks the memo up by name. The
    // result is nullptr when "Memo1" is absent or of another type, so callers assert on it before
    // use. The parse check is an EXPECT because gtest's fatal ASSERT macros need a function that
    // returns void.
    TVzLogMemo* LoadMemo(const char* text = LogForm) {
        TFormObject desc;
        std::string error;
        EXPECT_TRUE(ParseFormFile(text, desc, error)) << error;
        ReadComponentTree(Form, desc);
        return dynamic_cast<TVzLogMemo*>(Form->FindComponent("Memo1"));
    }
    // The form is brought to the front because SendInput types into the foreground window and the
    // colour checks read what the screen shows. The pumping lets the first paint happen before a
    // test looks.
    void ShowAndPump() {
        Form->Show();
        SetForegroundWindow(Form->Handle());
        Pump(15);
    }
    // The client rectangle of a line's text in the memo.
    TRect LineRect(TVzLogMemo& m, int line) {
        // Line and column count from zero here. The rectangle runs to the right edge of the client
        // area, so it takes in the blank part of the row after the text.
        const TPoint p = m.PointOf({line, 0});
        return {p.X, p.Y, m.ClientWidth(), p.Y + m.LineHeight()};
    }
    TTestForm* Form = nullptr;
};

TEST_F(Memo, AFormFileLogMeetingEveryRule) {
    TVzLogMemo* memo = LoadMemo();
    ASSERT_NE(memo, nullptr);
    // One for each string under Lines.Strings in LogForm.
    EXPECT_EQ(memo->LineCount(), 14);
    EXPECT_TRUE(memo->Gutter().Visible);
    // The option hides the margin, so aaa_RightLine = True has to leave it out of the set.
    EXPECT_FALSE(memo->Options().Contains(TSynEditorOption::eoHideRightMargin));
    EXPECT_EQ(memo->Font().Name(), "Consolas");
    EXPECT_EQ(memo->TabWidth(), 1);
    EXPECT_FALSE(memo->WantTabs);
    EXPECT_EQ(memo->ScrollBars(), TScrollStyle::ssAutoBoth);
    ASSERT_NE(memo->UrlTimer(), nullptr);
    EXPECT_TRUE(memo->UrlTimer()->Enabled()) << "streamed in as on";
    EXPECT_EQ(memo->UrlTimer()->Interval(), 1000u);
    ShowAndPump();
    // "Consolas" is not in Wine: note the face GDI draws, which must be of fixed pitch.
    {
        const HDC dc = GetDC(memo->Handle());
        const HGDIOBJ old = SelectObject(dc, memo->Font().Handle());
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The device context gets its former font back before release, so that the memo's font is
        // not left selected in it.
        SelectObject(dc, old);
        ReleaseDC(memo->Handle(), dc);
        // The flag reads the wrong way round in Windows: the TMPF_FIXED_PITCH bit is set for a
        // font of variable pitch, so a fixed one gives 0.
        EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "a fixed face";
        std::ofstream(std::string(MEMO_SCREENSHOTS) + "/memo-font.txt")
            << "Consolas is drawn as: " << WideToUtf8(face) << "\n";
    }
    // Called directly so that the picture does not depend on when the 1000 ms interval runs out.
    memo->HighlightUrls(); // what the timer's next tick does
    Pump(10);
    SaveShot(Form->Handle(), "logmemo");

    // A line the editor asks for outside the lines (a paint during a change) gets no colours.
    bool special = false;
    TColor fg = clNone, bg = clNone;
    // Index 99 lies far past the 14 lines. The arguments start as false and clNone, and the checks
    // below show that the handler left them so.
    memo->OnSpecialLineColors(memo, 99, special, fg, bg);
    EXPECT_FALSE(special);
    EXPECT_EQ(fg, clNone);
    // The "error>" row on $CCCCFF, right of its text.
    const TRect error = LineRect(*memo, 5);
    // The point 30 pixels in from the right edge lies beyond this short text, and 2 pixels below
    // the row's top, so it shows the row's background and proves that the colour fills the whole
    // row. TColor puts blue first: 0xCCCCFF is full red with some green and blue, a light red.
    EXPECT_EQ(ScreenPixel(memo->Handle(), {memo->ClientWidth() - 30, error.Top + 2}), 0xCCCCFFu);
    // The key line "*timeout*" in any letter case: white on purple.
    EXPECT_EQ(ScreenPixel(memo->Handle(), {memo->ClientWidth() - 30, LineRect(*memo, 10).Top + 2}),
              0x800080u);
    // The address underlined in $CC5500.
    const TRect url = LineRect(*memo, 12);
    // The threshold is a low floor, not a measured count, because font smoothing changes how many
    // pixels keep the pure colour.
    EXPECT_GT(CountPixels(memo->Handle(), url, 0xCC5500), 20);
    // A user term: "Driftpad" white on green.
    EXPECT_GT(CountPixels(memo->Handle(), LineRect(*memo, 9), 0x008000), 20);
    // The gutter shows line numbers: its colour at the left edge.
    EXPECT_EQ(ScreenPixel(memo->Handle(), {1, 2}), TColor(ColorToRGB(clBtnFace)));
}

TEST_F(Memo, DarkAndDarkLite) {
    TVzLogMemo* memo = LoadMemo();
    ASSERT_NE(memo, nullptr);
    // Set before the form is shown, since the wrapping into a panel checked below happens at the
    // first paint.
    memo->SetDark(true);
    ShowAndPump();
    auto* panel = dynamic_cast<TVzPanel*>(memo->Parent());
    ASSERT_NE(panel, nullptr) << "wrapped into a themed panel at its first paint";
    EXPECT_FALSE(memo->Border());
    EXPECT_EQ(memo->Color(), 0x222222u);
    EXPECT_EQ(memo->Gutter().Color, 0x303030u);
    EXPECT_EQ(memo->Font().Color(), DarkTextColor) << "light text on the dark background";
    EXPECT_EQ(ScreenPixel(memo->Handle(), {memo->ClientWidth() - 30, LineRect(*memo, 9).Top + 2}),
              0x222222u);
    SaveShot(Form->Handle(), "logmemo-dark");
    memo->aaa_DarkModeLite = true;
    // The lite flag is a plain field; the colours are applied again here, and the same pixel then
    // turns from 0x222222 to 0xEAEAEA.
    memo->SetDarkColors(true);
    Pump(10);
    EXPECT_EQ(ScreenPixel(memo->Handle(), {memo->ClientWidth() - 30, LineRect(*memo, 9).Top + 2}),
              0xEAEAEAu);
    EXPECT_EQ(memo->Font().Color(), clWindowText);
    SaveShot(Form->Handle(), "logmemo-dark-lite");
}

TEST_F(Memo, KeysAsTheKeyboardSendsThem) {
    TVzLogMemo* memo = LoadMemo("object Root: TTestForm\n"
                                "  object Memo1: TVzLogMemo\n"
                                "    Width = 400\n"
                                "    Height = 200\n"
                                "  end\n"
                                "end\n");
    ASSERT_NE(memo, nullptr);
    ShowAndPump();
    memo->SetFocus();
    Pump(3);
    // Key codes of letters equal their upper-case characters, so 'a' is sent as 'A'. No Shift goes
    // with it, which is why the memo receives lower-case text.
    for (const char ch : std::string("ab c"))
        PressShortCut(ch == ' ' ? VK_SPACE : TShortCut(std::toupper(ch)));
    Pump(5);
    EXPECT_EQ(memo->Text(), "ab c");
    // Enter opens a second line, D is typed and taken back by Backspace, then E follows, which
    // leaves "ab c", a break and "e".
    PressShortCut(VK_RETURN);
    PressShortCut('D');
    PressShortCut(VK_BACK);
    PressShortCut('E');
    Pump(5);
    EXPECT_EQ(memo->Text(), "ab c\r\ne");
    // Ctrl+Delete deletes a word; Ctrl+Z takes the last step back.
    PressShortCut(scCtrl | VK_HOME);
    // With the caret at the very start, the word goes together with the space after it: "ab c"
    // becomes "c".
    PressShortCut(scCtrl | VK_DELETE);
    Pump(5);
    EXPECT_EQ(memo->Text(), "c\r\ne");
    PressShortCut(scCtrl | 'Z');
    Pump(5);
    EXPECT_EQ(memo->Text(), "ab c\r\ne");
    PressShortCut(scCtrl | 'A');
    PressShortCut(scCtrl | 'C');
    Pump(5);
    EXPECT_EQ(Clipboard().AsText(), "ab c\r\ne");
    // Read-only: no text goes in, yet it copies.
    memo->SetReadOnly(true);
    // Emptied so that the text found at the end must come from Ctrl+X and not from the earlier
    // Ctrl+C. The selection made by Ctrl+A is still in place for it.
    Clipboard().SetAsText("");
    PressShortCut('X');
    PressShortCut(VK_BACK);
    PressShortCut(scCtrl | 'X');
    Pump(5);
    EXPECT_EQ(memo->Text(), "ab c\r\ne");
    EXPECT_EQ(Clipboard().AsText(), "ab c\r\ne") << "cut copies only";
}

TEST_F(Memo, MouseClickDragWheelAndContextMenu) {
    TVzLogMemo* memo = LoadMemo();
    ASSERT_NE(memo, nullptr);
    // With the 14 lines of the form this makes 74, more than the memo can show at once, so the
    // wheel has room to scroll.
    for (int i = 0; i < 60; ++i)
        memo->AddLine("more line " + std::to_string(i));
    ShowAndPump();
    const TPoint third = memo->PointOf({2, 3});
    PostClick(memo->Handle(), {third.X, third.Y + 2});
    EXPECT_EQ(memo->CaretY(), 3);
    // A drag selects from the first line into the second.
    const TPoint a = memo->PointOf({0, 2}), b = memo->PointOf({1, 4});
    // The move has to carry MK_LBUTTON to count as a drag. One pixel to the right of a column's
    // start still falls to that column.
    PostMessageW(memo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At({a.X + 1, a.Y + 2}));
    PostMessageW(memo->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At({b.X + 1, b.Y + 2}));
    PostMessageW(memo->Handle(), WM_LBUTTONUP, 0, At({b.X + 1, b.Y + 2}));
    Pump(5);
    // Column 2 of "> GET /index.html sent" starts at "GET", and column 4 of "< 200 OK received"
    // ends after "< 20"; the line break between them is part of the selection.
    EXPECT_EQ(memo->TextBuffer().SelText(), "GET /index.html sent\r\n< 20");
    // The wheel scrolls three lines a notch.
    POINT s{20, 20};
    ClientToScreen(memo->Handle(), &s);
    // Wheel messages carry screen coordinates, unlike the clicks above, hence the ClientToScreen.
    // A negative delta turns the wheel towards the user, and one notch moves the top line from 0
    // to 3.
    PostMessageW(memo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(s.x, s.y));
    Pump(5);
    EXPECT_EQ(memo->TopLine(), 3);
    SaveShot(Form->Handle(), "logmemo-selection");
    // A right click shows the context menu with its entries.
    std::vector<std::string> captions;
    // Set up before the menu is asked for, because an open menu runs its own message loop. The
    // callback returns false while there is no menu yet, to be tried again, and true once it has
    // read the captions and closed it.
    RunInModalLoop([&] {
        const HMENU menu = OpenPopupMenu();
        if (!menu)
            return false;
        captions = MenuCaptions(menu);
        CloseOpenPopupMenu();
        return true;
    });
    PostMessageW(memo->Handle(), WM_CONTEXTMENU, WPARAM(memo->Handle()), MAKELPARAM(s.x, s.y));
    Pump(20);
    // The empty captions are the separators.
    EXPECT_EQ(captions, (std::vector<std::string>{"Undo", "", "Cut", "Copy", "Paste", "",
                                                  "Select all", "", "Alternative Editor...",
                                                  "Alternative Editor (selected line)..."}));
}

TEST_F(Memo, TheLibrarysHelpersKnowTheMemo) {
    TVzLogMemo* memo = LoadMemo("object Root: TTestForm\n"
                                "  object Memo1: TVzLogMemo\n"
                                "    Width = 300\n"
                                "    Height = 100\n"
                                "  end\n"
                                "end\n");
    ASSERT_NE(memo, nullptr);
    // The cursor walk gives it the text cursor where others get the default one.
    SetControlsBusy(Form, true);
    EXPECT_EQ(memo->Cursor(), crHourGlass);
    SetControlsBusy(Form, false);
    EXPECT_EQ(memo->Cursor(), crIBeam);
    // The menu skin paints its context menu.
    AttachMenuSkin(*Form, false);
    ASSERT_NE(memo->PopupMenu(), nullptr);
    // An owner-drawn menu leaves its painting to the program, which is how the skin gets to draw
    // it.
    EXPECT_TRUE(memo->PopupMenu()->OwnerDraw);
}

// ---- Ctrl+click ----

// The http scheme opens with the probe, which appends each command line to its log.
std::string PointHttpAtProbe() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The quotes keep a path with spaces in one piece, and the shell puts the address in place of
    // %1.
    const std::wstring command = L"\"" + Utf8ToWide(PROBE_EXE_PATH) + L"\" \"%1\"";
    // A null value name writes the key's default value, where the shell looks for the command. The
    // size is in bytes and includes the closing null character.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // With a ddeexec key present the shell would try to hand the address over by DDE, so it is
    // removed to leave the plain command line.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\ddeexec");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path that ends in a backslash, so the name is simply appended.
    const std::string log = WideToUtf8(temp) + "memo-probe.log";
    // A log left from an earlier run would look like an address already opened.
    DeleteFileW(Utf8ToWide(log).c_str());
    // Processes started from here inherit the variable, which is how the probe learns where to
    // write.
    SetEnvironmentVariableW(L"DRIFTPAD_PROBE_LOG", Utf8ToWide(log).c_str());
    return log;
}

TEST_F(Memo, CtrlClickOpensAnAddressOnceCtrlIsUp) {
    const std::string log = PointHttpAtProbe();
    TVzLogMemo* memo = LoadMemo("object Root: TTestForm\n"
                                "  object Memo1: TVzLogMemo\n"
                                "    Width = 600\n"
                                "    Height = 200\n"
                                "    aaa_HighlightUrls = True\n"
                                "    Lines.Strings = (\n"
                                "      'open http://driftpad.example/one now'\n"
                                "      'http://a.example and http://b.example'\n"
                                "      'file://c:/windows/notepad.exe'\n"
                                "    )\n"
                                "  end\n"
                                "end\n");
    ASSERT_NE(memo, nullptr);
    bool ctrl = true;
    // The memo asks this function instead of the keyboard, so the test decides when Ctrl goes up.
    // It holds a reference to the local variable and sees each change at once.
    memo->CtrlHeld = [&] { return ctrl; };
    ShowAndPump();

    // One address: nothing opens while Ctrl is held; it opens once Ctrl is up.
    bool openedEarly = true;
    // Runs while the memo waits for Ctrl: it looks at the log, tries a second opening, then lets
    // Ctrl go. openedEarly starts as true, so the test also fails if this callback is not reached.
    RunInModalLoop([&] {
        openedEarly = !FileToString(log).empty();
        memo->OpenUrlAtLine(); // a second click meanwhile starts no second wait
        ctrl = false;
        return true;
    });
    const TPoint first = memo->PointOf({0, 8});
    PostClick(memo->Handle(), {first.X, first.Y + 2}, MK_CONTROL);
    Pump(5);
    EXPECT_FALSE(openedEarly);
    // The probe is a process of its own and writes in its own time, so the log is polled up to a
    // limit rather than read once.
    EXPECT_TRUE(PumpUntil([&] { return !FileToString(log).empty(); }, 10000));
    EXPECT_NE(FileToString(log).find("http://driftpad.example/one"), std::string::npos)
        << FileToString(log);
    // Leaves time for a second opening to show up in the log before its lines are counted.
    Pump(20);
    const std::string opened = FileToString(log);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 1) << "opened once";

    // Two addresses: the information box (a message box of the system), nothing opened.
    ctrl = true;
    DeleteFileW(Utf8ToWide(log).c_str());
    std::string shown;
    // The box is modal, so its text has to be read and its OK button pressed from this callback,
    // which keeps returning false until the box is up.
    RunInModalLoop([&] {
        const HWND box = FindOwnVisibleDialog();
        if (!box)
            return false;
        // The callback is a plain function pointer and cannot capture, so the string to fill
        // travels through the LPARAM.
        EnumChildWindows(
            box,
            [](HWND w, LPARAM out) -> BOOL {
                wchar_t name[64] = {}, text[512] = {};
                GetClassNameW(w, name, 64);
                GetWindowTextW(w, text, 512);
                // A message box shows its text in a Static child, and the class check leaves out
                // the captions of its buttons.
                if (std::wstring(name) == L"Static")
                    *reinterpret_cast<std::string*>(out) += WideToUtf8(text);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    const TPoint second = memo->PointOf({1, 3});
    // ctrl stays true from here on: the box is expected without waiting for Ctrl to go up.
    PostClick(memo->Handle(), {second.X, second.Y + 2}, MK_CONTROL);
    Pump(30);
    EXPECT_NE(shown.find("Cannot open URL, more that one URL found in that line!"),
              std::string::npos)
        << shown;

    // A file address starts nothing.
    const TPoint third = memo->PointOf({2, 3});
    PostClick(memo->Handle(), {third.X, third.Y + 2}, MK_CONTROL);
    Pump(30);
    // The log was deleted before the click on the two addresses, so this one check covers both
    // clicks.
    EXPECT_TRUE(FileToString(log).empty());
}

TEST_F(Memo, AFreedMemoEndsItsWaitForCtrl) {
    TVzLogMemo* memo = LoadMemo("object Root: TTestForm\n"
                                "  object Memo1: TVzLogMemo\n"
                                "    Width = 600\n"
                                "    Height = 100\n"
                                "    aaa_HighlightUrls = True\n"
                                "    Lines.Strings = ('http://driftpad.example/gone')\n"
                                "  end\n"
                                "end\n");
    ASSERT_NE(memo, nullptr);
    // Ctrl counts as held for good, so the wait has to end because the memo is gone.
    memo->CtrlHeld = [] { return true; };
    ShowAndPump();
    // Has to be in place before OpenUrlAtLine, which returns once its wait is over. Freeing the
    // form takes the memo with it, and clearing Form keeps TearDown from freeing it again.
    RunInModalLoop([&] {
        Free(Form); // the memo goes while it waits
        Form = nullptr;
        return true;
    });
    memo->TextBuffer().SetCaretY(1);
    // The memo pointer dangles after this call, so the check below looks at Form alone.
    memo->OpenUrlAtLine();
    EXPECT_EQ(Form, nullptr) << "the wait ended without touching the freed memo";
}

// ---- the alternative editor ----

Tdlg_AlternativeMemo* FindEditor() {
    HWND found = nullptr;
    // Goes through the top-level windows for a visible one whose class name is that of the dialog.
    // The process id keeps out a dialog of the same class in another running program.
    EnumWindows(
        [](HWND w, LPARAM out) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(w) &&
                std::wstring(name) == L"Tdlg_AlternativeMemo") {
                *reinterpret_cast<HWND*>(out) = w;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Turns the window handle back into its control object. The result is nullptr while the dialog
    // is not up, which the callbacks below take as a sign to try again later.
    return found ? dynamic_cast<Tdlg_AlternativeMemo*>(TWinControl::FindControl(found)) : nullptr;
}

TEST_F(Memo, AlternativeEditor) {
    TVzLogMemo* memo = LoadMemo("object Root: TTestForm\n"
                                "  object Memo1: TVzLogMemo\n"
                                "    Width = 300\n"
                                "    Height = 200\n"
                                "    Lines.Strings = ('first line' 'second line' 'third line')\n"
                                "  end\n"
                                "end\n");
    ASSERT_NE(memo, nullptr);
    ShowAndPump();

    // OK writes the whole text back; the dialog is at least 800 by 600.
    int fontSize = 0, width = 0, height = 0;
    bool shot = false;
    // ShowAlternativeEditor does not return until the dialog closes, so what happens inside is
    // arranged beforehand. shot and the sizes start at values that fail the checks below if the
    // callback does not get to them.
    RunInModalLoop([&] {
        Tdlg_AlternativeMemo* d = FindEditor();
        if (!d)
            return false;
        EXPECT_EQ(d->Caption(), "Alternative Editor (optimized for Unicode characters)");
        EXPECT_EQ(d->Memo1->Text(), "first line\r\nsecond line\r\nthird line");
        width = d->ClientWidth();
        height = d->ClientHeight();
        fontSize = d->Memo1->Font().Size();
        d->pbIncTextSize->Click();
        d->pbIncTextSize->Click();
        EXPECT_EQ(d->Memo1->Font().Size(), fontSize + 2);
        // The size is 12 by now, and ten steps down would reach 2, so the last steps meet the
        // lower limit.
        for (int i = 0; i < 10; ++i)
            d->pbDecTextSize->Click();
        EXPECT_EQ(d->Memo1->Font().Size(), 8) << "never below 8";
        // The three bytes are the euro sign in UTF-8, which shows that a character outside ASCII
        // survives the way into the dialog and back.
        d->Memo1->SetText("new\r\ntext \xE2\x82\xAC");
        // Lets the new text be painted before the screenshot.
        Pump(3);
        shot = SaveClientAreaPng(d->Handle(), MEMO_SCREENSHOTS, "alternative-editor");
        SendMessageW(d->pbOK->Handle(), BM_CLICK, 0, 0);
        return true;
    });
    // false edits the whole text; true, used further down, edits the caret's line alone.
    memo->ShowAlternativeEditor(false);
    EXPECT_TRUE(shot);
    EXPECT_GE(width, ScaleDpi(800));
    EXPECT_GE(height, ScaleDpi(600));
    EXPECT_EQ(fontSize, 10) << "the memo's font size";
    EXPECT_EQ(memo->Font().Size(), 10) << "the size buttons change only the dialog";
    EXPECT_EQ(memo->Text(), "new\r\ntext \xE2\x82\xAC");

    // Cancel and Esc leave the memo as it was.
    for (const bool esc : {false, true}) {
        // Both rounds change the text first, so an unchanged memo proves that the edit was
        // dropped. Esc is posted and not sent, so that it passes through the dialog's message loop
        // as a real key does; a sent message would go straight to the edit control.
        RunInModalLoop([&] {
            Tdlg_AlternativeMemo* d = FindEditor();
            if (!d)
                return false;
            d->Memo1->SetText("changed");
            if (esc)
                PostMessageW(d->Memo1->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            else
                SendMessageW(d->pbCancel->Handle(), BM_CLICK, 0, 0);
            return true;
        });
        memo->ShowAlternativeEditor(false);
        EXPECT_EQ(memo->Text(), "new\r\ntext \xE2\x82\xAC") << (esc ? "Esc" : "Cancel");
    }

    // The caret line: Enter makes no break, Backspace and Ctrl+V work, pasted breaks go on OK.
    memo->SetText("one\r\ntwo\r\nthree");
    // CaretY counts from one, so the dialog opens on "two".
    memo->SetCaretY(2);
    Clipboard().SetAsText("x\r\ny");
    RunInModalLoop([&] {
        Tdlg_AlternativeMemo* d = FindEditor();
        if (!d)
            return false;
        EXPECT_TRUE(d->SingleLine());
        const HWND edit = d->Memo1->Handle();
        // Puts the caret after "two". The Enter adds nothing, Backspace leaves "tw", and character
        // 22, which Ctrl+V produces, pastes "x", a break and "y".
        SendMessageW(edit, EM_SETSEL, 3, 3);
        SendMessageW(edit, WM_CHAR, VK_RETURN, 0);
        SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        SendMessageW(edit, WM_CHAR, 22, 0); // Ctrl+V
        Pump(2);
        EXPECT_EQ(d->Memo1->Text(), "twx\r\ny");
        SendMessageW(d->pbOK->Handle(), BM_CLICK, 0, 0);
        return true;
    });
    memo->ShowAlternativeEditor(true);
    // The pasted break is removed on OK, so "tw" with "x" and "y" comes back as "twxy" and the
    // memo still has three lines.
    EXPECT_EQ(memo->Text(), "one\r\ntwxy\r\nthree");

    // A read-only memo stays as it is after OK.
    memo->SetReadOnly(true);
    RunInModalLoop([&] {
        Tdlg_AlternativeMemo* d = FindEditor();
        if (!d)
            return false;
        EXPECT_TRUE(d->Memo1->ReadOnly);
        // OK is pressed rather than Cancel, since it is the path that writes back, and the text
        // must still be the same.
        SendMessageW(d->pbOK->Handle(), BM_CLICK, 0, 0);
        return true;
    });
    memo->ShowAlternativeEditor(true);
    EXPECT_EQ(memo->Text(), "one\r\ntwxy\r\nthree");
}

} // namespace
