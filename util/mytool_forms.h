// Message boxes, form helpers and DPI scaling: the user-interface helpers that every window of
// the program shares. GUI thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Message boxes
//
// Plain Windows message boxes, modal, owned by GetDialogOwnerWindow, captioned with the
// application's title. While one is shown the progress window is taken off the top of the Z
// order and the cursor is the default one.
// ---------------------------------------------------------------------------------------------

// The Windows button identifiers that the boxes return.
inline constexpr int BoxIdOk = 1;
inline constexpr int BoxIdCancel = 2;
inline constexpr int BoxIdYes = 6;
inline constexpr int BoxIdNo = 7;

// The Windows message-box styles of the four boxes: MB_ICONINFORMATION with OK, modal to the
// owner (MB_APPLMODAL); then system-modal (MB_SYSTEMMODAL) with MB_ICONINFORMATION, with
// MB_ICONQUESTION and MB_YESNO, and with MB_ICONQUESTION and MB_YESNOCANCEL.
inline constexpr unsigned BoxStyleInfo = 0x40;
inline constexpr unsigned BoxStyleInfoTopmost = 0x1040;
inline constexpr unsigned BoxStyleYesNo = 0x1024;
inline constexpr unsigned BoxStyleYesNoCancel = 0x1023;

// The application's title, the caption of every box.
std::string ApplicationTitle();

void ShowInfo(std::string_view message);
void ShowInfoTopmost(std::string_view message); // system-modal
int AskYesNo(std::string_view message);         // BoxIdYes or BoxIdNo; system-modal
int AskYesNoCancel(std::string_view message);   // BoxIdYes, BoxIdNo or BoxIdCancel; system-modal

// A box as it is handed to Windows.
struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    unsigned Style = 0;
};
TMessageBoxRequest MessageBoxRequest(std::string_view message, unsigned style);

// Runs show (a box or a dialog) with the progress window taken off the top and the default
// cursor, and puts the progress window back afterwards, also when show throws.
int WithProgressWindowAside(const std::function<int()>& show);

// Shows a built box and returns the button pressed. Empty: the Windows message box (natively, the
// answer of a user who declines: BoxIdOk, BoxIdNo or BoxIdCancel). Tests answer boxes through it.
std::function<int(const TMessageBoxRequest&)>& MessageBoxShower();

#ifdef _WIN32
// The window that owns boxes and dialogs.
HWND GetDialogOwnerWindow();
#endif
