/*
 * Fills, shows and steers the modal error dialog, from the report text to the button that ends it.
 * ShowMyExceptDialog creates the form, puts the log into Memo1 and blocks in ShowModal. The
 * countdown lives in State: Create, Show, Tick and StopCountdown change it, and ShowState then
 * copies it to the label, the Continue button and the timer. Continue closes the dialog, restart
 * and terminate end the process through TraceTerminateSelf, and the copy, mail and log buttons
 * leave the dialog open.
 */
#include "diagnostics/dlg_MyExcept.h"

#include "diagnostics/uMyExcept.h"
#include "diagnostics/uMyTraceThread.h"
#include "platform/forms/buttons.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/imglist.h"
#include "platform/forms/stdctrls.h"
#include "platform/sysutils.h"
#include "platform/text.h"

#include <memory>

#ifndef DRIFTPAD_BUGREPORT_HOST
#error "DRIFTPAD_BUGREPORT_HOST is the build setting of the bug-report page's host"
#endif

namespace {

// Changes A to Z only, so the bytes of UTF-8 characters beyond ASCII pass through whole and no
// locale plays a part.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash, so that a file name can be appended directly: "C:\App\pad.exe" gives
// "C:\App\". A bare file name gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A path as the batch file can name it: the short form of one with characters beyond ASCII,
// as the command interpreter reads a batch file in the OEM code page.
std::string BatchPath(const std::string& path) {
    bool ascii = true;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as below 0x80.
    for (const char c : path)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return path;
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(Utf8ToWide(path).c_str(), shortPath, MAX_PATH);
    // On success the result is the length without the terminating null; a buffer that is too small
    // gives the needed size instead, and 0 means failure. In the last two cases the long path is
    // used.
    return n > 0 && n < MAX_PATH ? WideToUtf8(shortPath) : path;
}

// The text in the OEM code page, in which the command interpreter reads batch files.
std::string OemText(const std::string& text) {
    const std::wstring wide = Utf8ToWide(text);
    // The first call only measures. As the length is passed explicitly, no terminating null is
    // counted or written, and out has exactly n bytes. Empty text gives 0 and so an empty string.
    const int n = WideCharToMultiByte(CP_OEMCP, 0, wide.c_str(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_OEMCP, 0, wide.c_str(), int(wide.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

} // namespace

std::string BugReportPage() {
    return std::string("https://") + DRIFTPAD_BUGREPORT_HOST + "/helpd/bugreport.htm";
}

TdlgMyExcept::TdlgMyExcept(TComponent* AOwner) : TForm(AOwner) {
    // The form's events find their methods by these names, so a renamed handler needs the same
    // name here and in the form's description.
    BindHandler("FormCreate", TNotifyEvent([this](TObject* s) { FormCreate(s); }));
    BindHandler("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    BindHandler("FormDestroy", TNotifyEvent([](TObject*) {}));
    BindHandler("Memo1Enter", TNotifyEvent([this](TObject* s) { Memo1Enter(s); }));
    BindHandler("Timer1Timer", TNotifyEvent([this](TObject* s) { Timer1Timer(s); }));
    BindHandler("pbContinueClick", TNotifyEvent([this](TObject* s) { pbContinueClick(s); }));
    BindHandler("pbCopyClick", TNotifyEvent([this](TObject* s) { pbCopyClick(s); }));
    BindHandler("pbSendMailClick", TNotifyEvent([this](TObject* s) { pbSendMailClick(s); }));
    BindHandler("pbRestartClick", TNotifyEvent([this](TObject* s) { pbRestartClick(s); }));
    BindHandler("pbTerminateClick", TNotifyEvent([this](TObject* s) { pbTerminateClick(s); }));
    BindHandler("pbViewLogClick", TNotifyEvent([this](TObject* s) { pbViewLogClick(s); }));
}

void TdlgMyExcept::FormCreate(TObject*) {
    // The parts are looked up before anything else, because the rest of this method, ShowState
    // included, works through these pointers.
    Label1 = FormPart<TLabel>(*this, "Label1");
    Image1 = FormPart<TImage>(*this, "Image1");
    pbSendMail = FormPart<TBitBtn>(*this, "pbSendMail");
    pbCopy = FormPart<TBitBtn>(*this, "pbCopy");
    pbViewLog = FormPart<TButton>(*this, "pbViewLog");
    Memo1 = FormPart<TMemo>(*this, "Memo1");
    LabelContinueIn = FormPart<TLabel>(*this, "LabelContinueIn");
    pbContinue = FormPart<TBitBtn>(*this, "pbContinue");
    pbRestart = FormPart<TBitBtn>(*this, "pbRestart");
    pbTerminate = FormPart<TBitBtn>(*this, "pbTerminate");
    Timer1 = FormPart<TTimer>(*this, "Timer1");
    ImageList16 = FormPart<TImageList>(*this, "ImageList16");
    ImageList32 = FormPart<TImageList>(*this, "ImageList32");

    SetCaption(Lower(FileNameOf(ProgramFilePath())));
    Memo1->SetText("");
    State.Create(CrashCounter());
    ShowState();
    // The button starts a tool named in the developer's ini file, so other users don't see it.
    pbViewLog->SetVisible(DeveloperMode());
    // Centred on the screen.
    const TRect area = Screen->WorkAreaRect();
    // The area's own left and top are added because the work area need not begin at 0. With an
    // area from 0 to 1920 and a form 600 wide, the left edge is (1920 - 600) / 2 = 660.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
}

// The one place where State reaches the controls. Each method that changes State calls it
// afterwards; without that the timer would go on running after a stopped countdown.
void TdlgMyExcept::ShowState() {
    LabelContinueIn->SetCaption(State.LabelCaption);
    LabelContinueIn->Font().SetColor(static_cast<TColor>(State.LabelColor));
    pbContinue->SetEnabled(State.ContinueEnabled);
    Timer1->SetEnabled(State.TimerEnabled);
}

void TdlgMyExcept::FormShow(TObject*) {
    const int iconSize = TraceIconSizeForDpi(16);
    // Replaces both working lists by the larger ones the form carries. At an icon size other than
    // 24 or 32 the lists stay as they were loaded.
    const auto take = [this](const char* small, const char* large) {
        ImageList16->Assign(*FormPart<TImageList>(*this, small));
        ImageList32->Assign(*FormPart<TImageList>(*this, large));
    };
    if (iconSize == 24)
        take("ImageList16_DPI24", "ImageList32_DPI48");
    else if (iconSize == 32)
        take("ImageList16_DPI32", "ImageList32_DPI64");
    // Drawn after the lists are exchanged, so that the big picture comes from the list of the
    // right size.
    ImageList32->GetBitmap(0, Image1->Picture(), clBtnFace);
    Image1->PictureChanged();
    // After a hardware fault or an uncaught C++ exception the last argument is false, as the
    // program cannot go on from there.
    State.Show(CrashCounter(), TraceSettings().AutoContinueEnabled, !ExceptionCannotContinue());
    ShowState();
    // The memo already holds the report here, since ShowMyExceptDialog fills it before ShowModal.
    // Timer1Timer compares later positions with these to notice that the user has scrolled.
    FSavedVertScrollPos = Memo1->VertScrollPos();
    FSavedHorzScrollPos = Memo1->HorzScrollPos();
}

void TdlgMyExcept::StopCountdown() {
    State.StopCountdown();
    ShowState();
}

// Putting the focus into the report counts as reading it, so the dialog no longer closes by
// itself.
void TdlgMyExcept::Memo1Enter(TObject*) {
    StopCountdown();
}

void TdlgMyExcept::Timer1Timer(TObject*) {
    const bool scrolled = Memo1->VertScrollPos() != FSavedVertScrollPos ||
                          Memo1->HorzScrollPos() != FSavedHorzScrollPos;
    const bool clickContinue = State.Tick(TraceSettings().AutoContinueEnabled, scrolled);
    // The controls are brought up to date before the dialog may close. The automatic continue then
    // takes the same way as a click: it stops the countdown and sets mrOk, which ends ShowModal.
    ShowState();
    if (clickContinue)
        pbContinueClick(pbContinue);
}

void TdlgMyExcept::pbContinueClick(TObject*) {
    StopCountdown();
    SetModalResult(mrOk);
}

void TdlgMyExcept::pbCopyClick(TObject*) {
    if (!CopyReport(Memo1->Text(), TraceSetClipboardText, TraceGetClipboardText))
        TraceMessageBox("Error: Could not copy the bug report to the Clipboard!");
}

void TdlgMyExcept::pbSendMailClick(TObject*) {
    // Stopped first, because the timer could otherwise tick while a message box is open and close
    // the dialog underneath it.
    StopCountdown();
    if (!CopyReport(Memo1->Text(), TraceSetClipboardText, TraceGetClipboardText)) {
        TraceMessageBox("Error: Could not copy the bug report to the Clipboard!");
        // Leaves before the page is opened and the log file deleted, so a failed copy does not
        // cost the user the saved report.
        return;
    }
    TraceMessageBox("The bugreport has been copied to the Clipboard.\r\n\r\nPlease use our ticket "
                    "system to send the bug report and paste it with Ctrl+V into the contact "
                    "form.\r\n\r\nPress OK to continue.");
    TraceOpenDocument(BugReportPage());
    // The dialog can be shown without a handler or without a log file, hence the tests. The file
    // goes only after the report is on the Clipboard.
    if (const TMyExcept* handler = ExistingMyExcept();
        handler && !handler->LogFile.empty() && TraceFiles().Exists(handler->LogFile))
        TraceFiles().Delete(handler->LogFile);
}

void TdlgMyExcept::pbRestartClick(TObject*) {
    StopCountdown();
    RestartApplication();
}

void TdlgMyExcept::pbTerminateClick(TObject*) {
    StopCountdown();
    TraceTerminateSelf();
}

void TdlgMyExcept::pbViewLogClick(TObject*) {
    // The unique id keeps several views apart. The file is left in place, as the started tool has
    // to read it.
    const std::string file = TraceGetTempDir() + TraceUniqueId();
    TraceWriteFileText(file, Memo1->Text());
    TraceShellExecute(ReadDevIniValue(DevIniFile, "myTraceLogExe"), "/logfile=\"" + file + "\"",
                      SW_SHOWNORMAL);
}

// A process cannot start its successor after its own end, so a second program does it: the helper
// beside the executable when there is one, else a batch file written for this restart. Both get
// the program's path and its parameters.
void RestartApplication() {
    const std::string program = ProgramFilePath();
    const std::string parameters = RestartParameters(WideToUtf8(GetCommandLineW()), program);
    const std::string helper = FolderOf(program) + "rstart.exe";
    if (TraceFiles().Exists(helper)) {
        TraceShellExecute(helper, RestartHelperParameters(program, parameters), SW_SHOWNORMAL);
    } else {
        const std::string batch = TraceGetTempDir() + "restart" + TraceUniqueId() + ".bat";
        // The file exists before its short name is asked for.
        TraceWriteFileText(batch, "");
        // The second write replaces the empty file with the real text. The short name asked for in
        // between needs an existing file, as GetShortPathNameW fails for a missing one.
        TraceWriteFileText(
            batch, OemText(RestartBatchText(BatchPath(program), parameters, BatchPath(batch))));
        TraceShellExecute(batch, "", SW_SHOWNORMAL);
    }
    // Comes last: the helper or the batch file must have been started by now, as nothing runs
    // after this call.
    TraceTerminateSelf();
}

void ShowMyExceptDialog(const std::string& errorLog) {
    std::unique_ptr<TdlgMyExcept> dialog(CreateForm<TdlgMyExcept>(Application));
    // Must follow CreateForm, since FormCreate sets the Memo1 pointer and empties the memo. The
    // form is freed when ShowModal has returned and the pointer leaves scope.
    dialog->Memo1->SetText(errorLog);
    dialog->ShowModal();
}
