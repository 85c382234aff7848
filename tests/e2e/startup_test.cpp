// Start-up of the real Driftpad.exe: one copy per drive letter, the build-check switch, the
// invisible main form with the first-start greeting, the drive watch, and a screenshot.
#include "tests/e2e/fixture.h"

#include <functional>
#include <iostream>

using StartupTest = DriveTest;

namespace {

Process StartDriftpad(const std::string& exe, const std::string& args = {},
                      std::vector<std::pair<std::string, std::string>> env = {}) {
    return Process({.exe = exe, .args = args, .env = std::move(env)});
}

std::string ConfigBeside(const std::string& exe) {
    return exe.substr(0, exe.size() - 4) + ".xml";
}

// Closes the first-start greeting; fails when it does not come.
void CloseWelcome(const Process& p) {
    const auto welcome = WaitForTaskDialog(p.Id(), "Welcome", kStartTimeoutMs);
    ASSERT_TRUE(welcome) << "no Welcome window";
    EXPECT_TRUE(welcome->topmost) << "the Welcome window is not stay-on-top";
    EXPECT_EQ(welcome->caption, "Driftpad");
    EXPECT_EQ(welcome->body, "This is the first start of Driftpad.\r\n\r\nYou can add applications "
                             "via the tray icon and/or call the Quick Start feature to quickly "
                             "start applications.");
    EXPECT_EQ(welcome->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(PressTaskDialogButton(welcome->hwnd, "OK"));
    ASSERT_TRUE(WaitUntil(
        [&] { return !IsWindow(welcome->hwnd) || !IsWindowVisible(welcome->hwnd); }, 5000))
        << "the Welcome window did not close";
}

// Every top-level window of the process, for failure messages.
std::string Describe(uint32_t pid) {
    std::string out;
    for (const auto& w : TopWindows(pid)) {
        out += "\n  " + w.cls + " \"" + w.title + "\" " + (w.visible ? "visible" : "hidden") +
               " at " + std::to_string(w.rect.left) + "," + std::to_string(w.rect.top) + " " +
               std::to_string(w.rect.right - w.rect.left) + "x" +
               std::to_string(w.rect.bottom - w.rect.top);
    }
    return out.empty() ? " none" : out;
}

// Waits until a started copy is done with its start-up: on a first start (no configuration
// beside it) the greeting is closed; then the main form has been moved off the screen and
// hidden, and the program waits for input.
void FinishStart(const Process& p, const std::string& exe, bool firstStart) {
    ASSERT_TRUE(p.Started()) << exe;
    if (firstStart) {
        ASSERT_NO_FATAL_FAILURE(CloseWelcome(p));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto main = FindTopWindow(p.Id(), "TfrmMain", "");
            return main && !main->visible && OffScreen(main->rect);
        },
        kStartTimeoutMs))
        << "the main form did not come up hidden off the screen; windows:" << Describe(p.Id());
    ASSERT_TRUE(p.Running()) << "ended during start-up";
    p.WaitInputIdle(5000);
}

Process StartAndFinish(const std::string& exe,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
    const bool first = !FileExists(ConfigBeside(exe));
    Process p = StartDriftpad(exe, {}, std::move(env));
    FinishStart(p, exe, first);
    return p;
}

std::string VisibleWindows(uint32_t pid) {
    std::string out;
    for (const auto& w : TopWindows(pid)) {
        if (w.visible)
            out += " [" + w.cls + " \"" + w.title + "\"]";
    }
    return out;
}

} // namespace

// ---- one copy per drive letter ----

TEST_F(StartupTest, OneCopyPerDriveLetter) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(CopyTo(DriftpadExe(), "F:\\Driftpad.exe"));
    Process onE = StartAndFinish("E:\\Driftpad.exe");
    ASSERT_FALSE(HasFatalFailure());
    Process onF = StartAndFinish("F:\\Driftpad.exe");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(onE.Running());
    EXPECT_TRUE(onF.Running());

    const auto filesBefore = ListFolder("E:\\");
    struct Case {
        const char* exe;
        bool clickOk; // else the OK command goes to the box
    } cases[] = {{"E:\\Driftpad.exe", true}, {"e:\\driftpad.exe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        Process second = StartDriftpad(c.exe);
        ASSERT_TRUE(second.Started());
        const auto box = WaitForWindow(second.Id(), "#32770", "Driftpad", kStartTimeoutMs);
        ASSERT_TRUE(box) << "no message box; windows:" << VisibleWindows(second.Id());
        EXPECT_EQ(StaticText(box->hwnd), "Driftpad is already running on drive E:");
        EXPECT_TRUE(second.Running()) << "ended before the box was closed";
        if (c.clickOk)
            ASSERT_TRUE(ClickButton(GetDlgItem(box->hwnd, IDOK)));
        else
            ASSERT_TRUE(PressButton(box->hwnd, IDOK));
        ASSERT_TRUE(second.WaitExit(10000)) << "still running after the box was closed";
        EXPECT_EQ(second.ExitCode(), 0u);
        EXPECT_EQ(ListFolder("E:\\"), filesBefore) << "the refused copy wrote beside the program";
    }
    EXPECT_TRUE(onE.Running());
    EXPECT_TRUE(onF.Running());
}

// ---- the build-check switch ----

TEST_F(StartupTest, TestBuildSwitchWritesQuotedValueAndEnds) {
    struct Case {
        const char* args;
        const char* written;
    } cases[] = {
        {"testbuild=\"42\"", "42"},
        {"/TestBuild=\"Beta 7 \xC3\xA4\"", "Beta 7 \xC3\xA4"}, // key in any case, value as given
        {"x testbuild=\"1\" \"2\"", "1"},
    };
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.testbuild", "old"));
        Process p = StartDriftpad("E:\\Driftpad.exe", c.args);
        ASSERT_TRUE(p.Started());
        ASSERT_TRUE(p.WaitExit(10000)) << "did not end at once";
        EXPECT_EQ(p.ExitCode(), 0u);
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.testbuild"), c.written);
        std::vector<std::string> names;
        for (const auto& f : ListFolder("E:\\"))
            names.push_back(f.name);
        EXPECT_EQ(names, (std::vector<std::string>{"Driftpad.exe", "Driftpad.testbuild"}));
    }
}

TEST_F(StartupTest, TestBuildSwitchWithoutQuotedValueStartsNormally) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    for (const char* args : {"testbuild=\"\"", "testbuild=42", "testbuild=", "testbuild=\"42"}) {
        SCOPED_TRACE(args);
        RemoveFile("E:\\Driftpad.xml");
        ASSERT_TRUE(WriteFileBytes("E:\\Driftpad.testbuild", "old"));
        Process p = StartDriftpad("E:\\Driftpad.exe", args);
        ASSERT_NO_FATAL_FAILURE(FinishStart(p, "E:\\Driftpad.exe", true));
        EXPECT_EQ(ReadFileBytes("E:\\Driftpad.testbuild"), "old");
        EXPECT_TRUE(p.Running());
        p.Kill();
    }
}

// ---- nothing on screen ----

TEST_F(StartupTest, FirstStartGreetsOnceAndNoWindowStaysVisible) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "second start");
        Process p = StartDriftpad("E:\\Driftpad.exe");
        ASSERT_NO_FATAL_FAILURE(FinishStart(p, "E:\\Driftpad.exe", first));
        // Something shown late by the start-up would appear within this pause.
        SleepMs(700);
        EXPECT_EQ(VisibleWindows(p.Id()), "") << Describe(p.Id());
        EXPECT_FALSE(FindTaskDialog(p.Id(), "Welcome")) << "greeted although not a first start";
        const auto quickStart = FindTopWindow(p.Id(), "TfrmQuickStart", "");
        EXPECT_TRUE(quickStart) << "no Quick Start window";
        EXPECT_TRUE(!quickStart || !quickStart->visible);
        p.Kill();
        if (first) {
            ASSERT_TRUE(FileExists("E:\\Driftpad.xml")) << "the first start wrote no configuration";
        }
    }
}

// An icon cache of another version beside the program is thrown away at the start.
TEST_F(StartupTest, AnOldIconCacheIsDeleted) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    ASSERT_TRUE(WriteFileBytes("E:\\wincache.xml",
                               "<?xml version=\"1.0\"?><root><header><version>1</version>"
                               "</header><winapps/></root>"));
    Process p = StartDriftpad("E:\\Driftpad.exe");
    ASSERT_NO_FATAL_FAILURE(FinishStart(p, "E:\\Driftpad.exe", true));
    EXPECT_TRUE(WaitUntil([] { return !FileExists("E:\\wincache.xml"); }, kStartTimeoutMs));
    p.Kill();
}

TEST_F(StartupTest, ScreenshotAfterStart) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    Process p = StartAndFinish("E:\\Driftpad.exe");
    ASSERT_FALSE(HasFatalFailure());
    SleepMs(500);
    const std::string path = SaveScreenshot("startup");
    ASSERT_FALSE(path.empty());
    const auto png = ReadFileBytes(path);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->starts_with("\x89PNG\r\n\x1a\n"));
    std::cout << "screenshot: " << path << "\n";
}

// ---- the drive watch ----

TEST_F(StartupTest, DriveWatchEndsTheProgramOnTheThirdMissInARow) {
    constexpr uint32_t interval = 700;
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    Process p =
        StartAndFinish("E:\\Driftpad.exe", {{"DRIFTPAD_DRIVEWATCH_MS", std::to_string(interval)}});
    ASSERT_FALSE(HasFatalFailure());
    SleepMs(2 * interval);
    ASSERT_TRUE(p.Running()) << "ended while its program file was there";

    ASSERT_TRUE(RemoveDrive('E'));
    const uint64_t gone = NowMs();
    // The first missed tick comes at most one interval after the file went, the third two
    // intervals after the first.
    ASSERT_TRUE(p.WaitExit(3 * interval + 5000)) << "still running with its drive gone";
    const uint64_t ended = NowMs() - gone;
    EXPECT_GE(ended + 150, 2 * interval) << "ended before the third tick";
    EXPECT_EQ(p.ExitCode(), 0u);
}

TEST_F(StartupTest, DriveWatchTickThatFindsTheProgramResetsTheCount) {
    // The test cannot see when the timer ticks, so the drive is away three times for 1.5
    // intervals (one or two missed ticks each), back for long enough that a tick finds it,
    // and each absence starts a third of an interval later in the timer's cycle than the one
    // before: one of them then holds two missed ticks whatever the phase. A count that a found
    // file did not reset would reach three.
    constexpr uint32_t interval = 1500;
    constexpr uint32_t away = interval * 3 / 2;
    constexpr uint32_t back = interval * 11 / 6;
    ASSERT_TRUE(CopyTo(DriftpadExe(), "E:\\Driftpad.exe"));
    Process p =
        StartAndFinish("E:\\Driftpad.exe", {{"DRIFTPAD_DRIVEWATCH_MS", std::to_string(interval)}});
    ASSERT_FALSE(HasFatalFailure());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("absence " + std::to_string(round + 1));
        const uint64_t left = NowMs();
        ASSERT_TRUE(RemoveDrive('E'));
        SleepMs(away);
        ASSERT_TRUE(RestoreDrive('E'));
        const uint64_t absent = NowMs() - left;
        ASSERT_FALSE(p.WaitExit(back))
            << "ended although a tick found the program in between (away " << absent << " ms)";
    }

    ASSERT_TRUE(RemoveDrive('E'));
    const uint64_t gone = NowMs();
    ASSERT_TRUE(p.WaitExit(3 * interval + 5000)) << "still running with its drive gone";
    EXPECT_GE(NowMs() - gone + 150, 2 * interval) << "ended before the third tick";
    EXPECT_EQ(p.ExitCode(), 0u);
}
