// The exception handler's texts and steps with a system, files and steps of the test's own:
// the error log, the symbols of stack lines, the error-log file and the order of the handling.
#include "diagnostics/uMyExcept.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceCrypt.h"
#include "tests/unit/diagnostics/fake_trace_files.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const std::string Dashes(50, '-');

// Replaces the system, the password and the files with fakes, so the log texts can be compared
// exactly. Current plays the calling thread's id: 1 is the main thread, another value a worker.
class ExceptTest : public ::testing::Test {
protected:
    void SetUp() override {
        SavedSystem = TraceSystem();
        SavedPassword = TracePasswordSource();
        // The same password as in Token, so the names in the test maps can be decrypted.
        TracePasswordSource() = [] { return std::string("pw"); };
        // Filled by position, so the order must match the members of TTraceSystem. The lambdas
        // read Current and Developer at each call, which lets a test change them midway.
        TraceSystem() = {
            [this] { return Current; },
            [] { return std::uint32_t(1); },
            [](std::uint32_t) { return true; },
            [](const std::string&) {},
            [] { return std::chrono::system_clock::now(); },
            [this] { return Developer; },
            [] { return std::string("Windows : test\r\nMemory : plenty\r\n"); },
        };
        SetTraceFiles(&Files);
        // The own image then spans 0x100000000 to 0x1000FFFFF, and 0x170001010 belongs to another
        // module.
        OwnImageSize() = 0x100000;
        InitTrace();
    }
    void TearDown() override {
        // Tracing ends while the fakes are still in place; only then are they taken out, as Files
        // goes away with the fixture.
        DoneTrace();
        TracePointsEmbedded() = false;
        SetTraceFiles(nullptr);
        TraceSystem() = SavedSystem;
        TracePasswordSource() = SavedPassword;
    }

    std::uint32_t Current = 1;
    bool Developer = false;
    TFakeFiles Files;
    TTraceSystem SavedSystem;
    std::function<std::string()> SavedPassword;
};

// The exception's own address comes first, then its frames. Each address line ends with a blank,
// after which a symbol may follow. The main thread's log has no list of threads.
TEST_F(ExceptTest, TheErrorLogOfTheMainThread) {
    const TExceptionInfo e{"EAccessViolation",
                           "Access violation at address 0",
                           0x100001234,
                           {0x100001300, 0x7ffb0000a000}};
    EXPECT_EQ(BuildErrorLog(&e), "===== ERROR-LOG =====\r\n"
                                 "Windows : test\r\n"
                                 "Memory : plenty\r\n"
                                 "\r\n" +
                                     Dashes + "\r\nException class: EAccessViolation\r\n" +
                                     "Message: Access violation at address 0\r\n" + Dashes +
                                     "\r\nMain Thread (#1) \r\n"
                                     "  $0000000100001234 \r\n"
                                     "  $0000000100001300 \r\n"
                                     "  $00007FFB0000A000 \r\n");
}

TEST_F(ExceptTest, AWorkersErrorLogNamesItAndListsTheThreads) {
    // Set before the state and the name, which are recorded for the current thread: the log below
    // shows both under #9.
    Current = 9;
    SetTraceThreadState(nullptr, TraceBusyIdle, false);
    SetTraceThreadName(nullptr, "download");
    const TExceptionInfo e{"std::runtime_error", "no network", 0x100002000, {}};
    const std::string log = BuildErrorLog(&e);
    EXPECT_NE(log.find("\r\nThread (#9) TThread: download\r\n  $0000000100002000 \r\n\r\n"
                       "===== THREADS =====\r\n"
                       "#00000009: idle..........**EXCEPTION**TThread: download\r\n"),
              std::string::npos)
        << log;
    // Without an exception object: no exception block.
    EXPECT_EQ(BuildErrorLog(nullptr).find("Exception class"), std::string::npos);
}

std::string Token(const std::string& name) {
    return "[$1:" + EncryptTokenText(name, "pw", "salt01") + "]";
}

// The address 0x100001010 is 0x1010 = 4112 bytes into the image. That lies between the records
// 4096 and 4200, so the line number is 12. The offset of 0x100005000 is 20480, past the last
// record at 4300, and gets no symbol.
TEST_F(ExceptTest, StackLinesGetTheirSymbols) {
    TMyMapFile map;
    map.LoadFromText("u" + Token("app/main_win.cpp") + "\np" + Token("TfrmMain::FormCreate") +
                     "\t11\n4096\t12\n4200\t14\n4300\t15\n");
    const std::string symbol = "app/main_win.cpp (12) - TfrmMain::FormCreate";
    // A $ line is recognised only with its full 16 digits, so a path or a short number after $
    // passes unchanged. Recognised $ lines are indented by two blanks, while [x...] lines keep
    // their indentation and lose the system's name only when the map has a better one.
    const std::pair<const char*, std::string> cases[] = {
        {"  $0000000100001010", "  $0000000100001010 " + symbol},
        {"$0000000100001010 after a blank", "  $0000000100001010 " + symbol},
        {"$0000000100005000", "  $0000000100005000 "}, // above the last record: nothing
        {"$:\\Apps\\x.exe is missing", "$:\\Apps\\x.exe is missing"},
        {"$12", "$12"},
        {"  [x0000000100001010] ntdll!RtlSomething", "  [x0000000100001010] " + symbol},
        {"[x0000000100001010]", "[x0000000100001010] " + symbol},
        // Outside the own image (another module at 0x1xxxxxxxx) the system's name stays.
        {"  [x0000000170001010] ntdll!RtlUserThreadStart",
         "  [x0000000170001010] ntdll!RtlUserThreadStart"},
        {"  [x0000000100005000] Driftpad", "  [x0000000100005000] Driftpad"},
        {"Thread #12", "Thread #12"},
    };
    // Each line comes back with a line end, even when the input had none.
    for (const auto& [line, shown] : cases)
        EXPECT_EQ(SymbolizeStackLines(line, &map), shown + "\r\n") << line;
    // Without the program's map an address line ends with a blank.
    EXPECT_EQ(SymbolizeStackLines("$0000000100001010\nplain", nullptr),
              "  $0000000100001010 \r\nplain\r\n");
}

// What already stands after an address, such as an old token or the module's name, is replaced by
// the map's symbol. The third line differs from a known address only in its top digit and stays as
// it is, so the whole 64-bit value counts.
TEST_F(ExceptTest, TheDevelopersMapNamesAddressLinesAndOwnFrames) {
    TMyMapFile map;
    map.LoadFromText("u" + Token("app/main_win.cpp") + "\np" + Token("TfrmMain::FormCreate") +
                     "\t11\n4096\t12\n4200\t14\n");
    const std::string symbol = "app/main_win.cpp (12) - TfrmMain::FormCreate";
    EXPECT_EQ(SymbolizeWithDevMap("  $0000000100001010 [$1:old]\n"
                                  " [x0000000100001010] Driftpad\n"
                                  "$1000000100001010\n"
                                  "Main Thread (#1)",
                                  map),
              "  $0000000100001010 " + symbol + "\r\n [x0000000100001010] " + symbol +
                  "\r\n$1000000100001010\r\nMain Thread (#1)\r\n");
}

TEST(ErrorLogFile, KeepsTheNewestFiveEntriesAndTheirBytes) {
    std::string file;
    for (int i = 1; i <= 5; ++i)
        file = PrependErrorLog(
            "===== ERROR-LOG =====\r\nentry " + std::to_string(i) + " \xC3\xA9\r\n", file);
    // Searching backwards from position 0 can match only there, so this checks how the file
    // starts: newest entry first, two empty lines before the next.
    EXPECT_EQ(file.rfind("===== ERROR-LOG =====\r\nentry 5 \xC3\xA9\r\n\r\n\r\n===== ERROR-LOG", 0),
              0u);
    // The sixth entry pushes out the oldest, entry 1, while entry 2 keeps its two-byte character
    // intact.
    file = PrependErrorLog("===== ERROR-LOG =====\r\nentry 6\r\n", file);
    EXPECT_EQ(TraceCountSubstr(file, "===== ERROR-LOG ====="), 5);
    EXPECT_EQ(file.rfind("===== ERROR-LOG =====\r\nentry 6", 0), 0u);
    EXPECT_NE(file.find("entry 2 \xC3\xA9"), std::string::npos);
    EXPECT_EQ(file.find("entry 1"), std::string::npos);
}

// The age counts in whole days: 7 days and 1 hour is still 7 and the file stays, 8 days and 1 hour
// is more than 7 and it goes. The path is taken over in both cases.
TEST_F(ExceptTest, ALogFileOlderThanSevenDaysIsDeletedWhenSet) {
    TMyExcept handler(nullptr);
    const auto now = std::chrono::system_clock::now();
    for (const auto& [age, kept] :
         {std::pair{8 * 24h + 1h, false}, std::pair{7 * 24h + 1h, true}}) {
        Files.Files["C:\\logs\\errors.log"] = "old";
        Files.Modified["C:\\logs\\errors.log"] = now - age;
        handler.SetLogFile("C:\\logs\\errors.log");
        EXPECT_EQ(Files.Files.count("C:\\logs\\errors.log") == 1, kept);
        EXPECT_EQ(handler.LogFile, "C:\\logs\\errors.log");
    }
}

// Runs the handling with recording steps: each notes its name in Calls, so a test can check which
// steps ran and in what order. ErrorText is preset, so ProcessException can be called without
// building a log first.
class ProcessTest : public ExceptTest {
protected:
    void SetUp() override {
        // Must come first: the slot below is set only once the fakes are in and InitTrace has run.
        ExceptTest::SetUp();
        Handler.ErrorText = "===== ERROR-LOG =====\r\nthe log\r\n";
        Handler.Steps.ExternalCallstack = [this] {
            Calls.push_back("callstack");
            return Stacks;
        };
        Handler.Steps.ShowDialog = [this](const std::string& text) {
            Calls.push_back("dialog");
            Shown = text;
            if (DialogThrows)
                throw std::runtime_error("dialog failed");
        };
        Handler.Steps.TerminateSelf = [this] { Calls.push_back("terminate"); };
        Handler.Steps.DevDebugLog = [this](const std::string& text) {
            Calls.push_back("devlog");
            DevLog = text;
        };
        // A crash call stack slot, which every handling clears.
        TracePointsEmbedded() = true;
        SetCrashCallstackSlot(0, 0x1234, "* THREAD (#1)\r\n");
    }
    // Looks up the value stored in SetUp; a slot that still held its stack would bring the
    // CRASH-CALLSTACK heading.
    bool SlotCleared() {
        return GetCrashCallstack(1, 0x1234).find("CRASH-CALLSTACK") == std::string::npos;
    }

    TMyExcept Handler{nullptr};
    std::vector<std::string> Calls;
    std::string Stacks, Shown, DevLog;
    bool DialogThrows = false;
};

// Setting handled ends the matter early: no stacks are fetched and no dialog opens. Developer is
// false here, so a handled exception reaches the developer log even without it, whereas an
// unhandled one needs it, as the next two tests show.
TEST_F(ProcessTest, AHandledExceptionGoesOnlyToTheDeveloperLog) {
    Handler.OnException = [this](TObject* sender, std::string log, bool& handled) {
        EXPECT_EQ(sender, &Handler);
        EXPECT_EQ(log, Handler.ErrorText);
        handled = true;
    };
    Handler.ProcessException();
    EXPECT_EQ(Calls, std::vector<std::string>{"devlog"});
    EXPECT_EQ(DevLog, "***** HANDLED EXCEPTION *****\r\n===== ERROR-LOG =====\r\nthe log\r\n");
    EXPECT_TRUE(SlotCleared());
}

// The stacks are fetched first, yet the developer log gets the text without them; the dialog and
// the file get both parts.
TEST_F(ProcessTest, TheStacksTheFileAndTheDialogInOrder) {
    Stacks = "Thread #1\r\n [x0000000170000000]";
    // The log file is written only into a folder that exists, so the fake must know this one.
    Files.Folders.insert("C:\\logs");
    Handler.LogFile = "C:\\logs\\errors.log";
    Developer = true;
    Handler.ProcessException();
    EXPECT_EQ(Calls, (std::vector<std::string>{"callstack", "devlog", "dialog"}));
    const std::string text =
        "===== ERROR-LOG =====\r\nthe log\r\n\r\n\r\n"
        "===== WIN-CALLSTACK =====\r\n\r\nThread #1\r\n [x0000000170000000]\r\n";
    EXPECT_EQ(Shown, text);
    // The file holds the trimmed text, the dialog the untrimmed one.
    EXPECT_EQ(Files.Files["C:\\logs\\errors.log"], TraceTrimControls(text));
    EXPECT_EQ(DevLog, "===== ERROR-LOG =====\r\nthe log\r\n\r\n\r\n");
    EXPECT_TRUE(SlotCleared());
}

// The stacks are still fetched before the program is ended. With Developer false and the dialog
// switched off, no other step runs.
TEST_F(ProcessTest, WithoutItsFolderNoFileAndTerminationComesBeforeTheDialog) {
    Handler.LogFile = "C:\\missing\\errors.log";
    Handler.TerminateOnException = true;
    Handler.ShowDialog = false;
    Handler.ProcessException();
    EXPECT_EQ(Calls, (std::vector<std::string>{"callstack", "terminate"}));
    EXPECT_TRUE(Files.Files.empty());
}

// The dialog's exception is passed on to the caller, and the slots must be cleared on that way out
// too, or an old stack would stay behind for a later log.
TEST_F(ProcessTest, ADialogThatFailsStillClearsTheSlots) {
    DialogThrows = true;
    EXPECT_THROW(Handler.ProcessException(), std::runtime_error);
    EXPECT_TRUE(SlotCleared());
}

} // namespace

namespace {

TEST_F(ProcessTest, AnExceptionDuringTheHandlingIsDroppedAndTheGuardClearsAfterAFailure) {
    int dialogs = 0;
    const TExceptionInfo e{"std::runtime_error", "first", 0x100001000, {}};
    Handler.Steps.ShowDialog = [&](const std::string& text) {
        ++dialogs;
        EXPECT_NE(text.find("Message: first"), std::string::npos);
        // A second exception while the dialog is open: neither logged nor shown.
        Handler.HandleAppException(nullptr, {"std::logic_error", "second", 0, {}});
        throw std::runtime_error("the dialog failed");
    };
    EXPECT_THROW(Handler.HandleAppException(nullptr, e), std::runtime_error);
    EXPECT_EQ(dialogs, 1);
    // If the guard stayed set after the failure, later exceptions would be dropped as well. The
    // second call below shows that handling works again.
    EXPECT_FALSE(Handler.InHandler);
    EXPECT_TRUE(SlotCleared());
    Handler.Steps.ShowDialog = [&](const std::string&) { ++dialogs; };
    Handler.HandleAppException(nullptr, e);
    EXPECT_EQ(dialogs, 2);
}

// The log is built before the work is handed over. Built inside the call, where Current is 1, it
// would name the main thread instead of #9.
TEST_F(ProcessTest, AWorkersExceptionIsLoggedOnItsThreadAndShownOnTheMainOne) {
    std::uint32_t shownOn = 0;
    TObject workerObject;
    TObject* handedSender = nullptr;
    Handler.Steps.ShowDialog = [&](const std::string&) { shownOn = Current; };
    // Stands in for the switch of threads: it runs the call at once under the main thread's id and
    // then returns to the worker's.
    Handler.Steps.RunOnMainThread = [&](TObject* sender, const std::function<void()>& call) {
        handedSender = sender;
        const std::uint32_t worker = Current;
        Current = 1; // as the main thread runs it
        call();
        Current = worker;
    };
    Current = 9;
    Handler.HandleAppException(&workerObject, {"std::runtime_error", "in a worker", 0, {}});
    EXPECT_EQ(shownOn, 1u);
    EXPECT_EQ(handedSender, &workerObject);
    EXPECT_NE(Handler.ErrorText.find("\r\nThread (#9) "), std::string::npos);
}

} // namespace
