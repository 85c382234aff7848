// The log memo's rules: the log markers and the user's key lines as line colours, colour names,
// the switches that exclude each other, terms grouped into markups by their look, the address
// pass (skipped for an unchanged text, its markups replaced and never piling up), what a
// Ctrl+click opens, and the text hash with the single-line key rule of the alternative editor.
#include "controls/VzLogMemo.h"
#include "controls/dlg_AlternativeMemo.h"

#include <gtest/gtest.h>

namespace {

TLineColors Colour(std::string_view line, const std::vector<std::string>& keyLines = {},
                   bool log = true) {
    TLineColors c;
    if (log)
        LogLineColors(line, c);
    KeyLineColors(line, keyLines, c);
    return c;
}

} // namespace

TEST(LogMemo, LogRules) {
    struct Case {
        const char* line;
        TColor fg, bg;
    } cases[] = {
        {"> sent", 0x800000, clNone},
        {"12:00 - > sent", 0x800000, clNone},
        {"  < received", 0x808000, clNone},
        {"x - < in", 0x808000, clNone},
        {"* star", 0x0000FF, clNone},
        {"! bang", 0x0000FF, clNone},
        {"- minus", 0xFF0000, clNone},
        {"+ plus", 0x008000, clNone},
        {"# hash", 0x008000, clNone},
        {"; note", 0x808080, clNone},
        {"HDR> x", 0x808000, clNone},
        {"cmd> y", 0x000080, clNone},
        {"Cookie> z", 0x0000FF, clNone},
        {"zuv> a", 0x8000FF, clNone},
        {"Some ERROR> here", 0x0000FF, 0xCCCCFF},
        {"debug> b", 0x0000FF, 0xD2FFD2},
        {"zuvie> c", 0x800000, clNone},
        {"zuvcrm> d", 0x800000, clNone},
        {"> error> first rule wins", 0x800000, clNone},
    };
    for (const Case& c : cases) {
        const TLineColors got = Colour(c.line);
        EXPECT_TRUE(got.Special) << c.line;
        EXPECT_EQ(got.Foreground, c.fg) << c.line;
        EXPECT_EQ(got.Background, c.bg) << c.line;
    }
    EXPECT_FALSE(Colour("plain text").Special);
    EXPECT_FALSE(Colour("> off", {}, false).Special) << "without the log switch";
    EXPECT_FALSE(Colour("").Special);
}

TEST(LogMemo, KeyLines) {
    const std::vector<std::string> keys = {"  WARN #green", "*Timeout* #ff0000#yellow",
                                           "no mark here",  " #red",
                                           "empty #",       "ok #blue"};
    struct Case {
        const char* line;
        bool special;
        TColor fg, bg;
    } cases[] = {
        {"warn: disk", true, 0x008000, clNone},
        {"the request had a TIMEOUT again", true, 0x0000FF, 0x00FFFF}, // "ff0000" is rrggbb
        {"timeout", true, 0x0000FF, 0x00FFFF},
        {"Empty line", false, clNone, clNone}, // a rule without a colour name is passed over
        {"ok", true, 0xFF0000, clNone},
        {"other", false, clNone, clNone},
    };
    for (const Case& c : cases) {
        const TLineColors got = Colour(c.line, keys, false);
        EXPECT_EQ(got.Special, c.special) << c.line;
        EXPECT_EQ(got.Foreground, c.fg) << c.line;
        EXPECT_EQ(got.Background, c.bg) << c.line;
    }
    // A key line overrides a log rule; "*key*" against a short line starts with its stars.
    EXPECT_EQ(Colour("> warn sent", {">  #lime"}).Foreground, 0x00FF00u);
    EXPECT_EQ(Colour("ab", {"*ab* #red"}, false).Special, false);
    EXPECT_EQ(Colour("*a", {"*a* #red"}, false).Special, false);
    EXPECT_EQ(Colour("*a*", {"*a* #red"}, false).Special, true) << "3 characters: contains";
    // "**" colours every line of 3 or more characters.
    EXPECT_TRUE(Colour("abc", {"** #red"}, false).Special);
    EXPECT_FALSE(Colour("ab", {"** #red"}, false).Special);
}

TEST(LogMemo, ColourNamesAndRules) {
    struct Case {
        const char* name;
        bool background;
        TColor colour;
    } cases[] = {
        {"RED", false, 0x0000FF},    {"Green", false, 0x008000},  {"yellow", true, 0x00FFFF},
        {"a0de20", false, 0x20DEA0}, {"zzzzzz", false, 0x000000}, {"grey", false, 0x0000FF},
        {"grey", true, clWindow},    {"purple", false, 0x000000}, {"", false, 0x0000FF},
        {"", true, clWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoColorByName(c.name, c.background), c.colour) << c.name;
    EXPECT_EQ(ParseMemoColorRule("  key  #  fg # bg "), (TMemoColorRule{"key", "fg", "bg"}));
    EXPECT_EQ(ParseMemoColorRule("key #fg"), (TMemoColorRule{"key", "fg", ""}));
    EXPECT_FALSE(ParseMemoColorRule("key#fg")) << "needs a blank before #";
    EXPECT_FALSE(ParseMemoColorRule("  #fg"));
}

TEST(LogMemo, SwitchesExcludeEachOther) {
    TMemoHighlightSwitches s;
    s.SetKeywords(true);
    s.SetRegex(true);
    EXPECT_TRUE(s.Regex);
    EXPECT_FALSE(s.Keywords);
    s.SetRegex(true); // the same value: nothing changes
    EXPECT_TRUE(s.Regex);
    s.SetKeywords(true);
    EXPECT_FALSE(s.Regex);
    s.SetKeywords(true);
    EXPECT_TRUE(s.Keywords);
}

TEST(LogMemo, TermsGroupedByTheirLook) {
    TSynEditMarkupManager manager;
    TMemoMarkupList list;
    for (const TMemoTerm& t : MemoKeywordTerms())
        AddMemoTerm(manager, list, t);
    const std::size_t looks = list.size();
    EXPECT_EQ(looks, 14u) << "5 regex looks, \" + \" and 9 colour keywords, of which #orange "
                             "looks as \\. does";
    for (const TMemoTerm& t : MemoRegexTerms())
        AddMemoTerm(manager, list, t);
    EXPECT_EQ(list.size(), looks) << "terms already there add nothing";
    // White on red is the look of the colour keyword #red, red alone that of the regex tokens
    // in red (an empty background name gives clWindow); lime on black is new.
    for (const TMemoTerm& t : MemoUserTerms({"Alarm #white#red", "no term", "alert #red", " #blue",
                                             "second #white#red", "new #lime#black"}))
        AddMemoTerm(manager, list, t);
    EXPECT_EQ(list.size(), looks + 1);
    EXPECT_EQ(list.back()->Terms().Items(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(manager.Count(), int(list.size()));
    // A regex line as painted: "\." white on orange, the rest blue or red.
    const std::vector<TMarkupSpan> spans = manager.Spans("regex(a\\.b)");
    ASSERT_FALSE(spans.empty());
    const auto lookAt = [&](int byte) -> const TSynSelectedColor& {
        for (const TMarkupSpan& s : spans)
            if (byte >= s.Start && byte < s.Start + s.Length)
                return manager.Markup(s.Markup).MarkupInfo();
        throw std::logic_error("no span");
    };
    EXPECT_EQ(lookAt(0).Foreground, 0xFF0000u) << "regex(";
    EXPECT_EQ(lookAt(7).Background, 0x0080FFu) << "\\.";
}

TEST(LogMemo, UrlPass) {
    TSynEditMarkupManager manager;
    TMemoMarkupList list;
    AddMemoTerm(manager, list, {"error", 0x0000FF, clWindow, false});
    int searches = 0;
    const TUrlSearch search = [&](std::string_view text) {
        ++searches;
        return FindMemoUrls(text);
    };
    std::string hash;
    const std::string text = "see https://a.example/x?y=1 and ftp://b.example/f\r\nfile://c/d";
    EXPECT_TRUE(RunMemoUrlPass(text, hash, manager, list, search));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(
        list[1]->Terms().Items(),
        (std::vector<std::string>{"https://a.example/x?y=1", "ftp://b.example/f", "file://c/d"}));
    EXPECT_EQ(list[1]->MarkupInfo().Foreground, 0xCC5500u);
    EXPECT_TRUE(list[1]->MarkupInfo().Style.Contains(TFontStyle::fsUnderline));
    // The same text: no search at all.
    EXPECT_FALSE(RunMemoUrlPass(text, hash, manager, list, search));
    EXPECT_EQ(searches, 1);
    // A changed text: the address terms are replaced, the other markups kept, and the markups
    // do not pile up over many passes.
    for (int i = 0; i < 100; ++i)
        RunMemoUrlPass("http://x.example/" + std::to_string(i), hash, manager, list, search);
    EXPECT_EQ(searches, 101);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(list[0]->Terms().Items(), (std::vector<std::string>{"error"}));
    EXPECT_EQ(list[1]->Terms().Items(), (std::vector<std::string>{"http://x.example/99"}));
    RunMemoUrlPass("no address", hash, manager, list, search);
    EXPECT_EQ(list.size(), 1u);
}

TEST(LogMemo, WhatACtrlClickOpens) {
    EXPECT_EQ(ChooseMemoUrl("go to https://a.example/x now").Url, "https://a.example/x");
    EXPECT_FALSE(ChooseMemoUrl("go to https://a.example/x now").TooMany);
    const TMemoUrlChoice two = ChooseMemoUrl("http://a.example and http://b.example");
    EXPECT_TRUE(two.TooMany);
    EXPECT_TRUE(two.Url.empty());
    EXPECT_EQ(ChooseMemoUrl("file://c:/windows/notepad.exe").Url, "") << "no file address";
    EXPECT_EQ(ChooseMemoUrl("nothing here").Url, "");
    EXPECT_STREQ(MemoTooManyUrls, "Cannot open URL, more that one URL found in that line!");
}

TEST(AlternativeMemo, TextHash) {
    struct Case {
        std::string text;
        const char* hash;
    } cases[] = {{"", "5381"}, {"a", "1664"}, {"abc", "4186"}};
    for (const Case& c : cases)
        EXPECT_EQ(MemoTextHash(c.text), c.hash) << c.text;
    for (const std::string& text :
         {std::string(100000, 'x'), std::string("\xC3\xA4\xC3\xB6\xE2\x82\xAC"),
          std::string(5000, '\xFF')}) {
        const std::string hash = MemoTextHash(text); // ends, also for non-ASCII bytes
        ASSERT_EQ(hash.size(), 4u);
        EXPECT_GE(std::stoi(hash), 1000);
    }
    EXPECT_NE(MemoTextHash("line one"), MemoTextHash("line two"));
}

TEST(AlternativeMemo, SingleLineKeys) {
    for (wchar_t kept : {L'a', L' ', wchar_t(8), wchar_t(1), wchar_t(3), wchar_t(22), wchar_t(24),
                         wchar_t(26), L'\x00E4'})
        EXPECT_TRUE(SingleLineKeepsChar(kept)) << int(kept);
    for (wchar_t dropped : {wchar_t(13), wchar_t(10), wchar_t(9), wchar_t(27), wchar_t(0)})
        EXPECT_FALSE(SingleLineKeepsChar(dropped)) << int(dropped);
}
