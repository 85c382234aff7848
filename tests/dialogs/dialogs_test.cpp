// The task dialog on a real screen. Each test shows one of the routines on the main thread while
// a driver thread finds the dialog window, reads its header, body and buttons as a user sees
// them, saves a screenshot under <build>/screenshots (with the screen's pixels per inch in the
// name) and answers it from outside: button clicks, Esc, Up and Down, Enter, Alt+F4.
#include "controls/VzHtmLabel.h"
#include "controls/componentseams.h"
#include "controls/myTaskDialog.h"
#include "controls/vzProgress.h"
#include "platform/forms/panels.h"
#include "platform/text.h"
#include "tests/helpers/screenshot_win.h"
#include "tests/unit/platform/app_env_win.h"
#include "util/mytool_dpi.h"
#include "util/mytool_regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// At 96 pixels per inch the name stays short, "dialog-message"; at 144 it becomes
// "dialog-message-144", so shots taken at different scalings do not overwrite each other.
std::string ShotName(const std::string& name) {
    const int ppi = ScreenPixelsPerInch();
    return "dialog-" + (ppi == 96 ? name : name + "-" + std::to_string(ppi));
}

std::wstring ClassOf(HWND window) {
    // Zero-filled, so a failed call, for instance on a window that has just gone, gives an empty
    // class name that matches none of the names compared here.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> out;
    // EnumChildWindows also descends into the children of children, so buttons nested inside
    // panels are found too. The callback captures nothing and gets the vector through the LPARAM.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// What the driver reads off a task dialog.
struct TSeen {
    HWND Window = nullptr;
    std::string Caption, Header, Body;
    std::vector<std::string> Buttons; // the visible, enabled push buttons, left to right
    std::vector<std::string> RadioItems;
    bool Topmost = false;
    bool HeaderVisible = false;
    RECT Client{};
    // Stays 0 when the dialog shows no enabled push button.
    int LastButtonRight = 0; // in the dialog's client coordinates
};

// Looks through the top-level windows and stops at the first hit, as FALSE ends the enumeration.
// The process check keeps a dialog of another running program with the same class name from being
// driven. Gives null while no dialog is visible, which WithDriver uses to keep polling.
HWND FindTaskDialog() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(window) &&
                ClassOf(window) == L"TMyTaskDialog") {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool IsPushButton(HWND window) {
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole. Both push types count because a button can switch between plain and
    // default as the focus moves. The bits mean something else for other window classes, hence the
    // class check beside it.
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return ClassOf(window) == L"Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

std::vector<HWND> PushButtons(HWND dialog) {
    std::vector<HWND> out;
    for (HWND child : ChildWindows(dialog))
        if (IsPushButton(child) && IsWindowVisible(child) && IsWindowEnabled(child))
            out.push_back(child);
    // Enumeration order need not be screen order. Read takes the last entry as the rightmost
    // button and WithDriver falls back on that same entry, so both rely on this sort.
    std::sort(out.begin(), out.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return out;
}

std::vector<HWND> RadioItems(HWND dialog) {
    std::vector<HWND> out;
    for (HWND child : ChildWindows(dialog)) {
        const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
        if (ClassOf(child) == L"Button" && IsWindowVisible(child) &&
            (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
            out.push_back(child);
    }
    return out;
}

TSeen Read(HWND dialog) {
    TSeen seen;
    seen.Window = dialog;
    seen.Caption = WindowText(dialog);
    seen.Topmost = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    GetClientRect(dialog, &seen.Client);
    for (HWND child : ChildWindows(dialog)) {
        const std::wstring cls = ClassOf(child);
        // Panels without text are passed over so that they cannot overwrite the header. With an
        // empty title no panel gets here, and Header and HeaderVisible keep their defaults, "" and
        // false.
        if (cls == L"TPanel" && !WindowText(child).empty()) {
            seen.Header = WindowText(child);
            seen.HeaderVisible = IsWindowVisible(child) != FALSE;
        } else if (cls == L"TVzHtmLabel") {
            seen.Body = WindowText(child);
        }
    }
    for (HWND button : PushButtons(dialog)) {
        seen.Buttons.push_back(WindowText(button));
        RECT r;
        GetWindowRect(button, &r);
        // Converts the two corners of the rectangle, taken as two points, from screen to client
        // coordinates, so that the value can be compared with Client.right.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        // Overwritten on each pass; the buttons come left to right, so the rightmost edge remains.
        seen.LastButtonRight = r.right;
    }
    for (HWND item : RadioItems(dialog))
        seen.RadioItems.push_back(WindowText(item));
    return seen;
}

HWND ButtonCaptioned(HWND dialog, const std::string& caption) {
    for (HWND button : PushButtons(dialog))
        if (WindowText(button) == caption)
            return button;
    return nullptr;
}

// Sent rather than posted, so the call returns only after the main thread has handled the click.
// When no visible, enabled button has this caption nothing happens, and WithDriver's fallback ends
// the dialog later.
void Click(HWND dialog, const std::string& caption) {
    if (const HWND button = ButtonCaptioned(dialog, caption))
        SendMessageW(button, BM_CLICK, 0, 0);
}

// A key as the focused window of the dialog's thread gets it.
void Key(HWND dialog, UINT key) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would only report on the calling thread, which is the driver; this asks for the
    // focus of the thread that owns the dialog.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    const HWND target = info.hwndFocus ? info.hwndFocus : dialog;
    // Posted, so that the key passes through the message loop of the dialog, where keys such as
    // Esc and Enter can be handled before the focused control sees them. A sent message would go
    // straight to the window procedure.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark the key as previously down and now being released, as a real key-up has
    // them; the low 1 is the repeat count.
    PostMessageW(target, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    // Lets the main thread act on the key before the next one looks up the focus again.
    Sleep(150);
}

bool StillOpen(HWND dialog) {
    Sleep(300);
    // A hidden window counts as closed, since a form can outlive its modal run: the dialog in the
    // CommandButtons test exists until it is freed.
    return IsWindow(dialog) && IsWindowVisible(dialog);
}

void Shot(HWND dialog, const std::string& name) {
    Sleep(300); // painted
    EXPECT_TRUE(SaveClientAreaPng(dialog, DIALOG_SCREENSHOTS, ShotName(name))) << name;
}

// Runs show on this thread while drive answers the dialog from a second thread; a dialog that
// drive leaves open is closed with its last button, so that a failing test cannot hang.
template <typename Show> auto WithDriver(const std::function<void(HWND)>& drive, Show show) {
    // Set once show has returned. It stops the driver's polling when show ends without a dialog,
    // and its wait once the dialog has been answered.
    std::atomic<bool> done{false};
    const DWORD mainThread = GetCurrentThreadId();
    std::thread driver([&] {
        HWND dialog = nullptr;
        const ULONGLONG end = GetTickCount64() + 10000;
        while (!done && !(dialog = FindTaskDialog()) && GetTickCount64() < end)
            Sleep(25);
        if (!dialog) {
            // Whatever show is waiting for, a quit message ends its loop.
            if (!done) {
                ADD_FAILURE() << "no task dialog came up";
                PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
            }
            return;
        }
        Sleep(200);
        drive(dialog);
        // Gives the dialog up to 40 x 50 ms, two seconds, to go away after the answer before the
        // fallback steps in.
        for (int i = 0; i < 40 && !done && IsWindow(dialog) && IsWindowVisible(dialog); ++i)
            Sleep(50);
        if (!done && IsWindow(dialog)) {
            const auto buttons = PushButtons(dialog);
            // Children of a hidden window do not count as visible, so a dialog that is closed but
            // not yet destroyed yields no buttons and gets no stray click.
            if (!buttons.empty())
                SendMessageW(buttons.back(), BM_CLICK, 0, 0);
        }
    });
    // The result is kept in a variable, so show must return something; routines without a result
    // are wrapped in lambdas that return 0.
    auto result = show();
    done = true;
    // Must come before the caller reads anything: the drive lambdas write into locals of the test
    // from the other thread, and the join makes those writes complete and visible.
    driver.join();
    return result;
}

class TaskDialog : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        InstallComponentSeams();
        Application->SetTitle("Driftpad");
    }
};

TEST_F(TaskDialog, AMessageReadsWellAndClosesWithEscOrOk) {
    TSeen seen;
    bool escClosed = false;
    WithDriver(
        [&](HWND dialog) {
            seen = Read(dialog);
            Shot(dialog, "message");
            Key(dialog, VK_ESCAPE);
            escClosed = !StillOpen(dialog);
        },
        [] {
            MessageDialog("Notice",
                          "<h1>Settings saved</h1><p>The <highlight>new hot key</highlight>"
                          " works at once.\r\nSee https://example.org/help for more.");
            return 0;
        });
    EXPECT_EQ(seen.Caption, "Driftpad") << "the caption is the application title";
    EXPECT_EQ(seen.Header, "Notice");
    EXPECT_TRUE(seen.HeaderVisible);
    // The heading and the paragraph end up separated by one blank line, the highlight tags vanish,
    // and the explicit line break and the address stay as written.
    EXPECT_EQ(seen.Body, "Settings saved\r\n\r\nThe new hot key works at once.\r\nSee "
                         "https://example.org/help for more.");
    EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(seen.Topmost);
    EXPECT_TRUE(escClosed) << "Esc closes a message";

    bool okClosed = false;
    WithDriver(
        [&](HWND dialog) {
            Click(dialog, "OK");
            okClosed = !StillOpen(dialog);
        },
        [] {
            MessageDialogTopmost("Welcome", "This is the first start of Driftpad.");
            return 0;
        });
    EXPECT_TRUE(okClosed);
}

TEST_F(TaskDialog, AnEmptyTitleHidesTheHeaderAndAShortBodyKeepsItsRoom) {
    // Gives back the whole reading, not just a height. Both calls use the same body, so any
    // difference in client height comes from the header alone.
    const auto height = [](const std::string& title, const std::string& text) {
        TSeen seen;
        WithDriver(
            [&](HWND dialog) {
                seen = Read(dialog);
                Key(dialog, VK_ESCAPE);
            },
            [&] {
                MessageDialog(title, text);
                return 0;
            });
        return seen;
    };
    const TSeen titled = height("Title", "x");
    const TSeen untitled = height("", "x");
    EXPECT_FALSE(untitled.HeaderVisible);
    EXPECT_EQ(untitled.Header, "");
    // The header is 35 pixels high in the form file, scaled to the screen as the form is.
    EXPECT_EQ(titled.Client.bottom - untitled.Client.bottom, MulDiv(35, ScreenPixelsPerInch(), 96));
    // A one-line body is shorter than S(30) and still gets S(30).
    EXPECT_EQ(untitled.Client.bottom, 2 * ScaleDpi(10) + ScaleDpi(4) + ScaleDpi(30) + ScaleDpi(46));
}

TEST_F(TaskDialog, AChoiceReturnsTheButtonOrMinusOneAfterEsc) {
    const std::vector<std::string> buttons{"Exit Now", "Cancel"};
    // Opens a fresh dialog for each answer, so the cases do not influence each other. Buttons are
    // numbered from 1: "Exit Now" is 1 and "Cancel" is 2.
    const auto ask = [&](const std::function<void(HWND)>& drive) {
        return WithDriver(drive, [&] {
            return ChoiceDialogTopmost("Exit Driftpad", "Still running:\r\n\r\n<b>E:\\a.exe</b>",
                                       buttons);
        });
    };
    TSeen seen;
    bool refused = false;
    EXPECT_EQ(ask([&](HWND dialog) {
                  seen = Read(dialog);
                  Shot(dialog, "choice");
                  // Alt+F4 asks the window to close: refused, the dialog stays.
                  PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                  refused = StillOpen(dialog);
                  Key(dialog, VK_ESCAPE);
              }),
              -1);
    EXPECT_TRUE(refused) << "closed without an answer";
    EXPECT_EQ(seen.Header, "Exit Driftpad");
    EXPECT_EQ(seen.Body, "Still running:\r\n\r\nE:\\a.exe");
    EXPECT_EQ(seen.Buttons, buttons);
    EXPECT_TRUE(seen.Topmost);
    EXPECT_EQ(seen.LastButtonRight, seen.Client.right - ScaleDpi(13));
    // Clicking "Cancel" gives its own number, while Esc in the same dialog gives -1; callers can
    // tell the two apart.
    EXPECT_EQ(ask([](HWND dialog) { Click(dialog, "Cancel"); }), 2);
    EXPECT_EQ(ask([](HWND dialog) { Key(dialog, VK_RETURN); }), 1)
        << "Enter presses the focused first button";
}

TEST_F(TaskDialog, WithoutACancelButtonEscDoesNothing) {
    bool stayed = false;
    TSeen seen;
    const int result = WithDriver(
        [&](HWND dialog) {
            // Esc comes before the reading and the shot, so both show the dialog as it is after
            // the ignored key. The "Close" button among the captions does not make Esc work.
            Key(dialog, VK_ESCAPE);
            stayed = StillOpen(dialog);
            seen = Read(dialog);
            Shot(dialog, "long-buttons");
            Click(dialog, "Do not start with Windows at all");
        },
        [] {
            return ChoiceDialog("Start with Windows",
                                "<u>Status:</u> <b>Enabled</b>\r\n\r\nSelect whether Driftpad "
                                "should be started with Windows.",
                                {"Start with Windows for this user",
                                 "Do not start with Windows at all", "Ask again later", "Close"});
        });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen.Buttons.size(), 4u);
    // Many long captions widen the dialog past its design width; the row still ends S(13)
    // before the edge.
    EXPECT_GT(seen.Client.right, ScaleDpi(375));
    EXPECT_EQ(seen.LastButtonRight, seen.Client.right - ScaleDpi(13));
}

TEST_F(TaskDialog, RadioItemsFollowUpAndDown) {
    const std::vector<std::string> items{"70", "<b>110</b> columns",
                                         "<font color=\"#cc0000\">150</font> columns"};
    // defaultIndex counts from 0 but the result counts from 1: with default 0 and a plain "OK" the
    // answer is 1.
    const auto ask = [&](int defaultIndex, const std::function<void(HWND)>& drive) {
        return WithDriver(drive, [&] {
            return RadioChoiceDialog("Word Wrap", "Select the word wrap position:", items,
                                     defaultIndex);
        });
    };
    TSeen seen;
    EXPECT_EQ(ask(0,
                  [&](HWND dialog) {
                      seen = Read(dialog);
                      Shot(dialog, "radio-items");
                      Click(dialog, "OK");
                  }),
              1);
    EXPECT_EQ(seen.RadioItems.size(), 3u);
    EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(ask(0,
                  [](HWND dialog) {
                      Key(dialog, VK_DOWN);
                      Click(dialog, "OK");
                  }),
              2);
    EXPECT_EQ(ask(0,
                  [](HWND dialog) {
                      // From the first item, four Downs go to the second, the third, and stay
                      // there; Up returns to the second, so the result is 2. If the selection
                      // wrapped round, the same keys would end on the first item and give 1.
                      for (int i = 0; i < 4; ++i)
                          Key(dialog, VK_DOWN); // the last one stays checked
                      Key(dialog, VK_UP);
                      Click(dialog, "OK");
                  }),
              2);
    // Here "Cancel" gives -1 just as Esc does, unlike in the choice dialog, where it has a number.
    EXPECT_EQ(ask(1, [](HWND dialog) { Click(dialog, "Cancel"); }), -1);
    EXPECT_EQ(ask(2, [](HWND dialog) { Key(dialog, VK_ESCAPE); }), -1);
    // A default outside the items checks none; "OK" gives the first.
    EXPECT_EQ(ask(7,
                  [](HWND dialog) {
                      Key(dialog, VK_DOWN); // nothing is checked: nothing moves
                      Click(dialog, "OK");
                  }),
              1);
}

TEST_F(TaskDialog, TheInputFieldTakesEnterAndCancelKeepsTheValue) {
    std::string value = "old word";
    TSeen seen;
    const auto typeAndPress = [&](const std::function<void(HWND)>& finish) {
        return WithDriver(
            [&](HWND dialog) {
                seen = Read(dialog);
                GUITHREADINFO info{};
                info.cbSize = sizeof info;
                GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
                EXPECT_EQ(ClassOf(info.hwndFocus), L"Edit") << "the field has the focus";
                // Replaces the whole text at once, and being sent, is finished before the shot and
                // the closing key.
                SendMessageW(info.hwndFocus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"new word"));
                Shot(dialog, "input");
                finish(dialog);
            },
            [&] { return InputDialog("Find word", "Enter a search word:", value); });
    };
    EXPECT_TRUE(typeAndPress([](HWND dialog) { Key(dialog, VK_RETURN); }));
    EXPECT_EQ(value, "new word");
    // Reset, because otherwise the typed text would equal the value already there and a cancelled
    // dialog that still wrote it back would go unnoticed.
    value = "old word";
    EXPECT_FALSE(typeAndPress([](HWND dialog) { Click(dialog, "Cancel"); }));
    EXPECT_EQ(value, "old word");
    EXPECT_FALSE(typeAndPress([](HWND dialog) { Key(dialog, VK_ESCAPE); }));
    EXPECT_EQ(value, "old word");
    EXPECT_EQ(seen.Header, "Find word");
}

// No routine asks for command buttons; the dialog shows them when it is set up so.
TEST_F(TaskDialog, CommandButtons) {
    // Created by the test itself rather than by a routine, so the test sets it up, shows it and
    // frees it.
    TMyTaskDialog* dialog = CreateForm<TMyTaskDialog>(nullptr);
    dialog->SetupTaskDialog(TTaskDialogKind::CommandButtons, {"Open the folder", "Start it now"},
                            {"Cancel"}, true, 0);
    dialog->RzPanelHeader->SetCaption("What next?");
    dialog->VzHtmLabel1->SetCaption(PrepareDialogText("Choose one:"));
    WithDriver(
        [](HWND window) {
            Shot(window, "command-buttons");
            for (HWND child : ChildWindows(window))
                if (ClassOf(child) == L"TVzToolButton" && WindowText(child) == "Start it now") {
                    RECT r;
                    GetClientRect(child, &r);
                    // Mouse messages carry client coordinates of the window they go to, here the
                    // middle of the button. The move, press and release are posted in that order
                    // and handled by the modal loop one after another.
                    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
                    PostMessageW(child, WM_MOUSEMOVE, 0, at);
                    PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at);
                    PostMessageW(child, WM_LBUTTONUP, 0, at);
                }
        },
        [&] { return dialog->ShowModal(); });
    EXPECT_EQ(dialog->CommandResult(), 2);
    EXPECT_EQ(TaskDialogResult(dialog->Kind(), dialog->ButtonResult(), dialog->ChosenItem(),
                               dialog->CommandResult()),
              2);
    // Last, because the results are read from the form after ShowModal has returned.
    Free(dialog);
}

// The regular-expression helpers show their error in the dialog on the main thread.
TEST_F(TaskDialog, ARegularExpressionErrorOnTheMainThread) {
    TSeen seen;
    WithDriver(
        [&](HWND dialog) {
            seen = Read(dialog);
            Shot(dialog, "regex-error");
            Click(dialog, "OK");
        },
        [] { return RegexFirstMatch("text", "(", true); });
    EXPECT_EQ(seen.Header, "Error executing regular expression");
    EXPECT_EQ(seen.Body, "Error #103: REGEX compile: ParseReg: unmatched ()\r\n\r\nREGEX:\r\n(");
}

// While a dialog is shown the progress window does not keep itself on top; afterwards it does.
bool OnTopWhileShown = true;

void CALLBACK ReadProgressFlag(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed; one reading is enough.
    KillTimer(nullptr, id);
    // The setter hands back the previous setting, so reading it means changing it and then putting
    // the old value back.
    OnTopWhileShown = SetProgressStayOnTop(false);
    SetProgressStayOnTop(OnTopWhileShown);
}

TEST_F(TaskDialog, TheProgressWindowStepsAsideMeanwhile) {
    ShowProgressWindow(nullptr, "Working", "a long task");
    // Without a window the timer belongs to this thread, and its callback runs only when a message
    // loop here dispatches it, which is the loop of the dialog shown next.
    SetTimer(nullptr, 0, 100, ReadProgressFlag);
    WithDriver(
        [](HWND dialog) {
            // Together with WithDriver's 200 ms this keeps the dialog open for about half a
            // second, well past the 100 ms of the timer.
            Sleep(300);
            Click(dialog, "OK");
        },
        [] {
            MessageDialog("Notice", "Over the progress window.");
            return 0;
        });
    EXPECT_FALSE(OnTopWhileShown);
    EXPECT_TRUE(SetProgressStayOnTop(true)) << "restored afterwards";
    HideProgressWindow();
}

} // namespace

namespace {

// A choice belongs to the main form; with several monitors it centres itself on the main form,
// by its restored bounds while it is hidden. (Last: the test program keeps the main form.)
TEST_F(TaskDialog, WithTwoMonitorsItCentresOnTheHiddenMainForm) {
    TTestForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    ASSERT_EQ(Application->MainForm(), mainForm);
    mainForm->SetBounds(100, 80, 700, 500);
    // Replaces the monitor count, so the case runs on a machine with a single screen as well.
    TaskDialogMonitorCount() = [] { return 2; };
    RECT window{}, client{};
    HWND owner = nullptr;
    WithDriver(
        [&](HWND dialog) {
            owner = GetWindow(dialog, GW_OWNER);
            GetWindowRect(dialog, &window);
            GetClientRect(dialog, &client);
            Click(dialog, "Cancel");
        },
        [] {
            return ChoiceDialog("Placed", "On the main form.", {"OK", "Cancel"});
        });
    // Put back before the checks, so that the replaced count does not outlast this dialog.
    TaskDialogMonitorCount() = nullptr;
    EXPECT_EQ(owner, mainForm->Handle()) << "a choice belongs to the main form";
    // The main form is 700 by 500 at (100, 80). A dialog with a client area of 400 by 200 would
    // therefore have its corner at 100 + 150 = 250 and 80 + 150 = 230.
    EXPECT_EQ(window.left, 100 + (700 - client.right) / 2);
    EXPECT_EQ(window.top, 80 + (500 - client.bottom) / 2);
}

} // namespace
