// Message boxes, form helpers and DPI scaling: the user-interface helpers that every window of
// the program shares. GUI thread only.
#pragma once
#include "platform/graphics.h"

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
// The window that owns boxes and dialogs: the screen's active form (the main form in place of
// the progress window), else the active window.
HWND GetDialogOwnerWindow();
#endif

// ---------------------------------------------------------------------------------------------
// Form helpers
//
// The steps every form runs when it is created and when it is shown, the file and folder
// dialogs, placement on the screen, busy cursors and the default user-interface font. The
// arithmetic and the font choice are portable and take the screen's values as arguments; the
// routines on forms and controls are in the Windows build.
// ---------------------------------------------------------------------------------------------

// Cursor kinds of SetAppCursor: 0 default, 1 hourglass, 2 application starting.
inline constexpr int AppCursorDefault = 0;
inline constexpr int AppCursorHourGlass = 1;
inline constexpr int AppCursorAppStart = 2;
// The class library's cursor of a kind: crDefault (0), crHourGlass (-11) or crAppStart (-19);
// any other number gives crDefault.
int AppCursorOfKind(int kind);

// A form's position and size as placement changes them.
struct TFormBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const TFormBounds&, const TFormBounds&) = default;
};

// What placement needs to know of the screen.
struct TPlacementScreen {
    int MonitorCount = 1;
    int Width = 0; // of the primary screen (SM_CXSCREEN, SM_CYSCREEN)
    int Height = 0;
    // The work area of the form's monitor when there are several, else the screen's.
    TRect WorkArea;
    // The virtual desktop over all monitors.
    TRect Desktop;
    int CaptionHeight = 0; // SM_CYCAPTION
    int PixelsPerInch = 96;
};

// CenterFormOnOwner on bounds: centred on the work area, made smaller by 80 scaled pixels where
// it does not fit with 20 to spare, then kept on the desktop. frameUnknown: the form's client
// height equals its height, so the caption is added to it.
void CenterBounds(TFormBounds& bounds, bool frameUnknown, const TPlacementScreen& screen);
// KeepFormOnDesktop on bounds: a form past the right or bottom edge of the virtual desktop (less
// 150 scaled pixels) is pulled back inside, one above or left of it goes to 10 scaled pixels.
void KeepBoundsOnDesktop(TFormBounds& bounds, const TPlacementScreen& screen);
// The placement step of ShowFormCommon: with several monitors only KeepBoundsOnDesktop; on one,
// bounds that lie inside the screen with 100 scaled pixels to spare right and below (and Left and
// Top above 0) stay, others are centred.
void PlaceBoundsForShow(TFormBounds& bounds, bool frameUnknown, const TPlacementScreen& screen);

// The default UI font: "MS Sans Serif"; "Tahoma" when the font list holds it; "Segoe UI" instead
// when visual styles are active and the list holds it. Its size: 9 with visual styles, else 8.
std::string ChooseUiFontName(bool visualStylesActive,
                             const std::function<bool(const std::string& name)>& hasFont);
int ChooseUiFontSize(bool visualStylesActive);
// The smallest height a label may have, for the height a "Wg" label measured.
int MinLabelHeightFor(int measuredHeight);

#ifdef _WIN32
class TComponent;
class TControl;
class TForm;

// The open-file dialog owned by owner, in initialDir, with filter ("Programs|*.exe|..."): the
// file chosen, or empty when cancelled. The path must exist, and the file too when mustExist.
std::string BrowseForFile(TComponent* owner, const std::string& initialDir,
                          const std::string& filter, bool mustExist);
// The select-folder dialog: the folder chosen, or empty when cancelled.
std::string BrowseForFolder(const std::string& title, const std::string& initialDir);

// The common creation step of every form: the utility start-up, the default cursor, and labels
// without AutoSize at least MinLabelHeight high.
void InitFormCommon(TForm* form);
// The common showing step of every form: the dark variant when asked for (or switched on for
// all forms) and available, the skins, and the placement (PlaceBoundsForShow).
void ShowFormCommon(TForm* form, bool dark);
// AttachMenuSkin, then SkinFormToolbars, both with dark.
void ApplyFormSkins(TForm* form, bool dark);
void CenterFormOnOwner(TForm* form);
void KeepFormOnDesktop(TForm* form);
// What the screen offers the placement of form.
TPlacementScreen PlacementScreenOf(const TForm& form);

// The control itself or its nearest enclosing form, looking at the control and at most 50
// parents above it; null when there is none.
TForm* FindParentForm(TControl* control);
// False for no form; true when the form is minimised (its window state, or the window is
// iconic) or hidden (its own flag, or its window is not visible).
bool IsFormMinimizedOrHidden(TForm* form);
bool IsFormOnScreen(TForm* form);

// Sets the screen's cursor to the kind (AppCursorDefault...) and shows it at once.
void SetAppCursor(int kind);
// The hourglass (busy) or the default cursor on a control tree and on the screen.
void SetControlsBusy(TControl* control, bool busy);
// The system beep, once the utility start-up has run.
void BeepIfStarted();
int GetHScrollBarHeight();

// Computed on first use and kept for the process.
const std::string& DefaultUiFontName();
int DefaultUiFontSize();
int MinLabelHeight();
#endif
