/*
 * Implements the platform-independent part of the diagnostics' toolbox: settings lookup, the
 * developer log, file access with retries, ids, string helpers and the countdown. File work goes
 * through TraceFiles, which yields the file system set by SetTraceFiles or else the real one, so
 * the retry loops here wrap single tries made there. TraceAssert leads to WriteDevDebugLog, which
 * reads the log, appends to it and writes it back through those same loops. Countdowns take their
 * time from TraceTickSource, while ids and time differences use the system clock.
 */
#include "diagnostics/uMyTraceUtils.h"

#include "diagnostics/uMyTraceClasses.h"
#include "platform/devmarkers.h"
#include "util/mytool_packing.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>

// The real files, the temporary folder and the viewer's start (uMyTraceUtils_win.cpp,
// uMyTraceUtils_posix.cpp).
TTraceFileSystem& RealTraceFiles();
void StartDevLogViewer();

namespace {

// Not owned: whoever sets a file system must keep it alive until another one or null is set.
TTraceFileSystem* CurrentFiles = nullptr;
std::atomic<std::uint32_t> IdCounter{0};

// Without the cast, bytes above 127 would be negative where char is signed, and the UTF-8 bytes of
// accented letters would be trimmed as blanks.
bool IsControlOrBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::tm LocalTime(TTraceTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}

std::int64_t SecondsBetweenNow(TTraceTime time) {
    const auto d =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - time);
    return d.count() < 0 ? -d.count() : d.count();
}

// Compared with the path's size in bytes, so a letter that takes two bytes in UTF-8 counts twice.
constexpr std::size_t MaxTracePath = 230;

} // namespace

// ---- Developer mode ----

bool DeveloperMode() {
    static const bool mode = DeveloperMarkersTrusted();
    return mode;
}

std::string DevIniValueFromText(std::string_view text, std::string_view key) {
    const std::string wanted = TraceTrimControls(key);
    for (std::size_t from = 0; from < text.size();) {
        // Either character ends a line, so CR LF yields an additional empty line, which is skipped
        // below.
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Searching from the second character makes a leading "=" part of the name: "=a=b" has the
        // name "=a" and the value "b".
        const std::size_t eq = line.find('=', 1);
        if (line.empty() || eq == std::string_view::npos)
            continue;
        const std::string name = TraceTrimControls(line.substr(0, eq));
        // The sizes are compared first because std::equal reads as many characters of wanted as
        // name has.
        if (name.size() == wanted.size() &&
            std::equal(name.begin(), name.end(), wanted.begin(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }))
            return TraceTrimControls(line.substr(eq + 1));
    }
    return "";
}

std::string ReadDevIniValue(const std::string& file, std::string_view key) {
    std::string text;
    if (!TraceReadFileText(file, text))
        return "";
    return DevIniValueFromText(text, key);
}

void WriteDevDebugLog(std::string_view text) {
    if (!DeveloperMode())
        return;
    std::string log;
    // The result can be ignored: when there is no log yet, the string stays empty and this entry
    // begins a new one.
    TraceReadFileText(DevLogFile, log);
    log += "\r\nTRACEUTILS_ASSERT:\r\n" + std::string(text) + "\r\n\r\n";
    TraceWriteFileText(DevLogFile, log);
    StartDevLogViewer();
}

void TraceAssert(bool condition, std::string_view text) {
    if (!condition)
        WriteDevDebugLog(text);
}

// ---- Files ----

TTraceFileSystem& TraceFiles() {
    return CurrentFiles ? *CurrentFiles : RealTraceFiles();
}

void SetTraceFiles(TTraceFileSystem* files) {
    CurrentFiles = files;
}

bool TraceReadFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    TTraceFileSystem& files = TraceFiles();
    if (!files.Exists(path))
        return false;
    // The first try comes at once; a file that stays unreadable costs 750 ms in all. A missing
    // file has returned before and costs no wait.
    for (const int wait : {0, 250, 500}) {
        if (wait)
            files.Sleep(wait);
        if (files.Read(path, bytes))
            return true;
    }
    // A failed Read may have left part of the file or filler bytes behind; the caller gets an
    // empty string instead.
    bytes.clear();
    return false;
}

bool TraceReadFileText(const std::string& path, std::string& text) {
    return TraceReadFileBytes(path, text);
}

bool TraceWriteFileText(const std::string& path, std::string_view text) {
    if (path.size() > MaxTracePath)
        return false;
    TTraceFileSystem& files = TraceFiles();
    if (files.Write(path, text))
        return true;
    // Reached after a failed first try. The attributes are cleared once, then three more tries
    // follow, so a lasting failure blocks the caller for 250 + 500 + 250 = 1000 ms.
    files.Sleep(250);
    files.ClearAttributes(path);
    for (const int wait : {0, 500, 250}) {
        if (wait)
            files.Sleep(wait);
        if (files.Write(path, text))
            return true;
    }
    return false;
}

bool TraceWriteFileTextUtf8(const std::string& path, std::string_view text) {
    return TraceWriteFileText(path, text);
}

// ---- Time and ids ----

std::int64_t SecondsSince(TTraceTime time) {
    return SecondsBetweenNow(time);
}

std::int64_t MinutesSince(TTraceTime time) {
    return SecondsBetweenNow(time) / 60;
}

std::int64_t DaysSince(TTraceTime time) {
    return SecondsBetweenNow(time) / 86400;
}

std::string TimestampText(TTraceTime time) {
    if (time == TTraceTime())
        return "";
    const std::tm t = LocalTime(time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// On a failed exchange compare_exchange_weak loads the value another thread has stored into
// current, and next is computed anew; two threads therefore cannot take the same step. 0 is the
// state before the first call or after a reset and is not handed out.
std::uint32_t NextTraceIdCounter() {
    std::uint32_t current = IdCounter.load();
    std::uint32_t next;
    do
        next = current >= 999999 ? 1 : current + 1;
    while (!IdCounter.compare_exchange_weak(current, next));
    return next;
}

void ResetTraceIdCounter() {
    IdCounter = 0;
}

// The counter tells apart ids made within the same millisecond. It is appended without padding, so
// the length varies: 5 March 2024, 07:08:09.045 with counter 12 gives "2024030507080904512".
std::string TraceUniqueId() {
    const std::uint32_t counter = NextTraceIdCounter();
    const auto now = std::chrono::system_clock::now();
    const std::tm t = LocalTime(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int(millis));
    return text + std::to_string(counter);
}

// ---- Strings ----

std::string TraceTrimControls(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && IsControlOrBlank(text[start]))
        ++start;
    while (end > start && IsControlOrBlank(text[end - 1]))
        --end;
    return std::string(text.substr(start, end - start));
}

std::string TraceCollapseDoubleSpaces(std::string_view text) {
    std::string out;
    // A blank is dropped when the last character kept is a blank, so a run of any length shrinks
    // to one. Tabs and line ends stay as they are.
    for (const char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

std::string TraceKeepDigits(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// Digits are joined across whatever stands between them: "1.5" gives 15 and "-1a2" gives -12. A
// minus further inside has no effect, so "5-3" gives 53.
std::int32_t TraceDigitsToInt(std::string_view text, std::int32_t fallback) {
    const std::string digits = TraceKeepDigits(text);
    if (digits.empty())
        return fallback;
    const bool negative = TraceTrimControls(text).rfind('-', 0) == 0;
    // Clamped: more digits than 32 bits hold give the nearest 32-bit value.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    std::int64_t value = 0;
    // Clamping in each step keeps the product far below the 64-bit limit however many digits come;
    // once reached, the limit stays. For negative numbers it is 2147483648, one more than for
    // positive ones, so that the smallest 32-bit value can be formed.
    for (const char c : digits)
        value = std::min<std::int64_t>(value * 10 + (c - '0'), limit);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string TraceAddTrailingBackslash(std::string_view path) {
    std::string out(path);
    // An empty path becomes a lone backslash.
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

int TraceCountSubstr(std::string_view text, std::string_view part) {
    // An empty part would be found at the same place again and again, and the loop would not end.
    if (part.empty())
        return 0;
    int count = 0;
    // The search goes on behind the whole match: "aa" is counted twice in "aaaa", not three times.
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string TraceRepeatStr(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string TraceReplaceAllNoCase(std::string_view text, std::string_view oldText,
                                  std::string_view newText) {
    // An empty search text would match without moving forward, which would make the loop below
    // endless.
    if (oldText.empty())
        return std::string(text);
    // The search runs on lowered copies, the output is cut from the original. This works because
    // LowerAscii maps byte to byte, so positions agree in both. Inserted text is not searched
    // again: "Ab-aB" with "ab" replaced by "abc" gives "abc-abc".
    std::string lowered(text), lowOld(oldText);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    std::transform(lowOld.begin(), lowOld.end(), lowOld.begin(), LowerAscii);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = lowered.find(lowOld, from)) != std::string::npos;
         from = at + lowOld.size())
        out.append(text.substr(from, at - from)).append(newText);
    return out.append(text.substr(from));
}

std::string TraceRemoveChar(std::string_view text, char c) {
    std::string out;
    for (const char x : text)
        if (x != c)
            out += x;
    return out;
}

// Just one separator goes with the field, so after a cut at CR the LF of a CR LF remains and the
// next call returns an empty field. "a" and "a" + TAB look alike to the caller: both return "a"
// and leave nothing.
std::string TraceCutFirstField(std::string& text) {
    const std::size_t at = text.find_first_of("\t\r\n");
    if (at == std::string::npos) {
        std::string all = std::move(text);
        // A moved-from string has unspecified content; callers rely on it being empty.
        text.clear();
        return all;
    }
    std::string field = text.substr(0, at);
    text.erase(0, at + 1);
    return field;
}

int TraceIconSizeForDpiAt(int size, int pixelsPerInch) {
    // The sizes of the icon sets: at 144 and 192 pixels per inch each takes the next larger one.
    struct TSizes {
        int Design, At144, At192;
    };
    static constexpr TSizes sizes[] = {{12, 16, 24}, {16, 24, 32}, {24, 32, 48}, {32, 48, 64}};
    // The steps are thresholds: size 16 stays 16 at 120 pixels per inch, becomes 24 from 144 on
    // and 32 from 192 on. A size outside the table, such as 20, is not scaled.
    for (const TSizes& s : sizes)
        if (s.Design == size)
            return pixelsPerInch >= 192 ? s.At192 : pixelsPerInch >= 144 ? s.At144 : size;
    return size;
}

std::string TraceEncodeBase64Text(std::string_view text) {
    return Base64EncodeString(text);
}

std::string TraceDecodeBase64Text(std::string_view text) {
    return Base64DecodeString(text);
}

// ---- Countdown ----

void TMyTraceUtils_Timeout::Start(int seconds) {
    std::lock_guard<std::mutex> lock(FLock);
    // Below 1 means 120 seconds here; a caller that wants another default must put it in
    // beforehand, as TraceRunAndWait does.
    FDeadline = TraceTickSource()() + std::uint64_t(seconds < 1 ? 120 : seconds) * 1000;
}

bool TMyTraceUtils_Timeout::Expired() {
    std::lock_guard<std::mutex> lock(FLock);
    // A deadline of 0 stands for no countdown and does not expire. The exact millisecond of the
    // deadline still counts as in time.
    return FDeadline != 0 && TraceTickSource()() > FDeadline;
}

std::int64_t TMyTraceUtils_Timeout::SecondsLeft() const {
    const std::uint64_t now = TraceTickSource()();
    if (now > FDeadline)
        return -1;
    // Rounded down: 1999 ms left give 1, and the last 999 ms give 0 while the countdown still
    // runs; -1 marks a deadline that has passed.
    return std::int64_t((FDeadline - now) / 1000);
}
