// The application and screen objects for tests that make windows in-process: created once, with
// the component classes registered, kept until the test program ends.
#pragma once
#include "platform/forms/forms.h"
#include "platform/text.h"

#include <functional>

inline void EnsureTestApplication() {
    static TApplication application;
    static TScreen screen;
    if (!Application) {
        Application = &application;
        Screen = &screen;
        Application->Initialize();
        Application->SetTitle("Driftpad tests");
    }
}

// A form without a form file; its window stays hidden unless a test shows it.
class TTestForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "TTestForm"; }
};

// Handles the messages waiting, also those that posting just queued.
inline void PumpMessages() {
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}

// Handles messages until done() holds; false when it still does not after ms milliseconds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// A visible dialog box of this process (class "#32770"), or nullptr.
inline HWND FindOwnVisibleDialog() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            wchar_t cls[16] = {};
            GetClassNameW(window, cls, 16);
            if (pid == GetCurrentProcessId() && IsWindowVisible(window) &&
                wcscmp(cls, L"#32770") == 0) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A window's text, as a driver reads it.
inline std::string WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return WideToUtf8(text);
}
