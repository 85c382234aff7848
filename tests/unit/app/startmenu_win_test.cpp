// The Start menu scan and the shell links on the real shell of the prefix: links made through
// IShellLinkW in both Start menus and on the desktop, an uninstaller registered under HKCU, the
// icon cache file they produce, a second scan that opens no link, a touched link read again;
// a link written and read back; the Windows Startup button's flow with its choice answered here.
#include "app/applist.h"
#include "app/myShellLink.h"
#include "app/myShellLinkTools.h"
#include "app/myglobal.h"
#include "app/startmenu.h"
#include "platform/forms/imglist.h"
#include "platform/text.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"
#include "util/mytool_paths.h"
#include "util/mytool_strings.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

// Repeats the scan on real folders, links and registry keys, and tests writing, reading and
// removing single links. The fixture makes a subfolder named Sub in both Start menus and on the
// desktop, fills it with links and registers an uninstaller; TearDown removes them again. The
// machine's own links are scanned as well, so the counts and lists are narrowed to paths that
// contain Sub. The scan runs through a wrapper that passes each call to the real system and counts
// the links it opens.
const std::string Sub = "Driftpad Scan Test";
// No program is created at this path; only a link's target and the registry string name it.
const std::string Uninstaller = "C:\\DriftpadScanTest\\uninst.exe";

// Sets just the target and the link file; the other fields keep the values of a new object.
void MakeLink(const std::string& file, const std::string& target) {
    TMyBaseShellLink link(nullptr);
    link.ProgramFile = target;
    link.LinkFile = file;
    link.Write();
}

// The real system, counting the links it opens below the test's folders.
class TCountingSystem final : public TStartMenuSystem {
public:
    std::unique_ptr<TStartMenuSystem> Real = MakeWinStartMenuSystem();
    int Reads = 0;
    std::vector<TStartMenuEntry> ListFolder(const std::string& f) override {
        return Real->ListFolder(f);
    }
    std::optional<TFolderIdentity> FolderIdentity(const std::string& f) override {
        return Real->FolderIdentity(f);
    }
    std::string ReadLinkTarget(const std::string& link) override {
        // The machine's other links are opened too, but how many there are is unknown, so they
        // must not count.
        if (link.find(Sub) != std::string::npos)
            ++Reads;
        return Real->ReadLinkTarget(link);
    }
    std::string SpecialFolder(int csidl) override { return Real->SpecialFolder(csidl); }
    std::vector<std::string> UninstallStrings(bool lm) override {
        return Real->UninstallStrings(lm);
    }
};

class StartMenuShell : public ::testing::Test {
protected:
    void SetUp() override {
        // The links made below are COM objects, so COM has to be started on this thread first.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        MyGlobalStartup();
        MessageBoxShower() = [](const TMessageBoxRequest&) { return BoxIdOk; };
        System.WinCacheName = Temp.Path("wincache.xml");
        Cache.SetSystem(&System);
        // The order fixes the indexes used below: Folders[0] is the user's Start menu, [1] the
        // common one and [2] the desktop.
        for (int csidl : {11, 22, 0}) {
            Folders.push_back(GetSpecialFolder(csidl) + "\\" + Sub);
            // CreateDirectoryW makes only the last level of a path, so the parent is made first.
            // For a folder that exists it just fails and changes nothing.
            CreateDirectoryW(Utf8ToWide(GetSpecialFolder(csidl)).c_str(), nullptr);
            CreateDirectoryW(Utf8ToWide(Folders.back()).c_str(), nullptr);
        }
        const std::string notepad = GetWindowsDir() + "\\notepad.exe";
        MakeLink(Folders[0] + "\\Notepad.lnk", notepad);
        // Has the registered uninstaller as its target, so the scan must open it and then leave it
        // out.
        MakeLink(Folders[0] + "\\Uninstall Tool.lnk", Uninstaller);
        MakeLink(Folders[1] + "\\Notepad.lnk", notepad); // the same program again
        MakeLink(Folders[2] + "\\Write.lnk", GetWindowsDir() + "\\write.exe");
        HKEY key = nullptr;
        RegCreateKeyExW(
            HKEY_CURRENT_USER,
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DriftpadScanTest", 0,
            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        const std::wstring command = L"\"" + Utf8ToWide(Uninstaller) + L"\"";
        // The size of a REG_SZ value is given in bytes with the closing null. The quoted path has
        // 32 characters, so 33 times 2 gives 66 bytes.
        RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(command.c_str()),
                       DWORD((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        Small.SetSize(16, 16);
        for (int i = 0; i < 3; ++i)
            Small.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        // Starts without images, so its count after a scan is the number the scan added.
        Windows.SetSize(16, 16);
    }
    void TearDown() override {
        for (const std::string& f : Folders) {
            // Tries each name in each folder; a name that is not there just fails. The links have
            // to go first, because RemoveDirectoryW removes only empty folders.
            for (const char* name : {"Notepad.lnk", "Uninstall Tool.lnk", "Write.lnk"})
                DeleteFileW(Utf8ToWide(f + "\\" + name).c_str());
            RemoveDirectoryW(Utf8ToWide(f).c_str());
        }
        RegDeleteKeyW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DriftpadScanTest");
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }
    // The scan's entries below the test's folders.
    std::vector<std::string> Ours(const TStartMenuList& list) const {
        std::vector<std::string> found;
        for (const auto& item : list.WinList())
            if (item->RelativePath.find(Sub) != std::string::npos)
                found.push_back(item->RelativePath + " -> " + item->Target);
        return found;
    }

    TTempDir Temp;
    TFakeSystem System;
    TAppList Cache;
    TImageList Small{nullptr}, Windows{nullptr};
    std::vector<std::string> Folders;
    TCountingSystem Menu;
};

TEST_F(StartMenuShell, ScansTheMenusAndKeepsUnchangedLinksClosed) {
    auto images = MakeWinStartMenuImages(Windows, Small);
    TStartMenuList list(Cache, Menu, *images);
    list.LoadUninstallers();
    // Searched for instead of compared as a whole list, since the programs installed on the
    // machine may register uninstallers too.
    EXPECT_NE(std::find(list.Uninstallers().begin(), list.Uninstallers().end(),
                        FastLowerCase(Uninstaller)),
              list.Uninstallers().end());
    list.ScanStartMenu();
    const std::string windows = FastLowerCase(GetWindowsDir());
    // Two of the four links remain: the uninstaller is dropped by its target, and the common
    // Notepad.lnk repeats the user's.
    EXPECT_EQ(Ours(list), (std::vector<std::string>{
                              "\\" + Sub + "\\Notepad.lnk -> " + windows + "\\notepad.exe",
                              "\\" + Sub + "\\Write.lnk -> " + windows + "\\write.exe"}));
    EXPECT_EQ(Windows.Count(), int(list.WinList().size())) << "one image per entry";
    // All four were opened, including the two left out, because it takes the target to decide
    // that.
    EXPECT_EQ(Menu.Reads, 4);
    // The cache file: version 2, lower-cased names, times, targets, no icon for the uninstaller.
    const std::string file = FileToString(System.WinCacheName);
    EXPECT_NE(file.find("<version>2</version>"), std::string::npos);
    const std::string uninstLink = FastLowerCase(Folders[0] + "\\Uninstall Tool.lnk");
    const std::size_t at = file.find(uninstLink);
    ASSERT_NE(at, std::string::npos) << file;
    // Cuts the text at the end of this item, so that the icon of a later item is not found by
    // mistake.
    const std::size_t end = file.find("</item>", at);
    EXPECT_NE(file.find("<exefromlnk>" + FastLowerCase(Uninstaller), at), std::string::npos);
    EXPECT_EQ(file.substr(at, end - at).find("<icon>"), std::string::npos);

    // A second scan of the unchanged menu opens no link and writes nothing.
    ASSERT_TRUE(DeleteFileIfExists(System.WinCacheName));
    // The same list scans again. Entries and images are cleared together, or their counts would no
    // longer match.
    list.ClearWinList();
    Windows.Clear();
    list.ScanStartMenu();
    EXPECT_EQ(Menu.Reads, 4);
    EXPECT_FALSE(MyFileExists(System.WinCacheName));
    EXPECT_EQ(Ours(list).size(), 2u);

    // A link touched later is read again, and only its new entry is written.
    const std::string touched = Folders[2] + "\\Write.lnk";
    // FILE_WRITE_ATTRIBUTES is the access SetFileTime needs. Sharing is 0, so the handle must be
    // closed before the scan can open the link.
    const HANDLE h = CreateFileW(Utf8ToWide(touched).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    FILETIME later;
    GetSystemTimeAsFileTime(&later);
    // Joins both halves into one 64-bit number, so that a carry out of the low half is kept.
    ULARGE_INTEGER t{{later.dwLowDateTime, later.dwHighDateTime}};
    // File times count units of 100 nanoseconds, 10,000,000 to a second. 600 seconds make
    // 6,000,000,000, which is more than 32 bits hold.
    t.QuadPart += 10ull * 60 * 10000000; // ten minutes on
    later = {t.LowPart, t.HighPart};
    // Only the time of the last write changes; the null arguments leave the other two alone.
    SetFileTime(h, nullptr, nullptr, &later);
    CloseHandle(h);
    list.ClearWinList();
    Windows.Clear();
    list.ScanStartMenu();
    // The four reads of the first scan and one more for the touched link.
    EXPECT_EQ(Menu.Reads, 5);
    TAppList back;
    back.SetSystem(&System);
    back.LoadWinCache();
    int writes = 0;
    for (const auto& e : back.WinIcons())
        writes += e->filename == FastLowerCase(touched);
    EXPECT_EQ(writes, 1) << "the old entry of the touched link is not written again";
}

TEST_F(StartMenuShell, ALinkWrittenAndReadBack) {
    const std::string program = GetWindowsDir() + "\\notepad.exe";
    const std::string file = Folders[0] + "\\Written.lnk";
    {
        TMyBaseShellLink link(nullptr);
        link.Description = "Driftpad";
        link.IconFile = program;
        link.ProgramFile = program;
        link.Arguments = "--tray";
        link.LinkFile = file;
        link.Write();
    }
    TMyBaseShellLink read(nullptr);
    read.LinkFile = file;
    // Set to another state on purpose, so that normal below can only come from the file.
    read.WindowState = TLinkWindowState::wsMaximized;
    read.Read();
    // Deleted before the checks, since TearDown does not know this name and could not remove a
    // folder that still holds it.
    DeleteFileW(Utf8ToWide(file).c_str());
    EXPECT_EQ(FastLowerCase(read.ProgramFile), FastLowerCase(program));
    EXPECT_EQ(read.Description, "Driftpad");
    EXPECT_EQ(read.Arguments, "--tray");
    EXPECT_EQ(FastLowerCase(read.IconFile), FastLowerCase(program));
    EXPECT_EQ(read.IconIndex, 0);
    // The test sets no working directory. It comes back as the program's folder with a backslash
    // at the end.
    EXPECT_EQ(FastLowerCase(read.WorkingDirectory), FastLowerCase(GetWindowsDir() + "\\"));
    EXPECT_EQ(read.WindowState, TLinkWindowState::wsNormal) << "show command 1";
    TMyBaseShellLink missing(nullptr);
    missing.LinkFile = Folders[0] + "\\none.lnk";
    EXPECT_THROW(missing.Read(), Exception);
}

// The real Startup folder and messages, with the choice answered by the test.
class TAnsweredStartup final : public TWinStartWithWindows {
public:
    int Answer = 1;
    std::vector<std::string> Shown;
    int Choice(const std::string&, const std::string& text,
               const std::vector<std::string>&) override {
        // 30 characters are exactly the length of the status line with "Disabled". "Enabled" is
        // one shorter, so its cut text also takes in the "\r" that follows.
        Shown.push_back(text.substr(0, 30));
        return Answer;
    }
    void ShowInfo(const std::string& text) override { Shown.push_back(text); }
    void ShowInfoTopmost(const std::string& text) override { Shown.push_back(text); }
    // Keeps the result independent of the drive the test runs from.
    bool PortableDrive() override { return false; }
};

TEST_F(StartMenuShell, StartWithWindowsAddsAndRemovesTheStartupLink) {
    const std::string link = GetShellFolder("STARTUP") + "\\Driftpad.lnk";
    // "\Driftpad.lnk" alone has 13 characters, so an empty folder name fails here, before anything
    // is deleted or created.
    ASSERT_GT(link.size(), 14u) << "a Startup folder";
    // A link left from before would make the first click remove it instead of adding it.
    DeleteFileW(Utf8ToWide(link).c_str());
    CreateDirectoryW(Utf8ToWide(GetShellFolder("STARTUP")).c_str(), nullptr);
    TAnsweredStartup s;
    StartWithWindowsClick(s);
    EXPECT_TRUE(MyFileExists(link));
    EXPECT_EQ(s.Shown.back(), "Driftpad will now be started with Windows.");
    TMyBaseShellLink read(nullptr);
    read.LinkFile = link;
    read.Read();
    EXPECT_EQ(FastLowerCase(read.ProgramFile), FastLowerCase(ProgramFilePath()));
    // Answer is still 1, but the link now exists, so the same first button removes it. Each click
    // adds a question and a message to Shown, which puts the questions at 0 and 2.
    StartWithWindowsClick(s);
    EXPECT_FALSE(MyFileExists(link));
    EXPECT_EQ(s.Shown.back(), "Driftpad will no longer be started with Windows.");
    EXPECT_EQ(s.Shown[0], "<u>Status:</u> <b>Disabled</b>");
    EXPECT_EQ(s.Shown[2], "<u>Status:</u> <b>Enabled</b>\r");
}

} // namespace
