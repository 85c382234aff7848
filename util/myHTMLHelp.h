// The HTML Help bridge: the application's help requests go to the Windows HTML Help viewer
// (HtmlHelpW of "HHCTRL.OCX", loaded once at run time so that the program starts without it),
// and ShowHelpContext shows one context of the application's help file. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// WinHelp commands of the application's help requests, and the HTML Help commands they become.
inline constexpr std::uint16_t WinHelpContext = 1;
inline constexpr std::uint16_t WinHelpQuit = 2;
inline constexpr std::uint16_t WinHelpContextPopup = 8;
inline constexpr std::uint16_t WinHelpKey = 0x101;
inline constexpr unsigned HtmlHelpDisplayTopic = 0;
inline constexpr unsigned HtmlHelpDisplayIndex = 2;
inline constexpr unsigned HtmlHelpContext = 15;
inline constexpr unsigned HtmlHelpCloseAll = 18;

// One call of HtmlHelpW: the command, whether the application's help file is named, the data.
struct THtmlHelpCall {
    unsigned Command = HtmlHelpDisplayTopic;
    bool WithFile = true;
    std::uintptr_t Data = 0;
    friend bool operator==(const THtmlHelpCall&, const THtmlHelpCall&) = default;
};

// The HTML Help call of a help request. Contexts pass their low 32 bits; a keyword's data is a
// pointer to its text and passes whole, so that it survives on the 64-bit build.
THtmlHelpCall HtmlHelpCallFor(std::uint16_t command, std::intptr_t data);

#ifdef _WIN32
// Owns the application's help hook: its handler is the application object's help event.
class TUseHTMLHelp {
public:
    // True when the viewer took the request (CallHelp is then cleared); false when there is no
    // viewer, leaving CallHelp as it was.
    bool HelpHook(std::uint16_t command, std::intptr_t data, bool& callHelp);
};

// Creates the process-wide instance and installs its hook as the application's help event, once.
void InstallHTMLHelp();
// Shows a context of the application's help file (installing the hook first). Without the viewer
// nothing happens.
void ShowHelpContext(std::uint32_t context);
// Closes the viewer's windows, then unloads the library and frees the instance; the unit's
// finalisation at program end does the same. The next request loads the library again.
void FreeHTMLHelp();
// The viewer library's file name, "HHCTRL.OCX"; tests point it elsewhere before a request.
std::wstring& HTMLHelpLibraryName();
#endif
