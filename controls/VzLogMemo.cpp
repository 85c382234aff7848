/*
 * Decides how a log line looks and which parts of a text are highlighted, without touching the
 * window control. Line colours travel in one TLineColors, which the log rules fill and the user's
 * key lines may then overwrite. Highlighted words take another path: builders return TMemoTerm
 * values and AddMemoTerm sorts them into markups by look. The address pass uses that path with
 * underlined terms, and the underline is how it later finds its own markups. Colours are written
 * 0xBBGGRR, so 0x0000FF is red.
 */
#include "controls/VzLogMemo.h"

#include "controls/dlg_AlternativeMemo.h"
#include "util/mytool_regex.h"
#include "util/mytool_strings.h"
#include "util/mytool_url.h"

#include <memory>

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

// The first true entry in table order wins, so moving a row changes results: "> error> x" takes
// 0x800000 from the first row, not the error colours. A line that meets no rule leaves colors as
// passed in, and so does a clNone background.
void LogLineColors(std::string_view line, TLineColors& colors) {
    const std::string L = TrimText(line);
    const std::string l = AsciiLowerCase(L);
    const auto starts = [&](std::string_view p) { return StartsWith(L, p); };
    struct TRule {
        bool matches;
        TColor fg, bg;
    };
    const TRule rules[] = {
        {starts(">"), 0x800000, clNone},
        {Contains(L, " - >"), 0x800000, clNone},
        {starts("<"), 0x808000, clNone},
        {Contains(L, " - <"), 0x808000, clNone},
        {starts("*"), 0x0000FF, clNone},
        {starts("!"), 0x0000FF, clNone},
        {starts("-"), 0xFF0000, clNone},
        {starts("+") || starts("#"), 0x008000, clNone},
        {starts(";"), 0x808080, clNone},
        {Contains(l, "hdr>"), 0x808000, clNone},
        {Contains(l, "cmd>"), 0x000080, clNone},
        {Contains(l, "cookie>"), 0x0000FF, clNone},
        {Contains(l, "zuv>"), 0x8000FF, clNone},
        {Contains(l, "error>"), 0x0000FF, 0xCCCCFF},
        {Contains(l, "debug>"), 0x0000FF, 0xD2FFD2},
        {Contains(l, "zuvcrm>") || Contains(l, "zuvie>"), 0x800000, clNone},
    };
    for (const TRule& rule : rules)
        if (rule.matches) {
            colors.Foreground = rule.fg;
            if (rule.bg != clNone)
                colors.Background = rule.bg;
            colors.Special = true;
            return;
        }
}

// "error #red#yellow" gives key "error", foreground "red" and background "yellow". The cut is at
// the first " #", so a key may hold a '#' without a space before it. Without a second '#', hash is
// npos and the whole rest is the foreground name.
std::optional<TMemoColorRule> ParseMemoColorRule(std::string_view text) {
    const std::size_t mark = text.find(" #");
    if (mark == std::string_view::npos)
        return std::nullopt;
    TMemoColorRule rule;
    rule.Key = TrimText(text.substr(0, mark));
    if (rule.Key.empty())
        return std::nullopt;
    const std::string rest = TrimText(text.substr(mark + 2));
    const std::size_t hash = rest.find('#');
    rule.ForegroundName = TrimText(std::string_view(rest).substr(0, hash));
    if (hash != std::string::npos)
        rule.BackgroundName = TrimText(std::string_view(rest).substr(hash + 1));
    return rule;
}

void KeyLineColors(std::string_view line, const std::vector<std::string>& keyLines,
                   TLineColors& colors) {
    if (keyLines.empty())
        return;
    const std::string l = AsciiLowerCase(TrimText(line));
    for (const std::string& keyLine : keyLines) {
        // The rule is lowered as a whole so that its key compares with the lowered line; colour
        // names do not suffer, as MemoColorByName ignores case.
        std::optional<TMemoColorRule> rule = ParseMemoColorRule(AsciiLowerCase(TrimText(keyLine)));
        if (!rule)
            continue;
        std::string key = rule->Key;
        bool matches;
        // "*fail*" becomes "fail" and may stand anywhere in the line. The size test keeps a lone
        // "*" out, where size() - 2 would wrap around. A bare "**" leaves an empty key, which is
        // found in every line of 3 or more characters.
        if (key.size() > 1 && key.front() == '*' && key.back() == '*' && l.size() >= 3) {
            key = key.substr(1, key.size() - 2);
            matches = Contains(l, key);
        } else {
            // A "*key*" against a line of fewer than 3 characters is a starts-with rule with its
            // stars kept.
            matches = StartsWith(l, key);
        }
        // A matching rule without a foreground name does not end the search; a later rule can
        // still colour the line.
        if (!matches || rule->ForegroundName.empty())
            continue;
        colors.Foreground = MemoColorByName(rule->ForegroundName, false);
        // With no background named, the one from LogLineColors stays: an "error>" line keeps
        // 0xCCCCFF under a key line that only says blue.
        if (!rule->BackgroundName.empty())
            colors.Background = MemoColorByName(rule->BackgroundName, true);
        colors.Special = true;
        return;
    }
}

TColor MemoColorByName(std::string_view name, bool background) {
    static const std::pair<const char*, TColor> names[] = {
        {"red", 0x0000FF},     {"green", 0x008000}, {"blue", 0xFF0000},
        {"yellow", 0x00FFFF},  {"lime", 0x00FF00},  {"aqua", 0xFFFF00},
        {"magenta", 0xFF00FF}, {"white", 0xFFFFFF}, {"black", 0x000000}};
    const std::string lower = AsciiLowerCase(name);
    for (const auto& [n, colour] : names)
        if (lower == n)
            return colour;
    // The table is searched first because "yellow" and others may also have six characters; an
    // unlisted name of that length goes to HtmlColorToColor.
    if (name.size() == 6)
        return HtmlColorToColor(name);
    return background ? clWindow : 0x0000FF;
}

std::vector<TMemoTerm> MemoRegexTerms() {
    std::vector<TMemoTerm> terms;
    const auto add = [&](std::initializer_list<const char*> list, TColor fg, TColor bg) {
        for (const char* t : list)
            terms.push_back({t, fg, bg, false});
    };
    add({"starttoregex(", "regextoend(", "regextoregex(", "regexcmp(", "firstregex(", "lastregex(",
         "regex(", "css(", "(", ")"},
        0xFF0000, clWindow);
    add({"[", "]", "{", "}"}, 0x808000, clWindow);
    add({"-", "*", "+", "\\", "|", "?", "."}, 0x0000FF, clWindow);
    add({"\\."}, 0xFFFFFF, 0x0080FF);
    add({"\\w", "\\d"}, 0x008000, clWindow);
    return terms;
}

std::vector<TMemoTerm> MemoKeywordTerms() {
    std::vector<TMemoTerm> terms = MemoRegexTerms();
    terms.push_back({" + ", 0x0000FF, 0xD2FFD2, false});
    const struct {
        const char* name;
        TColor fg, bg;
    } keywords[] = {{"#red", 0xFFFFFF, 0x0000FF},   {"#olive", 0xFFFFFF, 0x008080},
                    {"#green", 0xFFFFFF, 0x008000}, {"#lime", 0x0000FF, 0x00FF00},
                    {"#teal", 0xFFFFFF, 0x808000},  {"#blue", 0xFFFFFF, 0xFF0000},
                    {"#aqua", 0x0000FF, 0xFFFF00},  {"#magenta", 0xFFFFFF, 0xFF00FF},
                    {"#orange", 0xFFFFFF, 0x0080FF}};
    for (const auto& k : keywords)
        terms.push_back({k.name, k.fg, k.bg, false});
    return terms;
}

// Lines that ParseMemoColorRule rejects are skipped. Unlike in KeyLineColors, a rule with an empty
// foreground name still counts here and becomes red.
std::vector<TMemoTerm> MemoUserTerms(const std::vector<std::string>& keywords) {
    std::vector<TMemoTerm> terms;
    for (const std::string& line : keywords)
        if (const std::optional<TMemoColorRule> rule = ParseMemoColorRule(line))
            terms.push_back({rule->Key, MemoColorByName(rule->ForegroundName, false),
                             MemoColorByName(rule->BackgroundName, true), false});
    return terms;
}

// A term joins the markup that already has its exact look, and a new markup is made only when none
// has. "error #red" therefore shares one with the regex tokens "-" and "*", all 0x0000FF on
// clWindow.
void AddMemoTerm(TSynEditMarkupManager& manager, TMemoMarkupList& list, const TMemoTerm& term) {
    const TFontStyles style = term.Underline ? TFontStyles{TFontStyle::fsUnderline} : TFontStyles{};
    TSynEditMarkupHighlightAllMulti* markup = nullptr;
    for (TSynEditMarkupHighlightAllMulti* m : list) {
        const TSynSelectedColor& info = m->MarkupInfo();
        if (info.Foreground == term.Foreground && info.Background == term.Background &&
            info.Style == style) {
            markup = m;
            break;
        }
    }
    if (!markup) {
        markup = manager.AddMarkup(std::make_unique<TSynEditMarkupHighlightAllMulti>());
        list.push_back(markup);
        markup->MarkupInfo().Foreground = term.Foreground;
        markup->MarkupInfo().Background = term.Background;
        markup->MarkupInfo().Style = style;
    }
    markup->Terms().Add(term.Term);
}

std::vector<std::string> FindMemoUrls(std::string_view text) {
    std::vector<std::string> urls;
    const std::string all = RegexMatchAll(text, MemoUrlPattern, false);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            urls.push_back(all.substr(start, end - start));
        // Steps over the two characters of "\r\n"; after the last piece start lies beyond
        // all.size() and the loop ends.
        start = end + 2;
    }
    return urls;
}

bool RunMemoUrlPass(std::string_view text, std::string& lastHash, TSynEditMarkupManager& manager,
                    TMemoMarkupList& list, const TUrlSearch& search) {
    const std::string hash = MemoTextHash(text);
    if (hash == lastHash)
        return false;
    // Stored before the search, so an unchanged text is not searched again even when it holds no
    // address.
    lastHash = hash;
    const std::vector<std::string> urls = search(text);
    // The emptied markups go at once, so that passes never pile them up.
    std::erase_if(list, [&](TSynEditMarkupHighlightAllMulti* m) {
        // The style is read before RemoveMarkup, because m must not be used after it; returning
        // true then drops the pointer from the list.
        if (!m->MarkupInfo().Style.Contains(TFontStyle::fsUnderline))
            return false;
        manager.RemoveMarkup(m);
        return true;
    });
    for (const std::string& url : urls)
        AddMemoTerm(manager, list, {url, 0xCC5500, clWindow, true});
    // True even when urls is empty, since old underlines may have gone and the caller has to
    // repaint.
    return true;
}

TMemoUrlChoice ChooseMemoUrl(std::string_view line) {
    int marks = 0;
    for (std::size_t at = line.find("://"); at != std::string_view::npos;
         at = line.find("://", at + 3))
        ++marks;
    if (marks >= 2)
        return {{}, true};
    std::string url = ExtractFirstUrl(line);
    // Only what a browser or FTP client opens goes to the shell, never a path or a program.
    const bool web = StartsWithText(url, "http://") || StartsWithText(url, "https://") ||
                     StartsWithText(url, "ftp://") || StartsWithText(url, "ftps://");
    return {web ? url : std::string(), false};
}

// Setting the current value again changes nothing, so SetKeywords(false) while Regex is on leaves
// Regex on.
void TMemoHighlightSwitches::SetKeywords(bool value) {
    if (value == Keywords)
        return;
    Keywords = value;
    Regex = false;
}

void TMemoHighlightSwitches::SetRegex(bool value) {
    if (value == Regex)
        return;
    Regex = value;
    Keywords = false;
}

TColor MemoBackground(bool dark, bool lite) {
    return !dark ? clWindow : lite ? 0xEAEAEA : 0x222222;
}
