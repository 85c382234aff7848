// The common dialogs: open a file, select a folder, choose a colour.
#pragma once
#include "platform/flagset.h"
#include "platform/forms/classes.h"
#include "platform/graphics.h"

#include <array>
#include <functional>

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

// Chooses a colour with the system's dialog, which opens at Color (a system colour is resolved
// to its RGB value first); Color holds the choice after OK. The custom colours the user mixes
// are kept for the next dialog of the program. The dialog has no title field: the title is set
// when the dialog starts.
class TColorDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;
    std::string ClassName() const override { return "TColorDialog"; }

    TColor Color = clBlack;
    bool Execute() override;

    // The sixteen custom colours shared by every colour dialog of the program.
    static std::array<TColor, 16>& CustomColors();
};

// What runs a colour dialog in place of the system's (a test's own dialog): it gets the dialog,
// its Color already resolved, and answers like Execute. Empty: the system's dialog.
using TColorDialogRunner = std::function<bool(TColorDialog& dialog)>;
void SetColorDialogRunner(TColorDialogRunner runner);

// The filter text as GetOpenFileNameW wants it: each part ends in a null character, and one more
// ends the list. A description without a pattern is dropped.
std::wstring OpenDialogFilter(const std::string& filter);
// The OFN_ flags of the options, with the Explorer-style dialog.
DWORD OpenDialogFlags(TOpenOptions options);
