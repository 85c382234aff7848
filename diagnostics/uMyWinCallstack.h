// The stacks of all threads of the crashed program, walked from outside: the walker refuses to
// walk its own process, so the crash handler starts a second copy of the program in walker mode
// (/pid="id" /out="file"), which suspends each thread of the crashed process in turn, walks its
// stack, writes the text to the file and ends before any window exists. The crashed process
// waits for that file (GetExternalCallstack) and puts it into the error log.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The walker mode's text, built line by line (each line + CR LF).
class TStackText {
public:
    void Clear() { FText.clear(); }
    const std::string& Text() const { return FText; }
    void AddStackLine(std::string_view line);
    // 46 "*", "* Thread (#id)" [+ " - " + name], 46 "*".
    void AddThreadHeader(std::uint32_t threadId, std::string_view name);
    // The frame line of an address: " [x" + 16 hexadecimal digits + "]" [+ " " + symbol].
    void AddFrame(std::uint64_t address, std::string_view symbol);
    // Rewrites the text: the headers of threads without frames and the error lines first, then
    // the threads whose frames pass through the program's own image, then (includeAll) the
    // others as "* ExtThread (#".
    void FormatProcessStacks(bool includeAll);

private:
    std::string FText;
};

// A frame line's address: the trimmed line begins with "[x" + 16 hexadecimal digits + "]".
bool ParseFrameLine(std::string_view trimmed, std::uint64_t& address);
// The value of name + "=" in the command line (found without regard to case): the text between
// the next two double quotation marks; empty when the name or a quotation mark is missing.
std::string GetParamValue(std::string_view commandLine, std::string_view name);
// The walker mode's parameters for the process and the output file.
std::string WalkerParameters(std::uint32_t processId, std::string_view outputPath);

#ifdef _WIN32
// Whether MyWinCallstack_Initialize ran (the crash handler starts no walker without it).
bool StackWalkerReady();
// At start-up: marks the walker ready; in walker mode walks, writes the file and ends.
void MyWinCallstack_Initialize();
// The stacks of the own process as a walker copy formats them, or empty (waits at most 5 s).
std::string GetExternalCallstack();
// The formatted stacks of another process; empty for the own process (after a message box) and
// for process 0.
std::string GetProcessCallstacks(std::uint32_t processId, bool includeAll);
#endif
