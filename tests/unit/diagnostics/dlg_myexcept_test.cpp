// The error dialog's decisions: the crash count and its warnings, the countdown, the restart's
// texts and the copy of the report.
#include "diagnostics/dlg_MyExcept.h"

#include "diagnostics/uMyTraceClasses.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Puts hand-driven time under the dialog's decisions: Now dates the crashes and Ticks, in
// milliseconds, drives the countdown. Both sources are program-wide hooks whose lambdas hold this
// fixture, so TearDown has to put the saved ones back before the fixture is gone.
class DialogState : public ::testing::Test {
protected:
    void SetUp() override {
        SavedClock = CrashClock();
        CrashClock() = [this] { return Now; };
        SavedTicks = TraceTickSource();
        TraceTickSource() = [this] { return Ticks; };
    }
    void TearDown() override {
        CrashClock() = SavedClock;
        TraceTickSource() = SavedTicks;
    }
    TTraceTime Now = std::chrono::system_clock::now();
    std::uint64_t Ticks = 1000000;
    // Outlives the dialog states of a test, so the crash count carries over from one dialog to the
    // next.
    TCrashCounter Counter;
    std::function<TTraceTime()> SavedClock;
    std::function<std::uint64_t()> SavedTicks;
};

// The 30 minutes run from the previous crash, not from the first of the row. The crashes here fall
// at 0, 29, 58, 68 and 78 minutes, and the last still counts as the fifth. A gap of exactly 30
// minutes already starts again at 1.
TEST_F(DialogState, CrashesWithin30MinutesOfTheLastWarnAndDisableContinue) {
    struct TCase {
        std::chrono::minutes After;
        int Count;
        const char* Label;
        bool ContinueEnabled;
    } const cases[] = {
        {0min, 1, "", true},
        {29min, 2, "", true},
        {29min, 3, "App crashed 3 times, it's recommended to restart.", true},
        {10min, 4, "App crashed 4 times, it's recommended to restart.", true},
        {10min, 5, "App crashed 5 times in 30 minutes, please restart.", false},
        {30min, 1, "", true}, // 30 minutes after the last: a new row
    };
    // After is the gap to the row before and the counter is shared, so the order of the rows
    // matters.
    for (const TCase& c : cases) {
        Now += c.After;
        TMyExceptDialogState state;
        state.Create(Counter);
        state.Show(Counter, true);
        EXPECT_EQ(Counter.CrashCount, c.Count);
        EXPECT_EQ(state.ContinueEnabled, c.ContinueEnabled);
        if (c.Count >= 3) {
            EXPECT_EQ(state.LabelColor, WarningRed);
            EXPECT_FALSE(state.CountdownActive); // never with a warning
            EXPECT_FALSE(state.Tick(true, false));
            EXPECT_EQ(state.LabelCaption, c.Label);
        } else {
            // The caption is still empty although the countdown is active: its text is first
            // written by Tick.
            EXPECT_EQ(state.LabelCaption, c.Label);
            EXPECT_EQ(state.LabelColor, CountdownBlue);
            EXPECT_TRUE(state.CountdownActive);
        }
    }
}

TEST_F(DialogState, TheCountdownContinuesAfter60SecondsUnlessTheLogIsScrolledOrEntered) {
    TMyExceptDialogState state;
    state.Create(Counter);
    state.Show(Counter, true);
    EXPECT_FALSE(state.Tick(true, false));
    EXPECT_EQ(state.LabelCaption, "Automatically continue in 60 seconds");
    // 500 of the 60000 milliseconds remain, which show as 0 whole seconds, yet Tick does not
    // continue before the time has run out.
    Ticks += 59500;
    EXPECT_FALSE(state.Tick(true, false));
    EXPECT_EQ(state.LabelCaption, "Automatically continue in 0 seconds");
    Ticks += 1000;
    EXPECT_TRUE(state.Tick(true, false)); // Continue is clicked
    EXPECT_FALSE(state.TimerEnabled);

    TMyExceptDialogState scrolled;
    // Now stands still in this test, so without the reset the crashes would add up. The third
    // dialog would then show a warning and have no countdown to stop.
    Counter = {}; // a first crash again
    scrolled.Create(Counter);
    scrolled.Show(Counter, true);
    EXPECT_FALSE(scrolled.Tick(true, true));
    EXPECT_FALSE(scrolled.TimerEnabled);
    EXPECT_FALSE(scrolled.CountdownActive);
    EXPECT_EQ(scrolled.LabelCaption, "");

    TMyExceptDialogState entered; // entering the memo stops it; copying would not
    Counter = {}; // a first crash again
    entered.Create(Counter);
    entered.Show(Counter, true);
    // Stopped before the first tick, so 61 seconds later Tick neither continues nor writes a
    // caption.
    entered.StopCountdown();
    Ticks += 61000;
    EXPECT_FALSE(entered.Tick(true, false));
    EXPECT_EQ(entered.LabelCaption, "");

    TMyExceptDialogState off; // without auto-continue the label stays empty
    Counter = {}; // a first crash again
    off.Create(Counter);
    off.Show(Counter, false);
    EXPECT_FALSE(off.CountdownActive);
    EXPECT_FALSE(off.Tick(false, false));
    EXPECT_EQ(off.LabelCaption, "");
}

// The leading program path is removed quoted or bare and in any letter case, while a later mention
// of it, as in /open=, stays. Parameters holding a quote or one of & | > % ^ are dropped whole
// rather than escaped, so the program then restarts without parameters.
TEST(Restart, ParametersLoseTheProgramTokenAndAnythingTheShellWouldRead) {
    const std::string exe = "E:\\Apps\\Driftpad.exe";
    const std::pair<const char*, const char*> cases[] = {
        {"\"E:\\Apps\\Driftpad.exe\"", ""},
        {"\"e:\\apps\\driftpad.EXE\" /quiet  ", "/quiet"},
        {"E:\\Apps\\Driftpad.exe /a /b", "/a /b"},
        {"\"E:\\Apps\\Driftpad.exe\" /open=E:\\Apps\\Driftpad.exe", "/open=E:\\Apps\\Driftpad.exe"},
        {"\"E:\\Apps\\Driftpad.exe\" \"quoted arg\"", ""},
        {"\"E:\\Apps\\Driftpad.exe\" a&calc", ""},
        {"\"E:\\Apps\\Driftpad.exe\" a|b", ""},
        {"\"E:\\Apps\\Driftpad.exe\" >out", ""},
        {"\"E:\\Apps\\Driftpad.exe\" %PATH%", ""},
        {"\"E:\\Apps\\Driftpad.exe\" a^b", ""},
    };
    for (const auto& [line, parameters] : cases)
        EXPECT_EQ(RestartParameters(line, exe), parameters) << line;
    EXPECT_EQ(RestartHelperParameters(exe, ""), "/restart /exe=\"E:\\Apps\\Driftpad.exe\"");
    EXPECT_EQ(RestartHelperParameters(exe, "/a"),
              "/restart /exe=\"E:\\Apps\\Driftpad.exe\" /param=\"/a\"");
    // A batch file reads % as the start of a variable, so the one in the path is doubled. The
    // empty quotes after start are the window title; without them start would take the quoted path
    // as the title.
    EXPECT_EQ(RestartBatchText("E:\\100%\\Driftpad.exe", "/a", "C:\\Temp\\restart1.bat"),
              "@echo off\r\ntimeout 1 >nul\r\nstart /b \"\" \"E:\\100%%\\Driftpad.exe\" /a\r\n"
              "del \"C:\\Temp\\restart1.bat\"\r\n");
    EXPECT_EQ(RestartBatchText(exe, "", "C:\\T\\r.bat"),
              "@echo off\r\ntimeout 1 >nul\r\nstart /b \"\" \"E:\\Apps\\Driftpad.exe\"\r\n"
              "del \"C:\\T\\r.bat\"\r\n");
}

// The report is trimmed before it is set, and the trimmed text is what the clipboard must give
// back.
TEST(Restart, TheReportMustArriveWholeOnTheClipboard) {
    std::string clipboard;
    const auto set = [&](const std::string& text) {
        clipboard = text;
        return true;
    };
    EXPECT_TRUE(CopyReport("  the log\r\n", set, [&] { return clipboard; }));
    EXPECT_EQ(clipboard, "the log");
    EXPECT_FALSE(CopyReport(
        "the log", [](const std::string&) { return false; },
        [] { return std::string("held elsewhere"); }));
}

} // namespace
