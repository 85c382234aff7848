// The icon cache file: its format, reading it back, the version rule, damaged parts, and the
// look-ups by lower-cased link path and time.
#include "app/applist.h"
#include "app/myglobal.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_packing.h"

#include <gtest/gtest.h>

namespace {

// Tests TAppList's icon cache: saving and loading its file, what happens to files of another
// version or with damage, and the look-ups in memory. The tests put entries into List directly
// through Add, without a scan, and the file lies in a temporary folder that System names. An
// entry's used flag ties the parts together: saving writes only used entries, loading leaves them
// unused, and a look-up that answers sets it.
class WinCache : public ::testing::Test {
protected:
    void SetUp() override {
        MyGlobalStartup();
        System.WinCacheName = Temp.Path("wincache.xml");
        List.SetSystem(&System);
        // Captures the fixture, so TearDown must remove it before the fixture is destroyed.
        MessageBoxShower() = [this](const TMessageBoxRequest& r) {
            Boxes.push_back(r.Text);
            return BoxIdOk;
        };
    }
    void TearDown() override {
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }
    // Entries are used by default, because SaveWinCache would skip them otherwise. The name is
    // stored as given, without lower-casing, which LookUps relies on.
    TWinIconItem* Add(const std::string& file, int32_t time, const std::string& exe,
                      const std::string& icon, bool used = true) {
        TWinIconItem* e = List.AddWinIcon();
        e->filename = file;
        e->time = time;
        e->exefromlnk = exe;
        e->icon = icon;
        e->used = used;
        return e;
    }

    TTempDir Temp;
    TFakeSystem System;
    TAppList List;
    std::vector<std::string> Boxes;
};

TEST_F(WinCache, WritesTheUsedEntriesAndReadsThemBack) {
    // The icon contains a null byte. The explicit length of 5 keeps it, where a plain literal
    // would end after "ICO", so this checks that binary data survives the file.
    Add("c:\\start\\editor.lnk", 1234567, "c:\\tools\\editor.exe", std::string("ICO\0\1", 5));
    Add("c:\\start\\stale.lnk", 1, "c:\\old.exe", "", false);
    Add("c:\\start\\site.url", 42, "", "");
    ASSERT_TRUE(List.SaveWinCache());
    const std::string text = FileToString(System.WinCacheName);
    EXPECT_EQ(text.find("stale"), std::string::npos) << "only used entries are written";
    EXPECT_NE(text.find("<version>2</version>"), std::string::npos);
    EXPECT_NE(text.find("<time>1234567</time>"), std::string::npos);
    EXPECT_NE(text.find("\r\n  <header>"), std::string::npos) << "readable form";
    EXPECT_FALSE(MyFileExists(System.WinCacheName + "_bak")) << "no backups";
    // The .url entry has neither target nor icon.
    const std::size_t url = text.find("site.url");
    EXPECT_EQ(text.find("exefromlnk", url), std::string::npos);

    TAppList back;
    back.SetSystem(&System);
    ASSERT_TRUE(back.LoadWinCache());
    // Three were added, but the stale one was not used and so never reached the file.
    ASSERT_EQ(back.WinIcons().size(), 2u);
    const TWinIconItem& e = *back.WinIcons()[0];
    EXPECT_EQ(e.filename, "c:\\start\\editor.lnk");
    EXPECT_EQ(e.time, 1234567);
    EXPECT_EQ(e.exefromlnk, "c:\\tools\\editor.exe");
    EXPECT_EQ(e.icon, std::string("ICO\0\1", 5));
    EXPECT_FALSE(e.used) << "loaded entries wait for the scan to meet them";
}

TEST_F(WinCache, OtherVersionsAndDamage) {
    struct Case {
        const char* file;
        bool existsAfter;
        size_t entries;
    } cases[] = {
        {"<?xml version=\"1.0\"?><root><header><version>1</version></header><winapps><item>"
         "<filename>a.lnk</filename></item></winapps></root>",
         false, 0},
        {"<?xml version=\"1.0\"?><root><winapps><item><filename>a.lnk</filename></item>"
         "</winapps></root>",
         false, 0}, // no header: no version
        {"<?xml version=\"1.0\"?><root><header><version>2</version></header><winapps><item>"
         "<filename>a.lnk</filename><icon>damaged</icon></item><item><filename>b.lnk</filename>"
         "</item><item><filena",
         true, 3}, // damage: what was read before it is used (an empty third entry)
    };
    // The rows share one List. Loading returns true in each of them, even where the version is
    // refused and the file deleted; only the missing file below gives false.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileText(System.WinCacheName, c.file, false));
        EXPECT_TRUE(List.LoadWinCache());
        EXPECT_EQ(MyFileExists(System.WinCacheName), c.existsAfter) << c.file;
        EXPECT_EQ(List.WinIcons().size(), c.entries) << c.file;
    }
    // List still holds the entries of the last row. The damaged icon costs only the icon, not its
    // entry.
    EXPECT_TRUE(List.WinIcons()[0]->icon.empty()) << "a damaged icon reads empty";
    DeleteFileIfExists(System.WinCacheName);
    EXPECT_FALSE(List.LoadWinCache());
    // The three entries of the last row are gone, so a failed load empties the list too.
    EXPECT_TRUE(List.WinIcons().empty());
}

TEST_F(WinCache, LookUps) {
    // Two entries share path and time, but the first has no target. The target look-up therefore
    // passes over it and answers from the second, while the icon look-up stops at the first. Only
    // the entry that answered becomes used.
    Add("c:\\start\\editor.lnk", 7, "", "icon-a", false);
    Add("c:\\start\\editor.lnk", 7, "c:\\editor.exe", "icon-b", false);
    Add("c:\\start\\Capital.lnk", 7, "c:\\capital.exe", "icon-c", false);
    // The first entry with the field answers; the path is lower-cased, the time must match.
    EXPECT_EQ(List.FindCachedLinkTarget("C:\\Start\\Editor.lnk", 7), "c:\\editor.exe");
    EXPECT_TRUE(List.WinIcons()[1]->used);
    EXPECT_FALSE(List.WinIcons()[0]->used);
    EXPECT_EQ(List.FindCachedIcon("c:\\start\\editor.lnk", 7), "icon-a");
    EXPECT_TRUE(List.WinIcons()[0]->used);
    // The path matches but the time is 8 instead of 7, so a changed link gets no old target.
    EXPECT_EQ(List.FindCachedLinkTarget("c:\\start\\editor.lnk", 8), "");
    EXPECT_EQ(List.FindCachedLinkTarget("c:\\start\\capital.lnk", 7), "")
        << "a stored name with capitals never matches";
    // Returns the icon and clears the flag that the icon look-up above has set.
    EXPECT_EQ(List.MarkIconUnused("c:\\start\\editor.lnk", 7), "icon-a");
    EXPECT_FALSE(List.WinIcons()[0]->used);
    // Entries added after a look-up are found too.
    Add("c:\\start\\new.lnk", 9, "c:\\new.exe", "", false);
    EXPECT_EQ(List.FindCachedLinkTarget("c:\\start\\new.lnk", 9), "c:\\new.exe");
    List.ResetWinIconUsed();
    for (const auto& e : List.WinIcons())
        EXPECT_FALSE(e->used);
    List.ClearWinIcons();
    // The same look-up succeeded just before, so an answer here would mean that clearing left
    // something behind.
    EXPECT_EQ(List.FindCachedLinkTarget("c:\\start\\new.lnk", 9), "");
}

} // namespace
