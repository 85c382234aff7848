// The log memo: the library's text and log viewer over the editor control. Whole lines coloured
// by log markers and by the user's key lines, highlighted terms (regular-expression tokens,
// colour keywords, the user's keywords), underlined web addresses that Ctrl+click opens, a
// context menu with the clipboard commands and the alternative editor, and a dark look. The
// rules (line colours, colour names, the terms and their markups, the address pass, what a
// Ctrl+click opens) are portable; the control is the Windows part.
#pragma once
#include "platform/editor/synedit_markup.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line's colours as the editor asks for them: Special with the colours that replace the
// default ones (clNone keeps one).
struct TLineColors {
    bool Special = false;
    TColor Foreground = clNone;
    TColor Background = clNone;
    friend bool operator==(const TLineColors&, const TLineColors&) = default;
};

// The log markers: the first rule that the trimmed line meets sets its colours.
void LogLineColors(std::string_view line, TLineColors& colors);

// A rule of the user's: the key (or term), then " #" and a foreground name, optionally "#" and
// a background name.
struct TMemoColorRule {
    std::string Key, ForegroundName, BackgroundName;
    friend bool operator==(const TMemoColorRule&, const TMemoColorRule&) = default;
};
// None for a line without " #" or with an empty key.
std::optional<TMemoColorRule> ParseMemoColorRule(std::string_view text);

// The key lines: "*key*" colours lines that contain key, any other key lines that start with it;
// both ignoring letter case. The first rule that matches wins and replaces a log rule's colours.
void KeyLineColors(std::string_view line, const std::vector<std::string>& keyLines,
                   TLineColors& colors);

// A colour name, any letter case: nine names, "rrggbb", else red for a foreground and clWindow
// for a background.
TColor MemoColorByName(std::string_view name, bool background);

struct TMemoTerm {
    std::string Term;
    TColor Foreground = clNone, Background = clNone;
    bool Underline = false;
};
// The regular-expression tokens; with keywords also " + " and the colour keywords.
std::vector<TMemoTerm> MemoRegexTerms();
std::vector<TMemoTerm> MemoKeywordTerms();
// The user's keywords, as written.
std::vector<TMemoTerm> MemoUserTerms(const std::vector<std::string>& keywords);

// The memo's markups: each holds the terms of one look (foreground, background, underline or
// not); the manager owns them, the list names the memo's.
using TMemoMarkupList = std::vector<TSynEditMarkupHighlightAllMulti*>;
void AddMemoTerm(TSynEditMarkupManager& manager, TMemoMarkupList& list, const TMemoTerm& term);

// The web addresses of a text (the search is given, so that a test sees when it runs).
using TUrlSearch = std::function<std::vector<std::string>(std::string_view text)>;
// The memo's own: the address pattern through the regular-expression helpers, no error box.
std::vector<std::string> FindMemoUrls(std::string_view text);
inline constexpr const char* MemoUrlPattern =
    "(https|http|ftp|ftps|file)://[a-zA-Z0-9/\\.\\-\\?\\|\\,;&=#%_@~!]+";

// The address pass: nothing when the text's hash is the last one's; otherwise the underlined
// markups are emptied and freed and every address becomes an underlined term. True when it ran
// the search.
bool RunMemoUrlPass(std::string_view text, std::string& lastHash, TSynEditMarkupManager& manager,
                    TMemoMarkupList& list, const TUrlSearch& search);

// What a Ctrl+click on a line opens: with fewer than two "://" the first web or FTP address
// (only http, https, ftp or ftps reach the shell); with two or more, none, and the memo says so.
struct TMemoUrlChoice {
    std::string Url;
    bool TooMany = false;
};
TMemoUrlChoice ChooseMemoUrl(std::string_view line);
inline constexpr const char* MemoTooManyUrls =
    "Cannot open URL, more that one URL found in that line!";

// aaa_HighlightKeywords and aaa_HighlightRegex exclude each other: switching one on (a change)
// switches the other off.
struct TMemoHighlightSwitches {
    bool Keywords = false, Regex = false;
    void SetKeywords(bool value);
    void SetRegex(bool value);
};

// The dark colours: the background with and without the lite variant, light clWindow.
TColor MemoBackground(bool dark, bool lite);

#ifdef _WIN32
#include "controls/componentseams.h"
#include "platform/editor/synedit.h"
#include "platform/forms/extctrls.h"

class TStringList;

class TVzLogMemo : public TSynEdit, public TTextCursorControl {
public:
    explicit TVzLogMemo(TComponent* AOwner);
    ~TVzLogMemo() override;
    std::string ClassName() const override { return "TVzLogMemo"; }

    // Design-time actions: they read False and do nothing at run time.
    bool aaa_1DesignMemoOptions() const { return false; }
    bool aaa_1Help() const { return false; }
    bool aaa_RightLine() const { return FRightLine; }
    void Setaaa_RightLine(bool value);
    bool aaa_LineNumbers() const { return FLineNumbers; }
    void Setaaa_LineNumbers(bool value);
    bool aaa_HighlightLog = false;
    bool aaa_HighlightRegex() const { return FSwitches.Regex; }
    void Setaaa_HighlightRegex(bool value) { FSwitches.SetRegex(value); }
    bool aaa_HighlightUrls() const { return FHighlightUrls; }
    void Setaaa_HighlightUrls(bool value);
    bool aaa_HighlightKeywords() const { return FSwitches.Keywords; }
    void Setaaa_HighlightKeywords(bool value) { FSwitches.SetKeywords(value); }
    const std::vector<std::string>& aaa_Keywords() const { return FKeywords; }
    void Setaaa_Keywords(const std::vector<std::string>& lines) { FKeywords = lines; }
    const std::vector<std::string>& aaa_KeyLines() const { return FKeyLines; }
    void Setaaa_KeyLines(const std::vector<std::string>& lines) { FKeyLines = lines; }
    bool aaa_DarkModeLite = false;

    void SetTextCursor(TCursor cursor) override { SetCursor(cursor); }
    void ApplyMemoStyle();
    void HighlightUrls();
    void OpenUrlAtLine();
    void ShowAlternativeEditor(bool selectedLine);
    void SetDarkColors(bool dark);
    // The markups of the memo (the editor's manager owns them).
    const TMemoMarkupList& Markups() const { return FMarkupList; }
    // Where the address pass looks; tests count its calls.
    TUrlSearch UrlSearch = FindMemoUrls;
    // Whether Ctrl is held; tests answer in its place.
    std::function<bool()> CtrlHeld;
    // The URL timer, none at design time.
    TTimer* UrlTimer() const { return FUrlTimer; }

    void Loaded() override;
    void SetProperty(const std::string& name, const TFormValue& value) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void LineColors(TObject* sender, int line, bool& special, TColor& fg, TColor& bg);
    void MemoClick(TObject* sender);
    void AddTerms(const std::vector<TMemoTerm>& terms);
    bool FRightLine = false, FLineNumbers = false, FHighlightUrls = false;
    TMemoHighlightSwitches FSwitches;
    std::vector<std::string> FKeywords, FKeyLines;
    std::string FUrlHash;
    TTimer* FUrlTimer = nullptr;
    TPopupMenu* FMenu = nullptr;
    TMemoMarkupList FMarkupList;
    TSpecialLineColorsEvent FUserLineColors;
    TNotifyEvent FUserClick;
    bool FDarkDone = false;
    // A Ctrl+click waits for Ctrl to be released; a second click meanwhile starts no wait.
    bool FWaitingForCtrl = false;
    // Cleared when the memo goes, so that a wait in progress touches nothing of it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
#endif
