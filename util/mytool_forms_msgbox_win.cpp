/*
 * Shows the boxes through MessageBoxW, converting text and caption from UTF-8, and chooses the
 * window that owns them: the active form, the main form in place of the progress window, or the
 * thread's active window.
 */
#include "platform/forms/forms.h"
#include "platform/text.h"
#include "util/mytool_forms.h"
#include "util/mytool_forms_os.h"
#include "util/mytool_seams.h"

// Styles go to MessageBoxW and its result comes back unconverted, so the portable constants must
// equal the Windows ones.
static_assert(BoxIdOk == IDOK && BoxIdCancel == IDCANCEL && BoxIdYes == IDYES && BoxIdNo == IDNO);
static_assert(BoxStyleInfo == (MB_ICONINFORMATION | MB_OK | MB_APPLMODAL));
static_assert(BoxStyleInfoTopmost == (MB_SYSTEMMODAL | MB_ICONINFORMATION));
static_assert(BoxStyleYesNo == (MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO));
static_assert(BoxStyleYesNoCancel == (MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNOCANCEL));

HWND GetDialogOwnerWindow() {
    if (TForm* active = Screen ? Screen->ActiveForm() : nullptr) {
        // A box never belongs to the progress window, which may go while the box is open.
        const auto& isProgress = UtilitySeams().IsProgressWindow;
        if (isProgress && isProgress(*active) && Application && Application->MainForm())
            return Application->MainForm()->Handle();
        return active->Handle();
    }
    // This may be null when the calling thread has no active window; the box then has no owner.
    return GetActiveWindow();
}

namespace forms_os {

std::string ApplicationTitle() {
    if (Application && !Application->Title().empty())
        return Application->Title();
    return "Driftpad";
}

void ResetCursor() {
    SetAppCursor(AppCursorDefault);
}

int ShowMessageBox(const TMessageBoxRequest& request) {
    return MessageBoxW(GetDialogOwnerWindow(), Utf8ToWide(request.Text).c_str(),
                       Utf8ToWide(request.Caption).c_str(), request.Style);
}

} // namespace forms_os
