// Hooks the component library into the utility library, which sits below it and reaches the
// task dialog and the dark variant only through its seams (util/mytool_seams.h). The program
// installs them once at start-up, before its first form.
#pragma once
#include "platform/forms/controls.h"

void InstallComponentSeams();

// A text view of the library (the log memo, the HTML view) that the busy-cursor walk gives its
// cursor through its own setter: it shows the text cursor where others show the default one.
class TTextCursorControl {
public:
    virtual ~TTextCursorControl() = default;
    virtual void SetTextCursor(TCursor cursor) = 0;
};
