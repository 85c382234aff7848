// The diagnostics' own toolbox: the developer-mode switch and the developer log, starting
// programs with and without waiting, whole files with retries, message boxes, the clipboard,
// unique ids, time differences and string helpers. Several are twins of utility-library
// routines; the diagnostics keep their own, as they may call only the platform layer and the
// library's Base64. The countdown is in uMyTraceClasses.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---- Developer mode ----

// Both developer marker files exist with a trusted owner (platform/devmarkers.h); decided once.
bool DeveloperMode();
inline constexpr const char* DevIniFile = "c:\\vazad\\vexlo.ini";
inline constexpr const char* DevLogFile = "c:\\vazad\\dlog.dlog";
inline constexpr const char* DevLogViewer = "c:\\vazad\\vexlo_dlog.exe";
// The trimmed value of the first line "key = value" whose trimmed key equals key, ignoring case
// (the "=" after the line's first character); empty when none. Sections are not looked at.
std::string DevIniValueFromText(std::string_view text, std::string_view key);
std::string ReadDevIniValue(const std::string& file, std::string_view key);
// In developer mode: appends CR LF + "TRACEUTILS_ASSERT:" + CR LF + text + CR LF + CR LF to the
// developer log (the file written whole) and starts its viewer.
void WriteDevDebugLog(std::string_view text);
// WriteDevDebugLog(text) when the condition is false.
void TraceAssert(bool condition, std::string_view text);

// ---- Files ----

// The file operations, one try each; the retries are the routines' own. Tests put their own.
class TTraceFileSystem {
public:
    virtual ~TTraceFileSystem() = default;
    virtual bool Exists(const std::string& path) = 0;
    // The whole file (others may read it meanwhile, not write); false when it cannot be read.
    virtual bool Read(const std::string& path, std::string& bytes) = 0;
    // Creates or replaces the file with the bytes.
    virtual bool Write(const std::string& path, std::string_view bytes) = 0;
    // Clears the read-only, hidden and system attributes.
    virtual void ClearAttributes(const std::string& path) = 0;
    virtual void Sleep(int milliseconds) = 0;
    // The file's last modification; false when it does not exist.
    virtual bool ModifiedTime(const std::string& path,
                              std::chrono::system_clock::time_point& time) = 0;
    virtual bool Delete(const std::string& path) = 0;
    virtual bool FolderExists(const std::string& path) = 0;
};
TTraceFileSystem& TraceFiles();
// The file system the routines use from now on (null: the real one again).
void SetTraceFiles(TTraceFileSystem* files);

// The system's temporary folder with a trailing backslash.
std::string TraceGetTempDir();
// The whole file as raw bytes; false when it does not exist or cannot be read after retries
// 250 and 500 ms later.
bool TraceReadFileBytes(const std::string& path, std::string& bytes);
// The same; the bytes are the text as they are (UTF-8, no code-page conversion).
bool TraceReadFileText(const std::string& path, std::string& text);
// Creates or replaces the file with the text. A failed try is repeated after 250 ms with the
// read-only, hidden and system attributes cleared, after 500 ms, and after 250 ms once more.
// A path longer than 230 characters fails at once (it is never cut to another name).
bool TraceWriteFileText(const std::string& path, std::string_view text);
// The text is UTF-8 already (no byte-order mark is written).
bool TraceWriteFileTextUtf8(const std::string& path, std::string_view text);

// ---- Time and ids ----

using TTraceTime = std::chrono::system_clock::time_point;
// Whole seconds, minutes and days between the time and now, as absolute values.
std::int64_t SecondsSince(TTraceTime time);
std::int64_t MinutesSince(TTraceTime time);
std::int64_t DaysSince(TTraceTime time);
// Local time as "yyyymmddhhnnss"; empty for the zero time.
std::string TimestampText(TTraceTime time);
// Local time now as "yyyymmddhhnnsszzz" + a counter that runs from 1 to 999999 and wraps to 1.
std::string TraceUniqueId();
// The counter's next value (from any thread).
std::uint32_t NextTraceIdCounter();
void ResetTraceIdCounter();

// ---- Strings ----

std::string TraceTrimControls(std::string_view text);
std::string TraceCollapseDoubleSpaces(std::string_view text);
std::string TraceKeepDigits(std::string_view text);
// The number the digits form, negated when the trimmed text begins with "-"; the default when
// it has no digits. A number beyond 32 bits is clamped to the nearest 32-bit value.
std::int32_t TraceDigitsToInt(std::string_view text, std::int32_t fallback);
std::string TraceAddTrailingBackslash(std::string_view path);
// Non-overlapping occurrences counted from the left; 0 for an empty part.
int TraceCountSubstr(std::string_view text, std::string_view part);
std::string TraceRepeatStr(std::string_view text, int count);
// Every occurrence of oldText replaced, ASCII letters compared without case.
std::string TraceReplaceAllNoCase(std::string_view text, std::string_view oldText,
                                  std::string_view newText);
std::string TraceRemoveChar(std::string_view text, char c);
// The part up to the first TAB, CR or LF, cut from the text with that separator; the whole
// text (which becomes empty) when it has none.
std::string TraceCutFirstField(std::string& text);
// The icon size for a design size at the pixels per inch: 12, 16, 24 and 32 take the next
// larger set's size at 144 (16, 24, 32, 48) and double at 192; any other size stays.
int TraceIconSizeForDpiAt(int size, int pixelsPerInch);
std::string TraceEncodeBase64Text(std::string_view text);
std::string TraceDecodeBase64Text(std::string_view text);

#ifdef _WIN32
// At the screen's pixels per inch (96 without a screen).
int TraceIconSizeForDpi(int size);
// Starts the program through the shell in its own folder and waits until it ends (true), the
// result file appears (false), the limit passes (false; below 1: 15 seconds) or the application
// is terminating (true). False when it does not start.
bool TraceRunAndWait(const std::string& program, const std::string& parameters, int limitSeconds,
                     const std::string& resultFile, int showMode);
// The shell's default verb on the file, in its folder; true when the shell reports success.
bool TraceShellExecute(const std::string& file, const std::string& parameters, int showMode);
void TraceOpenDocument(const std::string& target);
// A system-modal information box with the application's title.
void TraceMessageBox(const std::string& text);
[[noreturn]] void TraceTerminateSelf();
// Whether the text went onto the clipboard.
bool TraceSetClipboardText(const std::string& text);
std::string TraceGetClipboardText();
#endif
