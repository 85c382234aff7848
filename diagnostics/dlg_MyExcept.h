// The error dialog that the crash handler shows after an unhandled exception: the error log,
// a count of crashes that follow each other within 30 minutes with its warnings, an automatic
// continue after a countdown, and Continue, Restart, Terminate, Copy and Send bug report.
//
// What the dialog decides is a model of its own (TMyExceptDialogState, portable); the form
// shows it. The restart's texts are portable too.
#pragma once
#include "diagnostics/uMyTraceClasses.h"
#include "diagnostics/uMyTraceUtils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Crashes that follow each other within 30 minutes, counted over the dialogs of a run.
struct TCrashCounter {
    int CrashCount = 0;
    TTraceTime LastCrashTime{}; // the zero time: none yet
    // A crash at now: the row starts again when the last one lies 30 minutes or more back.
    void Count(TTraceTime now);
};
TCrashCounter& CrashCounter();
// The clock of the crash count (the system's; tests set their own).
std::function<TTraceTime()>& CrashClock();

// The length of the automatic continue's countdown, 60 seconds (the test build's fault switch
// shortens it).
int& AutoContinueSeconds();

inline constexpr std::uint32_t CountdownBlue = 0xFF0000; // blue-green-red bytes
inline constexpr std::uint32_t WarningRed = 0x0000FF;

// The state of one dialog: its label, Continue and the countdown.
class TMyExceptDialogState {
public:
    std::string LabelCaption;
    std::uint32_t LabelColor = CountdownBlue;
    bool CrashWarning = false;
    bool ContinueEnabled = true;
    bool CountdownActive = false;
    bool TimerEnabled = true;
    TMyTraceUtils_Timeout Countdown;

    // At creation: counts the crash; from the third of a row the red recommendation.
    void Create(TCrashCounter& counter);
    // At showing: from the fifth Continue is off, and so it is for an exception that cannot be
    // gone on from; without a warning and with auto-continue the countdown starts
    // (where Continue can be clicked).
    void Show(const TCrashCounter& counter, bool autoContinue, bool canContinue = true);
    // Every 250 ms. scrolled: the log's scroll positions differ from those at showing. True
    // when Continue is to be clicked now.
    bool Tick(bool autoContinue, bool scrolled);
    // Clears the label (unless a warning shows) and stops the timer.
    void StopCountdown();
};

// The restart's parameters from the command line: the program token in front removed; dropped
// (empty) when what remains holds a double quotation mark or one of & | < > ^ %, which the
// command interpreter of the restart would read as its own.
std::string RestartParameters(std::string_view commandLine, std::string_view programPath);
// The parameters of the restart helper "rstart.exe".
std::string RestartHelperParameters(std::string_view programPath, std::string_view parameters);
// The batch file that starts the program again about a second later and deletes itself; a "%"
// of a path is doubled, as the batch language reads it.
std::string RestartBatchText(std::string_view programPath, std::string_view parameters,
                             std::string_view batchPath);
// Puts the report on the clipboard and reads it back: false when it did not arrive whole.
bool CopyReport(std::string_view report, const std::function<bool(const std::string&)>& set,
                const std::function<std::string()>& get);

#ifdef _WIN32
#include "platform/forms/forms.h"

class TMemo;
class TLabel;
class TBitBtn;
class TButton;
class TImage;
class TImageList;
class TTimer;

// The host of the maker's bug-report page, a build setting (DRIFTPAD_BUGREPORT_HOST).
std::string BugReportPage();

class TdlgMyExcept : public TForm {
public:
    explicit TdlgMyExcept(TComponent* AOwner);
    std::string ClassName() const override { return "TdlgMyExcept"; }

    TLabel* Label1 = nullptr;
    TImage* Image1 = nullptr;
    TBitBtn* pbSendMail = nullptr;
    TBitBtn* pbCopy = nullptr;
    TButton* pbViewLog = nullptr;
    TMemo* Memo1 = nullptr;
    TLabel* LabelContinueIn = nullptr;
    TBitBtn* pbContinue = nullptr;
    TBitBtn* pbRestart = nullptr;
    TBitBtn* pbTerminate = nullptr;
    TTimer* Timer1 = nullptr;
    TImageList* ImageList16 = nullptr;
    TImageList* ImageList32 = nullptr;
    TMyExceptDialogState State;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Memo1Enter(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void pbContinueClick(TObject* Sender);
    void pbCopyClick(TObject* Sender);
    void pbSendMailClick(TObject* Sender);
    void pbRestartClick(TObject* Sender);
    void pbTerminateClick(TObject* Sender);
    void pbViewLogClick(TObject* Sender);

private:
    void ShowState();
    void StopCountdown();
    int FSavedVertScrollPos = 0, FSavedHorzScrollPos = 0;
};

// Starts the program again (through "rstart.exe" beside it when there is one, else through a
// batch file) and ends this process.
[[noreturn]] void RestartApplication();
// Shows the dialog modally with the error log and frees it.
void ShowMyExceptDialog(const std::string& errorLog);
#endif
