// Native sibling: there is no user to answer, so a box is declined.
#include "util/mytool_forms.h"
#include "util/mytool_forms_os.h"

namespace forms_os {

std::string ApplicationTitle() {
    return "Driftpad";
}

void ResetCursor() {}

int ShowMessageBox(const TMessageBoxRequest& request) {
    if (request.Style == BoxStyleYesNo)
        return BoxIdNo;
    if (request.Style == BoxStyleYesNoCancel)
        return BoxIdCancel;
    return BoxIdOk;
}

} // namespace forms_os
