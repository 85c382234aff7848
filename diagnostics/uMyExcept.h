// The process-wide exception handler, in its least form so far: one TMyExcept owned by the
// application, and its switch to silent termination, which the main form throws when it
// closes (from then on an unhandled exception ends the process at once, without file or
// dialog). The error log, the dialog and the stack walk come with the diagnostics.
#pragma once
#ifdef _WIN32
#include "platform/forms/classes.h"

#include <string>

class TMyExcept : public TComponent {
public:
    explicit TMyExcept(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TMyExcept"; }

    std::string LogFile;
    // A last line of the system information block (set by the program; empty: none).
    std::string ExtraInfo;
    bool ShowDialog = true;
    bool TerminateOnException = false;

    void SetLogFile(const std::string& path) { LogFile = path; }
    // No file, no dialog: the next unhandled exception ends the process with exit code 0.
    void SetSilentTerminate();
};

// The one handler, made (owned by the application) on first use.
TMyExcept& EnsureMyExcept();
// The handler when it was made, else null.
TMyExcept* ExistingMyExcept();
#endif
