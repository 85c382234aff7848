// The common dialogs: open a file, select a folder.
#pragma once
#include "platform/flagset.h"
#include "platform/forms/classes.h"

#include <string>

enum class TOpenOption {
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofPathMustExist,
    ofFileMustExist,
    ofNoNetworkButton,
};
using TOpenOptions = TFlagSet<TOpenOption>;

// A dialog is modal to the window of its owner's form when the owner is a control, else to the
// screen's active form, else to the active window.
class TCommonDialog : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TCommonDialog"; }
    std::string Title;
    // Runs the dialog; true after OK.
    virtual bool Execute() = 0;

protected:
    HWND OwnerWindow() const;
};

class TOpenDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;
    std::string ClassName() const override { return "TOpenDialog"; }

    std::string FileName;   // in: the proposed name; out: the chosen file
    std::string InitialDir; // the folder shown first
    // Pairs of description and pattern, each separated by "|": "Programs|*.exe|All files|*.*".
    std::string Filter;
    int FilterIndex = 1; // 1-based
    TOpenOptions Options{TOpenOption::ofHideReadOnly};

    bool Execute() override;
};

// Chooses a folder; FileName holds it after OK.
class TSelectDirectoryDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    std::string ClassName() const override { return "TSelectDirectoryDialog"; }
    bool Execute() override;
};

// The filter text as GetOpenFileNameW wants it: each part ends in a null character, and one more
// ends the list. A description without a pattern is dropped.
std::wstring OpenDialogFilter(const std::string& filter);
// The OFN_ flags of the options, with the Explorer-style dialog.
DWORD OpenDialogFlags(TOpenOptions options);
