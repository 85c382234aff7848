/*
 * Decides what the startup button does, with each effect going through the system object. The
 * link's presence picks the branch, and it is tested again after the change, so the message
 * follows the actual result and not the attempt.
 */
#include "app/myShellLinkTools.h"

namespace {

const std::string Title = "Start with Windows";
const std::string Question = "\r\n\r\nSelect whether Driftpad should be started with Windows.";

} // namespace

void StartWithWindowsClick(TStartWithWindowsSystem& system) {
    if (system.LinkExists()) {
        // Cancel gives 2 and Esc gives -1, so testing for anything but 1 leaves the link untouched
        // in both cases.
        if (system.Choice(Title, "<u>Status:</u> <b>Enabled</b>" + Question,
                          {"Do not start with Windows", "Cancel"}) != 1)
            return;
        system.DeleteLink();
        if (system.LinkExists())
            system.ShowInfo("Error deleting link");
        else
            system.ShowInfoTopmost("Driftpad will no longer be started with Windows.");
        return;
    }
    // Tested only when no link exists, so an existing link can still be removed from a USB drive.
    if (system.PortableDrive()) {
        system.ShowInfoTopmost(
            "It is not possible to start Driftpad with Windows if it is installed on a USB drive.");
        return;
    }
    if (system.Choice(Title, "<u>Status:</u> <b>Disabled</b>" + Question,
                      {"Start with Windows", "Cancel"}) != 1)
        return;
    system.CreateLink(); // a failure has shown "Error creating link"
    if (system.LinkExists())
        system.ShowInfoTopmost("Driftpad will now be started with Windows.");
}
