// The application and folder dialogs of the settings dialog's tree editor.
#include "app/dlg_application.h"

#include "app/main.h"
#include "app/myglobal.h"
#include "controls/VzBitBtn.h"
#include "controls/VzCheckBox.h"
#include "controls/VzEdit.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/streaming.h"
#include "platform/sysutils.h"
#include "util/myHTMLHelp.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

TdlgApplication* dlgApplication = nullptr;
TdlgFolder* dlgFolder = nullptr;

namespace {

// The library's classes that the form files name, linked with the dialogs.
const bool Registered = [] {
    // These calls run once, when Registered is initialised; the returned true just gives the
    // constant a value.
    RegisterComponentClass<TVzBitBtn>("TVzBitBtn");
    RegisterComponentClass<TVzCheckBox>("TVzCheckBox");
    RegisterComponentClass<TVzEdit>("TVzEdit");
    return true;
}();

std::string ProgramDriveRoot() {
    // The first three characters: "D:\Apps\x.exe" gives "D:\".
    return LeftChars(ProgramFilePath(), 3);
}

} // namespace

TPathChoosers& DialogPathChoosers() {
    // One shared object, returned by reference: a chooser replaced by the caller stays in force
    // for all later calls.
    static TPathChoosers choosers{
        [](TComponent* owner, const std::string& folder, const std::string& filter,
           bool mustExist) { return BrowseForFile(owner, folder, filter, mustExist); },
        [](const std::string& title, const std::string& folder) {
            return BrowseForFolder(title, folder);
        }};
    return choosers;
}

void ToggleCustomIcon(TComponent* owner, std::string& iconBytes) {
    if (!iconBytes.empty()) {
        // With an icon present a click just removes it; choosing another takes a second click.
        iconBytes.clear();
        return;
    }
    const std::string file =
        DialogPathChoosers().File(owner, ProgramDriveRoot(), "Icon (*.ico)|*.ico", true);
    if (file.empty() || !MyFileExists(file))
        return;
    // Compares the name with itself after its extension is swapped for ".ico", ignoring case:
    // "Pic.ICO" gives "pic.ico" on both sides and passes, while "pic.png" gives "pic.ico" against
    // "pic.png" and is refused.
    if (FastLowerCase(ChangeFileExt(file, "")) + ".ico" != FastLowerCase(file)) {
        ShowInfo(IcoExtensionText);
        return;
    }
    iconBytes = FileToString(file);
}

// ---- TdlgApplication ----

TdlgApplication::TdlgApplication(TComponent* AOwner) : TForm(AOwner) {
    // Ties handler names to the methods. The names are plain strings, so renaming a method does
    // not change them.
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("pbSelectAppClick", TNotifyEvent([this](TObject* s) { pbSelectAppClick(s); }));
    BindHandler("pbSelectFolderClick",
                TNotifyEvent([this](TObject* s) { pbSelectFolderClick(s); }));
    BindHandler("pbUseCustomIconClick",
                TNotifyEvent([this](TObject* s) { pbUseCustomIconClick(s); }));
    BindHandler("pbOKClick", TNotifyEvent([this](TObject* s) { pbOKClick(s); }));
    BindHandler("ActionHelpExecute", TNotifyEvent([this](TObject* s) { ActionHelpExecute(s); }));
}

void TdlgApplication::FormCreate(TObject*) {
    InitFormCommon(this);
    // The part pointers are null until this handler has run. They are set here and not in FormShow
    // because the settings dialog fills the fields before showing the form.
    dfName = FormPart<TEdit>(*this, "dfName");
    dfExe = FormPart<TVzEdit>(*this, "dfExe");
    pbSelectApp = FormPart<TButton>(*this, "pbSelectApp");
    pbSelectFolder = FormPart<TVzBitBtn>(*this, "pbSelectFolder");
    dfParam = FormPart<TEdit>(*this, "dfParam");
    cmbWindowState = FormPart<TComboBox>(*this, "cmbWindowState");
    cbAutoStart = FormPart<TVzCheckBox>(*this, "cbAutoStart");
    pbUseCustomIcon = FormPart<TButton>(*this, "pbUseCustomIcon");
    pbOK = FormPart<TButton>(*this, "pbOK");
    // The folder picture of the main form's small image list.
    if (frmMain)
        pbSelectFolder->SetImages(frmMain->ImageList16);
    // The items keep the order of WindowStateTexts, so an item's index is also its index in that
    // array; WindowStateText and SetWindowStateText rely on this.
    cmbWindowState->SetItems({std::begin(WindowStateTexts), std::end(WindowStateTexts)});
    cmbWindowState->SetItemIndex(0);
}

void TdlgApplication::FormShow(TObject*) {
    ShowFormCommon(this, false);
    CenterFormOnOwner(this);
    // Done on showing, since CustomIconBytes may be filled after FormCreate.
    UpdateIconCaption();
}

void TdlgApplication::UpdateIconCaption() {
    // The caption names what the next click will do, so it must be refreshed after each change of
    // CustomIconBytes.
    pbUseCustomIcon->SetCaption(CustomIconBytes.empty() ? "Use Custom Icon..."
                                                        : "Delete Custom Icon");
}

std::string TdlgApplication::WindowStateText() const {
    const int index = cmbWindowState->ItemIndex();
    // An index outside the three texts, such as -1 for no selection, reads as "Normal".
    return WindowStateTexts[index >= 0 && index < 3 ? index : 0];
}

void TdlgApplication::SetWindowStateText(const std::string& text) {
    // An unknown text selects "Normal" and is therefore read back as "Normal", not as it was
    // stored.
    cmbWindowState->SetItemIndex(WindowStateIndex(text));
}

TApplicationFields TdlgApplication::Fields() const {
    // The values follow the member order of TApplicationFields: name, target, parameters.
    return {dfName->Text(), dfExe->Text(), dfParam->Text()};
}

void TdlgApplication::SetFields(const TApplicationFields& fields) {
    dfName->SetText(fields.Name);
    dfExe->SetText(fields.Exe);
    dfParam->SetText(fields.Param);
}

void TdlgApplication::pbSelectAppClick(TObject*) {
    // A reference, so the assignments below change the setting itself. The drive root put in for
    // an empty folder stays there even when the user cancels.
    std::string& lastFolder = AppSettings->LastFolder;
    if (lastFolder.empty())
        lastFolder = ProgramDriveRoot();
    const std::string file =
        DialogPathChoosers().File(this, lastFolder, "Executable (*.exe)|*.exe|All (*.*)|*.*", true);
    if (file.empty())
        return;
    // Starts from the current input, so that a typed name and the parameters survive the choice.
    TApplicationFields fields = Fields();
    TakeChosenFile(file, fields);
    SetFields(fields);
    // The next choice opens where this file was found.
    lastFolder = FolderPartOf(file);
}

void TdlgApplication::pbSelectFolderClick(TObject*) {
    // Starts at the program's drive each time; LastFolder is neither read nor changed here.
    const std::string folder = DialogPathChoosers().Folder("Select folder:", ProgramDriveRoot());
    if (folder.empty())
        return;
    TApplicationFields fields = Fields();
    TakeChosenFolder(folder, fields);
    SetFields(fields);
}

void TdlgApplication::pbUseCustomIconClick(TObject*) {
    ToggleCustomIcon(this, CustomIconBytes);
    UpdateIconCaption();
}

void TdlgApplication::pbOKClick(TObject*) {
    TApplicationFields fields = Fields();
    const TDialogInput input = CheckApplicationFields(fields);
    // Written back even when the input is refused, so the user sees the text that was judged and
    // the caller reads trimmed values after OK.
    SetFields(fields);
    if (input == TDialogInput::Complete)
        return; // the button's result closes the dialog with OK
    // Cancels the result that the OK button has set; otherwise the dialog would close despite the
    // bad input.
    SetModalResult(mrNone);
    if (input == TDialogInput::Incomplete) {
        // The next file choice opens in the folder of the typed target. With no backslash in the
        // target the setting becomes empty, and pbSelectAppClick falls back to the drive root.
        AppSettings->LastFolder = FolderPartOf(fields.Exe);
        ShowInfoTopmost(ApplicationIncompleteText);
    } else {
        ShowInfoTopmost(InvalidNameText);
    }
}

void TdlgApplication::ActionHelpExecute(TObject*) {
    ShowHelpContext(20);
}

// ---- TdlgFolder ----

TdlgFolder::TdlgFolder(TComponent* AOwner) : TForm(AOwner) {
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("OKBtnClick", TNotifyEvent([this](TObject* s) { OKBtnClick(s); }));
}

void TdlgFolder::FormCreate(TObject*) {
    InitFormCommon(this);
    dfName = FormPart<TEdit>(*this, "dfName");
    // Centred on the screen.
    const TRect area = Screen->WorkAreaRect();
    // Half of the free space goes on each side: a 400 wide form in a 1920 wide area starts 760
    // from its left edge. Left and Top are added because the work area need not start at 0, for
    // example beside a taskbar.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
}

void TdlgFolder::FormShow(TObject*) {
    ShowFormCommon(this, false);
}

void TdlgFolder::OKBtnClick(TObject*) {
    std::string name = dfName->Text();
    const TDialogInput input = CheckFolderName(name);
    // As in the application dialog, the trimmed name goes back into the field before the verdict;
    // the caller finds it there after OK.
    dfName->SetText(name);
    if (input == TDialogInput::Complete)
        return;
    // Keeps the dialog open for another try.
    SetModalResult(mrNone);
    ShowInfoTopmost(input == TDialogInput::Incomplete ? FolderIncompleteText : InvalidNameText);
}
