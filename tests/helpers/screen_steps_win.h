// Steps of the screen tests: messages handled in rounds, mouse positions as message
// parameters, and acting inside modal loops (a dialog, a menu) through a thread timer whose step
// runs every 50 ms until it says it is done; a menu's captions read as a screen reader reads them.
#pragma once
#include "platform/forms/forms.h"
#include "platform/text.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Handles messages in rounds 10 ms apart, so that timers and posted work get their turn.
inline void Pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        Application->ProcessMessages();
        Sleep(10);
    }
}

// A client point as the lParam of a mouse message.
inline LPARAM At(TPoint p) {
    return MAKELPARAM(p.X, p.Y);
}

inline std::function<bool()>& ModalStep() {
    static std::function<bool()> step;
    return step;
}

inline void CALLBACK RunModalStep(HWND, UINT, UINT_PTR id, DWORD) {
    // A step that pumps messages must not run again inside itself.
    static bool running = false;
    if (running || !ModalStep())
        return;
    running = true;
    const bool done = ModalStep()();
    running = false;
    if (done) {
        KillTimer(nullptr, id);
        ModalStep() = nullptr;
    }
}

inline void RunInModalLoop(std::function<bool()> step) {
    ModalStep() = std::move(step);
    SetTimer(nullptr, 0, 50, RunModalStep);
}

// Whether a step is still waiting for its loop.
inline bool ModalStepPending() {
    return bool(ModalStep());
}

// The captions of a menu's items, in order.
inline std::vector<std::string> MenuCaptions(HMENU menu) {
    std::vector<std::string> captions;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        captions.push_back(WideToUtf8(text));
    }
    return captions;
}

// The menu of the open popup menu window, or null when none shows.
inline HMENU OpenPopupMenu() {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (!popup || !IsWindowVisible(popup))
        return nullptr;
    return reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
}

// Closes the open popup menu.
inline void CloseOpenPopupMenu() {
    if (const HWND popup = FindWindowW(L"#32768", nullptr))
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}
