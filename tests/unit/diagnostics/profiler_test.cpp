/*
 * Drives the profiler's timers on a clock that stands still until a test moves it, so durations
 * are exact and summaries can be compared as whole texts. The fixture puts its own clock and debug
 * sink in place of the shared ones before a test and restores them afterwards. Most durations go
 * through Measure, which starts a timer, moves the clock and stops the timer. The last test also
 * uses the shared trace profiler and trace system, and tidies both itself.
 */
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceProfiler.h"

#include <gtest/gtest.h>

namespace {

// A time base of microsecond ticks that the test moves on.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSaved = TraceTimeBase();
        // One tick is a millionth of a second, so 1500 ticks are 1.5 ms. The lambda reads Now
        // through the fixture, which is why TearDown must put the old time base back before the
        // fixture is gone.
        TraceTimeBase() = {1e-6, 0, [this] { return Now; }};
        FSavedSink = ProfilerDebugSink();
        // Collects the lines in Lines; it too holds the fixture's pointer and must not outlive it.
        ProfilerDebugSink() = [this](const std::string& line) { Lines.push_back(line); };
    }
    void TearDown() override {
        TraceTimeBase() = FSaved;
        ProfilerDebugSink() = FSavedSink;
    }
    // A measurement of the duration in microseconds.
    void Measure(TProfilerTimer& timer, std::int64_t micros) {
        timer.Start();
        // Time passes only between start and stop, so the hit lasts exactly this many ticks, plus
        // nothing for the calls themselves.
        Now += micros;
        timer.Stop();
    }

    std::int64_t Now = 1000;
    std::vector<std::string> Lines;

private:
    TTraceTimeBase FSaved;
    std::function<void(const std::string&)> FSavedSink;
};

TEST_F(ProfilerTest, SummariesAtNoneOneAndThreeHits) {
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    profiler.SetName("P");
    TProfilerTimer& timer = profiler.Timers().Add();
    timer.SetName("T");
    EXPECT_EQ(timer.GetSummary(), "[P.T] No hits");
    Measure(timer, 1500);
    EXPECT_EQ(timer.GetSummary(), "[P.T] 1 hit total 1.5 ms");
    Measure(timer, 500);
    Measure(timer, 2500);
    // Hits of 1500, 500 and 2500 ticks add up to 4500, or 4.5 ms, and average 1.5 ms. The numbers
    // behind Min@ and Max@ count hits from 1.
    EXPECT_EQ(timer.GetSummary(), "[P.T] 3 hits total 4.5 ms, Avg: 1.5 ms, First: 1.5 ms, "
                                  "Last: 2.5 ms, Min@2: 0.5 ms, Max@3: 2.5 ms");
    // A null entry stands for the whole summary, expected for kinds 0 and 7 at the ends of the
    // range.
    const char* texts[] = {nullptr,  "4.5 ms", "1.5 ms", "1.5 ms",
                           "2.5 ms", "0.5 ms", "2.5 ms", nullptr};
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(timer.GetValueText(kind), texts[kind] ? texts[kind] : timer.GetSummary()) << kind;
    // A tie keeps the earlier hit; a stop without a start does nothing.
    Measure(timer, 500);
    timer.Stop();
    EXPECT_EQ(timer.MinimumIndex(), 2u);
    EXPECT_EQ(timer.Hits(), 4u);
    TProfiler unnamed(nullptr);
    unnamed.AutoOutputDebug = false;
    EXPECT_EQ(unnamed.Timers().Add().GetSummary(), "[.Timer #1] No hits");
}

TEST_F(ProfilerTest, UnitsAndTheirFactors) {
    const struct {
        TTimeUnit Unit;
        const char* Text;
        double PerSecond;
    } units[] = {
        {tuNanosecond, "ns", 1e9}, {tuMicrosecond, "us", 1e6}, {tuMillisecond, "ms", 1e3},
        {tuSecond, "s", 1},        {tuMinute, "m", 1.0 / 60},  {tuHour, "h", 1.0 / 3600},
    };
    for (const auto& u : units) {
        EXPECT_EQ(TimeUnitText(u.Unit), u.Text);
        EXPECT_DOUBLE_EQ(TimeUnitFactor(u.Unit), u.PerSecond);
        // 3.6 billion ticks of a microsecond are 3600 seconds, which gives 60 in minutes and 1 in
        // hours.
        EXPECT_DOUBLE_EQ(TicksToUnit(3'600'000'000, u.Unit), 3600 * u.PerSecond) << u.Text;
    }
    // Without a performance counter a tick is a millisecond.
    TraceTimeBase().TickSeconds = 0.001;
    // The conversion follows the current time base: 1500 ticks of 0.001 s are 1.5 s.
    EXPECT_DOUBLE_EQ(TicksToUnit(1500, tuSecond), 1.5);
}

TEST_F(ProfilerTest, NamesTheIndexAndAssigning) {
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    TProfilerTimers& timers = profiler.Timers();
    TProfilerTimer& first = timers.Add();
    TProfilerTimer& second = timers.Add();
    TProfilerTimer& third = timers.Add();
    EXPECT_EQ(third.Name(), "Timer #3");
    EXPECT_EQ(third.DisplayFormat, "###0.0");
    EXPECT_EQ(third.TimeUnit, tuMillisecond);
    first.SetName("Load");
    second.SetName("LOAD");
    // Look-ups ignore case, so "Load" and "LOAD" are equal names and the earlier timer wins.
    EXPECT_EQ(profiler.FindTimer("load"), &first) << "the first of equal names";
    first.SetName("Save");
    EXPECT_EQ(profiler.FindTimer("Load"), &second) << "a rename moves it";
    EXPECT_EQ(profiler.FindTimer("SAVE"), &first);
    // Positions count from 0, so this removes the timer named "LOAD" and leaves "Save" and "Timer
    // #3". The reference second must not be used from here on.
    timers.Delete(1);
    EXPECT_EQ(profiler.FindTimer("load"), nullptr) << "a deleted timer is gone from the index";
    timers.Move(1, 0);
    EXPECT_EQ(timers.Items(0).Name(), "Timer #3");
    profiler.Start("save");
    Now += 2000;
    profiler.Stop("Save");
    // The reference taken before the deletion and the move still reaches the same timer.
    EXPECT_EQ(first.Hits(), 1u);
    profiler.Start("nothing"); // no such timer: nothing happens

    TProfiler other(nullptr);
    other.AutoOutputDebug = false;
    TProfilerTimer& seconds = other.Timers().Add();
    seconds.TimeUnit = tuSecond;
    seconds.DisplayFormat = "0.000";
    Measure(seconds, 1'250'000);
    TProfilerTimer& target = timers.Add();
    // Hits, format and name are taken over while the target keeps its own unit, so 1,250,000
    // ticks, 1.25 s in the source, read as 1250.000 ms here.
    target.Assign(seconds);
    EXPECT_EQ(target.TimeUnit, tuMillisecond) << "the unit stays";
    EXPECT_EQ(target.Hits(), 1u);
    EXPECT_EQ(target.DisplayFormat, "0.000");
    EXPECT_EQ(target.GetValueText(1), "1250.000 ms");
    EXPECT_EQ(profiler.FindTimer("Timer #1"), &target) << "assigned names are indexed";
}

TEST_F(ProfilerTest, EventsRunOutsideTheMeasuredTime) {
    TProfiler profiler(nullptr);
    profiler.AutoOutputDebug = false;
    TProfilerTimer& timer = profiler.Timers().Add();
    std::vector<std::string> events;
    profiler.OnTimerStart = [&](TObject* sender, TProfilerTimer& t) {
        EXPECT_EQ(sender, &profiler);
        events.push_back("start " + t.Name());
        // The clock moves before the timer takes its start time, so these 7000 ticks must not show
        // in the result.
        Now += 7000; // a slow handler
    };
    profiler.OnTimerStop = [&](TObject*, TProfilerTimer& t) {
        // The hit is already counted when the stop handler runs, hence "stop 1".
        events.push_back("stop " + std::to_string(t.Hits()));
        Now += 9000;
    };
    Measure(timer, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"start Timer #1", "stop 1"}));
    // Only the 100 ticks inside Measure count; with both handlers included it would be 16.1 ms.
    EXPECT_EQ(timer.GetValueText(1), "0.1 ms");
}

TEST_F(ProfilerTest, DestructionSendsOneLinePerTimerWhenAsked) {
    {
        TProfiler profiler(nullptr);
        profiler.SetName("P");
        // The literal is split because b and e are hex digits and would otherwise be read as part
        // of the \xBC escape.
        profiler.Timers().Add().SetName("Laden \xC3\xBC"
                                        "ber");
        profiler.Timers().Add();
    }
    // AutoOutputDebug was left at its default, so leaving the block sent the lines, in the order
    // of the timers.
    EXPECT_EQ(Lines, (std::vector<std::string>{"[P.Laden \xC3\xBC"
                                               "ber] No hits",
                                               "[P.Timer #2] No hits"}));
    Lines.clear();
    {
        TProfiler quiet(nullptr);
        quiet.AutoOutputDebug = false;
        quiet.Timers().Add();
    }
    EXPECT_TRUE(Lines.empty());
}

TEST_F(ProfilerTest, ThePingSectionSumsTheTraceProfilersTimers) {
    InitTrace();
    // A copy of the whole trace system, put back below so that the developer mode set here does
    // not reach other tests.
    TTraceSystem saved = TraceSystem();
    TraceSystem().DeveloperMode = [] { return true; };
    WithTraceProfiler([&](TProfiler& profiler) {
        // This profiler is shared, so timers left in it would add to the section.
        profiler.Timers().Clear();
        TProfilerTimer& one = profiler.Timers().Add();
        one.SetName("Load(#1)");
        TProfilerTimer& two = profiler.Timers().Add();
        two.SetName("Load(#2)");
        profiler.Timers().Add().SetName("Idle");
        Measure(one, 1000);
        Measure(two, 3000);
    });
    const std::string section = BuildPingSection();
    WithTraceProfiler([](TProfiler& profiler) { profiler.Timers().Clear(); });
    TraceSystem() = saved;
    // The two "Load" timers are merged without their "(#n)" endings: 1000 and 3000 ticks give 4 ms
    // over 2 hits, 2.0 ms each. "Idle" stands first although it was added last, and without hits
    // its average is 0.0.
    EXPECT_NE(section.find("Idle...0 ms (0 hits, Avg: 0.0 ms)\r\n"
                           "Load...4 ms (2 hits, Avg: 2.0 ms)\r\n"),
              std::string::npos)
        << section;
}

} // namespace
