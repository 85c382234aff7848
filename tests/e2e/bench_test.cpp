// The bench's own footing under Wine: the probe's record and the removal of a test drive.
#include "tests/e2e/fixture.h"

using BenchTest = DriveTest;

TEST_F(BenchTest, ProbeRecordsCommandLineWorkingFolderAndShowState) {
    ASSERT_TRUE(CopyTo(ProbeExe(), "E:\\probe.exe"));
    ASSERT_TRUE(CreateDirectoryW(L"F:\\work dir", nullptr));
    {
        // The bytes C3 A4 are one letter outside ASCII in UTF-8. The check on commandLine below
        // expects the same two bytes, so the argument must survive the way through the wide
        // command line and back.
        Process p({.exe = "E:\\probe.exe",
                   .args = "alpha \"b c\" \xC3\xA4",
                   .env = {{"DRIFTPAD_PROBE_LOG", "F:\\probe log.txt"}},
                   .workDir = "F:\\work dir",
                   .show = SW_SHOWMINNOACTIVE});
        ASSERT_TRUE(p.Started());
        ASSERT_TRUE(p.WaitExit(10000));
        EXPECT_EQ(p.ExitCode(), 0u);
    }
    {
        // Without a log name the line goes to probe.log beside the program.
        Process p({.exe = "E:\\probe.exe", .workDir = "F:\\"});
        ASSERT_TRUE(p.WaitExit(10000));
        EXPECT_EQ(p.ExitCode(), 0u);
    }
    // This run names the same log as the first one, so it also shows that the probe appends: the
    // file must hold two records, in the order of the runs.
    Process again({.exe = "E:\\probe.exe", .env = {{"DRIFTPAD_PROBE_LOG", "F:\\probe log.txt"}}});
    ASSERT_TRUE(again.WaitExit(10000));

    const auto named = ReadProbeLog("F:\\probe log.txt");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].show, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(named[0].workDir, "F:\\work dir");
    EXPECT_EQ(named[0].commandLine, "\"E:\\probe.exe\" alpha \"b c\" \xC3\xA4");
    // No show state was given for this run, so the probe must report SW_SHOWDEFAULT.
    EXPECT_EQ(named[1].show, SW_SHOWDEFAULT);
    EXPECT_EQ(named[1].commandLine, "\"E:\\probe.exe\"");

    const auto beside = ReadProbeLog("E:\\probe.log");
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(beside[0].workDir, "F:\\");
}

TEST_F(BenchTest, RemovedDriveTakesTheFileOfARunningProgramAway) {
    ASSERT_TRUE(CopyTo(DriftpadExe(), "F:\\Driftpad.exe"));
    Process p({.exe = "F:\\Driftpad.exe"});
    ASSERT_TRUE(p.Started());
    SleepMs(500);
    // The program must still run here, or the removal below would take away a file that nobody
    // uses.
    ASSERT_TRUE(p.Running());
    ASSERT_TRUE(RemoveDrive('F'));
    EXPECT_FALSE(FileExists("F:\\Driftpad.exe"));
    EXPECT_EQ(GetFileAttributesW(L"F:\\"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(RestoreDrive('F'));
    EXPECT_TRUE(FileExists("F:\\Driftpad.exe"));
    // A short pause gives the program time to fail before it is looked at again.
    SleepMs(100);
    EXPECT_TRUE(p.Running());
}
