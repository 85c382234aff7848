// Launching list entries: the decision between web address, file, folder and nothing, the check
// for a changed file, parameters and window states, and the autostart loop.
#include "app/applist.h"
#include "app/myglobal.h"
#include "tests/unit/app/fake_system.h"
#include "tests/unit/util/test_tempdir.h"
#include "util/mytool_files.h"
#include "util/mytool_forms.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own folder, fake system and list, while settings, file hooks and the message
// box function are global and must be put back in TearDown. Entries are made with Entry and
// started through Launch or RunAutostartItems; the outcome is read from System.Calls.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        MyGlobalStartup();
        // The configuration file lies in the temporary folder, so a save triggered by a launch
        // writes a real file that the test can look for and read.
        System.ConfigName = Temp.Path("Driftpad.xml");
        List.SetSystem(&System);
        // Makes the pauses of the file routines return at once.
        FileRoutineHooks().Sleep = [](int) {};
        MessageBoxShower() = [](const TMessageBoxRequest&) { return BoxIdOk; };
    }
    void TearDown() override {
        FileRoutineHooks() = {};
        MessageBoxShower() = nullptr;
        MyGlobalShutdown();
    }
    TAppListItem* Entry(const std::string& exe, const std::string& crc = "",
                        const std::string& state = "Normal", const std::string& param = "") {
        TAppListItem* item = List.AddItem();
        item->SetNodePath("\\" + exe);
        item->exe = exe;
        item->crc32 = crc;
        item->windowstate = state;
        item->param = param;
        // A marker rather than a real icon: a launch that stores a new CRC empties it, any other
        // launch must leave it alone.
        item->icon = "cached";
        return item;
    }

    // Members are destroyed in reverse order, so the list goes before the system whose address it
    // was given, and the folder goes last.
    TTempDir Temp;
    TFakeSystem System;
    TAppList List;
};

using Calls = std::vector<std::string>;

// The rows fix the order of decisions. A web address is opened as written, even with "%windir%" in
// it; other text is expanded first and then taken as a file, a folder or not found. The working
// set is trimmed at the end of every outcome except a refused warning.
TEST_F(Launch, DecisionTable) {
    System.Targets = {{"E:\\Apps\\a.exe", "111"},
                      {"C:\\windows\\notepad.exe", "222"},
                      {"E:\\Tom & Jerry\\t.exe", "333"},
                      {"E:\\unreadable.exe", ""}};
    System.Folders = {"E:\\Data", "C:\\users\\me\\Documents\\Notes"};
    // The bold tag opened here is closed in the rows, after the path. The path itself is escaped,
    // so "Tom & Jerry" appears as "Tom &amp; Jerry" and cannot upset the markup.
    const std::string changed = "File has been modified since last execution:\r\n\r\n<b>";
    const std::string buttons = " | Start modified application | Cancel";
    struct Case {
        const char* name;
        std::string exe, crc;
        bool checkChanged;
        // Only answer 1 starts a changed file; 2 and -1 both leave the entry as it was. Rows that
        // expect no question mostly carry 2, so an unwanted question would also stop the start.
        int answer;
        Calls calls;
        std::string crcAfter;
        bool saved; // the configuration file was written
    };
    const std::vector<Case> cases = {
        {"web address in capitals",
         "HTTPS://Example.com/%windir%",
         "",
         false,
         1,
         {"open HTTPS://Example.com/%windir%", "trim"},
         "",
         false},
        {"ftp", "ftp://host/x", "5", true, 2, {"open ftp://host/x", "trim"}, "5", false},
        {"mail address is a path",
         "mailto:someone@example.com",
         "",
         false,
         1,
         {"info File or folder not found:\r\nmailto:someone@example.com", "trim"},
         "",
         false},
        {"file without a stored CRC",
         "E:\\Apps\\a.exe",
         "",
         true,
         2,
         {"run E:\\Apps\\a.exe |  | 1", "trim"},
         "",
         false},
        {"file unchanged",
         "%WINDIR%\\notepad.exe",
         "222",
         true,
         2,
         {"run C:\\windows\\notepad.exe |  | 1", "trim"},
         "222",
         false},
        {"changed, check off",
         ".\\Apps\\a.exe",
         "999",
         false,
         2,
         {"run E:\\Apps\\a.exe |  | 1", "trim"},
         "111",
         true},
        {"changed, started anyway",
         "E:\\Apps\\a.exe",
         "999",
         true,
         1,
         {"choice Warning | " + changed + "E:\\Apps\\a.exe</b>" + buttons,
          "run E:\\Apps\\a.exe |  | 1", "trim"},
         "111",
         true},
        {"changed, cancelled",
         "E:\\Apps\\a.exe",
         "999",
         true,
         2,
         {"choice Warning | " + changed + "E:\\Apps\\a.exe</b>" + buttons},
         "999",
         false},
        {"changed, Esc",
         "E:\\Apps\\a.exe",
         "999",
         true,
         -1,
         {"choice Warning | " + changed + "E:\\Apps\\a.exe</b>" + buttons},
         "999",
         false},
        {"path escaped for the markup",
         "E:\\Tom & Jerry\\t.exe",
         "1",
         true,
         2,
         {"choice Warning | " + changed + "E:\\Tom &amp; Jerry\\t.exe</b>" + buttons},
         "1",
         false},
        {"unreadable file counts as empty content",
         "E:\\unreadable.exe",
         "123",
         true,
         2,
         {"run E:\\unreadable.exe |  | 1", "trim"},
         "123",
         false},
        {"folder", "E:/Data", "", false, 1, {"open E:\\Data", "trim"}, "", false},
        {"folder placeholder",
         "%MyDocuments%Notes",
         "",
         false,
         1,
         {"open C:\\users\\me\\Documents\\Notes", "trim"},
         "",
         false},
        {"missing",
         "E:\\gone.exe",
         "",
         false,
         1,
         {"info File or folder not found:\r\nE:\\gone.exe", "trim"},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List.ClearItems();
        // A file saved by an earlier row would otherwise make the check for a written file pass or
        // fail wrongly.
        DeleteFileWithRetry(System.ConfigName, false);
        System.Calls.clear();
        AppSettings->CheckForChangedApps = c.checkChanged;
        System.ChoiceAnswer = c.answer;
        TAppListItem* item = Entry(c.exe, c.crc);
        item->Launch();
        EXPECT_EQ(System.Calls, c.calls);
        // The stored CRC is replaced only when it is not empty, the file yields one, the two
        // differ and the start goes ahead: "999" becomes "111" for a.exe, with or without the
        // question. An empty CRC stays empty, and "123" survives the file that yields none.
        EXPECT_EQ(item->crc32, c.crcAfter);
        EXPECT_EQ(item->icon, c.saved ? "" : "cached");
        EXPECT_EQ(MyFileExists(System.ConfigName), c.saved);
        if (c.saved) {
            EXPECT_NE(FileToString(System.ConfigName).find("<crc32>111</crc32>"),
                      std::string::npos);
        }
    }
}

// The window state is compared without regard to case, and an unknown or empty one falls back to
// 1, the same as "Normal".
TEST_F(Launch, ShowCommandsAndTheDrivePlaceholder) {
    System.Targets = {{"E:\\p.exe", ""}};
    const std::pair<const char*, int> states[] = {
        {"Maximized", 3}, {"maximized", 3}, {"Minimized", 7}, {"MINIMIZED", 7},
        {"Normal", 1},    {"Hidden", 1},    {"", 1},
    };
    for (const auto& [state, show] : states) {
        SCOPED_TRACE(state);
        System.Calls.clear();
        // The placeholder is matched in any case and stands for the drive letter alone, so the
        // colon has to be in the parameters: "{$DRIVE$}:\data /d={$drive$}" becomes "E:\data
        // /d=E".
        Entry("E:\\p.exe", "", state, "{$DRIVE$}:\\data /d={$drive$}")->Launch();
        // An assertion that ends the test here, because the next line reads the first element.
        ASSERT_FALSE(System.Calls.empty());
        EXPECT_EQ(System.Calls[0], "run E:\\p.exe | E:\\data /d=E | " + std::to_string(show));
    }
    // The letter comes from the program's own path, not from the entry: the target stays on E:
    // while the parameter becomes F.
    System.Program = "F:\\Driftpad.exe";
    System.Calls.clear();
    Entry("E:\\p.exe", "", "Normal", "{$drive$}")->Launch();
    EXPECT_EQ(System.Calls[0], "run E:\\p.exe | F | 1");
}

// The exception must not leave Launch. The fake raises before recording, so only the box and the
// trim remain, and the box names the expanded path instead of ".\p.exe".
TEST_F(Launch, AShellCallThatRaisesIsReported) {
    System.Targets = {{"E:\\p.exe", ""}};
    System.RunRaises = true;
    Entry(".\\p.exe")->Launch();
    EXPECT_EQ(System.Calls, (Calls{"info Could not start application:\r\n\r\nE:\\p.exe", "trim"}));
}

// Two entries must be passed over: one without the autostart mark and a folder entry that has it.
// "E:\Folder" is in neither table, so launching it by mistake would show up as an "info" line.
TEST_F(Launch, AutostartEntriesStartInListOrderWithAPauseBetween) {
    System.Targets = {{"E:\\1.exe", ""}, {"E:\\2.exe", ""}, {"E:\\3.exe", ""}};
    Entry("E:\\1.exe")->autostart = true;
    Entry("E:\\skipped.exe");
    TAppListItem* folder = Entry("E:\\Folder");
    folder->isfolder = true;
    folder->autostart = true;
    Entry("E:\\2.exe")->autostart = true;
    Entry("E:\\3.exe")->autostart = true;
    List.RunAutostartItems();
    // Each start leaves four lines, and the pause follows the last one as well.
    const Calls started = {"run E:\\1.exe |  | 1", "trim", "messages", "sleep 100",
                           "run E:\\2.exe |  | 1", "trim", "messages", "sleep 100",
                           "run E:\\3.exe |  | 1", "trim", "messages", "sleep 100"};
    EXPECT_EQ(System.Calls, started);

    // The application begins to close after the first start: nothing more is started.
    System.Calls.clear();
    // The first run left the count at 3; without the reset the limit of 1 would be reached before
    // anything started.
    System.Launches = 0;
    System.TerminateAfterLaunches = 1;
    List.RunAutostartItems();
    // The first four lines are one complete start, including its messages and pause; the closing
    // application only prevents the second.
    EXPECT_EQ(System.Calls, Calls(started.begin(), started.begin() + 4));

    System.Calls.clear();
    // The limit is lifted again, so that the running IDE alone accounts for the empty list.
    System.TerminateAfterLaunches = -1;
    System.IdeRunning = true;
    List.RunAutostartItems();
    EXPECT_TRUE(System.Calls.empty());
}

} // namespace
