// Modal forms: the nested loop runs until a result is set, closing gives mrCancel, the other
// windows of the thread are disabled meanwhile, and a quit message ends the loop and stays.
// Enter presses the focused or the default button, whose result ends the loop unless its handler
// keeps the form open; Esc presses the cancel button; the focus set before showing lands on
// activation; the owner, the client size and the stay-on-top style.
#include "platform/forms/stdctrls.h"
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TTestForm* Modal = nullptr;
TModalResult ResultToSet = mrNone;

void CALLBACK SetResultLater(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (ResultToSet == mrCancel)
        Modal->Close();
    else
        Modal->SetModalResult(ResultToSet);
}

TEST(ModalForm, RunsUntilAResultIsSet) {
    EnsureTestApplication();
    TTestForm* other = CreateForm<TTestForm>(nullptr);
    other->Show();
    Modal = CreateForm<TTestForm>(nullptr);
    for (const TModalResult result : {mrOk, mrCancel}) {
        ResultToSet = result;
        bool otherDisabled = false;
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            SetTimer(nullptr, 0, 50, SetResultLater);
        });
        SetTimer(other->Handle(), 7, 60, nullptr);
        other->SetMessageHandler(WM_TIMER, [&](TMessage&) {
            KillTimer(other->Handle(), 7);
            otherDisabled = !IsWindowEnabled(other->Handle());
        });
        EXPECT_EQ(Modal->ShowModal(), result);
        EXPECT_TRUE(otherDisabled) << "the other form was enabled during the modal loop";
        EXPECT_TRUE(IsWindowEnabled(other->Handle()));
        EXPECT_FALSE(IsWindowVisible(Modal->Handle()));
        EXPECT_FALSE(Modal->Modal());
    }
    // A quit message ends the loop as Cancel and stays for the loop outside.
    PostQuitMessage(3);
    EXPECT_EQ(Modal->ShowModal(), mrCancel);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    Free(Modal);
    Free(other);
}

// What the timer inside the modal loop saw before it pressed Enter.
struct TEnterVisit {
    HWND Form = nullptr;
    HWND Target = nullptr; // where Enter goes
    HWND FocusSeen = nullptr;
    int Ticks = 0;
};
TEnterVisit EnterVisit;

// True while the form is not active yet (which may take a while where Wine waits for a window
// manager, longer on a loaded machine), for at most ten seconds of 50-ms ticks. A window that
// another test program shows at the same time on the shared display may take the activation;
// each second the form asks for it again, as a user's click would.
bool WaitingForActivation(HWND form, int& ticks) {
    if (GetActiveWindow() == form)
        return false;
    if (++ticks % 20 == 0)
        SetForegroundWindow(form);
    return ticks < 200;
}

// Once the form is active: notes the focus and presses Enter.
void CALLBACK PressEnter(HWND, UINT, UINT_PTR id, DWORD) {
    if (WaitingForActivation(EnterVisit.Form, EnterVisit.Ticks))
        return;
    KillTimer(nullptr, id);
    EnterVisit.FocusSeen = GetFocus();
    PostMessageW(EnterVisit.Target, WM_KEYDOWN, VK_RETURN, 1);
}

TEST(ModalForm, EnterPressesTheFocusedOrTheDefaultButton) {
    EnsureTestApplication();
    TTestForm* other = CreateForm<TTestForm>(nullptr);
    other->SetBounds(10, 10, 200, 100);
    other->Show();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    form->SetPopupParent(other);
    form->SetBounds(40, 40, 300, 150);
    form->SetClientWidth(320);
    form->SetClientHeight(120);
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 120);
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), other->Handle());
    form->SetFormStyle(TFormStyle::fsSystemStayOnTop);
    EXPECT_TRUE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(10, 60, 75, 25);
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetBounds(100, 60, 75, 25);
    cancel->ModalResult = mrCancel;
    EXPECT_EQ(GetWindowLongW(ok->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    const struct {
        TWinControl* focus;
        TModalResult result;
    } cases[] = {{edit, mrOk}, {cancel, mrCancel}, {ok, mrOk}};
    for (const auto& c : cases) {
        // Set while the form is hidden: the control gets the focus when the form is activated.
        c.focus->SetFocus();
        EnterVisit = {form->Handle(), c.focus->Handle(), nullptr, 0};
        SetTimer(nullptr, 0, 50, PressEnter);
        EXPECT_EQ(form->ShowModal(), c.result);
        EXPECT_EQ(EnterVisit.FocusSeen, c.focus->Handle());
        EXPECT_EQ(GetActiveWindow(), other->Handle()) << "the activation goes back";
    }
    Free(form);
    Free(other);
}

// The keys pressed one per tick once the form is active: Enter on the OK button, whose handler
// keeps the form open, then Esc anywhere, which presses the cancel button.
struct TKeyVisit {
    HWND Form = nullptr;
    HWND Edit = nullptr;
    int Pressed = 0;
    int Ticks = 0;
};
TKeyVisit KeyVisit;

void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD) {
    if (WaitingForActivation(KeyVisit.Form, KeyVisit.Ticks))
        return;
    const WPARAM key = KeyVisit.Pressed++ == 0 ? VK_RETURN : VK_ESCAPE;
    PostMessageW(KeyVisit.Edit, WM_KEYDOWN, key, 1);
    if (KeyVisit.Pressed == 2)
        KillTimer(nullptr, id);
}

TEST(ModalForm, AClickHandlerMayKeepTheFormOpenEscPressesTheCancelButtonAndCloseRuns) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    form->SetBounds(40, 40, 300, 150);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(10, 60, 75, 25);
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    int okClicks = 0;
    ok->OnClick = [&](TObject*) {
        ++okClicks;
        form->SetModalResult(mrNone); // incomplete input: the form stays
    };
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetBounds(100, 60, 75, 25);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    edit->SetFocus();
    KeyVisit = {form->Handle(), edit->Handle(), 0, 0};
    SetTimer(nullptr, 0, 50, PressKeys);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(closes, 1) << "the close event runs once, when the result ends the loop";
    Free(form);
}

// A result set while a message sent from another thread is handled (as a click from outside
// does) ends the loop at once: the loop waits for posted messages and must not wait for the next
// input.
TEST(ModalForm, AResultSetFromAnotherThreadEndsTheLoop) {
    EnsureTestApplication();
    TTestForm* form = CreateForm<TTestForm>(nullptr);
    constexpr UINT CloseRequest = WM_APP + 5;
    form->SetMessageHandler(CloseRequest, [&](TMessage& m) {
        form->Close();
        m.Result = 0;
    });
    const HWND window = form->Handle();
    std::atomic<bool> stuck{false};
    std::thread closer([&] {
        for (int i = 0; i < 100 && !(form->Modal() && IsWindowVisible(window)); ++i)
            Sleep(30);
        Sleep(100);
        SendMessageW(window, CloseRequest, 0, 0);
        // The loop is over when the form is no longer modal (hiding it may take longer).
        for (int i = 0; i < 40 && form->Modal(); ++i)
            Sleep(50);
        if (form->Modal()) {
            stuck = true;
            PostMessageW(window, WM_NULL, 0, 0); // let the loop go
        }
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    closer.join();
    EXPECT_FALSE(stuck) << "the loop went on waiting after the result was set";
    Free(form);
}

} // namespace
