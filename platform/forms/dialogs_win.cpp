/*
 * Runs the system's dialogs for files, folders and colours and brings the answers back into the
 * dialog objects. Each Execute converts the UTF-8 fields to wide strings and keeps them in local
 * variables until the dialog returns, because the Win32 structures only point to them. FileName is
 * replaced only after OK. Folder selection tries the COM dialog first and falls back to the
 * shell's older one; the custom colours and the replacement runner are shared by the whole
 * program.
 */
#include "platform/forms/dialogs.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <commdlg.h>
#include <vector>

namespace {

// Holds a COM interface pointer for one scope.
template <typename T> class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() {
        if (FPtr)
            FPtr->Release();
    }
    // A copy would release the same reference twice.
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    T* operator->() const { return FPtr; }
    T* Get() const { return FPtr; }
    // For calls that store a new pointer. It must be empty beforehand, as a pointer already held
    // would be overwritten without a Release.
    T** Out() { return &FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

// COM for the calling thread while a dialog runs, when the thread has not got it yet.
class TComScope {
public:
    // If the thread already has COM in this mode, the call still succeeds and must be balanced by
    // CoUninitialize. If it has another mode, the call fails and nothing may be undone.
    TComScope() : FInitialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComScope() {
        if (FInitialized)
            CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    bool FInitialized;
};

std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// The folder dialog of Vista and later; false when it cannot be made (the caller falls back).
bool PickFolderModern(HWND owner, const std::string& title, const std::string& initialDir,
                      std::string& chosen, bool& ok) {
    TComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.Out()))))
        return false;
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's default options are read first so that the new ones add to them.
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                       FOS_NOCHANGEDIR);
    if (!title.empty())
        dialog->SetTitle(Utf8ToWide(title).c_str());
    if (!initialDir.empty()) {
        // A folder that cannot be found is passed over, and the dialog opens without it.
        TComPtr<IShellItem> folder;
        const std::wstring dir = WithoutTrailingSeparator(Utf8ToWide(initialDir));
        if (SUCCEEDED(
                SHCreateItemFromParsingName(dir.c_str(), nullptr, IID_PPV_ARGS(folder.Out()))))
            dialog->SetFolder(folder.Get());
    }
    ok = false;
    // Cancelling still returns true, with ok false: the dialog was shown, so the caller must not
    // open the older one after it.
    if (dialog->Show(owner) != S_OK)
        return true;
    TComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.Out())))
        return true;
    PWSTR path = nullptr;
    if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
        chosen = WideToUtf8(path);
        ok = true;
    }
    // The path was allocated for the caller; freeing null is allowed, so this also covers a failed
    // call.
    CoTaskMemFree(path);
    return true;
}

int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
    // The older dialog has no field for a first folder, so it is selected once the window exists.
    // TRUE says that data is a path and not an item list.
    if (msg == BFFM_INITIALIZED && data)
        SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

bool PickFolderClassic(HWND owner, const std::string& title, const std::string& initialDir,
                       std::string& chosen) {
    const std::wstring wtitle = Utf8ToWide(title);
    const std::wstring dir = WithoutTrailingSeparator(Utf8ToWide(initialDir));
    BROWSEINFOW bi{};
    bi.hwndOwner = owner;
    bi.lpszTitle = wtitle.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = BrowseCallback;
    bi.lParam = dir.empty() ? 0 : reinterpret_cast<LPARAM>(dir.c_str());
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    if (!pidl)
        return false;
    // Room for 1040 characters, since the path may be longer than MAX_PATH; the Ex call is told
    // the size.
    std::wstring path(MAX_PATH * 4, L'\0');
    const bool ok = SHGetPathFromIDListEx(pidl, path.data(), static_cast<DWORD>(path.size()), 0);
    CoTaskMemFree(pidl);
    if (!ok)
        return false;
    // Cuts the buffer at the terminating null, so the unused rest does not end up in the result.
    path.resize(wcslen(path.c_str()));
    chosen = WideToUtf8(path);
    return true;
}

} // namespace

HWND TCommonDialog::OwnerWindow() const {
    // The nearest owner with a window is taken, then its outermost parent, because a dialog must
    // disable the whole top-level window.
    for (TComponent* c = Owner(); c; c = c->Owner())
        if (auto* control = dynamic_cast<TWinControl*>(c)) {
            TWinControl* top = control;
            while (top->Parent())
                top = top->Parent();
            return top->Handle();
        }
    if (Screen && Screen->ActiveForm())
        return Screen->ActiveForm()->Handle();
    return GetActiveWindow();
}

std::wstring OpenDialogFilter(const std::string& filter) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (const wchar_t ch : Utf8ToWide(filter)) {
        if (ch == L'|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    // The last part has no separator after it. An empty filter thus gives one empty part and a
    // result of a single null, which TOpenDialog::Execute recognises by its length.
    parts.push_back(part);
    std::wstring out;
    // Takes only complete pairs: "Programs|*.exe|All" has three parts, so the loop runs once and
    // "All" is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        out += parts[i];
        out += L'\0';
        out += parts[i + 1];
        out += L'\0';
    }
    out += L'\0';
    return out;
}

DWORD OpenDialogFlags(TOpenOptions options) {
    struct TFlag {
        TOpenOption Option;
        DWORD Flag;
    };
    static constexpr TFlag flags[] = {
        {TOpenOption::ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {TOpenOption::ofHideReadOnly, OFN_HIDEREADONLY},
        {TOpenOption::ofNoChangeDir, OFN_NOCHANGEDIR},
        {TOpenOption::ofPathMustExist, OFN_PATHMUSTEXIST},
        {TOpenOption::ofFileMustExist, OFN_FILEMUSTEXIST},
        {TOpenOption::ofNoNetworkButton, OFN_NONETWORKBUTTON},
    };
    DWORD result = OFN_EXPLORER | OFN_ENABLESIZING;
    for (const TFlag& f : flags)
        if (options.Contains(f.Option))
            result |= f.Flag;
    return result;
}

bool TOpenDialog::Execute() {
    const std::wstring filter = OpenDialogFilter(Filter);
    const std::wstring title = Utf8ToWide(Title);
    const std::wstring dir = Utf8ToWide(InitialDir);
    std::wstring buffer(32768, L'\0');
    // One character is kept free, so a name that is too long is cut and still ends in a null.
    const std::wstring proposed = Utf8ToWide(FileName).substr(0, buffer.size() - 1);
    std::copy(proposed.begin(), proposed.end(), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = OwnerWindow();
    ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OpenDialogFlags(Options);
    // False on cancel and on failure alike; FileName and FilterIndex then stay as they were.
    if (!GetOpenFileNameW(&ofn))
        return false;
    buffer.resize(wcslen(buffer.c_str()));
    FileName = WideToUtf8(buffer);
    // Keeps the filter the user picked for the next run.
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

bool TSelectDirectoryDialog::Execute() {
    // Has to outlive the COM pointers, which are released when PickFolderModern returns.
    TComScope com;
    const HWND owner = OwnerWindow();
    std::string chosen;
    bool ok = false;
    if (!PickFolderModern(owner, Title, InitialDir, chosen, ok))
        ok = PickFolderClassic(owner, Title, InitialDir, chosen);
    if (ok)
        FileName = chosen;
    return ok;
}

// ---- TColorDialog ----

namespace {

TColorDialogRunner& ColorDialogRunner() {
    // Created on first use, so a runner can be set even while other static objects are being
    // built.
    static TColorDialogRunner runner;
    return runner;
}

// Gives the dialog its title once it exists (lCustData holds the title).
UINT_PTR CALLBACK ColorDialogHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // With WM_INITDIALOG, lParam points to the structure given to ChooseColorW, and through it
        // to the title in Execute, which still exists while the dialog runs.
        const auto* cc = reinterpret_cast<const CHOOSECOLORW*>(lParam);
        const auto* title = reinterpret_cast<const std::wstring*>(cc->lCustData);
        if (title && !title->empty())
            SetWindowTextW(dialog, title->c_str());
        return TRUE;
    }
    return FALSE;
}

} // namespace

void SetColorDialogRunner(TColorDialogRunner runner) {
    ColorDialogRunner() = std::move(runner);
}

std::array<TColor, 16>& TColorDialog::CustomColors() {
    static std::array<TColor, 16> colours = [] {
        std::array<TColor, 16> white{};
        white.fill(clWhite);
        return white;
    }();
    return colours;
}

bool TColorDialog::Execute() {
    // Happens before the dialog opens, so a system colour stays resolved even after a cancel.
    Color = ColorToRGB(Color);
    // An empty function tests as false and leads on to the system's dialog.
    if (const TColorDialogRunner& runner = ColorDialogRunner())
        return runner(*this);
    std::array<COLORREF, 16> custom{};
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = static_cast<COLORREF>(ColorToRGB(CustomColors()[i]));
    const std::wstring title = Utf8ToWide(Title);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = OwnerWindow();
    cc.rgbResult = static_cast<COLORREF>(Color);
    cc.lpCustColors = custom.data();
    // CC_RGBINIT makes the dialog start at rgbResult; without CC_ENABLEHOOK the hook would be
    // ignored and the title not set.
    cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    cc.lCustData = reinterpret_cast<LPARAM>(&title);
    cc.lpfnHook = ColorDialogHook;
    const bool chosen = ChooseColorW(&cc) != FALSE;
    // Copied back after a cancel too, so colours mixed before it are kept.
    for (std::size_t i = 0; i < custom.size(); ++i)
        CustomColors()[i] = static_cast<TColor>(custom[i]);
    if (chosen)
        Color = static_cast<TColor>(cc.rgbResult);
    return chosen;
}
