// Links in the user's shell folders: finding a folder by its "Shell Folders" value name, and
// testing, creating and deleting a link in it; and the "Windows Startup" button's steps, which
// put a link to the launcher into the Startup folder or take it out. The button's decisions are
// portable behind TStartWithWindowsSystem.
#pragma once
#include <string>
#include <vector>

class TStartWithWindowsSystem {
public:
    virtual ~TStartWithWindowsSystem() = default;
    // "Driftpad.lnk" in the Startup folder.
    virtual bool LinkExists() = 0;
    // The launcher runs from a removable drive that is not the Windows drive.
    virtual bool PortableDrive() = 0;
    // The 1-based button, -1 after Esc (ChoiceDialog).
    virtual int Choice(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) = 0;
    // Creates the link (showing "Error creating link" when that fails), deletes it.
    virtual void CreateLink() = 0;
    virtual void DeleteLink() = 0;
    virtual void ShowInfo(const std::string& text) = 0;
    virtual void ShowInfoTopmost(const std::string& text) = 0;
};

// The "Windows Startup" button: offers to remove an existing startup link, refuses on a USB
// drive, else offers to create it; a success is reported only when the link is there (gone)
// afterwards, a failed deletion says so.
void StartWithWindowsClick(TStartWithWindowsSystem& system);

#ifdef _WIN32
// The folder of a "Shell Folders" value of the current user; for "STARTUP" the shell's Startup
// folder when the value is missing. Empty when there is none.
std::string GetShellFolder(const std::string& valueName);
// False when the folder is unknown.
bool ShellLinkExists(const std::string& linkName, const std::string& folderValueName);
void DeleteShellLink(const std::string& linkName, const std::string& folderValueName);
// A link to program described "Driftpad", its icon the program's; "Error creating link" when it
// cannot be written (also when the folder is unknown: never a link in a drive's root).
void CreateShellLink(const std::string& linkName, const std::string& folderValueName,
                     const std::string& program, const std::string& arguments);
// The button's system: the real Startup folder, drive, choice dialog and messages.
class TWinStartWithWindows : public TStartWithWindowsSystem {
public:
    bool LinkExists() override;
    bool PortableDrive() override;
    int Choice(const std::string& title, const std::string& text,
               const std::vector<std::string>& buttons) override;
    void CreateLink() override;
    void DeleteLink() override;
    void ShowInfo(const std::string& text) override;
    void ShowInfoTopmost(const std::string& text) override;
};
// The button on the real system.
void pbStartWithWindowsClick();
#endif
