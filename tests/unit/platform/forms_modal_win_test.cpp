// Modal forms: the nested loop runs until a result is set, closing gives mrCancel, the other
// windows of the thread are disabled meanwhile, and a quit message ends the loop and stays.
#include "tests/unit/platform/app_env_win.h"

#include <gtest/gtest.h>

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

} // namespace
