// The process-wide exception handler: for each exception it builds the error log (the system
// block, the exception, the thread lines and the raw stack addresses), adds the stacks of all
// threads that a second copy of the program walks, names the addresses of the program's own
// code through the appended symbol map, prepends the log to the error-log file when one is set,
// and then ends the process or shows the error dialog.
//
// When the main form closes, it switches the handler to silent termination: from then on an
// unhandled exception ends the process at once, without file or dialog.
#pragma once
#include "platform/forms/classes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMyMapFile;

// What the handler knows of one exception: its class, its message, where it was raised and the
// frames below.
struct TExceptionInfo {
    std::string ClassName, Message;
    std::uint64_t Address = 0;
    std::vector<std::uint64_t> Frames;
};

// Sees each error log first (bHandled starts false; true ends the handling there).
using TMyExceptionEvent =
    std::function<void(TObject* Sender, std::string spErrorLog, bool& bHandled)>;

// What the handling does beyond texts and files; tests put their own.
struct TMyExceptSteps {
    // The stacks of all threads, walked by a second copy of the program; empty when it fails.
    std::function<std::string()> ExternalCallstack;
    // The error dialog, shown modally with the text.
    std::function<void(const std::string&)> ShowDialog;
    // Ends the process at once with exit code 0.
    std::function<void()> TerminateSelf;
    std::function<void(const std::string&)> DevDebugLog;
    // The developer-mode conversion of the addresses through the debug file's map.
    std::function<std::string(const std::string&)> ConvertDbgToMyMap;
    // Runs the call on the main thread and returns when it has run (the thread waits; a dialog
    // included). sender is the failing thread's thread object, or null.
    std::function<void(TObject* sender, const std::function<void()>& call)> RunOnMainThread;
};

class TMyExcept : public TComponent {
public:
    explicit TMyExcept(TComponent* AOwner);
    std::string ClassName() const override { return "TMyExcept"; }

    std::string LogFile;
    TMyExceptionEvent OnException;
    std::string ErrorText;
    std::atomic<bool> InHandler{false};
    std::string DevMapText;
    bool ShowDialog = true;
    bool TerminateOnException = false;
    // A last line of the system information block (set by the program; empty: none).
    std::string ExtraInfo;
    TMyExceptSteps Steps;

    // The entry point of every exception: the GUI thread's through the application, a
    // worker's with its thread object as sender. An exception that comes while another is being
    // handled is dropped. The log is built on the failing thread; the rest runs on the main
    // thread while the failing one waits.
    void HandleAppException(TObject* sender, const TExceptionInfo& exception);
    // Sets the log file; one last modified more than 7 days ago is deleted.
    void SetLogFile(const std::string& path);
    // No file, no dialog: the next unhandled exception ends the process with exit code 0.
    void SetSilentTerminate();
    // The steps after the log text is built, on the main thread: the event, the external call
    // stack, the file, the developer log, then termination or the dialog; the crash call
    // stacks are cleared whatever happens.
    void ProcessException();
    // Prepends ErrorText to the log file, which keeps the newest 5 entries.
    void AppendErrorLogFile();
};

// The error-log text of the calling thread for the exception (or none).
std::string BuildErrorLog(const TExceptionInfo* exception);
// The text with the symbol of each stack address line appended ("$" + 16 hexadecimal digits)
// and the system's name of each frame line of the program's own image replaced by its symbol.
// The map is the program's own when none is given.
std::string SymbolizeStackLines(std::string_view text, TMyMapFile* map = nullptr);
// "unit (line) - procedure" of the address, tokens expanded; empty without map.
std::string SymbolizeAddress(std::string_view address, TMyMapFile* map = nullptr);
// The developer's conversion with the map made from the program's debug file: frame lines of
// the own image and lines beginning "$0000" get that map's symbols.
std::string SymbolizeWithDevMap(std::string_view text, TMyMapFile& map);
// The exception being handled cannot be gone on from (a hardware fault, or a C++ exception
// that nobody caught): its dialog has Continue disabled.
bool& ExceptionCannotContinue();
// Prepends entry to the old log text, keeping the newest 5 entries.
std::string PrependErrorLog(std::string_view entry, std::string_view oldText);
// "  $" + 16 upper-case hexadecimal digits.
std::string StackAddressLine(std::uint64_t address);

// The one handler, made (owned by the application) on first use; it takes over the
// application's exception event, the exceptions of thread objects, uncaught C++ exceptions and
// hardware faults.
TMyExcept& EnsureMyExcept();
// The handler when it was made, else null.
TMyExcept* ExistingMyExcept();
#ifdef _WIN32
// Developer mode only: the text with the symbols of the map that the developer's converter
// makes from the program's debug file (kept in the handler once made).
std::string ConvertDbgToMyMap(TMyExcept& handler, const std::string& text);
#endif
