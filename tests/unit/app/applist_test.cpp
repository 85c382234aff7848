/*
 * Checks the in-memory item list, the path helpers, the mutex name, the settings lifetime and the
 * drive watch. The list tests create their items through Add, which hands the path to SetNodePath;
 * since that call numbers a path already taken, the order of the Add calls decides which item gets
 * which suffix. The path tests run tables of input and expected output. AppSettings exists only
 * between MyGlobalStartup and MyGlobalShutdown, so the settings test brackets its work with that
 * pair.
 */
#include "app/applist.h"
#include "app/dlg_application.h"
#include "app/drivewatch.h"
#include "app/myglobal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The item joins the list before it gets its path, so SetNodePath sees the items added earlier and
// may store a numbered path instead of the one passed in. The list owns the item; DeleteItem ends
// the returned pointer.
TAppListItem* Add(TAppList& list, const std::string& path, bool folder = false) {
    TAppListItem* item = list.AddItem();
    item->isfolder = folder;
    item->SetNodePath(path);
    return item;
}

} // namespace

TEST(AppList, NewItemDefaults) {
    TAppList list;
    const TAppListItem* item = list.AddItem();
    EXPECT_FALSE(item->isfolder);
    EXPECT_FALSE(item->autostart);
    // -1 stands for an image not chosen yet; loading with an icon source replaces it.
    EXPECT_EQ(item->ImageIndex, -1);
    EXPECT_TRUE(item->node.empty() && item->exe.empty() && item->windowstate.empty());
}

TEST(AppList, SetNodePathNumbersCollisionsIgnoringCase) {
    TAppList list;
    EXPECT_EQ(Add(list, "\\Tools\\Editor")->node, "\\Tools\\Editor");
    EXPECT_EQ(Add(list, "\\Tools\\Editor")->node, "\\Tools\\Editor (1)");
    // The comparison ignores case, and (1) is taken by the second item, so this one gets (2). Its
    // own spelling is kept.
    EXPECT_EQ(Add(list, "\\tools\\editor")->node, "\\tools\\editor (2)");
    // Folders and entries share one name space.
    EXPECT_EQ(Add(list, "\\Tools", true)->node, "\\Tools");
    EXPECT_EQ(Add(list, "\\TOOLS")->node, "\\TOOLS (1)");
    // An item never collides with itself: setting its own path again keeps it.
    TAppListItem* item = list.Items().front().get();
    item->SetNodePath("\\Tools\\Editor");
    EXPECT_EQ(item->node, "\\Tools\\Editor");
}

TEST(AppList, DeleteItemFreesOnlyItemsOfTheList) {
    TAppList list, other;
    TAppListItem* a = Add(list, "\\A");
    Add(list, "\\B");
    TAppListItem* foreign = Add(other, "\\C");
    // A pointer that belongs to another list must change nothing here. Freeing it would leave the
    // other list holding a dead item.
    list.DeleteItem(foreign);
    EXPECT_EQ(list.Items().size(), 2u);
    list.DeleteItem(a);
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0]->node, "\\B");
    // Deleting must also release the name. The null first argument means that no item is left out
    // of the search.
    EXPECT_FALSE(list.NodePathExists(nullptr, "\\A"));
    EXPECT_TRUE(list.NodePathExists(nullptr, "\\b"));
}

TEST(AppList, DisplayName) {
    TAppList list;
    EXPECT_EQ(Add(list, "\\A\\B\\C")->GetDisplayName(), "C");
    EXPECT_EQ(Add(list, "plain")->GetDisplayName(), "plain");
}

TEST(AppList, SortsFoldersFirstThenEntriesByNameAlone) {
    TAppList list;
    Add(list, "\\Zeta\\alpha");
    Add(list, "\\Beta");
    Add(list, "\\Zeta", true);
    Add(list, "\\Alpha\\Sub", true);
    Add(list, "\\Alpha", true);
    std::vector<TAppListItem*> items;
    for (const auto& p : list.Items())
        items.push_back(p.get());
    // The compare function returns a three-way result; only "less than zero" gives
    // std::stable_sort the strict order it needs.
    std::stable_sort(items.begin(), items.end(), [](const TAppListItem* a, const TAppListItem* b) {
        return CompareAppListItems(*a, *b) < 0;
    });
    std::vector<std::string> order;
    for (const TAppListItem* item : items)
        order.push_back(item->node);
    // For entries the last path part decides, ignoring case: "alpha" comes before "Beta", although
    // the whole path \Zeta\alpha would sort behind \Beta.
    const std::vector<std::string> expected{"\\Alpha", "\\Alpha\\Sub", "\\Zeta", "\\Zeta\\alpha",
                                            "\\Beta"};
    EXPECT_EQ(order, expected);
}

TEST(Paths, NormalizePath) {
    // Without a root, a ".." that has nothing left to cancel is kept: in a\..\..\b the first one
    // removes "a", the second stays, giving ..\b.
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a/b/../c.exe", "C:\\a\\c.exe"},
        {"C:\\a\\b\\..\\c", "C:\\a\\c"},
        {"C:\\a\\.\\b", "C:\\a\\b"},
        {"C:\\a\\b\\c\\..\\..\\d", "C:\\a\\d"},
        {"..\\x", "..\\x"},
        {"a\\..\\b", "b"},
        {"a\\..\\..\\b", "..\\b"},
        {"\\\\server\\share\\.\\f", "\\\\server\\share\\f"},
        // ".." never climbs above the root.
        {"C:\\..\\Tools\\x.exe", "C:\\Tools\\x.exe"},
        {"C:\\a\\..\\..\\..\\b", "C:\\b"},
        {"\\\\server\\share\\..\\x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\a\\..\\..\\x", "\\\\server\\share\\x"},
        {"\\..\\x", "\\x"},
        // A "." before a ".." is no folder to leave.
        {"E:\\Portable\\.\\..\\x.exe", "E:\\x.exe"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizePath(in), out) << in;
}

TEST(Paths, ExpandPath) {
    // The program folder ends in a backslash and the others do not, so the join must neither
    // double nor lose a separator.
    const TExpandFolders folders{"E:\\Portable\\", "C:\\windows", "C:\\Program Files",
                                 "C:\\users\\me\\AppData\\Roaming", "C:\\users\\me\\Documents"};
    const std::pair<const char*, const char*> cases[] = {
        {".\\Tools\\x.exe", "E:\\Portable\\Tools\\x.exe"},
        {"%WINDIR%\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"%windir%\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"%programfiles%\\App\\a.exe", "C:\\Program Files\\App\\a.exe"},
        {"%AppData%x.ini", "C:\\users\\me\\AppData\\Roaming\\x.ini"},
        {"%MyDocuments%\\Notes.txt", "C:\\users\\me\\Documents\\Notes.txt"},
        {"C:/a/b/../c.exe", "C:\\a\\c.exe"},
        {"\\\\server\\share\\\\dir\\f.exe", "\\\\server\\share\\dir\\f.exe"},
        {"C:\\a\\\\\\\\b", "C:\\a\\b"},
        {".\\..\\Tools\\x.exe", "E:\\Tools\\x.exe"},
        {".\\..\\..\\..\\x.exe", "E:\\x.exe"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ExpandPathIn(in, folders), out) << in;
}

TEST(SingleInstance, MutexNameUsesTheUpperCaseDriveLetter) {
    EXPECT_EQ(SingleInstanceMutexName("E:\\Driftpad.exe"), "vzstart-driftpadE");
    EXPECT_EQ(SingleInstanceMutexName("e:\\driftpad.exe"), "vzstart-driftpadE");
    EXPECT_EQ(SingleInstanceMutexName("F:\\x\\Driftpad.exe"), "vzstart-driftpadF");
}

TEST(Settings, DefaultsAndQuickStartTabUntouched) {
    MyGlobalStartup();
    ASSERT_TRUE(AppSettings);
    EXPECT_FALSE(AppSettings->CheckIfAppsRunning);
    EXPECT_FALSE(AppSettings->CheckForChangedApps);
    EXPECT_TRUE(AppSettings->AskBeforeExit);
    EXPECT_FALSE(AppSettings->ShowDriveLetterInTrayIcon);
    EXPECT_TRUE(AppSettings->CustomTrayIcon.empty() && AppSettings->LastFolder.empty());
    AppSettings->QuickStartTab = "all";
    AppSettings->AskBeforeExit = false;
    // Resets AskBeforeExit to true but leaves the tab at "all".
    SetDefaultSettings();
    EXPECT_EQ(AppSettings->QuickStartTab, "all");
    EXPECT_TRUE(AppSettings->AskBeforeExit);
    MyGlobalShutdown();
    EXPECT_FALSE(AppSettings);
}

TEST(DriveWatch, EndsOnlyOnTheThirdMissInARow) {
    TDriveWatch watch;
    EXPECT_FALSE(watch.Tick(false));
    EXPECT_FALSE(watch.Tick(false));
    EXPECT_FALSE(watch.Tick(true)); // found again: the count starts over
    EXPECT_EQ(watch.MissCount(), 0);
    // Counts as the first miss again. Without the reset it would be the third and end the watch
    // here.
    EXPECT_FALSE(watch.Tick(false));
    EXPECT_FALSE(watch.Tick(false));
    EXPECT_TRUE(watch.Tick(false));
}
