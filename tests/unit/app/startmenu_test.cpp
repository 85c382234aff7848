// The Start menu scan with fakes for the folders, the links, the registry and the icons: what is
// listed, what is left out, what the icon cache keeps, and that an unchanged Start menu is
// scanned again without opening a link.
#include "app/applist.h"
#include "app/myglobal.h"
#include "app/startmenu.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_forms.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

class TFakeIcon final : public TAppIcon {
public:
    TFakeIcon(int size, std::string source) : FSize(size), FSource(std::move(source)) {}
    bool Valid() const override { return FSize > 0; }
    int Width() const override { return FSize; }
    int Height() const override { return FSize; }
    void ScaleTo(int size) override { FSize = size; }
    std::string ToIcoBytes() const override { return std::to_string(FSize) + "|" + FSource; }

private:
    int FSize;
    std::string FSource;
};

class TFakeImages final : public TStartMenuImages {
public:
    int Size = 16;
    std::map<std::string, int> ExtractSizes; // a file's icon size (16 when not listed, 0 none)
    std::vector<std::string> Images;         // what was appended, in order
    int Extractions = 0;
    int IconSize() const override { return Size; }
    std::unique_ptr<TAppIcon> FromIcoBytes(const std::string& bytes) override {
        const std::size_t bar = bytes.find('|');
        if (bar == std::string::npos)
            throw std::runtime_error("no icon");
        return std::make_unique<TFakeIcon>(std::stoi(bytes.substr(0, bar)), bytes.substr(bar + 1));
    }
    std::unique_ptr<TAppIcon> Extract(const std::string& file, int) override {
        ++Extractions;
        const auto it = ExtractSizes.find(file);
        return std::make_unique<TFakeIcon>(it == ExtractSizes.end() ? 16 : it->second, file);
    }
    int Append(const TAppIcon& icon) override {
        Images.push_back(icon.ToIcoBytes());
        return int(Images.size()) - 1;
    }
    void AppendProgramImage() override { Images.push_back("program"); }
};

class TFakeStartMenu final : public TStartMenuSystem {
public:
    std::map<std::string, std::vector<TStartMenuEntry>> Folders;
    std::map<std::string, TFolderIdentity> Ids;
    std::map<std::string, std::string> Links; // readable links and their targets
    std::map<int, std::string> Special{{11, "C:\\Users\\me\\Start Menu"},
                                       {22, "C:\\ProgramData\\Start Menu"},
                                       {0, "C:\\Users\\me\\Desktop"}};
    std::vector<std::string> Uninstall[2]; // [0] HKLM, [1] HKCU
    int Reads = 0;

    std::vector<TStartMenuEntry> ListFolder(const std::string& folder) override {
        const auto it = Folders.find(folder);
        return it == Folders.end() ? std::vector<TStartMenuEntry>{} : it->second;
    }
    std::optional<TFolderIdentity> FolderIdentity(const std::string& folder) override {
        const auto it = Ids.find(folder);
        if (it == Ids.end())
            return std::nullopt;
        return it->second;
    }
    std::string ReadLinkTarget(const std::string& link) override {
        ++Reads;
        const auto it = Links.find(link);
        if (it == Links.end())
            throw std::runtime_error("unreadable link");
        return it->second;
    }
    std::string SpecialFolder(int csidl) override { return Special[csidl]; }
    std::vector<std::string> UninstallStrings(bool localMachine) override {
        return Uninstall[localMachine ? 0 : 1];
    }
};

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
        MessageBoxShower() = [](const TMessageBoxRequest&) { return BoxIdOk; };
        const std::string user = Menu.Special[11], common = Menu.Special[22];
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
        Menu.Folders[common] = {File("Editor.lnk", 300), File("Other Editor.lnk")};
        Menu.Folders[Menu.Special[0]] = {File("notes.doc"), File("Editor.lnk")};
        Menu.Links = {{user + "\\Editor.lnk", "C:\\Tools\\Editor.exe"},
                      {user + "\\Uninstall Editor.lnk", "C:\\Tools\\Uninst.exe"},
                      {user + "\\Games\\Chess.LNK", "C:\\Games\\chess.exe"},
                      {common + "\\Editor.lnk", "c:\\tools\\editor.exe"},
                      {common + "\\Other Editor.lnk", "C:\\Tools\\Editor.exe"},
                      {Menu.Special[0] + "\\Editor.lnk", "C:\\Other\\editor.exe"}};
        Menu.Uninstall[1] = {"\"C:\\Tools\\Uninst.exe\"", "C:\\Tools\\setup.exe /remove", ""};
    }
    void TearDown() override {
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }
    std::vector<std::string> Listed(const TStartMenuList& list) const {
        std::vector<std::string> names;
        for (const auto& item : list.WinList())
            names.push_back(item->RelativePath +
                            (item->Target.empty() ? "" : " -> " + item->Target));
        return names;
    }

    TTempDir Temp;
    TFakeSystem System;
    TAppList Cache;
    TFakeStartMenu Menu;
    TFakeImages Images;
};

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
    EXPECT_EQ(withIcons, 6);
}

TEST_F(StartMenu, AnUnchangedMenuOpensNoLinkAndWritesNothing) {
    {
        TStartMenuList first(Cache, Menu, Images);
        first.LoadUninstallers();
        first.ScanStartMenu();
    }
    const int reads = Menu.Reads, extractions = Images.Extractions;
    const std::string file = FileToString(System.WinCacheName);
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
    EXPECT_EQ(Menu.Reads - reads, 3);
    TAppList back;
    back.SetSystem(&System);
    back.LoadWinCache();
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
    Images.Images.clear();
    const int before = Images.Extractions;
    TStartMenuList list(Cache, Menu, Images);
    list.ScanStartMenu();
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
    Menu.Special[22] = "C:\\Missing";
    Images.ExtractSizes[Menu.Special[11] + "\\Editor.lnk"] = 0; // no icon at all
    TStartMenuList list(Cache, Menu, Images);
    list.ScanStartMenu();
    ASSERT_FALSE(list.WinList().empty());
    EXPECT_EQ(Images.Images[1], "program") << "the generic program image";
    EXPECT_EQ(Images.Images.size(), list.WinList().size());
}

TEST_F(StartMenu, AFolderLoopEnds) {
    // A junction inside the menu points back at the menu itself.
    const std::string user = Menu.Special[11];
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
    bool changed = false;
    list.ScanStartMenuFolder(user, user, changed);
    EXPECT_TRUE(changed);
    int chess = 0;
    for (const auto& item : list.WinList())
        chess += item->DisplayName == "Chess";
    EXPECT_EQ(chess, 1) << "the second Chess is the same program under the same name";
}

} // namespace
