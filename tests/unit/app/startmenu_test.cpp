// The Start menu scan with fakes for the folders, the links, the registry and the icons: what is
// listed, what is left out, what the icon cache keeps, and that an unchanged Start menu is
// scanned again without opening a link.
#include "app/applist.h"
#include "app/myglobal.h"
#include "app/startmenu.h"
#include "tests/unit/app/fake_startmenu.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Scans a made-up Start menu held in maps and compares the list, the number of links opened, the
// icons extracted and the cache file. The fixture fills the fakes and points a real TAppList at a
// file in a temporary folder. Most tests build a TStartMenuList and scan; where uninstallers must
// be left out, LoadUninstallers has to run first. Lists built in one test share the fixture's
// Cache, so a later scan meets what an earlier one stored. A separate TAppList reads the file back
// to show what was really saved.
TStartMenuEntry File(const std::string& name, int32_t time = 100) {
    return {name, false, time};
}
TStartMenuEntry Folder(const std::string& name) {
    return {name, true, 0};
}

class StartMenu : public ::testing::Test {
protected:
    void SetUp() override {
        MyGlobalStartup();
        System.WinCacheName = Temp.Path("wincache.xml");
        Cache.SetSystem(&System);
        // Answers each message box at once, so that no test waits for a user. TearDown takes the
        // function away again because it is kept outside the fixture.
        MessageBoxShower() = [](const TMessageBoxRequest&) { return BoxIdOk; };
        const std::string user = Menu.Special[11], common = Menu.Special[22];
        // One entry for each case: the two dot folders, a real subfolder, a good link, an
        // uninstaller, two names that are no links, a .url, and Broken.lnk, which gets no target
        // below.
        Menu.Folders[user] = {Folder("."),
                              Folder(".."),
                              Folder("Games"),
                              File("Editor.lnk"),
                              File("Uninstall Editor.lnk"),
                              File("readme.txt"),
                              File("Site.url"),
                              File("noextension"),
                              File("Broken.lnk")};
        Menu.Folders[user + "\\Games"] = {File("Chess.LNK", 200)};
        // Editor.lnk repeats the user's name and program, differing only in the target's case, so
        // it is a duplicate. Other Editor.lnk has the same program under another name and stays.
        Menu.Folders[common] = {File("Editor.lnk", 300), File("Other Editor.lnk")};
        Menu.Folders[Menu.Special[0]] = {File("notes.doc"), File("Editor.lnk")};
        Menu.Links = {{user + "\\Editor.lnk", "C:\\Tools\\Editor.exe"},
                      {user + "\\Uninstall Editor.lnk", "C:\\Tools\\Uninst.exe"},
                      {user + "\\Games\\Chess.LNK", "C:\\Games\\chess.exe"},
                      {common + "\\Editor.lnk", "c:\\tools\\editor.exe"},
                      {common + "\\Other Editor.lnk", "C:\\Tools\\Editor.exe"},
                      {Menu.Special[0] + "\\Editor.lnk", "C:\\Other\\editor.exe"}};
        // Only the first string is a bare program path; the second has an argument and the third
        // is empty.
        Menu.Uninstall[1] = {"\"C:\\Tools\\Uninst.exe\"", "C:\\Tools\\setup.exe /remove", ""};
    }
    void TearDown() override {
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }
    std::vector<std::string> Listed(const TStartMenuList& list) const {
        // An empty target leaves out the arrow, so an expected line without one also checks that
        // no target was found.
        std::vector<std::string> names;
        for (const auto& item : list.WinList())
            names.push_back(item->RelativePath +
                            (item->Target.empty() ? "" : " -> " + item->Target));
        return names;
    }

    // Cache keeps a pointer to System, so System is declared before it and destroyed after it.
    TTempDir Temp;
    TFakeSystem System;
    TAppList Cache;
    TFakeStartMenu Menu;
    TFakeImages Images;
};

// Spaces and quotes around the path are removed and the result is lower-cased. Arguments make the
// answer empty, and so does a last part without an extension: the dot in "C:\X.Y\remove" belongs
// to the folder.
TEST(Uninstallers, OnlyBareProgramPaths) {
    EXPECT_EQ(UninstallerProgram("  \"C:\\Program Files\\X\\Uninst.EXE\" "),
              "c:\\program files\\x\\uninst.exe");
    EXPECT_EQ(UninstallerProgram("C:\\X\\setup.exe /uninstall"), "");
    EXPECT_EQ(UninstallerProgram("MsiExec.exe /X{123}"), "");
    EXPECT_EQ(UninstallerProgram("\"\""), "");
    EXPECT_EQ(UninstallerProgram("C:\\X.Y\\remove"), "");
}

TEST_F(StartMenu, ListsLinksLeavesOutUninstallersAndDuplicates) {
    TStartMenuList list(Cache, Menu, Images);
    list.LoadUninstallers();
    EXPECT_EQ(list.Uninstallers(), (std::vector<std::string>{"c:\\tools\\uninst.exe"}));
    list.ScanStartMenu();
    // Left out are the uninstaller, by its target, and the common Editor.lnk, by its name and
    // target together. The desktop's Editor.lnk stays because its program differs. Chess.LNK shows
    // that the extension's case does not matter.
    EXPECT_EQ(Listed(list), (std::vector<std::string>{
                                "\\Games\\Chess.LNK -> c:\\games\\chess.exe",
                                "\\Editor.lnk -> c:\\tools\\editor.exe",
                                "\\Site.url",
                                "\\Broken.lnk",
                                "\\Other Editor.lnk -> c:\\tools\\editor.exe",
                                "\\Editor.lnk -> c:\\other\\editor.exe",
                            }));
    EXPECT_EQ(list.WinList()[0]->DisplayName, "Chess");
    EXPECT_EQ(list.WinList()[0]->LinkPath, Menu.Special[11] + "\\Games\\Chess.LNK");
    EXPECT_EQ(Images.Images.size(), list.WinList().size()) << "one image per entry";
    // The cache: every listed link with an icon, the uninstaller without one; the unreadable
    // link and the .url keep their icons with an empty target.
    EXPECT_TRUE(MyFileExists(System.WinCacheName));
    // A new list can only know what is in the file, not what the scan left in memory.
    TAppList back;
    back.SetSystem(&System);
    back.LoadWinCache();
    const std::string uninst = FastLowerCase(Menu.Special[11] + "\\Uninstall Editor.lnk");
    int withIcons = 0;
    for (const auto& e : back.WinIcons()) {
        withIcons += !e->icon.empty();
        if (e->filename == uninst) {
            EXPECT_TRUE(e->icon.empty());
            EXPECT_EQ(e->exefromlnk, "c:\\tools\\uninst.exe");
        }
    }
    // Six listed entries, six icons: the duplicate that was left out brings no seventh.
    EXPECT_EQ(withIcons, 6);
}

TEST_F(StartMenu, AnUnchangedMenuOpensNoLinkAndWritesNothing) {
    {
        TStartMenuList first(Cache, Menu, Images);
        first.LoadUninstallers();
        first.ScanStartMenu();
    }
    // Taken after the first scan, so the differences below count only what the later scans do.
    const int reads = Menu.Reads, extractions = Images.Extractions;
    const std::string file = FileToString(System.WinCacheName);
    // With the file gone, its return would show that the second scan saved something.
    ASSERT_TRUE(DeleteFileIfExists(System.WinCacheName));
    TStartMenuList second(Cache, Menu, Images);
    second.LoadUninstallers();
    second.ScanStartMenu();
    // Only the unreadable link is opened again (it never gets a target in the cache).
    EXPECT_EQ(Menu.Reads - reads, 1);
    EXPECT_EQ(Images.Extractions, extractions);
    EXPECT_FALSE(MyFileExists(System.WinCacheName)) << "nothing new: nothing written";
    EXPECT_EQ(second.WinList().size(), 6u);
    ASSERT_TRUE(WriteFileText(System.WinCacheName, file, false));

    // A touched link is read again; its old entry is dropped at the next save.
    Menu.Folders[Menu.Special[11] + "\\Games"] = {File("Chess.LNK", 201)};
    TStartMenuList third(Cache, Menu, Images);
    third.LoadUninstallers();
    third.ScanStartMenu();
    // One read in the second scan, for Broken.lnk, and two in the third, for Broken.lnk and the
    // touched Chess.LNK.
    EXPECT_EQ(Menu.Reads - reads, 3);
    TAppList back;
    back.SetSystem(&System);
    back.LoadWinCache();
    // The cache is keyed by path and time, so Chess at 201 is a new entry beside the one at 200.
    // Only one may reach the file, or each touch of a link would make the cache grow.
    int chess = 0;
    for (const auto& e : back.WinIcons())
        if (e->filename.find("chess") != std::string::npos) {
            ++chess;
            EXPECT_EQ(e->time, 201);
        }
    EXPECT_EQ(chess, 1);
}

TEST_F(StartMenu, IconsOfAnotherSizeAreExtractedAgain) {
    {
        TStartMenuList first(Cache, Menu, Images);
        first.ScanStartMenu();
    }
    // The screen's density changed: every cached icon is 16, the list wants 24.
    Images.Size = 24;
    // Drops the first scan's images, so that the check of the prefix below sees only new ones.
    Images.Images.clear();
    const int before = Images.Extractions;
    TStartMenuList list(Cache, Menu, Images);
    list.ScanStartMenu();
    // One extraction for each listed entry means that no cached icon was taken. The fake's images
    // begin with their size and a bar, which the next check uses.
    EXPECT_EQ(Images.Extractions - before, int(list.WinList().size()));
    for (const std::string& image : Images.Images)
        EXPECT_EQ(image.substr(0, 3), "24|");
    TAppList back;
    back.SetSystem(&System);
    back.LoadWinCache();
    for (const auto& e : back.WinIcons())
        EXPECT_TRUE(e->icon.empty() || e->icon.substr(0, 3) == "24|")
            << "the old entries are not saved again";
}

TEST_F(StartMenu, IconFallbacksAndMissingFolders) {
    // The fixture sets up no folder under this path; the scan must still list the others.
    Menu.Special[22] = "C:\\Missing";
    Images.ExtractSizes[Menu.Special[11] + "\\Editor.lnk"] = 0; // no icon at all
    TStartMenuList list(Cache, Menu, Images);
    list.ScanStartMenu();
    ASSERT_FALSE(list.WinList().empty());
    // Chess is listed first and Editor second, so the image at index 1 is Editor's.
    EXPECT_EQ(Images.Images[1], "program") << "the generic program image";
    // The fallback adds an image too. Without it, each later entry would show its neighbour's
    // icon.
    EXPECT_EQ(Images.Images.size(), list.WinList().size());
}

TEST_F(StartMenu, AFolderLoopEnds) {
    // A junction inside the menu points back at the menu itself.
    const std::string user = Menu.Special[11];
    // Equal identities mean the same folder. Back has the identity of the menu that is still being
    // walked, so the walk must stop there. Again shares its identity with Games, but Games is not
    // one of the folders above it, so it is walked.
    Menu.Ids[user] = {1, 10};
    Menu.Ids[user + "\\Games"] = {1, 11};
    Menu.Folders[user + "\\Games"].push_back(Folder("Back"));
    Menu.Ids[user + "\\Games\\Back"] = {1, 10};
    // A folder met twice on separate paths is walked both times.
    Menu.Folders[user].push_back(Folder("Again"));
    Menu.Ids[user + "\\Again"] = {1, 11};
    Menu.Folders[user + "\\Again"] = {File("Chess.lnk", 200)};
    Menu.Links[user + "\\Again\\Chess.lnk"] = "C:\\Games\\chess.exe";
    TStartMenuList list(Cache, Menu, Images);
    // Starts false, so the true below comes from the scan, which met links that the empty cache
    // did not know.
    bool changed = false;
    list.ScanStartMenuFolder(user, user, changed);
    EXPECT_TRUE(changed);
    int chess = 0;
    for (const auto& item : list.WinList())
        chess += item->DisplayName == "Chess";
    EXPECT_EQ(chess, 1) << "the second Chess is the same program under the same name";
}

} // namespace
