/*
 * Builds the request for a message box and shows it while the progress window, if a seam handles
 * it, is kept from staying on top. The public functions that ask or inform differ only in style
 * and go through ShowBox, which prefers the function stored in MessageBoxShower and falls back to
 * forms_os::ShowMessageBox.
 */
#include "util/mytool_forms.h"

#include "util/mytool_forms_os.h"
#include "util/mytool_seams.h"

namespace {

int ShowBox(std::string_view message, unsigned style) {
    const TMessageBoxRequest request = MessageBoxRequest(message, style);
    return WithProgressWindowAside([&] {
        const auto& shower = MessageBoxShower();
        return shower ? shower(request) : forms_os::ShowMessageBox(request);
    });
}

} // namespace

std::string ApplicationTitle() {
    return forms_os::ApplicationTitle();
}

TMessageBoxRequest MessageBoxRequest(std::string_view message, unsigned style) {
    return {std::string(message), ApplicationTitle(), style};
}

int WithProgressWindowAside(const std::function<int()>& show) {
    const auto& setOnTop = UtilitySeams().SetProgressStayOnTop;
    const bool previous = setOnTop ? setOnTop(false) : true;
    // The destructor runs after show() has produced its result, and also when show() throws, so
    // the earlier stay-on-top state comes back either way.
    struct TRestore {
        const std::function<bool(bool)>& SetOnTop;
        bool Previous;
        ~TRestore() {
            if (SetOnTop)
                SetOnTop(Previous);
        }
    } restore{setOnTop, previous};
    forms_os::ResetCursor();
    return show();
}

std::function<int(const TMessageBoxRequest&)>& MessageBoxShower() {
    static std::function<int(const TMessageBoxRequest&)> shower;
    return shower;
}

void ShowInfo(std::string_view message) {
    ShowBox(message, BoxStyleInfo);
}

void ShowInfoTopmost(std::string_view message) {
    ShowBox(message, BoxStyleInfoTopmost);
}

int AskYesNo(std::string_view message) {
    return ShowBox(message, BoxStyleYesNo);
}

int AskYesNoCancel(std::string_view message) {
    return ShowBox(message, BoxStyleYesNoCancel);
}
