// Launching list entries with the real Driftpad.exe: the configuration file is written before
// the start, the entries marked "Start automatically" launch at the first activation, and the
// probe records how each program was started. Also damaged and held configuration files.
#include "tests/e2e/fixture.h"

#include "platform/text.h"

#include <zlib.h>

#include <functional>

using LaunchTest = DriveTest;

namespace {

constexpr uint32_t kProbeTimeoutMs = 15000;
constexpr const char* kLog = "E:\\probe.log";

struct Entry {
    std::string node;
    std::string exe;
    std::string param;
    std::string state = "Normal";
    std::string crc;
    bool autostart = true;
};

std::string ConfigXml(const std::vector<Entry>& entries, bool checkChanged = false) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root>\r\n  <header>\r\n"
                      "    <version>1</version>\r\n    <CheckForChangedApps>" +
                      std::string(checkChanged ? "True" : "False") +
                      "</CheckForChangedApps>\r\n  </header>\r\n  <applications>\r\n";
    for (const Entry& e : entries) {
        xml += "    <item>\r\n      <node>" + EscapeMarkup(e.node) + "</node>\r\n      <exe>" +
               EscapeMarkup(e.exe) + "</exe>\r\n      <param>" + EscapeMarkup(e.param) +
               "</param>\r\n      <crc32>" + e.crc + "</crc32>\r\n";
        if (e.autostart)
            xml += "      <autostart>True</autostart>\r\n";
        xml += "      <windowstate>" + e.state + "</windowstate>\r\n    </item>\r\n";
    }
    return xml + "  </applications>\r\n</root>\r\n";
}

std::string Crc32Of(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes)
        return {};
    return std::to_string(
        crc32(0, reinterpret_cast<const Bytef*>(bytes->data()), static_cast<uInt>(bytes->size())));
}

bool MakeFolder(const std::string& path) {
    return CreateDirectoryW(std::wstring(path.begin(), path.end()).c_str(), nullptr) ||
           GetLastError() == ERROR_ALREADY_EXISTS;
}

// Starts a copy of Driftpad whose launched programs log to kLog, and waits until it is done
// with its start-up: the main form hidden and the program waiting for input.
Process StartDriftpad(const std::string& exe) {
    Process p({.exe = exe, .env = {{"DRIFTPAD_PROBE_LOG", kLog}}});
    EXPECT_TRUE(p.Started()) << exe;
    return p;
}

std::vector<ProbeRecord> WaitForProbes(size_t count) {
    std::vector<ProbeRecord> records;
    WaitUntil(
        [&] {
            records = ReadProbeLog(kLog);
            return records.size() >= count;
        },
        kProbeTimeoutMs);
    return records;
}

// Copies the program and the probe to a drive; the probe also as the given extra paths.
void Install(char drive, const std::vector<std::string>& probes = {}) {
    const std::string root = std::string(1, drive) + ":\\";
    ASSERT_TRUE(CopyTo(DriftpadExe(), root + "Driftpad.exe"));
    ASSERT_TRUE(CopyTo(ProbeExe(), root + "probe.exe"));
    for (const std::string& path : probes) {
        ASSERT_TRUE(MakeFolder(path.substr(0, path.find_last_of('\\'))));
        ASSERT_TRUE(CopyTo(ProbeExe(), path)) << path;
    }
}

std::string WindowsDir() {
    wchar_t dir[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    std::string out;
    for (UINT i = 0; i < n; ++i)
        out += static_cast<char>(dir[i]);
    return out;
}

bool SameText(std::string a, std::string b) {
    for (auto* s : {&a, &b})
        for (char& c : *s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// The command line holds the program and then exactly these parameters.
void ExpectCommandLine(const ProbeRecord& r, const std::string& program,
                       const std::string& params) {
    const std::string& cmd = r.commandLine;
    EXPECT_TRUE(SameText(cmd.substr(0, program.size() + 2), "\"" + program + "\"") ||
                SameText(cmd.substr(0, program.size()), program))
        << cmd;
    if (!params.empty()) {
        ASSERT_GE(cmd.size(), params.size()) << cmd;
        EXPECT_EQ(cmd.substr(cmd.size() - params.size()), params) << cmd;
    }
}

} // namespace

// Parameters with the drive placeholder, a relative target, a %windir% target, the three
// window states and the working folder, all started at the first activation in list order.
TEST_F(LaunchTest, AutostartEntriesStartAsStored) {
    const std::string windowsProbe = WindowsDir() + "\\driftpad-probe.exe";
    ASSERT_TRUE(CopyTo(ProbeExe(), windowsProbe));
    ASSERT_NO_FATAL_FAILURE(Install('E', {"E:\\Tools\\probe.exe", "E:\\My Tools\\probe.exe"}));
    // Written out of order: the list is sorted by name after loading.
    const std::vector<Entry> entries = {
        {"\\Group\\4 folder with blanks", "E:\\My Tools\\probe.exe", "", "Normal"},
        {"\\3 windows", "%WINDIR%\\driftpad-probe.exe", "x", "Minimized"},
        {"\\2 relative", ".\\Tools\\probe.exe", "", "MAXIMIZED"},
        {"\\not started", "$:\\probe.exe", "no", "Normal", "", false},
        {"\\1 drive", "$:\\probe.exe", "{$drive$}:\\data /d={$DRIVE$}", "Normal"},
    };
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", ConfigXml(entries)));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    EXPECT_FALSE(FindTaskDialog(p.Id(), "Welcome")) << "a file exists: no first start";
    const auto records = WaitForProbes(4);
    RemoveFile(windowsProbe);
    ASSERT_EQ(records.size(), 4u);
    SleepMs(500);
    EXPECT_EQ(ReadProbeLog(kLog).size(), 4u) << "an entry not marked was started";

    EXPECT_EQ(records[0].show, SW_SHOWNORMAL);
    EXPECT_TRUE(SameText(records[0].workDir, "E:\\")) << records[0].workDir;
    ExpectCommandLine(records[0], "E:\\probe.exe", "E:\\data /d=E");

    EXPECT_EQ(records[1].show, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(SameText(records[1].workDir, "E:\\Tools")) << records[1].workDir;
    ExpectCommandLine(records[1], "E:\\Tools\\probe.exe", "");

    EXPECT_EQ(records[2].show, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(SameText(records[2].workDir, WindowsDir())) << records[2].workDir;
    ExpectCommandLine(records[2], windowsProbe, "x");

    EXPECT_EQ(records[3].show, SW_SHOWNORMAL);
    EXPECT_TRUE(SameText(records[3].workDir, "E:\\My Tools")) << records[3].workDir;
    ExpectCommandLine(records[3], "E:\\My Tools\\probe.exe", "");

    // The icons extracted at the load were saved, the paths on the own drive still stored
    // without their letter.
    const auto saved = ReadFileBytes("E:\\Driftpad.xml");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("<icon>"), std::string::npos);
    EXPECT_NE(saved->find("<exe>$:\\probe.exe</exe>"), std::string::npos);
    EXPECT_NE(saved->find("<param>{$drive$}:\\data /d={$DRIVE$}</param>"), std::string::npos);
}

// Autostart belongs to the first activation only: activating the main form again starts
// nothing and leaves it hidden.
TEST_F(LaunchTest, ASecondActivationStartsNothingAgain) {
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml",
                               ConfigXml({{"\\probe", "$:\\probe.exe", "", "Normal"}})));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    ASSERT_EQ(WaitForProbes(1).size(), 1u);
    const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
    ASSERT_TRUE(main);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PostMessageW(main->hwnd, WM_ACTIVATE, WA_INACTIVE, 0));
        ASSERT_TRUE(PostMessageW(main->hwnd, WM_ACTIVATE, WA_ACTIVE, 0));
    }
    p.WaitInputIdle(5000);
    SleepMs(1500);
    EXPECT_EQ(ReadProbeLog(kLog).size(), 1u) << "an autostart entry started again";
    const auto after = FindTopWindow(p.Id(), "TfrmMain", "");
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->visible);
    EXPECT_TRUE(p.Running());
}

// The stick gets another letter: the file written on E: starts its entries from F:.
TEST_F(LaunchTest, DriveIndependentPathsFollowTheDriveLetter) {
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", ConfigXml({{"\\probe", "E:\\probe.exe",
                                                               "E:\\data {$drive$}", "Normal"}})));
    {
        Process p = StartDriftpad("E:\\Driftpad.exe");
        ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
        ASSERT_EQ(WaitForProbes(1).size(), 1u);
        // The load saved the extracted icon: the paths are now stored drive-independent.
        ASSERT_TRUE(WaitUntil(
            [] {
                const auto text = ReadFileBytes("E:\\Driftpad.xml");
                return text && text->find("<exe>$:\\probe.exe</exe>") != std::string::npos;
            },
            kStartTimeoutMs));
    }
    for (const char* name : {"Driftpad.exe", "Driftpad.xml", "probe.exe"})
        ASSERT_TRUE(CopyTo(std::string("E:\\") + name, std::string("F:\\") + name));
    ASSERT_TRUE(EmptyFolder("E:\\"));
    Process p({.exe = "F:\\Driftpad.exe", .env = {{"DRIFTPAD_PROBE_LOG", "F:\\probe.log"}}});
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    std::vector<ProbeRecord> records;
    WaitUntil(
        [&] {
            records = ReadProbeLog("F:\\probe.log");
            return !records.empty();
        },
        kProbeTimeoutMs);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(SameText(records[0].workDir, "F:\\")) << records[0].workDir;
    ExpectCommandLine(records[0], "F:\\probe.exe", "F:\\data F");
}

// A changed target with the check off starts at once and its new CRC-32 is stored.
TEST_F(LaunchTest, ChangedTargetWithTheCheckOffStartsAndStoresTheNewCrc) {
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    const std::string crc = Crc32Of("E:\\probe.exe");
    ASSERT_FALSE(crc.empty());
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml",
                               ConfigXml({{"\\p", "E:\\probe.exe", "", "Normal", "1"}})));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    EXPECT_EQ(WaitForProbes(1).size(), 1u);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto text = ReadFileBytes("E:\\Driftpad.xml");
            return text && text->find("<crc32>" + crc + "</crc32>") != std::string::npos;
        },
        kStartTimeoutMs))
        << "the new CRC-32 " << crc << " was not stored";
    EXPECT_FALSE(FindTopWindow(p.Id(), "", "Warning"));
}

// With the check on the user is asked: Cancel starts nothing and saves nothing; "Start modified
// application" starts it and stores the CRC-32. The path in the question shows as it is.
TEST_F(LaunchTest, ChangedTargetWithTheCheckOnAsksFirst) {
    const std::string odd = "E:\\A&amp;B\\probe.exe"; // a folder name that looks like markup
    ASSERT_NO_FATAL_FAILURE(Install('E', {odd}));
    const std::string crc = Crc32Of(odd);
    const std::string config = ConfigXml({{"\\1 cancelled", "E:\\probe.exe", "", "Normal", "1"},
                                          {"\\2 started", odd, "", "Normal", "2"}},
                                         true);
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", config));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_TRUE(p.Started());

    const auto first = WaitForTaskDialog(p.Id(), "Warning", kStartTimeoutMs);
    ASSERT_TRUE(first) << "no question for the changed file";
    EXPECT_EQ(first->body, "File has been modified since last execution:\r\n\r\nE:\\probe.exe");
    EXPECT_TRUE(first->topmost);
    EXPECT_EQ(first->buttons, (std::vector<std::string>{"Start modified application", "Cancel"}));
    const HWND cancel = TaskDialogButton(first->hwnd, "Cancel");
    ASSERT_TRUE(cancel);
    const auto saved = ReadFileBytes("E:\\Driftpad.xml"); // with the extracted icons
    SaveScreenshot("changed-target-question");
    ASSERT_TRUE(ClickButton(cancel));

    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto w = FindTaskDialog(p.Id(), "Warning");
            return w && w->hwnd != first->hwnd;
        },
        kStartTimeoutMs))
        << "no question for the second entry";
    const auto second = FindTaskDialog(p.Id(), "Warning");
    ASSERT_TRUE(second);
    EXPECT_TRUE(ReadProbeLog(kLog).empty()) << "Cancel started the program";
    EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml"), saved) << "Cancel saved the configuration";
    EXPECT_EQ(second->body, "File has been modified since last execution:\r\n\r\n" + odd);
    ASSERT_TRUE(PressTaskDialogButton(second->hwnd, "Start modified application"));

    const auto records = WaitForProbes(1);
    ASSERT_EQ(records.size(), 1u);
    ExpectCommandLine(records[0], odd, "");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto text = ReadFileBytes("E:\\Driftpad.xml");
            return text && text->find("<crc32>" + crc + "</crc32>") != std::string::npos;
        },
        kStartTimeoutMs));
    const auto text = ReadFileBytes("E:\\Driftpad.xml");
    EXPECT_NE(text->find("<crc32>1</crc32>"), std::string::npos) << "the cancelled one changed";
}

// A web address goes to the shell unchanged (no folder expansion, no path clean-up), to the
// program registered for "http".
TEST_F(LaunchTest, WebAddressOpensThroughTheShell) {
    ASSERT_NO_FATAL_FAILURE(OpenSchemeWithProbe(L"http"));

    ASSERT_NO_FATAL_FAILURE(Install('E'));
    const std::string url = "HTTP://example.com/a/../page?q=1&r=.\\x";
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", ConfigXml({{"\\web", url, "", "Normal"}})));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
    const auto records = WaitForProbes(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].commandLine.find(url), std::string::npos) << records[0].commandLine;
}

TEST_F(LaunchTest, AMissingTargetIsReported) {
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml",
                               ConfigXml({{"\\gone", "$:\\Gone\\tool.exe", "", "Normal"}})));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_TRUE(p.Started());
    const auto box = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(StaticText(box->hwnd), "File or folder not found:\r\nE:\\Gone\\tool.exe");
    ASSERT_TRUE(CloseWithOk(box->hwnd));
    ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
}

// Damaged files: the program starts without a word, what the reader could read is used (the
// entry before the damage starts), and the file is not replaced, although the load extracted
// an icon and would otherwise save.
TEST_F(LaunchTest, DamagedConfigurationFilesAreUsedAndKept) {
    const std::string good = ConfigXml(
        {{"\\first", "E:\\probe.exe", "", "Normal"}, {"\\second", "E:\\probe.exe", "2", "Normal"}});
    const size_t second = good.find("    <item>\r\n      <node>\\second");
    struct Case {
        const char* name;
        std::string text;
        size_t starts;
    } cases[] = {
        {"cut inside the second entry", good.substr(0, second + 30), 1},
        {"broken tag before the second entry", good.substr(0, second) + "<<" + good.substr(second),
         1},
        {"garbage before the root", "\x01\x02 not xml at all <", 0},
        {"empty", "", 0},
    };
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(kLog);
        ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", c.text));
        Process p = StartDriftpad("E:\\Driftpad.exe");
        ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
        EXPECT_EQ(WaitForProbes(c.starts).size(), c.starts);
        SleepMs(c.starts ? 500 : 1500);
        EXPECT_EQ(ReadProbeLog(kLog).size(), c.starts);
        EXPECT_FALSE(FindTaskDialog(p.Id(), "Welcome")) << "taken for a first start";
        EXPECT_FALSE(FindTopWindow(p.Id(), "#32770", "")) << "a message was shown";
        EXPECT_FALSE(FindTaskDialog(p.Id(), "")) << "a question was asked";
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml"), c.text) << "the damaged file was replaced";
        EXPECT_FALSE(FileExists("E:\\Driftpad.xml_bak"));
        p.Kill();
    }
}

// Another program holds the file. Without sharing, this run cannot read it: no greeting, no
// first-start save, the file untouched after it is let go. With read sharing, the file is read,
// but the save after the icon extraction cannot replace it: the writer's message, the file
// untouched, and the program goes on.
TEST_F(LaunchTest, AFileHeldByAnotherProgramIsNeverReplaced) {
    ASSERT_NO_FATAL_FAILURE(Install('E'));
    const std::string config = ConfigXml({{"\\p", "E:\\probe.exe", "", "Normal", "", false}});
    ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.xml", config));
    {
        const HANDLE held = CreateFileW(L"E:\\Driftpad.xml", GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Process p = StartDriftpad("E:\\Driftpad.exe");
        ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
        SleepMs(1500);
        EXPECT_FALSE(FindTaskDialog(p.Id(), "Welcome")) << "taken for a first start";
        CloseHandle(held);
        SleepMs(1000);
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml"), config);
        EXPECT_FALSE(FileExists("E:\\Driftpad.xml_bak"));
        EXPECT_TRUE(p.Running());
    }
    {
        const HANDLE held = CreateFileW(L"E:\\Driftpad.xml", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Process p = StartDriftpad("E:\\Driftpad.exe");
        ASSERT_TRUE(p.Started());
        const auto box = WaitForWindow(p.Id(), "#32770", "", kStartTimeoutMs);
        ASSERT_TRUE(box) << "no message about the failed save";
        EXPECT_EQ(StaticText(box->hwnd), "Error: Could not save file: E:\\Driftpad.xml");
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml"), config);
        ASSERT_TRUE(CloseWithOk(box->hwnd));
        CloseHandle(held);
        ASSERT_NO_FATAL_FAILURE(WaitStarted(p));
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.xml"), config);
        EXPECT_FALSE(FileExists("E:\\Driftpad.xml.tmp~"));
    }
}
