// The tray menu's model: the hidden tree that mirrors the application list, the menu items
// made from it at every popup, the drive header, and the tray icon's picture. Portable, so that
// the menu's rules are tested natively; the main form calls it (main_win.cpp).
#pragma once
#include "app/applist.h"
#include "controls/VzTree.h"
#include "platform/forms/menus.h"

#include <functional>
#include <string>
#include <string_view>

// The caption of the hidden tree's root row.
inline constexpr const char* AppTreeRootCaption = "Start Menu";
// Items whose name begins with this are generated and go at the next popup.
inline constexpr std::string_view GeneratedItemPrefix = "mnuTmpApp";

// Fills the hidden tree from the list: every entry's node path under the root group, found
// ignoring case; a folder known only from a path gets an entry of its own.
void BuildAppTree(TVzTree& tree, TAppList& list);

// Removes and frees the generated items of the menu (with their sub-items).
void RemoveGeneratedItems(TPopupMenu& menu);
// One item per folder and entry of the tree below its root, in tree order, inserted just before
// the menu's last separator; folders become sub-menus. Each item is named with the generated
// prefix, shows the entry's display name with its "&" doubled and its image, keeps the entry in
// its Tag, and an entry's item gets onEntryClick. The items are owned by owner.
void AddGeneratedItems(TPopupMenu& menu, const TVzTree& tree, TComponent& owner,
                       const TNotifyEvent& onEntryClick);

// The items of the tray menu that its popup changes.
struct TTrayMenuItems {
    TMenuItem* Options = nullptr;
    TMenuItem* AddApps = nullptr;
    TMenuItem* CloseAll = nullptr;
};
// The popup's work on the menu below its header: with the program usable (activated, its file
// there) the menu is enabled, "Add applications..." shows only for an empty list, and the
// generated items are made anew (none while the settings dialog is open); otherwise every item
// is disabled.
void PrepareTrayMenu(TPopupMenu& menu, const TTrayMenuItems& items, const TVzTree& tree,
                     const TAppList& list, TComponent& owner, bool usable, bool settingsOpen,
                     const TNotifyEvent& onEntryClick);

// The drive header: "[h2][i]Drive E:  1.50 GB free[/i][/h2]" from the program path; without a
// free-space text (a network path, or the size unreadable) "[h2][i]Drive E:[/i][/h2]".
std::string DriveHeaderCaption(std::string_view programPath, const std::string& freeText);
// The program's drive letter upper-cased, or 0 when the path has none (a network path).
char ProgramDriveLetter(std::string_view programPath);
// kilobytes as "0.00" text in KB, MB or GB (with the unit when asked).
std::string FormatKilobytes(double kilobytes, bool withUnit);

// The tray image list's picture for the program path: 0 plain, or 1 to 26 for the drive
// letters A to Z when the letter is to be shown.
int TrayIconImageIndex(bool showDriveLetter, std::string_view programPath);
// What the tray shows: -1 for the custom icon when one is set and could be read; a custom icon
// that cannot be read gives the plain icon (0); without one, TrayIconImageIndex.
int TrayIconChoice(bool customIconSet, bool customIconReadable, bool showDriveLetter,
                   std::string_view programPath);
