/*
 * Ties the memo's colouring rules to the editor control, from form loading through painting and
 * clicks to the modal editor. Loaded applies the style, puts the memo's own handlers in front of
 * the user's and turns the switches and keywords into markups. From then on the editor asks for
 * colours line by line, while a one-second timer refreshes the underlined addresses. The dark look
 * waits for the first paint. The Ctrl+click wait pumps messages, so other handlers can run in the
 * middle of it.
 */
#include "controls/VzLogMemo.h"

#include "controls/dlg_AlternativeMemo.h"
#include "controls/mycolors.h"
#include "controls/mydarkmode.h"
#include "platform/forms/forms.h"
#include "platform/forms/streaming.h"
#include "util/mytool_dpi.h"
#include "util/mytool_forms.h"
#include "util/mytool_process.h"
#include "util/mytool_strings.h"

namespace {

// The bool exists so that the registration runs during static initialization.
const bool Registered = [] {
    RegisterComponentClass<TVzLogMemo>("TVzLogMemo");
    return true;
}();

// The memo's font when the unit switch asks for the older face; nothing in this program does.
constexpr bool UseLucidaConsole = false;

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

TVzLogMemo::TVzLogMemo(TComponent* AOwner) : TSynEdit(AOwner) {
    // Created here, still disabled, because Setaaa_HighlightUrls uses the timer without a null
    // test.
    FUrlTimer = new TTimer(this);
    FUrlTimer->SetEnabled(false);
    FUrlTimer->SetInterval(1000);
    FUrlTimer->OnTimer = [this](TObject*) {
        if (FHighlightUrls)
            HighlightUrls();
    };
    // The high bit of GetKeyState says that the key is down; the low bit is its toggle state.
    CtrlHeld = [] { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; };
    Gutter().Visible = false;
    FMenu = new TPopupMenu(this);
    const auto add = [this](const char* caption, std::function<void()> run) {
        auto* item = new TMenuItem(this);
        item->Caption = caption;
        if (run)
            item->OnClick = [run](TObject*) { run(); };
        FMenu->Items()->Add(item);
    };
    add("Undo", [this] { Undo(); });
    add("-", nullptr);
    add("Cut", [this] { CutToClipboard(); });
    add("Copy", [this] { CopyToClipboard(); });
    add("Paste", [this] { PasteFromClipboard(); });
    add("-", nullptr);
    add("Select all", [this] { SelectAll(); });
    add("-", nullptr);
    add("Alternative Editor...", [this] { ShowAlternativeEditor(false); });
    add("Alternative Editor (selected line)...", [this] { ShowAlternativeEditor(true); });
    SetPopupMenu(FMenu);
}

TVzLogMemo::~TVzLogMemo() {
    *FAlive = false;
    FMarkupList.clear();
}

// The editor's option hides the margin, so it is removed for true and added for false. An
// unchanged value returns early, so a default of false reaches the editor only through Loaded.
void TVzLogMemo::Setaaa_RightLine(bool value) {
    if (value == FRightLine)
        return;
    FRightLine = value;
    TSynEditorOptions options = Options();
    options = value ? options - TSynEditorOptions{TSynEditorOption::eoHideRightMargin}
                    : options + TSynEditorOptions{TSynEditorOption::eoHideRightMargin};
    SetOptions(options);
}

void TVzLogMemo::Setaaa_LineNumbers(bool value) {
    if (value == FLineNumbers)
        return;
    FLineNumbers = value;
    Gutter().Visible = value;
    Changed();
}

// Switches the timer only; the first search comes with its first tick, about a second later.
void TVzLogMemo::Setaaa_HighlightUrls(bool value) {
    if (value == FHighlightUrls)
        return;
    FHighlightUrls = value;
    FUrlTimer->SetEnabled(value);
}

void TVzLogMemo::ApplyMemoStyle() {
    if (UseLucidaConsole) {
        Font().SetName("Lucida Console");
        Font().SetSize(9);
        Font().SetQuality(TFontQuality::fqDefault);
    } else {
        Font().SetName("Consolas");
        Font().SetSize(10);
        Font().SetQuality(TFontQuality::fqCleartypeNatural);
    }
    Font().SetPitch(TFontPitch::fpFixed);
    WantTabs = false;
    SetTabWidth(1);
    SetOptions(Options() - TSynEditorOptions{TSynEditorOption::eoScrollPastEof,
                                             TSynEditorOption::eoScrollPastEol});
    // Moves the delete-word command to Ctrl+Delete. A negative index means that the keystroke
    // table has no such command, and nothing is changed.
    const int deleteWord = Keystrokes().FindCommand(ecDeleteWord);
    if (deleteWord >= 0) {
        Keystrokes().Items(deleteWord).Key = VK_DELETE;
        Keystrokes().Items(deleteWord).Shift = {TShiftStateEnum::ssCtrl};
    }
    SetScrollBars(TScrollStyle::ssAutoBoth);
    // The editor has no code-folding part in its gutter: nothing to hide.
}

void TVzLogMemo::AddTerms(const std::vector<TMemoTerm>& terms) {
    for (const TMemoTerm& term : terms)
        AddMemoTerm(MarkupManager(), FMarkupList, term);
}

// Must run once per memo: a second run would save the memo's own wrappers as the user's handlers,
// and LineColors and MemoClick would then call themselves without end. Terms become markups here
// only, so keywords or switches set later do not alter them, while key lines are read each time a
// line is coloured.
void TVzLogMemo::Loaded() {
    TSynEdit::Loaded();
    ApplyMemoStyle();
    FUserLineColors = OnSpecialLineColors;
    OnSpecialLineColors = [this](TObject* s, int line, bool& special, TColor& fg, TColor& bg) {
        LineColors(s, line, special, fg, bg);
    };
    FUserClick = OnClick;
    OnClick = [this](TObject* s) { MemoClick(s); };
    TSynEditorOptions options = Options();
    options = FRightLine ? options - TSynEditorOptions{TSynEditorOption::eoHideRightMargin}
                         : options + TSynEditorOptions{TSynEditorOption::eoHideRightMargin};
    SetOptions(options);
    Gutter().Visible = FLineNumbers;
    // The keyword terms already include the regex terms, so one branch is enough.
    if (FSwitches.Keywords)
        AddTerms(MemoKeywordTerms());
    else if (FSwitches.Regex)
        AddTerms(MemoRegexTerms());
    if (!TrimText(JoinLines(FKeywords)).empty())
        AddTerms(MemoUserTerms(FKeywords));
    FUrlTimer->SetEnabled(FHighlightUrls);
    Changed();
}

// Lines count from 1 here and from 0 in the buffer. The colours pass through the log rules, the
// key lines and the user's handler in that order, each seeing what the one before left, so the
// user's handler has the last word.
void TVzLogMemo::LineColors(TObject* sender, int line, bool& special, TColor& fg, TColor& bg) {
    // A paint during a change may ask for a line that is gone: no colours then.
    if (line < 1 || line > LineCount())
        return;
    const std::string& text = TextBuffer().Line(line - 1);
    TLineColors colors{special, fg, bg};
    if (aaa_HighlightLog)
        LogLineColors(text, colors);
    KeyLineColors(text, FKeyLines, colors);
    special = colors.Special;
    fg = colors.Foreground;
    bg = colors.Background;
    if (FUserLineColors)
        FUserLineColors(sender, line, special, fg, bg);
}

// Called on every tick, but an unchanged text is neither searched nor repainted, because the pass
// then returns false.
void TVzLogMemo::HighlightUrls() {
    if (RunMemoUrlPass(Text(), FUrlHash, MarkupManager(), FMarkupList, UrlSearch))
        Changed();
}

void TVzLogMemo::MemoClick(TObject* sender) {
    if (FHighlightUrls && CtrlHeld())
        OpenUrlAtLine();
    if (FUserClick)
        FUserClick(sender);
}

void TVzLogMemo::OpenUrlAtLine() {
    if (!CtrlHeld() || FWaitingForCtrl)
        return;
    // The address is chosen before the wait, so moving the caret while Ctrl is still down does not
    // change what opens.
    const TMemoUrlChoice choice = ChooseMemoUrl(TextBuffer().Line(CaretY() - 1));
    if (choice.TooMany) {
        ShowInfo(MemoTooManyUrls);
        return;
    }
    if (choice.Url.empty())
        return;
    // The address opens once Ctrl is up, so that the browser does not take a held Ctrl.
    FWaitingForCtrl = true;
    // This copy keeps the flag itself allocated. ProcessMessages may destroy the memo, whose
    // destructor writes false through its own pointer, and *alive must still be readable after
    // that.
    const std::shared_ptr<bool> alive = FAlive;
    const std::function<bool()> held = CtrlHeld;
    while (held()) {
        Application->ProcessMessages();
        if (!*alive || Application->Terminated())
            return; // the memo or the program went meanwhile: nothing of it is touched
        Sleep(1);
    }
    FWaitingForCtrl = false;
    OpenDocument(choice.Url);
}

// The line index is taken before the dialog opens and used again for writing back. Any result
// other than mrOk leaves the text alone.
void TVzLogMemo::ShowAlternativeEditor(bool selectedLine) {
    auto* dialog = CreateForm<Tdlg_AlternativeMemo>(this);
    const int line = CaretY() - 1;
    dialog->Memo1->SetText(selectedLine ? TextBuffer().Line(line) : Text());
    dialog->SetSingleLine(selectedLine);
    dialog->Memo1->ReadOnly = ReadOnly();
    dialog->Memo1->Font().SetName(Font().Name());
    dialog->Memo1->Font().SetSize(Font().Size());
    dialog->Handle();
    // The dialog is as large as the memo, but at least 800 by 600 after DPI scaling.
    dialog->SetClientWidth(std::max(Width(), ScaleDpi(800)));
    dialog->SetClientHeight(std::max(Height(), ScaleDpi(600)));
    CenterFormOnOwner(dialog);
    dialog->Memo1->SetFocus();
    // A read-only memo stays as it is whatever the dialog returns.
    if (dialog->ShowModal() == mrOk && !ReadOnly()) {
        if (selectedLine) {
            std::string text = dialog->Memo1->Text();
            // SetLine replaces one line, so line breaks typed in the dialog are taken out: "ab", a
            // break and "cd" become "abcd".
            std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
            TextBuffer().SetLine(line, TrimText(text));
        } else {
            TextBuffer().SetText(dialog->Memo1->Text());
        }
        Changed();
    }
    Free(dialog);
}

// The lite variant affects the text and background colours only; the gutters follow dark alone and
// are 0x303030 even beside the light grey.
void TVzLogMemo::SetDarkColors(bool dark) {
    // Dark text on the light grey of the lite variant; on the dark background the window text
    // colour (black here: the system's colours stay light) would not be read, so light text.
    Font().SetColor(dark && !aaa_DarkModeLite ? DarkTextColor : clWindowText);
    SetColor(MemoBackground(dark, aaa_DarkModeLite));
    const TColor gutter = dark ? 0x303030 : clBtnFace;
    Gutter().Color = gutter;
    RightGutter().Color = gutter;
    Gutter().LineNumberPart.MarkupInfo.Background = gutter;
    Gutter().SeparatorPart.MarkupInfo.Background = gutter;
    Changed();
}

// The first WM_PAINT of a dark memo does the setup, and FDarkDone keeps the nested paint from
// wrapping the memo again.
LRESULT TVzLogMemo::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT && FDark && !FDarkDone) {
        // Wrapped before the paint begins: the move to the panel asks for a paint of its own.
        FDarkDone = true;
        WrapInThemedPanel(*this);
        SetDarkWindowTheme(*this);
        SetDarkColors(true);
    }
    return TSynEdit::WndProc(msg, wParam, lParam);
}

// Values go through the setters where these exist, so that effects such as starting the timer
// happen. When both highlight switches are read as True, the later one wins.
void TVzLogMemo::SetProperty(const std::string& name, const TFormValue& value) {
    if (name == "aaa_1DesignMemoOptions" || name == "aaa_1Help")
        return; // design-time actions
    if (name == "aaa_RightLine")
        Setaaa_RightLine(value.AsBool());
    else if (name == "aaa_LineNumbers")
        Setaaa_LineNumbers(value.AsBool());
    else if (name == "aaa_HighlightLog")
        aaa_HighlightLog = value.AsBool();
    else if (name == "aaa_HighlightRegex")
        Setaaa_HighlightRegex(value.AsBool());
    else if (name == "aaa_HighlightUrls")
        Setaaa_HighlightUrls(value.AsBool());
    else if (name == "aaa_HighlightKeywords")
        Setaaa_HighlightKeywords(value.AsBool());
    else if (name == "aaa_Keywords.Strings")
        Setaaa_Keywords(value.Items);
    else if (name == "aaa_KeyLines.Strings")
        Setaaa_KeyLines(value.Items);
    else if (name == "aaa_DarkModeLite")
        aaa_DarkModeLite = value.AsBool();
    else
        TSynEdit::SetProperty(name, value);
}
