/*
 * Fills the shared seam table with lambdas that forward to the component library. None of them
 * captures anything, so the table refers to no form or control and can be kept for the program's
 * whole run. The cursor seam is the one with logic: it picks a way by the control's type and
 * reports whether it took the control over.
 */
#include "controls/componentseams.h"

#include "controls/VzPageControl.h"
#include "controls/mySkinMenu.h"
#include "controls/mySkinToolbar.h"
#include "controls/myTaskDialog.h"
#include "controls/mydarkmode.h"
#include "controls/vzProgress.h"
#include "platform/forms/forms.h"
#include "util/mytool_seams.h"

void InstallComponentSeams() {
    TUtilitySeams& seams = UtilitySeams();
    seams.MessageDialog = [](const std::string& title, const std::string& text) {
        MessageDialog(title, text);
    };
    seams.ChoiceDialogTopmost = [](const std::string& title, const std::string& text,
                                   const std::vector<std::string>& buttons) {
        return ChoiceDialogTopmost(title, text, buttons);
    };
    seams.SetProgressStayOnTop = [](bool onTop) { return SetProgressStayOnTop(onTop); };
    seams.IsProgressWindow = [](const TForm& form) { return IsProgressWindow(&form); };
    seams.IsDarkMode = [] { return IsDarkMode(); };
    // The flag is read at the call, not at installation, so a later change is seen.
    seams.DarkModeAllForms = [] { return DarkModeAllForms; };
    seams.ApplyDarkMode = [](TForm& form) { ApplyDarkMode(form); };
    seams.AttachMenuSkin = [](TForm& form, bool dark) { AttachMenuSkin(form, dark); };
    seams.SkinFormToolbars = [](TForm& form, bool dark) { SkinFormToolbars(form, dark); };
    // True means the control and its children are done; false leaves the control to the caller.
    // The children go back through the caller's walk, so nested controls get the same treatment.
    seams.SetLibraryControlCursor = [](TControl& control, int cursor,
                                       const std::function<void(TControl&)>& walk) {
        if (auto* pages = dynamic_cast<TVzPageControl*>(&control)) {
            pages->SetCursor(cursor);
            for (int i = 0; i < pages->GetPageCount(); ++i)
                walk(*pages->GetPage(i));
            return true;
        }
        if (auto* text = dynamic_cast<TTextCursorControl*>(&control)) {
            text->SetTextCursor(cursor == crDefault ? crIBeam : cursor);
            return true;
        }
        if (auto* sheet = dynamic_cast<TVzTabSheet*>(&control)) {
            sheet->SetCursor(cursor);
            for (TControl* child : sheet->Controls())
                walk(*child);
            return true;
        }
        return false;
    };
}
