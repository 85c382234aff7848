/*
 * Turns an exception into a readable log and takes it through the steps that record and show it.
 * HandleAppException lets one exception in at a time, builds ErrorText on the failing thread and
 * hands over to ProcessException, on the main thread where a step for that is set. There the text
 * passes the event, gains the external stacks and is written, then the process ends or the dialog
 * opens. The symbol functions rewrite the text line by line, and whatever lies outside the program
 * goes through Steps or TraceSystem.
 */
#include "diagnostics/uMyExcept.h"

#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceCrypt.h"
#include "diagnostics/uMyTraceText.h"
#include "diagnostics/uMyTraceUtils.h"
#include "diagnostics/uMyWinCallstack.h"

#include <cstdio>

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::string_view LogHeader = "===== ERROR-LOG =====";
constexpr std::string_view CallstackHeader = "===== WIN-CALLSTACK =====";
// Counted by LogHeader, so each entry must carry that header exactly once.
constexpr int KeptEntries = 5;

std::string Trim(std::string_view text) {
    return TraceTrimControls(text);
}

// "$" + 16 hexadecimal digits, alone or followed by a blank: a stack address line. A message
// line that merely begins with "$" keeps its text.
bool IsAddressLine(std::string_view s) {
    // A length of exactly 17 is accepted, and so is "$0000000000401000 text"; with
    // "$0000000000401000x" the character at 17 is no blank and the line is left alone.
    if (s.size() < 17 || s[0] != '$' || (s.size() > 17 && s[17] != ' '))
        return false;
    for (std::size_t i = 1; i < 17; ++i)
        if (HexDigitValue(s[i]) < 0)
            return false;
    return true;
}

// The text rebuilt line by line, each line as f gives it + CR LF.
template <typename F> std::string MapLines(std::string_view text, F&& f) {
    std::string out;
    ForEachTraceLine(text, [&](std::string_view line) { out += f(line) + CrLf; });
    return out;
}

// Counts without overlap, as each search starts behind the last hit. part must not be empty, or
// the search would stay in one place.
std::size_t CountOf(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Drops the trailing slash: "C:\Logs\err.txt" gives "C:\Logs". A bare file name gives an empty
// string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

std::string StackAddressLine(std::uint64_t address) {
    // Two blanks, "$", 16 digits and the null take 20 of the 24 bytes. 0x401000 becomes "
    // $0000000000401000".
    char text[24];
    std::snprintf(text, sizeof text, "  $%016llX", static_cast<unsigned long long>(address));
    return text;
}

std::string SymbolizeAddress(std::string_view address, TMyMapFile* map) {
    if (address.empty())
        return "";
    // A map passed in is used as it is; the program's own map is touched only when MapPresent says
    // there is one, otherwise the symbol stays empty.
    if (!map) {
        if (!MapPresent())
            return "";
        map = &TraceMapFile();
    }
    return Trim(ExpandTraceTokens(map->AddressToSymbol(address)));
}

namespace {

// A frame line of the external call stack in the program's own image, with the map's symbol
// in place of the system's name; false when it is none or the map names nothing.
bool SymbolizeFrameLine(std::string_view line, const std::string& s, TMyMapFile* map,
                        std::string& out) {
    std::uint64_t address = 0;
    if (!ParseFrameLine(s, address) || !IsOwnImageAddress(address))
        return false;
    // The low 32 bits of the address, which the map gives.
    const std::string symbol = Trim(ExpandTraceTokens(SymbolizeAddress(s.substr(10, 8), map)));
    if (symbol.empty())
        return false;
    out = std::string(line.substr(0, line.find(']') + 1)) + " " + symbol;
    return true;
}

} // namespace

std::string SymbolizeStackLines(std::string_view text, TMyMapFile* map) {
    return MapLines(text, [&](std::string_view line) {
        std::string s = Trim(line);
        if (IsAddressLine(s)) {
            // Whatever follows the address is cut off first, so a line that already carries a
            // symbol gets a new one rather than a second. An address without symbol keeps its
            // line.
            s = s.substr(0, 17);
            return "  " + s + " " + SymbolizeAddress(s, map);
        }
        std::string out;
        return SymbolizeFrameLine(line, s, map, out) ? out : std::string(line);
    });
}

std::string SymbolizeWithDevMap(std::string_view text, TMyMapFile& map) {
    return MapLines(text, [&](std::string_view line) {
        const std::string s = Trim(line);
        std::string out;
        if (SymbolizeFrameLine(line, s, &map, out))
            return out;
        if (s.rfind("$0000", 0) == 0) {
            const std::string head = s.substr(0, 17);
            const std::string symbol = SymbolizeAddress(head, &map);
            if (!symbol.empty())
                return "  " + head + " " + symbol;
        }
        // A line the developer's map cannot name stays as it came, with the symbol that the
        // program's own map may have given it before.
        return std::string(line);
    });
}

bool& ExceptionCannotContinue() {
    // One flag for the whole process. It is set before HandleAppException is called, because the
    // dialog reads it when it is shown.
    static bool cannot = false;
    return cannot;
}

std::string BuildErrorLog(const TExceptionInfo* exception) {
    const TTraceSystem& system = TraceSystem();
    // The header must stay at the start of the entry: PrependErrorLog counts entries by it and
    // cuts there.
    std::string log = std::string(LogHeader) + CrLf + system.SystemInfo() + CrLf;
    if (exception) {
        const std::string dashes(50, '-');
        log += dashes + CrLf + "Exception class: " + exception->ClassName + CrLf +
               "Message: " + exception->Message + CrLf + dashes + CrLf;
    }
    const std::uint32_t thread = system.CurrentThreadId();
    const bool main = thread == system.MainThreadId();
    log += std::string(main ? "Main Thread (#" : "Thread (#") + std::to_string(thread) + ") " +
           GetTraceThreadName(thread) + CrLf;
    // The throw address comes first, then the frames. Without an exception, or with an unknown
    // throw address, the line shows sixteen zeros.
    log += StackAddressLine(exception ? exception->Address : 0);
    if (exception)
        for (const std::uint64_t frame : exception->Frames)
            log += CrLf + StackAddressLine(frame);
    const std::string threads = BuildThreadList(thread);
    // Trimming before each section leaves exactly one blank line in front of it, whatever line
    // ends the part before it had.
    if (!threads.empty())
        log = Trim(log) + CrLf + CrLf + "===== THREADS =====" + CrLf + threads + CrLf;
    const std::string crash = GetCrashCallstack(thread, exception ? exception->Address : 0);
    if (!crash.empty())
        log = Trim(log) + CrLf + CrLf + crash;
    // Symbols come last, so one pass covers the addresses of every section.
    return SymbolizeStackLines(ExpandTraceTokens(Trim(log)));
}

std::string PrependErrorLog(std::string_view entry, std::string_view oldText) {
    std::string text = Trim(std::string(entry) + CrLf + CrLf + Trim(oldText));
    // The newest entry is in front, so cutting at the last header removes the oldest. Five old
    // entries and a new one make six; one round leaves five. A file with more entries takes more
    // rounds.
    while (CountOf(text, LogHeader) > KeptEntries)
        text = Trim(text.substr(0, text.rfind(LogHeader)));
    return text;
}

TMyExcept::TMyExcept(TComponent* AOwner) : TComponent(AOwner) {
    Steps.DevDebugLog = [](const std::string& text) { WriteDevDebugLog(text); };
}

void TMyExcept::SetLogFile(const std::string& path) {
    LogFile = path;
    TTraceTime modified;
    // A file whose time cannot be read is kept. An empty path deletes nothing and turns the file
    // step of ProcessException off.
    if (!path.empty() && TraceFiles().ModifiedTime(path, modified) && DaysSince(modified) > 7)
        TraceFiles().Delete(path);
}

void TMyExcept::AppendErrorLogFile() {
    std::string old;
    // A missing or unreadable file counts as empty, and the new entry becomes the whole content.
    if (!TraceReadFileText(LogFile, old))
        old.clear();
    TraceWriteFileTextUtf8(LogFile, PrependErrorLog(ErrorText, old));
}

void TMyExcept::HandleAppException(TObject* sender, const TExceptionInfo& exception) {
    // Test and set are one atomic step, so of two threads failing together only one gets in. The
    // guard comes after it, so that a refused call does not clear the flag of the one at work.
    if (InHandler.exchange(true))
        return;
    struct TGuard {
        std::atomic<bool>& Flag;
        ~TGuard() { Flag = false; }
    } guard{InHandler};
    ErrorText = BuildErrorLog(&exception);
    // Without a RunOnMainThread step the failing thread does the rest itself. With it, the call
    // has to wait until the work is done: the guard drops the flag when this method ends, and
    // ErrorText must not change before.
    if (TraceSystem().CurrentThreadId() == TraceSystem().MainThreadId() || !Steps.RunOnMainThread)
        ProcessException();
    else
        Steps.RunOnMainThread(sender, [this] { ProcessException(); });
}

void TMyExcept::ProcessException() {
    // A destructor clears the crash call stacks on every way out, the early return for a handled
    // exception and a throwing step included.
    struct TClearSlots {
        ~TClearSlots() { ClearCrashCallstacks(); }
    } clearSlots;
    if (OnException) {
        bool handled = false;
        OnException(this, ErrorText, handled);
        if (handled) {
            // A handled exception reaches the developer log only; file, termination and dialog are
            // left out.
            Steps.DevDebugLog(std::string("***** HANDLED EXCEPTION *****") + CrLf + ErrorText);
            return;
        }
    }
    const std::string stacks = Steps.ExternalCallstack ? Steps.ExternalCallstack() : "";
    if (!stacks.empty())
        ErrorText = Trim(ErrorText) + CrLf + CrLf + CrLf + std::string(CallstackHeader) + CrLf +
                    CrLf + ExpandTraceTokens(SymbolizeStackLines(stacks));
    const bool developer = TraceSystem().DeveloperMode();
    // Done before the file is written, so that the file and the dialog both have the converted
    // symbols.
    if (developer && Steps.ConvertDbgToMyMap)
        ErrorText = Steps.ConvertDbgToMyMap(ErrorText);
    if (!LogFile.empty() && TraceFiles().FolderExists(FolderOf(LogFile)))
        AppendErrorLogFile();
    if (developer) {
        const std::size_t header = ErrorText.find(CallstackHeader);
        // The developer log gets the text in front of the external stacks; ErrorText keeps them
        // for the dialog.
        Steps.DevDebugLog(header == std::string::npos ? "" : ErrorText.substr(0, header));
    }
    // Comes before the dialog, as a TerminateSelf that ends the process leaves nothing to show.
    // One that returns, as a test may supply, lets the dialog follow if ShowDialog is still set.
    if (TerminateOnException && Steps.TerminateSelf)
        Steps.TerminateSelf();
    if (ShowDialog && Steps.ShowDialog)
        Steps.ShowDialog(ErrorText);
}
