// The few places where the utility library calls into the component library. The utility
// library sits below the components, so the components install these hooks at start-up; until
// they do, each hook falls back to the plain behaviour written beside it.
#pragma once
#include <functional>
#include <string>
#include <vector>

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
};

TUtilitySeams& UtilitySeams();
