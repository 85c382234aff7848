// The end-to-end driver: runs inside Wine next to the program under test and works it from
// outside through Win32 only (processes, top-level windows and their controls, messages,
// files, test drives, screenshots). Texts and paths are UTF-8; paths are DOS paths.
// <windows.h> comes with the force-included prelude.
#pragma once
#include "platform/winhandles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Paths of the build, as DOS paths (the build folder is reached through Z:).
std::string DriftpadExe();
std::string ProbeExe();
std::string BuildDir();
// "/work/x" -> "Z:\work\x".
std::string UnixToDos(std::string_view unixPath);

// ---- processes ----

struct StartOptions {
    std::string exe;
    std::string args; // appended to the quoted program path, after one space
    std::vector<std::pair<std::string, std::string>> env; // set on top of the inherited block
    std::string workDir;                                  // empty: the driver's own
    std::optional<int> show;                              // wShowWindow (STARTF_USESHOWWINDOW)
};

struct KernelHandleTraits {
    static void Free(HANDLE h) { CloseHandle(h); }
};
// A kernel handle (never INVALID_HANDLE_VALUE) that is closed when it goes.
using UniqueHandle = TOwnedHandle<HANDLE, KernelHandleTraits>;

// A started process. Whatever still runs when the object goes is killed, so that a failed
// assertion never leaves a copy behind.
class Process {
public:
    Process() = default;
    explicit Process(const StartOptions& options);
    Process(Process&& other) noexcept = default;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool Started() const { return static_cast<bool>(handle_); }
    uint32_t Id() const { return id_; }
    // True when the process ended within the timeout.
    bool WaitExit(uint32_t timeoutMs) const;
    bool Running() const { return Started() && !WaitExit(0); }
    // True when the program waits for input with nothing left in its queue.
    bool WaitInputIdle(uint32_t timeoutMs) const;
    // The exit code once ended, nothing while it runs.
    std::optional<uint32_t> ExitCode() const;
    void Kill();

private:
    UniqueHandle handle_;
    uint32_t id_ = 0;
};

// Runs a program of the Linux side (Wine's "start /unix"), waits for it up to the timeout and
// gives whether it ended in time with exit code 0; for X tools such as xdotool, whose real
// mouse input reaches windows that Wine shows.
bool RunUnixProgram(std::string_view unixPathAndArgs, uint32_t timeoutMs = 10000);

// Ends every process whose program file lies in the folder (a DOS path, any case); for
// copies left over by an earlier run that was itself ended abruptly.
void KillProgramsIn(std::string_view folder);

// ---- windows ----

struct WindowInfo {
    HWND hwnd = nullptr;
    std::string cls;
    std::string title;
    bool visible = false;
    RECT rect{};
};

struct ControlInfo {
    HWND hwnd = nullptr;
    std::string cls;
    std::string text;
    int id = 0;
    bool visible = false;
};

// Top-level windows of the process (hidden ones too), in z-order.
std::vector<WindowInfo> TopWindows(uint32_t pid);
// The first top-level window of the process with this class and/or title (an empty string
// matches any) that appears within the timeout; hidden windows count only when asked.
std::optional<WindowInfo> WaitForWindow(uint32_t pid, std::string_view cls, std::string_view title,
                                        uint32_t timeoutMs, bool visibleOnly = true);
std::string WindowText(HWND hwnd);
std::string ClassName(HWND hwnd);
// All descendants, in the order EnumChildWindows gives them.
std::vector<ControlInfo> Children(HWND hwnd);
// The texts of the window's "Static" children that are not empty (a message box's text).
std::string StaticText(HWND hwnd);

bool PostMsg(HWND hwnd, unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
// A send that gives up after the timeout, so a hung program cannot hang the driver.
std::optional<intptr_t> SendMsg(HWND hwnd, unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0,
                                uint32_t timeoutMs = 5000);
// Presses the dialog button with this id by posting its WM_COMMAND (BN_CLICKED) to the dialog.
bool PressButton(HWND dialog, int id);
// Clicks a button control (BM_CLICK), as a user's click would.
bool ClickButton(HWND button);
// Closes a dialog with its OK button when it has one (id IDOK or caption "OK"; its command is
// posted to the button's parent), else with WM_CLOSE.
bool CloseWithOk(HWND dialog);

// ---- the program's task dialog ----

// A task dialog as the user sees it: the window caption (the program's title), the coloured
// header line, the body's text and the captions of its bottom buttons, left to right.
struct TaskDialogInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string header;
    std::string body;
    std::vector<std::string> buttons;
    bool topmost = false;
};

TaskDialogInfo ReadTaskDialog(HWND dialog);
// The first visible task dialog of the process whose header is this one (empty: any) that
// appears within the timeout.
std::optional<TaskDialogInfo> WaitForTaskDialog(uint32_t pid, std::string_view header,
                                                uint32_t timeoutMs);
// The same, now.
std::optional<TaskDialogInfo> FindTaskDialog(uint32_t pid, std::string_view header);
// The dialog's bottom button with this caption, or nullptr.
HWND TaskDialogButton(HWND dialog, std::string_view caption);
// Clicks it (BM_CLICK), as the user would; false when there is none.
bool PressTaskDialogButton(HWND dialog, std::string_view caption);

// Lets Wine, not an X window manager, place and decorate the windows of programs started from
// now on. Xvfb has no window manager, and Wine waits up to two seconds for one whenever it
// hides a managed window; unmanaged windows also get their title bars drawn, as on Windows.
void UseUnmanagedWindows();

// ---- screenshots ----

// The whole virtual screen as <build>/screenshots/<name>.png; returns the DOS path written,
// empty on failure.
std::string SaveScreenshot(std::string_view name);

// ---- files and drives ----

bool FileExists(std::string_view path);
bool CopyTo(std::string_view from, std::string_view to);
std::optional<std::string> ReadFileBytes(std::string_view path);
bool WriteFileBytes(std::string_view path, std::string_view bytes);
bool RemoveFile(std::string_view path);
// Deletes every file in the folder (not recursive); true when the folder ends up empty.
bool EmptyFolder(std::string_view folder);

struct FileEntry {
    std::string name;
    uint64_t size = 0;
    uint64_t writeTime = 0;
    bool operator==(const FileEntry&) const = default;
};
std::vector<FileEntry> ListFolder(std::string_view folder);

// Test drives E: and F: are folders of the build (DRIFTPAD_DRIVES) linked as drive letters.
// Renaming such a folder makes the drive vanish, with every file on it, under running
// programs; renaming it back brings it back.
std::string DriveFolder(char letter);
bool RemoveDrive(char letter);
bool RestoreDrive(char letter);
// Brings back a drive that an earlier run removed and did not restore.
void EnsureDrivePresent(char letter);

// ---- probe ----

// One start of probe.exe, as it recorded it.
struct ProbeRecord {
    int show = 0;
    std::string workDir;
    std::string commandLine;
};
std::vector<ProbeRecord> ReadProbeLog(std::string_view path);

// Milliseconds since an arbitrary start; for test timing only.
uint64_t NowMs();
void SleepMs(uint32_t ms);
