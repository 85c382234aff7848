/*
 * Decides what the error dialog says and allows, and builds the restart texts, without touching a
 * window. A dialog's state goes through Create, which counts the crash, then Show, which may
 * switch Continue off or start the countdown, then Tick until that returns true or StopCountdown
 * ends it. The counter, clock and countdown length are function statics returned by reference, so
 * a caller can replace them for the rest of the run.
 */
#include "diagnostics/dlg_MyExcept.h"

#include <chrono>

namespace {

constexpr const char* CrLf = "\r\n";

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string DoublePercent(std::string_view path) {
    std::string out;
    for (const char c : path)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

} // namespace

TCrashCounter& CrashCounter() {
    static TCrashCounter counter;
    return counter;
}

std::function<TTraceTime()>& CrashClock() {
    static std::function<TTraceTime()> clock = [] { return std::chrono::system_clock::now(); };
    return clock;
}

int& AutoContinueSeconds() {
    static int seconds = 60;
    return seconds;
}

void TCrashCounter::Count(TTraceTime now) {
    if (LastCrashTime != TTraceTime{}) {
        const auto minutes =
            std::chrono::duration_cast<std::chrono::minutes>(now - LastCrashTime).count();
        // Whole minutes are compared: a gap of 29 min 59 s gives 29 and keeps the row, 30 min
        // gives 30 and resets it. The gap runs from the last crash, so crashes 20 minutes apart
        // keep counting. The absolute value covers a clock set back.
        if ((minutes < 0 ? -minutes : minutes) > 29)
            CrashCount = 0;
    }
    LastCrashTime = now;
    ++CrashCount;
}

// ContinueEnabled and TimerEnabled are not reset here, so each dialog needs a fresh state object.
void TMyExceptDialogState::Create(TCrashCounter& counter) {
    CountdownActive = false;
    counter.Count(CrashClock()());
    LabelCaption.clear();
    LabelColor = CountdownBlue;
    CrashWarning = counter.CrashCount > 2;
    if (CrashWarning) {
        LabelColor = WarningRed;
        LabelCaption = "App crashed " + std::to_string(counter.CrashCount) +
                       " times, it's recommended to restart.";
    }
}

void TMyExceptDialogState::Show(const TCrashCounter& counter, bool autoContinue, bool canContinue) {
    if (CrashWarning && counter.CrashCount >= 5) {
        ContinueEnabled = false;
        LabelCaption = "App crashed 5 times in 30 minutes, please restart.";
    }
    if (!canContinue)
        ContinueEnabled = false;
    // Comes after both switches, so that the countdown cannot start with Continue off.
    if (!CrashWarning && autoContinue && ContinueEnabled) {
        Countdown.Start(AutoContinueSeconds());
        CountdownActive = true;
    }
}

bool TMyExceptDialogState::Tick(bool autoContinue, bool scrolled) {
    if (CrashWarning)
        return false;
    if (autoContinue && CountdownActive) {
        if (!scrolled) {
            LabelCaption =
                "Automatically continue in " + std::to_string(Countdown.SecondsLeft()) + " seconds";
            if (Countdown.Expired()) {
                TimerEnabled = false;
                CountdownActive = false;
                return true;
            }
            return false;
        }
        // Scrolling the log ends the countdown for good, since only Show starts it.
        TimerEnabled = false;
        CountdownActive = false;
    }
    LabelCaption.clear();
    return false;
}

void TMyExceptDialogState::StopCountdown() {
    if (!CrashWarning)
        LabelCaption.clear();
    TimerEnabled = false;
    CountdownActive = false;
}

std::string RestartParameters(std::string_view commandLine, std::string_view programPath) {
    std::string_view rest = commandLine;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Only the program token in front leaves the command line, quoted or bare.
    const std::string quoted = "\"" + std::string(programPath) + "\"";
    // Lower changes ASCII letters alone and keeps the length, so after a match the path's own size
    // can be cut from rest, whatever the case of its letters.
    const std::string lower = Lower(rest);
    if (lower.rfind(Lower(quoted), 0) == 0)
        rest.remove_prefix(quoted.size());
    else if (lower.rfind(Lower(programPath), 0) == 0)
        rest.remove_prefix(programPath.size());
    std::string parameters = TraceTrimControls(rest);
    // Dropped whole rather than escaped: RestartHelperParameters puts the text between quotation
    // marks and RestartBatchText puts it bare on the start line.
    if (parameters.find_first_of("\"&|<>^%") != std::string::npos)
        return "";
    return parameters;
}

std::string RestartHelperParameters(std::string_view programPath, std::string_view parameters) {
    std::string text = "/restart /exe=\"" + std::string(programPath) + "\"";
    if (!parameters.empty())
        text += " /param=\"" + std::string(parameters) + "\"";
    return text;
}

std::string RestartBatchText(std::string_view programPath, std::string_view parameters,
                             std::string_view batchPath) {
    // The empty pair of quotation marks is the window title; without it start would take the
    // quoted path for the title.
    std::string start = "start /b \"\" \"" + DoublePercent(programPath) + "\"";
    if (!parameters.empty())
        start += " " + std::string(parameters);
    // The del line stands last because the command interpreter reads the batch file while running
    // it.
    return std::string("@echo off") + CrLf + "timeout 1 >nul" + CrLf + start + CrLf + "del \"" +
           DoublePercent(batchPath) + "\"" + CrLf;
}

bool CopyReport(std::string_view report, const std::function<bool(const std::string&)>& set,
                const std::function<std::string()>& get) {
    const std::string text = TraceTrimControls(report);
    set(text);
    // The read-back decides, not the result of set; both sides go through TraceTrimControls, so
    // what it strips does not count as a difference.
    return TraceTrimControls(get()) == text;
}
