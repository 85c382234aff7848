/*
 * Loads the HTML Help viewer on the first request and passes help events and direct context
 * requests on to it. Both routes share one static state that holds the library handle, the entry
 * point and the hook instance. The event handler looks up the instance on each call, and HelpHook
 * converts the request with HtmlHelpCallFor, while ShowHelpContext calls the viewer itself.
 * Unloading resets the whole state, so ShowHelpContext can start over afterwards.
 */
#include "util/myHTMLHelp.h"

#include "platform/forms/forms.h"
#include "platform/text.h"

#include <memory>

static_assert(WinHelpContext == HELP_CONTEXT && WinHelpQuit == HELP_QUIT &&
              WinHelpContextPopup == HELP_CONTEXTPOPUP && WinHelpKey == HELP_KEY);

namespace {

using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

struct THelpState {
    std::unique_ptr<TUseHTMLHelp> Instance;
    bool LoadTried = false;
    HMODULE Library = nullptr;
    THtmlHelpW HtmlHelp = nullptr;

    // The unit's finalisation. The application object is gone by now; only the viewer is left.
    ~THelpState() { Unload(); }

    bool Load() {
        if (!LoadTried) {
            // Set before the attempt, so that a failed load is not repeated on each request; only
            // Unload allows another try.
            LoadTried = true;
            Library = LoadLibraryW(HTMLHelpLibraryName().c_str());
            if (Library)
                HtmlHelp = reinterpret_cast<THtmlHelpW>(
                    reinterpret_cast<void*>(GetProcAddress(Library, "HtmlHelpW")));
        }
        // The entry point decides, not the library handle: a library without HtmlHelpW counts as
        // no viewer, yet Unload still frees it.
        return HtmlHelp != nullptr;
    }

    void Unload() {
        // Unloading the library under open viewer windows would pull their code away.
        if (HtmlHelp)
            HtmlHelp(nullptr, nullptr, HtmlHelpCloseAll, 0);
        if (Library)
            FreeLibrary(Library);
        Library = nullptr;
        HtmlHelp = nullptr;
        LoadTried = false;
        Instance.reset();
    }
};

THelpState& State() {
    static THelpState state;
    return state;
}

std::wstring HelpFileName() {
    return Application ? Utf8ToWide(Application->HelpFile) : std::wstring();
}

} // namespace

std::wstring& HTMLHelpLibraryName() {
    static std::wstring name = L"HHCTRL.OCX";
    return name;
}

bool TUseHTMLHelp::HelpHook(std::uint16_t command, std::intptr_t data, bool& callHelp) {
    THelpState& s = State();
    if (!s.Load())
        return false;
    callHelp = false;
    const THtmlHelpCall call = HtmlHelpCallFor(command, data);
    // Kept in a local because the call below gets a pointer into this string.
    const std::wstring file = call.WithFile ? HelpFileName() : std::wstring();
    s.HtmlHelp(nullptr, call.WithFile ? file.c_str() : nullptr, call.Command, call.Data);
    return true;
}

void InstallHTMLHelp() {
    THelpState& s = State();
    // An existing instance means the hook was set up already; after FreeHTMLHelp a new one is
    // made.
    if (s.Instance)
        return;
    s.Instance = std::make_unique<TUseHTMLHelp>();
    if (Application) {
        // The event asks for the instance each time, so it stays harmless once that is freed.
        Application->OnHelp = [](std::uint16_t command, std::intptr_t data, bool& callHelp) {
            TUseHTMLHelp* instance = State().Instance.get();
            return instance && instance->HelpHook(command, data, callHelp);
        };
    }
}

void ShowHelpContext(std::uint32_t context) {
    InstallHTMLHelp();
    THelpState& s = State();
    if (!s.Load())
        return;
    const std::wstring file = HelpFileName();
    s.HtmlHelp(nullptr, file.c_str(), HtmlHelpContext, context);
}

void FreeHTMLHelp() {
    State().Unload();
}
