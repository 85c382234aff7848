// The application dialog's module: the dialogs that edit one entry and name one folder, and the
// single-instance check that its start-up code makes. What the dialogs decide about their
// input is portable and lives here; the windows come in dlg_application_win.cpp.
#pragma once
#include <functional>
#include <string>

// One instance runs per drive letter: a second one on the same letter tells the user and ends.
void CheckSingleInstance();
void ReleaseSingleInstance();

// The name of the single-instance mutex for a program path: "vzstart-driftpad" + its drive
// letter, upper-cased.
std::string SingleInstanceMutexName(const std::string& programPath);

// What the dialogs say about their input before they close with OK.
enum class TDialogInput { Complete, Incomplete, InvalidName };

// The application dialog's fields after trimming (blanks and control characters at both ends).
struct TApplicationFields {
    std::string Name, Exe, Param;
};
// Trims the fields and judges them: both a name and a target are needed; a name holding "\"
// would become a folder level and is refused. Targets are kept as typed (web addresses,
// placeholders): only the launch and the load read them.
TDialogInput CheckApplicationFields(TApplicationFields& fields);
// Trims the folder name and judges it: blank, or holding a character no file name may hold.
TDialogInput CheckFolderName(std::string& name);

// A file chosen for the target: the name becomes the file name without its extension unless
// the user typed one.
void TakeChosenFile(const std::string& file, TApplicationFields& fields);
// The folder part of a path, with its trailing "\\" (empty when it has none).
std::string FolderPartOf(const std::string& path);

// A folder chosen for the target: the target is the folder with a trailing "\", the name (unless
// typed) its last component, or for a drive root the drive with its colon.
void TakeChosenFolder(const std::string& folder, TApplicationFields& fields);

inline constexpr const char* ApplicationIncompleteText =
    "Data not complete. You have to enter application name and location.";
inline constexpr const char* FolderIncompleteText = "Data not complete.";
inline constexpr const char* InvalidNameText = "Name contains invalid characters";
inline constexpr const char* IcoExtensionText = "File must have the extension .ICO";
// The window states the dialog offers, stored as their texts.
inline constexpr const char* WindowStateTexts[] = {"Normal", "Minimized", "Maximized"};
// The position of a stored window-state text among them, ignoring case; 0 for any other text.
int WindowStateIndex(const std::string& text);

#ifdef _WIN32
#include "platform/forms/forms.h"

class TButton;
class TComboBox;
class TEdit;
class TVzBitBtn;
class TVzCheckBox;
class TVzEdit;

// The choosers of files and folders that the dialogs open: the system's dialogs, unless a test
// answers them. File(owner, folder, filter, mustExist) and Folder(title, folder) give the path
// chosen, empty when cancelled.
struct TPathChoosers {
    std::function<std::string(TComponent*, const std::string&, const std::string&, bool)> File;
    std::function<std::string(const std::string&, const std::string&)> Folder;
};
TPathChoosers& DialogPathChoosers();

// The custom icon button of the application and the settings dialog: a custom icon is
// forgotten; without one, an .ico file chosen in the root of the program's drive is read whole.
void ToggleCustomIcon(TComponent* owner, std::string& iconBytes);

// Edits one launchable entry: name, target, parameters, window state, start automatically and
// a custom icon. The settings dialog fills the fields before showing it and reads them after OK.
class TdlgApplication : public TForm {
public:
    explicit TdlgApplication(TComponent* AOwner);
    std::string ClassName() const override { return "TdlgApplication"; }

    TEdit* dfName = nullptr;
    TVzEdit* dfExe = nullptr;
    TButton* pbSelectApp = nullptr;
    TVzBitBtn* pbSelectFolder = nullptr;
    TEdit* dfParam = nullptr;
    TComboBox* cmbWindowState = nullptr;
    TVzCheckBox* cbAutoStart = nullptr;
    TButton* pbUseCustomIcon = nullptr;
    TButton* pbOK = nullptr;
    // The bytes of the entry's custom icon (an .ico file), empty when it has none.
    std::string CustomIconBytes;

    std::string WindowStateText() const;
    void SetWindowStateText(const std::string& text);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void pbSelectAppClick(TObject* Sender);
    void pbSelectFolderClick(TObject* Sender);
    void pbUseCustomIconClick(TObject* Sender);
    void pbOKClick(TObject* Sender);
    void ActionHelpExecute(TObject* Sender);

private:
    TApplicationFields Fields() const;
    void SetFields(const TApplicationFields& fields);
    void UpdateIconCaption();
};

// Asks for a folder name.
class TdlgFolder : public TForm {
public:
    explicit TdlgFolder(TComponent* AOwner);
    std::string ClassName() const override { return "TdlgFolder"; }

    TEdit* dfName = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void OKBtnClick(TObject* Sender);
};

// The dialogs while one is open, else null.
extern TdlgApplication* dlgApplication;
extern TdlgFolder* dlgFolder;
#endif
