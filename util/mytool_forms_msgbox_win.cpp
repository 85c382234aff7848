#include "platform/text.h"
#include "util/mytool_forms.h"
#include "util/mytool_forms_os.h"

static_assert(BoxIdOk == IDOK && BoxIdCancel == IDCANCEL && BoxIdYes == IDYES && BoxIdNo == IDNO);
static_assert(BoxStyleInfo == (MB_ICONINFORMATION | MB_OK | MB_APPLMODAL));
static_assert(BoxStyleInfoTopmost == (MB_SYSTEMMODAL | MB_ICONINFORMATION));
static_assert(BoxStyleYesNo == (MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO));
static_assert(BoxStyleYesNoCancel == (MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNOCANCEL));

HWND GetDialogOwnerWindow() {
    // The screen's active form (the main form in place of the progress window) takes precedence
    // once the screen object exists.
    return GetActiveWindow();
}

namespace forms_os {

void ResetCursor() {
    // Stands for SetAppCursor(0) until the screen object keeps the application's cursor.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

int ShowMessageBox(const TMessageBoxRequest& request) {
    return MessageBoxW(GetDialogOwnerWindow(), Utf8ToWide(request.Text).c_str(),
                       Utf8ToWide(request.Caption).c_str(), request.Style);
}

} // namespace forms_os
