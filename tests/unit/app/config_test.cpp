// The configuration file: its format byte for byte, reading it back, the odd files the reader
// meets, the image indexes of the entries, and the rules that keep a file this run could not
// read whole from being replaced by an automatic save.
#include "app/applist.h"
#include "app/myglobal.h"
#include "platform/text.h"
#include "platform/xml/NativeXml.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_packing.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Gives each test fresh settings, a temporary folder and a list wired to a fake system and a fake
// icon source, while the configuration and its backups are real files in that folder. The list is
// declared after both fakes, so it is destroyed first and its pointers to them stay valid for its
// whole life.
class Config : public ::testing::Test {
protected:
    void SetUp() override {
        MyGlobalStartup();
        System.ConfigName = Temp.Path("Driftpad.xml");
        List.SetSystem(&System);
        List.SetIconSource(&Icons);
        // The file routines wait through this hook; an empty one keeps the tests from really
        // sleeping.
        FileRoutineHooks().Sleep = [](int) {};
        // Answers each box with OK, so that no dialog blocks the run, and keeps its text for tests
        // that expect none.
        MessageBoxShower() = [this](const TMessageBoxRequest& r) {
            Boxes.push_back(r.Text);
            return BoxIdOk;
        };
    }
    void TearDown() override {
        // Both hooks outlive the fixture. The message box hook captures this object and would be
        // left with a dangling pointer if it stayed set.
        FileRoutineHooks() = {};
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }

    // A failed ASSERT in here marks the test as failed but returns only from this helper, not from
    // the calling test.
    void WriteConfig(const std::string& text) const {
        ASSERT_TRUE(WriteFileText(System.ConfigName, text, false));
    }
    std::string ReadConfig() const { return FileToString(System.ConfigName); }
    // The newest backup has no number: Bak(1) reads Driftpad.xml_bak, while Bak(3) reads
    // Driftpad.xml_bak3.
    std::string Bak(int n) const {
        return FileToString(System.ConfigName + (n == 1 ? "_bak" : "_bak" + std::to_string(n)));
    }
    // Compares the exact spelling, unlike the list's own search, and returns null when nothing
    // matches. The item belongs to the list, so the pointer must not be used after the list is
    // cleared or loaded again.
    TAppListItem* Find(const std::string& node) const {
        for (const auto& item : List.Items()) {
            if (item->node == node)
                return item.get();
        }
        return nullptr;
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // names.
    std::vector<std::string> Nodes() const {
        std::vector<std::string> nodes;
        for (const auto& item : List.Items())
            nodes.push_back(item->node);
        return nodes;
    }

    TTempDir Temp;
    TFakeSystem System;
    TFakeIconSource Icons;
    TAppList List;
    std::vector<std::string> Boxes;
};

// A file as the program writes it, with the given items inside "applications".
std::string ConfigWith(const std::string& items, const std::string& header = "") {
    // Both arguments are pasted in unescaped with their own indentation and line ends. A test can
    // therefore pass foreign elements or broken values, but has to write entities itself.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
           "    <version>1</version>\r\n" +
           header + "  </header>\r\n  <applications>\r\n" + items +
           "  </applications>\r\n</root>\r\n";
}

// Each child line brings six spaces of indentation and its own CRLF.
std::string Item(const std::string& children) {
    return "    <item>\r\n" + children + "    </item>\r\n";
}

// Pins which elements are optional. The exe, param and crc32 elements are written even when empty,
// as short tags, while autostart, customicon and icon appear only on the item that sets them.
TEST_F(Config, WrittenByteForByte) {
    AppSettings->CheckIfAppsRunning = true;
    AppSettings->AskBeforeExit = false;
    AppSettings->QuickStartTab = "all";
    AppSettings->CustomTrayIcon = "TRAY";
    // The sum is 49275, the decimal number that the header must show.
    List.QuickStartHotkey = 16384 + 32768 + 123; // Ctrl+Alt+F12
    TAppListItem* folder = List.AddItem();
    folder->SetNodePath("\\Tools");
    folder->isfolder = true;
    folder->windowstate = "Normal";
    TAppListItem* editor = List.AddItem();
    editor->SetNodePath("\\Tools\\Editor & <Co>");
    // The name needs XML escaping. The target starts with a small "e:" and the parameter with
    // "E:", yet both must become "$:", so the drive comparison ignores case. The {$drive$} in the
    // parameter goes to the file unchanged.
    editor->exe = "e:\\Apps\\edit.exe";
    editor->param = "E:\\notes.txt {$drive$}";
    editor->crc32 = "12345";
    editor->autostart = true;
    editor->windowstate = "Maximized";
    editor->customicon = "CUSTOM";
    editor->icon = "ICON";
    TAppListItem* web = List.AddItem();
    web->SetNodePath("\\Web");
    web->exe = "https://example.com/?a=1&b=2";
    web->windowstate = "Normal";
    ASSERT_TRUE(List.SaveConfig());

    // The packed values come from PackChecked itself, so this text pins where they stand and not
    // how the packing looks.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<root>\r\n"
        "  <header>\r\n"
        "    <version>1</version>\r\n"
        "    <CheckIfAppsRunning>True</CheckIfAppsRunning>\r\n"
        "    <CheckForChangedApps>False</CheckForChangedApps>\r\n"
        "    <AskBeforeExit>False</AskBeforeExit>\r\n"
        "    <ShowDriveLetterInTrayIcon>False</ShowDriveLetterInTrayIcon>\r\n"
        "    <QuickStartHotkey>49275</QuickStartHotkey>\r\n"
        "    <QuickStartTab>all</QuickStartTab>\r\n"
        "    <CustomTrayIcon>" +
        PackChecked("TRAY") +
        "</CustomTrayIcon>\r\n"
        "  </header>\r\n"
        "  <applications>\r\n"
        "    <item>\r\n"
        "      <node>\\Tools</node>\r\n"
        "      <isfolder>True</isfolder>\r\n"
        "      <exe/>\r\n"
        "      <param/>\r\n"
        "      <crc32/>\r\n"
        "      <windowstate>Normal</windowstate>\r\n"
        "    </item>\r\n"
        "    <item>\r\n"
        "      <node>\\Tools\\Editor &amp; &lt;Co&gt;</node>\r\n"
        "      <isfolder>False</isfolder>\r\n"
        "      <exe>$:\\Apps\\edit.exe</exe>\r\n"
        "      <param>$:\\notes.txt {$drive$}</param>\r\n"
        "      <crc32>12345</crc32>\r\n"
        "      <autostart>True</autostart>\r\n"
        "      <windowstate>Maximized</windowstate>\r\n"
        "      <customicon>" +
        PackChecked("CUSTOM") +
        "</customicon>\r\n"
        "      <icon>" +
        PackChecked("ICON") +
        "</icon>\r\n"
        "    </item>\r\n"
        "    <item>\r\n"
        "      <node>\\Web</node>\r\n"
        "      <isfolder>False</isfolder>\r\n"
        "      <exe>https://example.com/?a=1&amp;b=2</exe>\r\n"
        "      <param/>\r\n"
        "      <crc32/>\r\n"
        "      <windowstate>Normal</windowstate>\r\n"
        "    </item>\r\n"
        "  </applications>\r\n"
        "</root>\r\n";
    EXPECT_EQ(ReadConfig(), expected);
    // The newest backup holds the text just saved, not the one before it.
    EXPECT_EQ(Bak(1), expected); // the first backup of a new file
}

TEST_F(Config, ReadBackOnAnotherDriveLetter) {
    AppSettings->CheckForChangedApps = true;
    AppSettings->ShowDriveLetterInTrayIcon = true;
    AppSettings->QuickStartTab = "all";
    // The explicit length is needed because the text starts with a zero byte, where a plain
    // literal would end. The packing has to carry such bytes through the file.
    AppSettings->CustomTrayIcon = std::string("\0\1tray", 6);
    List.QuickStartHotkey = 8192 + 65;
    TAppListItem* a = List.AddItem();
    a->SetNodePath("\\Zeta");
    a->exe = "E:\\Apps\\x.exe";
    a->param = "E:\\data";
    // The largest unsigned 32-bit value; it would not survive a detour through a signed 32-bit
    // number.
    a->crc32 = "4294967295";
    a->windowstate = "Minimized";
    a->icon = "ico:16";
    a->autostart = true;
    TAppListItem* b = List.AddItem();
    b->SetNodePath("\\Folder");
    b->isfolder = true;
    b->windowstate = "Normal";
    ASSERT_TRUE(List.SaveConfig());

    // Restarting drops the settings made above, so the values checked after the load can only be
    // defaults or come from the file.
    MyGlobalShutdown();
    MyGlobalStartup();
    // The file was saved from drive E: and holds "$:" in its place. Changing the program path
    // before the load makes the same file resolve to F:.
    System.Program = "F:\\Driftpad.exe";
    TAppList loaded;
    loaded.SetSystem(&System);
    loaded.SetIconSource(&Icons);
    ASSERT_TRUE(loaded.LoadConfig());
    EXPECT_EQ(loaded.ConfigLoadState(), TConfigLoad::Whole);
    EXPECT_TRUE(AppSettings->CheckForChangedApps && AppSettings->ShowDriveLetterInTrayIcon);
    EXPECT_FALSE(AppSettings->CheckIfAppsRunning);
    EXPECT_TRUE(AppSettings->AskBeforeExit);
    EXPECT_EQ(AppSettings->QuickStartTab, "all");
    EXPECT_EQ(AppSettings->CustomTrayIcon, std::string("\0\1tray", 6));
    EXPECT_EQ(loaded.QuickStartHotkey, 8192 + 65);
    ASSERT_EQ(loaded.Items().size(), 2u);
    // The file holds \Zeta first, so finding the folder in front shows that loading sorts the
    // list.
    const TAppListItem& folder = *loaded.Items()[0]; // folders sort first
    EXPECT_EQ(folder.node, "\\Folder");
    EXPECT_TRUE(folder.isfolder);
    EXPECT_EQ(folder.ImageIndex, ImageIndexFolder);
    const TAppListItem& x = *loaded.Items()[1];
    EXPECT_EQ(x.exe, "F:\\Apps\\x.exe");
    EXPECT_EQ(x.param, "F:\\data");
    EXPECT_EQ(x.crc32, "4294967295");
    EXPECT_EQ(x.windowstate, "Minimized");
    EXPECT_TRUE(x.autostart);
    EXPECT_EQ(x.icon, "ico:16");
    // The fake icon source gives 12 to the first image added to it. The cached icon already has
    // the wanted size, so nothing is extracted.
    EXPECT_EQ(x.ImageIndex, 12);
    EXPECT_TRUE(Icons.Extracted.empty());
}

// A bare drive as target or parameter is stored as "$:" and comes back with the drive letter
// of the next start, on the same drive and on another.
TEST_F(Config, ABareDriveComesBackAsADrive) {
    TAppListItem* item = List.AddItem();
    item->SetNodePath("\\Drive");
    item->exe = "E:";
    item->param = "E:";
    ASSERT_TRUE(List.SaveConfig());
    EXPECT_NE(ReadConfig().find("<exe>$:</exe>"), std::string::npos);
    EXPECT_NE(ReadConfig().find("<param>$:</param>"), std::string::npos);
    for (const char* program : {"E:\\Driftpad.exe", "F:\\Driftpad.exe"}) {
        System.Program = program;
        TAppList loaded;
        loaded.SetSystem(&System);
        loaded.SetIconSource(&Icons);
        ASSERT_TRUE(loaded.LoadConfig());
        ASSERT_EQ(loaded.Items().size(), 1u);
        // The first character of the program path is the drive letter, so the loop expects "E:"
        // and then "F:" from the file that was saved once above.
        const std::string drive = std::string(1, program[0]) + ":";
        EXPECT_EQ(loaded.Items()[0]->exe, drive);
        EXPECT_EQ(loaded.Items()[0]->param, drive);
    }
}

// Element names in any case, elements of other names under "applications", booleans, window
// states and blank node paths.
TEST_F(Config, OddFiles) {
    // Six elements stand under "applications", among them an "entry" and an empty "x", and each
    // becomes an item whatever its name. They also mix element case and the forms yes, 0, Y and no
    // for booleans.
    WriteConfig(ConfigWith(Item("      <NODE>\\A</NODE>\r\n      <ISFOLDER>yes</ISFOLDER>\r\n") +
                               "    <entry>\r\n      <Node>\\B</Node>\r\n"
                               "      <Isfolder>0</Isfolder>\r\n"
                               "      <Exe>C:\\Tools\\b.exe</Exe>\r\n"
                               "      <WindowState>MINIMIZED</WindowState>\r\n"
                               "      <AutoStart>Y</AutoStart>\r\n    </entry>\r\n" +
                               Item("      <exe>C:\\Tools\\calc.exe</exe>\r\n"
                                    "      <windowstate>Hidden</windowstate>\r\n") +
                               Item("      <node>  </node>\r\n"
                                    "      <exe>C:\\Tools\\calc.exe</exe>\r\n"
                                    "      <windowstate/>\r\n") +
                               Item("      <crc32>7</crc32>\r\n") + "    <x/>\r\n",
                           "    <ASKBEFOREEXIT>no</ASKBEFOREEXIT>\r\n"
                           "    <QuickStartHotkey>twelve</QuickStartHotkey>\r\n"
                           "    <QuickStartTab>ALL</QuickStartTab>\r\n"));
    ASSERT_TRUE(List.LoadConfig());
    EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::Whole);
    EXPECT_FALSE(AppSettings->AskBeforeExit);
    // "twelve" is not a number and reads as 0, which stands for no hotkey here.
    EXPECT_EQ(List.QuickStartHotkey, 0);
    EXPECT_EQ(AppSettings->QuickStartTab, "all");
    // An item without a usable node path is named after its target, without folder and extension:
    // calc.exe gives \calc. A path of blanks counts as none, so the next one collides and becomes
    // \calc (1). With no target either, the name is \Program, numbered in the same way.
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"\\A", "\\B", "\\calc", "\\calc (1)", "\\Program",
                                                 "\\Program (1)"}));
    EXPECT_TRUE(Find("\\A")->isfolder);
    const TAppListItem* b = Find("\\B");
    EXPECT_FALSE(b->isfolder);
    EXPECT_EQ(b->exe, "C:\\Tools\\b.exe");
    // A known state keeps the spelling of the file. An unknown, empty or missing one becomes
    // "Normal", as the checks below show.
    EXPECT_EQ(b->windowstate, "MINIMIZED");
    EXPECT_TRUE(b->autostart);
    EXPECT_EQ(Find("\\calc")->windowstate, "Normal");
    EXPECT_EQ(Find("\\calc (1)")->windowstate, "Normal");
    EXPECT_EQ(Find("\\Program")->crc32, "7");
    EXPECT_EQ(Find("\\Program (1)")->windowstate, "Normal");
}

TEST_F(Config, MissingHeaderAndOptionsTakeTheirReadDefaults) {
    // These four values differ from the read defaults, so one that the load failed to reset would
    // show up below.
    AppSettings->AskBeforeExit = false;
    AppSettings->QuickStartTab = "all";
    AppSettings->CustomTrayIcon = "x";
    List.QuickStartHotkey = 5;
    WriteConfig("<root><applications><item><node>\\A</node></item></applications></root>");
    ASSERT_TRUE(List.LoadConfig());
    EXPECT_TRUE(AppSettings->AskBeforeExit);
    EXPECT_EQ(AppSettings->QuickStartTab, "kelvo");
    EXPECT_EQ(AppSettings->CustomTrayIcon, "");
    EXPECT_EQ(List.QuickStartHotkey, 0);
    EXPECT_EQ(Nodes(), std::vector<std::string>{"\\A"});
}

// The image index rules, entry by entry, with what each keeps as its cached icon.
TEST_F(Config, ImageIndexes) {
    // One item of the file and what it must look like after loading. The children follow a node
    // element that the test generates.
    struct Case {
        const char* name;
        std::string children;
        int index;
        std::string icon; // cached icon after loading
    };
    // The fake writes an icon as "ico:" and its width. The wanted width here is 16, so big.exe at
    // 32 has to be scaled.
    Icons.FileIcons["E:\\Apps\\has.exe"] = "ico:16";
    Icons.FileIcons["E:\\Apps\\big.exe"] = "ico:32";
    const auto packed = [](const std::string& bytes) {
        return "      <icon>" + PackChecked(bytes) + "</icon>\r\n";
    };
    const auto custom = [](const std::string& bytes) {
        return "      <customicon>" + PackChecked(bytes) + "</customicon>\r\n";
    };
    // The order of the cases matters: each image added takes the next number from 12 on, so a new
    // case in the middle shifts the later ones. A custom icon wins over the cached one and
    // replaces its bytes, even when it yields no picture. Folders, web, network and folder targets
    // drop their cached icon.
    const std::vector<Case> cases = {
        {"folder", "      <isfolder>True</isfolder>\r\n" + packed("ico:16"), ImageIndexFolder, ""},
        {"custom", custom("ico:16") + packed("ico:99"), 12, "ico:16"},
        {"custom scaled", custom("ico:48"), 13, "ico:48"},
        {"custom too narrow", custom("ico:12"), ImageIndexProgram, "ico:12"},
        {"custom no icon", custom("junk"), ImageIndexProgram, "junk"},
        {"custom no handle", custom("null"), ImageIndexProgram, "null"},
        {"web", "      <exe>HTTP://example.com/a.exe</exe>\r\n" + packed("ico:16"), ImageIndexWeb,
         ""},
        {"network", "      <exe>\\\\server\\share\\a.exe</exe>\r\n" + packed("ico:16"),
         ImageIndexProgram, ""},
        {"folder target", "      <exe>C:\\Tools</exe>\r\n" + packed("ico:16"),
         ImageIndexFolderTarget, ""},
        {"cached", "      <exe>C:\\x\\cached.exe</exe>\r\n" + packed("ico:16"), 14, "ico:16"},
        {"cached damaged", "      <exe>C:\\x\\cached.exe</exe>\r\n" + packed("junk"),
         ImageIndexProgram, ""},
        {"packed damaged",
         "      <exe>E:\\Apps\\has.exe</exe>\r\n      <icon>AAAA" + PackChecked("ico:16") +
             "</icon>\r\n",
         15, "ico:16"},
        {"extracted", "      <exe>$:\\Apps\\has.exe</exe>\r\n", 16, "ico:16"},
        {"extracted and scaled", "      <exe>E:\\Apps\\big.exe</exe>\r\n", 17, "ico:16"},
        {"relative", "      <exe>.\\Apps\\has.exe</exe>\r\n", 18, "ico:16"},
        {"missing target", "      <exe>E:\\Apps\\gone.exe</exe>\r\n", ImageIndexProgram, ""},
    };
    std::string items;
    // Starting at 100 gives each name three digits, so sorting by name keeps the order of the
    // cases. Counting from 0 would put "10" before "2" and mix up the expected indexes.
    for (size_t i = 0; i < cases.size(); ++i)
        items +=
            Item("      <node>\\" + std::to_string(100 + i) + "</node>\r\n" + cases[i].children);
    WriteConfig(ConfigWith(items));
    ASSERT_TRUE(List.LoadConfig());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const TAppListItem* item = Find("\\" + std::to_string(100 + i));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ImageIndex, cases[i].index);
        EXPECT_EQ(item->icon, cases[i].icon);
    }
    // Only the last five cases reach extraction: "packed damaged", whose leading AAAA spoils the
    // stored icon, up to "missing target". The paths arrive with "$:" and ".\" already resolved,
    // followed by the wanted size.
    EXPECT_EQ(Icons.Extracted,
              (std::vector<std::string>{"E:\\Apps\\has.exe @16", "E:\\Apps\\has.exe @16",
                                        "E:\\Apps\\big.exe @16", "E:\\Apps\\has.exe @16",
                                        "E:\\Apps\\gone.exe @16"}));
    // Extracted icons are saved at once, packed.
    List.ClearItems();
    // Reads the file itself, since the list in memory could be right without having been saved.
    TNativeXml doc;
    ASSERT_TRUE(doc.ReadFromString(ReadConfig()));
    int icons = 0;
    for (TXmlNode* item = doc.Root()->FindChild("applications")->FirstChild(); item;
         item = item->NextSibling())
        icons += item->FindChild("icon") != nullptr;
    // Five custom icons, one cached icon and four extracted ones. Items whose icon ended up empty
    // write no icon element.
    EXPECT_EQ(icons, 10);
}

// An exception while adding the image must not stop the load: both items arrive with the general
// program picture, and the cached bytes stay as they were read.
TEST_F(Config, AnIconThatCannotBeAppendedCostsOnlyThePicture) {
    Icons.AppendRaises = true;
    WriteConfig(ConfigWith(Item("      <node>\\A</node>\r\n      <exe>C:\\a.exe</exe>\r\n"
                                "      <icon>" +
                                PackChecked("ico:16") + "</icon>\r\n") +
                           Item("      <node>\\B</node>\r\n      <customicon>" +
                                PackChecked("ico:16") + "</customicon>\r\n")));
    ASSERT_TRUE(List.LoadConfig());
    ASSERT_EQ(List.Items().size(), 2u);
    EXPECT_EQ(List.Items()[0]->ImageIndex, ImageIndexProgram);
    EXPECT_EQ(List.Items()[0]->icon, "ico:16");
    EXPECT_EQ(List.Items()[1]->ImageIndex, ImageIndexProgram);
}

TEST_F(Config, WithoutAnIconSourceIconsStayAsRead) {
    List.SetIconSource(nullptr);
    WriteConfig(ConfigWith(Item("      <node>\\A</node>\r\n      <exe>C:\\a.exe</exe>\r\n"
                                "      <icon>" +
                                PackChecked("ico:16") + "</icon>\r\n")));
    const std::string before = ReadConfig();
    ASSERT_TRUE(List.LoadConfig());
    // With no source to ask, not even the general program picture is assigned, and nothing is
    // extracted that would cause a save.
    EXPECT_EQ(List.Items()[0]->ImageIndex, -1);
    EXPECT_EQ(List.Items()[0]->icon, "ico:16");
    EXPECT_EQ(ReadConfig(), before);
}

// After a DPI change every cached icon of the old size is extracted again, and the file is
// saved once; the next load finds them all of the right size.
TEST_F(Config, IconsOfTheOldSizeAreExtractedAgainAndSavedOnce) {
    std::string items;
    for (const char* name : {"a", "b", "c"}) {
        const std::string exe = std::string("E:\\") + name + ".exe";
        Icons.FileIcons[exe] = "ico:24";
        items += Item("      <node>\\" + std::string(name) + "</node>\r\n      <exe>" + exe +
                      "</exe>\r\n      <icon>" + PackChecked("ico:16") + "</icon>\r\n");
    }
    WriteConfig(ConfigWith(items));
    // The cached icons are 16 wide, so from now on none of them fits.
    Icons.Size = 24;
    ASSERT_TRUE(List.LoadConfig());
    EXPECT_EQ(Icons.Extracted.size(), 3u);
    for (const auto& item : List.Items())
        EXPECT_EQ(item->icon, "ico:24");
    const std::string saved = ReadConfig();
    EXPECT_NE(saved.find(PackChecked("ico:24")), std::string::npos);
    // An equal backup shows that the save behind the load went through the normal backup step.
    EXPECT_EQ(Bak(1), saved);

    Icons.Extracted.clear();
    // A save overwrites the newest backup, so a marker that is still there after the load proves
    // that no save took place.
    ASSERT_TRUE(WriteFileText(System.ConfigName + "_bak", "marker", false));
    ASSERT_TRUE(List.LoadConfig());
    EXPECT_TRUE(Icons.Extracted.empty());
    EXPECT_EQ(Bak(1), "marker"); // nothing saved this time
}

// ---- files this run could not read whole ----

TEST_F(Config, MissingFileLoadsNothingAndTheFirstSaveWrites) {
    // Set to the opposite of the read default. A missing file must leave the settings alone,
    // whereas a file that merely lacks the option would turn it back to true.
    AppSettings->AskBeforeExit = false;
    EXPECT_FALSE(List.LoadConfig());
    EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::NoFile);
    EXPECT_FALSE(AppSettings->AskBeforeExit);
    EXPECT_TRUE(List.SaveConfig());
    // Once the program has written the file itself, the state changes from NoFile to Whole.
    EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::Whole);
    EXPECT_NE(ReadConfig().find("<AskBeforeExit>False</AskBeforeExit>"), std::string::npos);
}

TEST_F(Config, AFileThatAppearedAfterTheLoadIsNotReplacedAutomatically) {
    EXPECT_FALSE(List.LoadConfig());
    WriteConfig("<root>somebody else's</root>");
    // The load found no file, but one exists now. The save has to look again instead of relying on
    // what the load saw, or it would overwrite content that was never read.
    EXPECT_FALSE(List.SaveConfig(TConfigSave::Automatic));
    EXPECT_EQ(ReadConfig(), "<root>somebody else's</root>");
}

// Damaged files of several kinds: what the reader got before the damage is loaded, nothing is
// saved on its own (the extracted icons would make a save), and the options that the file never
// reached keep or take their values as the reader leaves them.
TEST_F(Config, DamagedFilesLoadWhatCanBeReadAndAreNeverSavedAutomatically) {
    // This item has a target but no cached icon, so loading it extracts one, which for a whole
    // file would lead to a save.
    const std::string good = Item("      <node>\\Good</node>\r\n      <exe>E:\\g.exe</exe>\r\n");
    const std::string whole = ConfigWith(good + Item("      <node>\\Later</node>\r\n"),
                                         "    <AskBeforeExit>False</AskBeforeExit>\r\n");
    // The offsets are used for cuts inside a tag: seven characters further on the text ends in
    // "<it", and the header cut ends in "<AskB".
    const size_t inApps = whole.find("    <item>\r\n      <node>\\Later");
    const size_t inHeader = whole.find("<AskBeforeExit>") + 5;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> nodes;
        bool askBeforeExit; // the option after loading (false before)
    };
    // The last column shows how far the reader came. In the first two cases the option was read as
    // False. In the header cut the root was reached but not the option, so it takes its read
    // default, true. In the others no root was read and the setting keeps its earlier false; the
    // 30 characters of the fourth case end inside the XML declaration.
    const std::vector<Case> cases = {
        {"cut in the applications", whole.substr(0, inApps + 7), {"\\Good"}, false},
        {"broken tag in the applications",
         whole.substr(0, inApps) + "<<" + whole.substr(inApps),
         {"\\Good"},
         false},
        {"cut in the header", whole.substr(0, inHeader), {}, true},
        {"cut before the root", whole.substr(0, 30), {}, false},
        {"no root element", "just some text", {}, false},
        {"empty", "", {}, false},
    };
    Icons.FileIcons["E:\\g.exe"] = "ico:16";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings->AskBeforeExit = false;
        WriteConfig(c.text);
        // Each case has to start without a backup, because the last check of the loop takes an
        // existing one as the sign of a save.
        ASSERT_TRUE(DeleteFileWithRetry(System.ConfigName + "_bak", false));
        Icons.Extracted.clear();
        // The result only tells that there was a file, even an empty one. How much of it could be
        // used is in ConfigLoadState.
        EXPECT_TRUE(List.LoadConfig());
        EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::Damaged);
        EXPECT_EQ(Nodes(), c.nodes);
        EXPECT_EQ(AppSettings->AskBeforeExit, c.askBeforeExit);
        // One extraction for each loaded item proves that the reason for a save was really there
        // and that the save was held back.
        EXPECT_EQ(Icons.Extracted.size(), c.nodes.size());
        EXPECT_FALSE(List.SaveConfig(TConfigSave::Automatic));
        EXPECT_EQ(ReadConfig(), c.text);
        EXPECT_FALSE(MyFileExists(System.ConfigName + "_bak"));
    }
    EXPECT_TRUE(Boxes.empty());
}

// The user's explicit save replaces a damaged file, which becomes the newest backup; the older
// backups move on by one, whatever their age, so the last good copy stays too.
TEST_F(Config, TheExplicitSaveKeepsTheDamagedFileAsNewestBackup) {
    // Cut in the middle of a header tag, so the load ends as Damaged and brings no items.
    const std::string damaged = "<root><header><AskBefore";
    WriteConfig(damaged);
    ASSERT_TRUE(WriteFileText(System.ConfigName + "_bak", "last good", false));
    ASSERT_TRUE(WriteFileText(System.ConfigName + "_bak2", "older", false));
    ASSERT_TRUE(List.LoadConfig());
    ASSERT_EQ(List.ConfigLoadState(), TConfigLoad::Damaged);
    TAppListItem* item = List.AddItem();
    item->SetNodePath("\\New");
    // Three moves have to happen from the oldest to the newest: "older" goes to _bak3, "last good"
    // to _bak2, and the damaged file to _bak. In another order one copy would overwrite the next.
    ASSERT_TRUE(List.SaveConfig(TConfigSave::Explicit));
    EXPECT_NE(ReadConfig().find("\\New"), std::string::npos);
    EXPECT_EQ(Bak(1), damaged);
    EXPECT_EQ(Bak(2), "last good");
    EXPECT_EQ(Bak(3), "older");
    EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::Whole);

    // From now on the file is the program's own again: saves rotate as always.
    const std::string first = ReadConfig();
    item->SetNodePath("\\Newer");
    ASSERT_TRUE(List.SaveConfig(TConfigSave::Automatic));
    // The automatic save puts its own text into _bak, which until now held the damaged file. The
    // two older backups stay in place.
    EXPECT_EQ(Bak(1), ReadConfig());
    EXPECT_EQ(Bak(2), "last good"); // _bak2 is younger than a day
    EXPECT_EQ(Bak(3), "older");
    // Guards the checks above: had the save written nothing new, the rotation would not have been
    // tested.
    EXPECT_NE(first, ReadConfig());
}

TEST_F(Config, AnUnreadableFileIsReplacedOnlyByTheExplicitSave) {
    const std::string content =
        ConfigWith(Item("      <node>\\Kept</node>\r\n      <exe>E:\\k.exe</exe>\r\n"));
    WriteConfig(content);
    // The file exists but the fake system refuses to read it. That is a case of its own, neither
    // missing nor damaged.
    System.ReadFails = true;
    EXPECT_TRUE(List.LoadConfig());
    EXPECT_TRUE(List.ConfigUnreadable());
    EXPECT_TRUE(List.Items().empty());
    EXPECT_FALSE(List.SaveConfig(TConfigSave::Automatic));
    EXPECT_EQ(ReadConfig(), content);

    // The explicit save keeps the file as the newest backup before it replaces it.
    System.ReadFails = false;
    ASSERT_TRUE(List.SaveConfig(TConfigSave::Explicit));
    EXPECT_EQ(Bak(1), content);
    // The list was empty after the failed load, so the new file lacks \Kept and only the backup
    // still holds it.
    EXPECT_EQ(ReadConfig().find("\\Kept"), std::string::npos);
    EXPECT_FALSE(List.ConfigUnreadable());
}

// A launch that meets a changed file stores the new CRC-32 with an automatic save: refused over
// a damaged file, written over a whole one.
TEST_F(Config, TheCrcSaveOfALaunchFollowsTheSameRule) {
    // The fake system reports 222 as the checksum of the target while the file stores 111, so the
    // launch sees a changed program.
    System.Targets["E:\\a.exe"] = "222";
    const std::string item = Item(
        "      <node>\\A</node>\r\n      <exe>E:\\a.exe</exe>\r\n      <crc32>111</crc32>\r\n");
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        // Text behind the closing root makes the file damaged although the item before it is read
        // in full. Both rounds therefore launch the same item and differ only in the load state.
        WriteConfig(ConfigWith(item) + (damaged ? "</root><x" : ""));
        const std::string before = ReadConfig();
        ASSERT_TRUE(List.LoadConfig());
        ASSERT_EQ(List.Items().size(), 1u);
        List.Items()[0]->Launch();
        // The new checksum reaches the item in memory in both rounds; only writing it to the file
        // depends on the load state.
        EXPECT_EQ(List.Items()[0]->crc32, "222");
        if (damaged)
            EXPECT_EQ(ReadConfig(), before);
        else
            EXPECT_NE(ReadConfig().find("<crc32>222</crc32>"), std::string::npos);
    }
}

TEST_F(Config, ByteOrderMarkAndTheShortFormsAreRead) {
    // Besides the byte-order mark, this has no XML declaration, no header and no line breaks, and
    // it writes an empty element in both forms.
    WriteConfig("\xEF\xBB\xBF<root><applications><item><node>\\A</node><exe></exe>"
                "<param/></item></applications></root>");
    ASSERT_TRUE(List.LoadConfig());
    EXPECT_EQ(List.ConfigLoadState(), TConfigLoad::Whole);
    EXPECT_EQ(Nodes(), std::vector<std::string>{"\\A"});
}

// A file saved by an editor in UTF-16 (either byte order) or UTF-32 with its byte-order mark.
TEST_F(Config, FilesInTheUnicodeFormsOfAnEditorAreRead) {
    // The literal is split because a hex escape takes in each hex digit that follows: "\x9Fe"
    // would be read as one escape.
    const std::string node = "\\Gr\xC3\xBC\xC3\x9F"
                             "e \xF0\x9F\x98\x80";
    const std::u16string units =
        Utf8ToUtf16(ConfigWith(Item("      <node>" + node + "</node>\r\n")));
    // Writes the mark and then each value in unitBytes bytes. With two bytes in big-endian order
    // the shifts are 8 and 0, so U+00FC becomes 00 FC; in little-endian order it becomes FC 00.
    const auto encoded = [&](const std::string& bom, int unitBytes, bool bigEndian) {
        std::string bytes = bom;
        const auto put = [&](char32_t value) {
            for (int i = 0; i < unitBytes; ++i) {
                const int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
                bytes += static_cast<char>((value >> shift) & 0xFF);
            }
        };
        for (size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            // UTF-32 has no surrogates, so a pair is joined and its second half skipped. For D83D
            // DE00 that is 10000 + F400 + 200 = 1F600 in hex. The two-byte forms keep the pair as
            // it is.
            if (unitBytes == 4 && c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            put(c);
        }
        return bytes;
    };
    // The UTF-32 mark begins with the same two bytes as the UTF-16 LE one, so a reader can tell
    // them apart only by the two zero bytes behind them. These zeros are also why that string
    // needs an explicit length.
    const struct {
        const char* Form;
        std::string Bytes;
    } files[] = {
        {"UTF-16 LE", encoded("\xFF\xFE", 2, false)},
        {"UTF-16 BE", encoded("\xFE\xFF", 2, true)},
        {"UTF-32 LE", encoded(std::string("\xFF\xFE\0\0", 4), 4, false)},
    };
    for (const auto& f : files) {
        WriteConfig(f.Bytes);
        // Without an icon source the load cannot extract icons and save, so the file stays in the
        // form under test.
        TAppList list;
        list.SetSystem(&System);
        ASSERT_TRUE(list.LoadConfig()) << f.Form;
        EXPECT_EQ(list.ConfigLoadState(), TConfigLoad::Whole) << f.Form;
        ASSERT_EQ(list.Items().size(), 1u) << f.Form;
        EXPECT_EQ(list.Items()[0]->node, node) << f.Form;
    }
}

// ---- the node-path index ----

// The index answers as the scan over all items did, through adds, deletes and renames.
TEST(NodePathIndex, AnswersAsAScanWould) {
    TAppList list;
    std::vector<TAppListItem*> items;
    // Chosen to collide: two spellings of one path, a name that the numbering can also produce by
    // itself, and the empty path.
    const std::vector<std::string> names = {"\\A", "\\a", "\\B", "\\A (1)", "", "\\b\\C"};
    // The slow but obvious answer to compare with: each item except self, in lower case.
    const auto scan = [&](const TAppListItem* self, const std::string& path) {
        for (const auto& item : list.Items()) {
            if (item.get() != self && FastLowerCase(item->node) == FastLowerCase(path))
                return true;
        }
        return false;
    };
    // A fixed seed makes a failure repeat in the next run. The unsigned arithmetic wraps around by
    // definition, and the upper bits are taken because the low bits of such a generator repeat
    // after a short period.
    unsigned seed = 7;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        const unsigned what = next(4);
        // An empty list always gets an item, so the other branches never draw from zero items.
        // Otherwise one step in four adds, one deletes and two rename.
        if (what == 0 || items.empty()) {
            items.push_back(list.AddItem());
            items.back()->SetNodePath(names[next(names.size())]);
        } else if (what == 1) {
            const size_t i = next(items.size());
            // The list frees the item first; its pointer is then dropped before the checks below
            // can touch it.
            list.DeleteItem(items[i]);
            items.erase(items.begin() + i);
        } else {
            items[next(items.size())]->SetNodePath(names[next(names.size())]);
        }
        // Asks after each step, so a stale entry shows up where it arises. Passing each item as
        // self covers the rule that its own path does not count while an equal path of another
        // item does.
        for (const std::string& path : names) {
            EXPECT_EQ(list.NodePathExists(nullptr, path), scan(nullptr, path)) << path;
            for (const TAppListItem* item : items)
                ASSERT_EQ(list.NodePathExists(item, path), scan(item, path)) << path;
        }
    }
    // Clearing has to empty the index too. The pointers in the local vector are dead from here on
    // and are not used again.
    list.ClearItems();
    EXPECT_FALSE(list.NodePathExists(nullptr, "\\A"));
}

} // namespace
