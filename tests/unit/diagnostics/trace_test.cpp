// The trace state with a system of the test's own: thread ids, liveness, the clock and the
// developer switch are the fixture's, so the thread list and the trace log read exactly.
#include "diagnostics/uMyTrace.h"

#include "diagnostics/uMyTraceCrypt.h"
#include "diagnostics/uMyTraceThread.h"
#include "platform/forms/classes.h"
#include "tests/unit/diagnostics/fake_trace_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace std::chrono_literals;

// Gives the naming tests a known class name to find in front of the thread's name.
class TDownloadThread : public TObject {
public:
    std::string ClassName() const override { return "TDownloadThread"; }
};

class TraceState : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = TraceSystem();
        SavedPassword = TracePasswordSource();
        TracePasswordSource() = [] { return std::string("pw"); };
        // The functions are matched by position, so their order must follow the members of
        // TTraceSystem: current thread, main thread, liveness, description, clock, developer
        // switch, system information. Several capture the fixture and must not outlive it.
        TraceSystem() = {
            [this] { return Current; },
            [] { return std::uint32_t(1); },
            [this](std::uint32_t id) { return !Dead.count(id); },
            [this](const std::string& text) { Descriptions[Current] = text; },
            [this] { return Now; },
            [this] { return Developer; },
            [] { return std::string("SYSTEM INFO"); },
        };
        // Comes last, so that the trace state starts on the replaced system and password.
        InitTrace();
    }
    void TearDown() override {
        // The trace state is shut down while the fixture's functions are still in place; the saved
        // ones return afterwards.
        DoneTrace();
        TracePointsEmbedded() = false;
        TraceSystem() = Saved;
        TracePasswordSource() = SavedPassword;
    }
    // The thread reports from itself.
    void As(std::uint32_t id) { Current = id; }

    std::uint32_t Current = 1;
    std::set<std::uint32_t> Dead;
    std::map<std::uint32_t, std::string> Descriptions;
    // Taken once per test and not moving on by itself, so the running times come out exact.
    TTraceTime Now = std::chrono::system_clock::now();
    bool Developer = false;
    TTraceSystem Saved;
    std::function<std::string()> SavedPassword;
};

TEST_F(TraceState, ThreadLinesShowHowLongAWorkerRuns) {
    // The unit changes just after its limit: 60 seconds still show as seconds, 61 as 1min, 3600 as
    // 60min, 3601 as 1h. The "!" starts above 600 seconds. Dots fill the text to 14 characters,
    // and a text that is already that long gets two. A thread that is not busy shows no time.
    struct TCase {
        std::int64_t Seconds;
        bool Busy;
        const char* Shown;
    } const cases[] = {
        {90, true, "running(1min)."},     {60, true, "running(60s).."},
        {61, true, "running(1min)."},     {600, true, "running(10min).."},
        {601, true, "!running(10min).."}, {3600, true, "!running(60min).."},
        {3601, true, "!running(1h).."},   {7200, true, "!running(2h).."},
        {5, false, "running......."},
    };
    for (const TCase& c : cases) {
        As(42);
        SetTraceThreadState(nullptr, Now - std::chrono::seconds(c.Seconds), c.Busy);
        EXPECT_EQ(BuildThreadList(0), std::string("#00000042: ") + c.Shown + "\r\n") << c.Seconds;
        // Removes the record, so the next case starts from an empty list.
        TraceThreadEnded();
        EXPECT_EQ(BuildThreadList(0), "");
    }
    As(42);
    SetTraceThreadState(nullptr, TraceBusyIdle, false);
    EXPECT_EQ(BuildThreadList(0), "#00000042: idle..........\r\n");
}

TEST_F(TraceState, NamesAreScrambledForTheRecordAndTheSystem) {
    // For the main thread an empty name gives a fixed description, while its record holds the
    // token of an empty name, which expands to [UNKNOWN].
    SetTraceThreadName(nullptr, "");
    EXPECT_EQ(ExpandTraceTokens(Descriptions[1]), "MAIN THREAD");
    EXPECT_EQ(ExpandTraceTokens(GetTraceThreadName(1)), "[UNKNOWN]"); // the empty name
    SetTraceThreadName(nullptr, "GUI");
    EXPECT_EQ(ExpandTraceTokens(GetTraceThreadName(1)), "GUI");

    const TDownloadThread thread;
    As(7);
    SetTraceThreadName(&thread, "images"); // no record yet: only the description
    EXPECT_EQ(ExpandTraceTokens(Descriptions[7]), "TDownloadThread: images");
    EXPECT_EQ(GetTraceThreadName(7), "");
    TraceThreadStarted(&thread); // a record, named by its class
    EXPECT_EQ(ExpandTraceTokens(GetTraceThreadName(7)), "TDownloadThread");
    // Without a thread object a worker's name gets the prefix "TThread"; the main thread's name
    // above got none.
    SetTraceThreadName(nullptr, "images");
    EXPECT_EQ(ExpandTraceTokens(GetTraceThreadName(7)), "TThread: images");
    Dead.insert(7);
    // The argument is the id of the thread to mark with the exception. Thread 7 is marked here but
    // not below, where 8 is asked for. INVALID comes from the liveness function and shows in both.
    EXPECT_EQ(ExpandTraceTokens(BuildThreadList(7)),
              "#00000007: INVALID running.......**EXCEPTION**TThread: images\r\n");
    EXPECT_EQ(ExpandTraceTokens(BuildThreadList(8)),
              "#00000007: INVALID running.......TThread: images\r\n");
}

TEST_F(TraceState, ThirtyOneThreadsListThirtyWithTheCountInDeveloperMode) {
    // Ids 100 to 130 make 31 records, one more than the list shows.
    for (std::uint32_t id = 100; id < 131; ++id) {
        As(id);
        SetTraceThreadState(nullptr, TraceBusyIdle, false);
    }
    As(200); // ended without a record: kept, never listed
    TraceThreadEnded();
    std::string list = BuildThreadList(0);
    // Each listed thread ends in one line feed, so this counts the threads; the last one, 130, is
    // cut off.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 30);
    EXPECT_EQ(list.find("#00000130"), std::string::npos);
    Developer = true;
    list = BuildThreadList(0);
    // The 32 are the 31 workers and thread 200, which has no line of its own. The main thread is
    // not counted.
    EXPECT_EQ(list.rfind("Threads: 32\r\nThreads 1-30:\r\n#00000100: idle", 0), 0u) << list;
}

TEST_F(TraceState, TheTraceLogHasItsSectionsInOrder) {
    // The first flag brings in the system information, the second the heading. With no workers and
    // no entries their sections are left out, headings included.
    EXPECT_EQ(BuildTraceLog(true, true), "===== TRACE-LOG =====\r\nSYSTEM INFO\r\n");
    EXPECT_EQ(BuildTraceLog(false, true), "===== TRACE-LOG =====\r\n\r\n");
    As(9);
    SetTraceThreadState(nullptr, TraceBusyIdle, false);
    // The last argument moves the write position. With it at 2 the log is read backwards from slot
    // 1, then slot 0, then round to slot 24, which puts the newest entry first.
    SetTraceLogSlot(0, "first", 1);
    SetTraceLogSlot(1, "second", 2);
    SetTraceLogSlot(24, "oldest", 2);
    SetPingCounter(3, 17);
    // The ping counter is already set, yet it has no section here: the profiler part appears in
    // developer mode alone.
    EXPECT_EQ(BuildTraceLog(false, false),
              "===== THREADS =====\r\n#00000009: idle..........\r\n\r\n\r\n"
              "===== LOG =====\r\nsecond\r\nfirst\r\noldest\r\n\r\n\r\n");
    Developer = true;
    EXPECT_NE(BuildTraceLog(false, false).find("===== PROFILER =====\r\nPings[3]: 17\r\n\r\n\r\n"),
              std::string::npos);
    ResetTrace();
    EXPECT_EQ(BuildPingSection(), "");
}

TEST(TraceTexts, ProfilerTotalsAreSummedByName) {
    // The "(#n)" suffix is cut before summing, and the names are sorted. Load has 10.5 + 2.0 =
    // 12.5 ms in 3 hits, shown as 12 with an average of 4.2; Paint has 3.0 / 4 = 0.75, shown as
    // 0.8. Idle has no hits and must not cause a division by zero.
    EXPECT_EQ(FormatProfilerTotals(
                  {{"Load(#2)", 2, 10.5}, {"Paint", 4, 3.0}, {"Load(#1)", 1, 2.0}, {"Idle", 0, 0}}),
              "Idle....0 ms (0 hits, Avg: 0.0 ms)\r\n"
              "Load....12 ms (3 hits, Avg: 4.2 ms)\r\n"
              "Paint...3 ms (4 hits, Avg: 0.8 ms)\r\n");
    EXPECT_EQ(PadStateText("running(10min)"), "running(10min)..");
}

TEST_F(TraceState, WithInstrumentationTheLogHasEachThreadsStack) {
    // A first function that returns -1 leaves the trace points disabled, and a point is then shown
    // by its bare number.
    RegisterTracePoints([](std::int64_t) { return -1; }, [](std::uint64_t) { return ""; });
    EXPECT_FALSE(TracePointsEnabled());
    EXPECT_EQ(TracePointToken(5), "5");
    RegisterTracePoints([](std::int64_t) { return 3; },
                        [](std::uint64_t id) { return id == 1 ? std::string("NAME") : ""; });
    EXPECT_TRUE(TracePointsEnabled());
    EXPECT_EQ(TracePointToken(1), "[$1:NAME]");
    // Point 2 has no name, so its report line begins with the tab.
    SetTracePointHits(2, 5, 6, 7);
    EXPECT_EQ(BuildTracePointReport(), "\t5\t6\t7\r\n");

    // Without this flag the log would not contain the stacks; TearDown switches it off again.
    TracePointsEmbedded() = true;
    As(9);
    SetTraceThreadState(nullptr, TraceBusyIdle, false);
    // The stack is printed from the latest point down, so 2 comes before the named point 1.
    PushTracePoint(1);
    PushTracePoint(2);
    SetTraceThreadException(9);
    const std::string log = BuildTraceLog(false, true);
    const std::string stars(50, '*');
    EXPECT_NE(log.find(stars + "\r\n* MAIN THREAD (#1)\r\n" + stars + "\r\n\r\n  Idle\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("* THREAD (#9)\r\n" + stars +
                       "\r\n\r\nTHREAD EXCEPTION !!!!!\r\n\r\n  2\r\n  [$1:NAME]\r\n\r\n"),
              std::string::npos)
        << log;
    // The exception mark was used up by the log built above, so a second log no longer shows it.
    EXPECT_EQ(BuildTraceLog(false, true).find("THREAD EXCEPTION"), std::string::npos);

    // The crash call stack: the slot of the exception's address, the thread's block first.
    const std::string slot = "x\r\n" + stars + "\r\n* THREAD (#9)\r\n" + stars + "\r\n\r\n  2\r\n" +
                             stars + "\r\n* THREAD (#10)\r\n";
    SetCrashCallstackSlot(3, 0x401000, slot);
    // The block of thread 9 is cut out up to the line of stars that opens the block of thread 10,
    // and the whole slot follows it.
    EXPECT_EQ(GetCrashCallstack(9, 0x401000), "===== CRASH-CALLSTACK =====\r\n\r\n" + stars +
                                                  "\r\n* THREAD (#9)\r\n" + stars +
                                                  "\r\n\r\n  2\r\n\r\n" + slot);
    // An address without a slot falls back to the ordinary trace log, as does a known address once
    // the slots are cleared.
    EXPECT_EQ(GetCrashCallstack(9, 0x402000), BuildTraceLog(false, true));
    ClearCrashCallstacks();
    EXPECT_EQ(GetCrashCallstack(9, 0x401000), BuildTraceLog(false, true));
    EXPECT_EQ(ExtractCrashCallstack(11, slot), "");
    // A block with no further heading after it runs to the end of the text.
    EXPECT_EQ(ExtractCrashCallstack(9, "* THREAD (#9)\r\nline"),
              "===== CRASH-CALLSTACK =====\r\n\r\n* THREAD (#9)\r\nline\r\n\r\n");
}

} // namespace

namespace {

TEST(Watchdog, KillsOnlyOnceTheGapExceedsAPositiveLimit) {
    // The gap is compared in whole seconds and must be greater than the limit: 5999 ms count as 5
    // and pass, 6000 ms count as 6 and kill.
    struct TCase {
        std::uint64_t Now, Heartbeat;
        int Limit;
        bool Kill;
    } const cases[] = {
        {100000, 100000, 5, false}, {105999, 100000, 5, false}, {106000, 100000, 5, true},
        {100000, 106000, 5, true}, // a heartbeat ahead of the clock counts as a gap too
        {999999, 0, 0, false},     // off
        {999999, 0, -3, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WatchdogShouldKill(c.Now, c.Heartbeat, c.Limit), c.Kill)
            << c.Now << " " << c.Heartbeat << " " << c.Limit;
    EXPECT_EQ(TraceWindowCaption(4711), "com.vexlo.mytrace.4711");
}

TEST_F(TraceState, TheViewersCommandsWriteTheTraceLogOrSayTheyAreDisabled) {
    TFakeFiles files;
    SetTraceFiles(&files);
    std::vector<std::string> shown;
    const auto show = [&](const std::string& text) { shown.push_back(text); };
    // Command 1 writes the log with heading and system information to the trace log file.
    RunTraceCommand(1, show);
    EXPECT_EQ(files.Files[GetTraceLogFileName()], "===== TRACE-LOG =====\r\nSYSTEM INFO\r\n");
    // These three need the embedded trace points. Without them each overwrites the file with
    // "disabled" and sends one message to the viewer.
    for (const std::int64_t command : {100, 101, 102})
        RunTraceCommand(command, show);
    EXPECT_EQ(files.Files[GetTraceLogFileName()], "disabled");
    EXPECT_EQ(shown, std::vector<std::string>(3, "mytrace not embedded in sourcecode"));
    // Neither 7 nor 103 shows a message, so the count stays at three.
    RunTraceCommand(7, show);
    RunTraceCommand(103, show);
    EXPECT_EQ(shown.size(), 3u);
    // The trace state must let go of the local fake before it is destroyed.
    SetTraceFiles(nullptr);
}

} // namespace
