/*
 * Finds the user's shell folders, handles links in them and connects the startup button to the
 * real system. The link functions get their path from LinkPath, which asks GetShellFolder for the
 * folder on each call, so nothing is cached between a change and the test after it.
 * TWinStartWithWindows has no state of its own and passes its calls on with the same link name and
 * folder.
 */
#include "app/myShellLinkTools.h"

#include "app/myShellLink.h"
#include "controls/myTaskDialog.h"
#include "platform/sysutils.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_paths.h"

#include <shlobj.h>

namespace {

const std::string StartupLink = "Driftpad.lnk";

// An empty result means the folder is unknown, and callers must test for it: the bare link name
// would be a relative path. A folder "C:\" gives "C:\Driftpad.lnk", while "C:\Start" first gets a
// backslash.
std::string LinkPath(const std::string& linkName, const std::string& folderValueName) {
    const std::string folder = GetShellFolder(folderValueName);
    if (folder.empty())
        return "";
    return (folder.back() == '\\' ? folder : folder + "\\") + linkName;
}

} // namespace

std::string GetShellFolder(const std::string& valueName) {
    std::string folder;
    ReadRegistryString(folder, HKEY_CURRENT_USER,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       valueName, "");
    // Only the Startup folder has this second source; another missing value stays empty.
    if (folder.empty() && valueName == "STARTUP")
        folder = GetSpecialFolder(CSIDL_STARTUP);
    return folder;
}

bool ShellLinkExists(const std::string& linkName, const std::string& folderValueName) {
    const std::string path = LinkPath(linkName, folderValueName);
    return !path.empty() && MyFileExists(path);
}

void DeleteShellLink(const std::string& linkName, const std::string& folderValueName) {
    const std::string path = LinkPath(linkName, folderValueName);
    if (!path.empty())
        DeleteFileIfExists(path);
}

void CreateShellLink(const std::string& linkName, const std::string& folderValueName,
                     const std::string& program, const std::string& arguments) {
    const std::string path = LinkPath(linkName, folderValueName);
    // WorkingDirectory is not set here, so Write derives it from the program's folder.
    TMyBaseShellLink link(nullptr);
    link.Arguments = arguments;
    link.Description = "Driftpad";
    link.IconFile = program;
    link.ProgramFile = program;
    link.LinkFile = path;
    try {
        // Thrown inside the try block so that an unknown folder ends in the same message as a
        // failed write, before Write is reached.
        if (path.empty())
            throw Exception("no folder for the link");
        link.Write();
    } catch (const std::exception&) {
        ShowInfo("Error creating link");
    }
}

bool TWinStartWithWindows::LinkExists() {
    return ShellLinkExists(StartupLink, "STARTUP");
}

bool TWinStartWithWindows::PortableDrive() {
    return IsPortableDrive();
}

int TWinStartWithWindows::Choice(const std::string& title, const std::string& text,
                                 const std::vector<std::string>& buttons) {
    return ChoiceDialog(title, text, buttons);
}

void TWinStartWithWindows::CreateLink() {
    CreateShellLink(StartupLink, "STARTUP", ProgramFilePath(), "");
}

void TWinStartWithWindows::DeleteLink() {
    DeleteShellLink(StartupLink, "STARTUP");
}

// The leading :: selects the free function; without it the method would call itself without end.
void TWinStartWithWindows::ShowInfo(const std::string& text) {
    ::ShowInfo(text);
}

void TWinStartWithWindows::ShowInfoTopmost(const std::string& text) {
    ::ShowInfoTopmost(text);
}

void pbStartWithWindowsClick() {
    TWinStartWithWindows system;
    StartWithWindowsClick(system);
}
