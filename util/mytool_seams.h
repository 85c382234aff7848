// The few places where the utility library calls into the component library. The utility
// library sits below the components, so the components install these hooks at start-up; until
// they do, each hook falls back to the plain behaviour written beside it.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TControl;
class TForm;

struct TUtilitySeams {
    // MessageDialog of the task dialog: title and markup text, one "OK" button.
    std::function<void(const std::string& title, const std::string& text)> MessageDialog;
    // ChoiceDialogTopmost of the task dialog: the 1-based number of the clicked button, -1 after
    // Esc.
    std::function<int(const std::string& title, const std::string& text,
                      const std::vector<std::string>& buttons)>
        ChoiceDialogTopmost;
    // SetProgressStayOnTop of the progress window: sets its keep-on-top flag and returns the
    // previous one. Unset: no progress window, so true and no effect.
    std::function<bool(bool onTop)> SetProgressStayOnTop;
    // IsProgressWindow of the progress window: whether the form is it. Unset: no form is.
    std::function<bool(const TForm& form)> IsProgressWindow;

    // The dark variant: IsDarkMode, the switch that restyles every form (DarkModeAllForms) and
    // ApplyDarkMode. Unset: never dark.
    std::function<bool()> IsDarkMode;
    std::function<bool()> DarkModeAllForms;
    std::function<void(TForm& form)> ApplyDarkMode;
    // The form's skins: AttachMenuSkin of the menu skin, SkinFormToolbars of the toolbar skin.
    // Unset: the form keeps the plain look.
    std::function<void(TForm& form, bool dark)> AttachMenuSkin;
    std::function<void(TForm& form, bool dark)> SkinFormToolbars;
    // The busy-cursor walk over the component library's controls: gives control the cursor
    // when it is one of them (a page control and its pages, a tab sheet: walking their controls
    // with walk; the memo and the HTML view through their own setters, crIBeam for crDefault)
    // and reports whether it was. Unset: none is.
    std::function<bool(TControl& control, int cursor, const std::function<void(TControl&)>& walk)>
        SetLibraryControlCursor;
};

TUtilitySeams& UtilitySeams();
