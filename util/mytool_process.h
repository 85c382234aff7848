// Launching programs and process helpers: opening documents, folders and web addresses with the
// shell, starting programs in their own folder, starting one and waiting for it, the timeout
// object, ending and trimming the own process, and finding which program a window belongs to.
#pragma once
#include "util/myWinApi.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A deadline on a millisecond clock; one thread may start it while another tests it.
class TMyTimeout {
public:
    // Milliseconds of a monotonic clock. Empty: the system tick counter (SystemTickMs).
    using TClock = std::function<std::uint64_t()>;
    explicit TMyTimeout(TClock clock = {});
    TMyTimeout(const TMyTimeout&) = delete;
    TMyTimeout& operator=(const TMyTimeout&) = delete;

    // deadline := now + seconds * 1000 ms; seconds below 1 mean 120.
    void Start(std::int32_t seconds);
    // False while not started; else whether now is later than the deadline.
    bool IsExpired() const;

private:
    std::uint64_t Now() const;

    TClock FClock;
    mutable TMyCriticalSection FLock;
    std::uint64_t FDeadline = 0; // 0: not started
};

// Milliseconds of the system tick counter.
std::uint64_t SystemTickMs();

// Ends the own process at once with exit code 0: no finalisation, no saving, no message.
[[noreturn]] void TerminateSelf();

// The first of count windows whose caption holds title (ignoring case) and whose program is
// program: a full path (with ":" or a leading "\\") is compared whole, a bare name with the
// window's program file name, both ignoring case; an empty program matches any. The exe path
// is asked only for windows whose caption matches. count when none matches, and at once when
// the title is blank or a program is given without ".exe".
std::size_t MatchProgramWindow(std::string_view title, std::string_view program, std::size_t count,
                               const std::function<std::string(std::size_t)>& caption,
                               const std::function<std::string(std::size_t)>& exePath);

// The show commands that the launcher passes (SW_SHOWNORMAL, SW_SHOWMAXIMIZED,
// SW_SHOWMINNOACTIVE).
inline constexpr int ShowCmdNormal = 1;
inline constexpr int ShowCmdMaximized = 3;
inline constexpr int ShowCmdMinimizedNoActivate = 7;

#ifdef _WIN32
// The shell's "open" action on a file, folder or web address; the result is ignored.
void OpenDocument(const std::string& target);
// The shell's default action with the parameters, the file's folder (with its trailing
// backslash) as working folder and the show command; true when the shell's result is above 32.
bool RunWithParams(const std::string& file, const std::string& params, int showCmd);
// RunWithParams with SW_SHOWNORMAL when the file exists, else "File not found:" and the name.
void RunFileIfExists(const std::string& file, const std::string& params);
// Starts the file and waits for its process to end (pumping messages on the GUI thread): true
// when it ended, or the application began to close, within the time-out (below 1: 15 s), and
// when the shell started it without handing back a process to wait for; false when it could
// not be started or the time-out passed. The process is never killed.
bool RunAndWait(const std::string& file, const std::string& params, std::int32_t seconds,
                const std::string& folder, int showCmd);
// Asks Windows to remove as many pages as possible from the own working set.
void TrimWorkingSet();
// The full program path of the process, or of the process owning the window; empty on failure.
std::string GetProcessExePath(DWORD processId);
std::string GetWindowExePath(HWND window);
std::string GetWindowCaption(HWND window);
// The first top-level window whose title holds the text and whose process runs that program
// (see MatchProgramWindow), or null.
HWND FindWindowOfProgram(const std::string& title, const std::string& program);
#endif
