// The editor control's text model and its term highlighting: texts in and out with every kind
// of line break, the caret clamped and kept off UTF-8 continuation bytes, edits and their undo
// (a run of typing is one step), delete-word, read-only, the key-stroke table; terms found in one
// pass ignoring letter case, the longest of overlapping ones, later markups on top.
#include "platform/editor/synedit_markup.h"
#include "platform/editor/synedit_text.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

// CR LF, a lone LF and a lone CR each end a line, and Text() joins the lines with CR LF whatever
// came in. LF followed by CR is therefore two breaks with an empty line between them. A break at
// the end leaves an empty last line, which is what brings it back on output.
TEST(SynEditText, TextRoundTrips) {
    struct Case {
        const char* in;
        std::vector<std::string> lines;
        const char* out;
    } cases[] = {
        {"", {""}, ""},
        {"one", {"one"}, "one"},
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc"},
        {"a\r\n", {"a", ""}, "a\r\n"},
        {"\r\n\r\n", {"", "", ""}, "\r\n\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
    };
    for (const Case& c : cases) {
        TSynEditText t;
        t.SetText(c.in);
        EXPECT_EQ(t.Lines(), c.lines) << c.in;
        EXPECT_EQ(t.Text(), c.out) << c.in;
    }
    TSynEditText t;
    t.AddLine("first");
    t.AddLine("second");
    EXPECT_EQ(t.Text(), "first\r\nsecond") << "the empty editor's line is filled first";
    EXPECT_EQ(t.Line(5), "") << "outside the lines";
    EXPECT_EQ(t.Line(-1), "");
}

TEST(SynEditText, CaretClampedAndOnCharacters) {
    TSynEditText t;
    t.SetText("abc\r\n\xC3\xA4x\r\nlast");
    // CaretY counts lines from 1, while the first number of a TBufferCoord counts from 0. With
    // three lines, 0 becomes 1 and 99 becomes 3.
    t.SetCaretY(0);
    EXPECT_EQ(t.CaretY(), 1);
    t.SetCaretY(99);
    EXPECT_EQ(t.CaretY(), 3);
    t.SetCaret({1, 1}); // inside "ä"
    // Columns are byte offsets. Offset 1 lies between the two bytes of the character, so the caret
    // goes back to 0, and the next move to the right lands on 2.
    EXPECT_EQ(t.Caret(), (TBufferCoord{1, 0}));
    t.MoveCaret(TCaretMove::Right, false);
    EXPECT_EQ(t.Caret(), (TBufferCoord{1, 2})) << "over the whole character";
    // The second argument extends the selection, here from byte 2 back to byte 0.
    t.MoveCaret(TCaretMove::Left, true);
    EXPECT_EQ(t.SelText(), "\xC3\xA4");
    t.SetCaret({0, 3});
    t.MoveCaret(TCaretMove::Right, false);
    EXPECT_EQ(t.Caret(), (TBufferCoord{1, 0})) << "past the line end to the next line";
    // Up and down keep the column they started from.
    t.SetCaret({2, 4});
    // Both lines above are three bytes long, so a caret coming from column 4 stops at their end.
    t.MoveCaret(TCaretMove::Up, false);
    t.MoveCaret(TCaretMove::Up, false);
    EXPECT_EQ(t.Caret(), (TBufferCoord{0, 3}));
    t.SelectAll();
    EXPECT_EQ(t.SelText(), t.Text());
}

TEST(SynEditText, EditsAndUndo) {
    TSynEditText t;
    t.SetText("hello world");
    t.SetCaret({0, 5});
    for (const char* ch : {",", " ", "d", "e", "a", "r"})
        t.TypeText(ch);
    EXPECT_EQ(t.Text(), "hello, dear world");
    t.Undo();
    EXPECT_EQ(t.Text(), "hello world") << "a run of typing is one step";
    // SetText leaves no undo step of its own, so nothing remains after the typing is undone.
    EXPECT_FALSE(t.CanUndo());

    // A caret move ends the run.
    t.SetCaret({0, 0});
    t.TypeText(">");
    // The text is 12 bytes long by now, so this is its end. Undo then takes back the "!" alone and
    // leaves the ">".
    t.SetCaret({0, 12});
    t.TypeText("!");
    t.Undo();
    EXPECT_EQ(t.Text(), ">hello world");

    // Cut, paste with breaks, new line, undo each.
    t.SetSelection({0, 1}, {0, 7});
    // The end of a selection is exclusive: bytes 1 to 6 are cut, the space included.
    EXPECT_EQ(t.CutSelection(), "hello ");
    EXPECT_EQ(t.Text(), ">world");
    t.InsertText("one\ntwo\r\n");
    EXPECT_EQ(t.Text(), ">one\r\ntwo\r\nworld");
    // The caret ends up behind the inserted text. Its last break puts that at the start of the
    // third line, before "world".
    EXPECT_EQ(t.Caret(), (TBufferCoord{2, 0}));
    t.NewLine();
    EXPECT_EQ(t.Count(), 4);
    // The first undo takes back the new line and the second the whole paste, breaks included.
    t.Undo();
    t.Undo();
    EXPECT_EQ(t.Text(), ">world");
    t.Undo();
    EXPECT_EQ(t.Text(), ">hello world");
    EXPECT_EQ(t.SelText(), "hello ") << "the selection before the cut comes back";

    // Backspace joins lines; delete at the end joins the next.
    t.SetText("ab\r\ncd");
    t.SetCaret({1, 0});
    t.DeleteBack();
    EXPECT_EQ(t.Text(), "abcd");
    t.SetCaret({0, 4});
    // The caret is at the end of the last line, where no line follows to be joined, so the text
    // stays as it is.
    t.DeleteForward();
    EXPECT_EQ(t.Text(), "abcd");
    // A break inside the new content splits the line in two.
    t.SetLine(0, "x\ny");
    EXPECT_EQ(t.Text(), "x\r\ny");
}

TEST(SynEditText, DeleteWord) {
    // Deletion runs from the caret to the start of the next word and takes the spaces in between:
    // at 2 in "alpha beta" it removes "pha ". A punctuation mark is a stop of its own, so at 1 in
    // "a.b c" just the dot goes. Letters outside ASCII count as part of a word: the four bytes of
    // the two umlauts go together with the space after them. At the end of the last line nothing
    // happens.
    struct Case {
        const char* text;
        int at;
        const char* after;
    } cases[] = {
        {"alpha beta", 0, "beta"}, {"alpha beta", 2, "albeta"}, {"alpha   beta", 5, "alphabeta"},
        {"a.b c", 1, "ab c"},      {"word", 4, "word"},         {"x \xC3\xA4\xC3\xB6 y", 2, "x y"},
    };
    for (const Case& c : cases) {
        TSynEditText t;
        t.SetText(c.text);
        t.SetCaret({0, c.at});
        t.DeleteWord();
        EXPECT_EQ(t.Text(), c.after) << c.text << " at " << c.at;
    }
    TSynEditText t;
    t.SetText("end\r\nnext");
    t.SetCaret({0, 3});
    t.DeleteWord();
    EXPECT_EQ(t.Text(), "endnext") << "at the line end the break goes";
}

TEST(SynEditText, ReadOnlyRefusesEditsButCopies) {
    TSynEditText t;
    t.SetText("fixed text");
    // The flag goes on after SetText, which has to fill the editor first.
    t.ReadOnly = true;
    t.SelectAll();
    t.TypeText("x");
    t.DeleteBack();
    t.DeleteWord();
    t.NewLine();
    t.InsertText("y");
    t.SetLine(0, "z");
    // The selection made above must survive the refused edits, or there would be nothing left to
    // copy here.
    EXPECT_EQ(t.CutSelection(), "fixed text") << "copied";
    EXPECT_EQ(t.Text(), "fixed text");
    // A refused edit must not leave an undo step behind.
    EXPECT_FALSE(t.CanUndo());
}

TEST(SynEditText, KeyStrokeTable) {
    TSynEditKeyStrokes keys;
    const TShiftState ctrl{TShiftStateEnum::ssCtrl};
    const int deleteWord = keys.FindCommand(ecDeleteWord);
    // The index is used to change the table below, so the test has to stop here if the command is
    // absent.
    ASSERT_GE(deleteWord, 0);
    EXPECT_EQ(keys.FindKeycode('T', ctrl), ecDeleteWord);
    // Items gives access to the table's own entry, so the new key counts in the next lookup.
    keys.Items(deleteWord).Key = 0x2E;
    EXPECT_EQ(keys.FindKeycode(0x2E, ctrl), ecDeleteWord) << "Ctrl+Delete after the change";
    // The shift state is part of the lookup: the same key without Ctrl is a different command.
    EXPECT_EQ(keys.FindKeycode(0x2E, {}), ecDeleteChar);
    EXPECT_EQ(keys.FindKeycode('Z', ctrl), ecUndo);
    // With Shift, the left arrow yields the plain movement command plus a fixed offset, which
    // marks it as extending the selection.
    EXPECT_EQ(keys.FindKeycode(0x25, {TShiftStateEnum::ssShift}), ecLeft + ecSelectionOffset);
    EXPECT_EQ(keys.FindCommand(12345), -1);
}

TEST(SynEditMarkup, TermSearch) {
    // Matches are given as start and length in bytes, so the term with the umlaut is 3 long. The
    // search goes on behind a match it has taken: "aaaa" holds "aa" at 0 and 2 but not at 1, and
    // "bcd" is dropped because it starts inside "abc".
    struct Case {
        std::vector<std::string> terms;
        const char* line;
        std::vector<TTermMatch> shown;
    } cases[] = {
        // "\." wins over "\" and "." where they overlap; lone ones still match.
        {{"\\", ".", "\\."}, "a\\.b.c\\", {{1, 2}, {4, 1}, {6, 1}}},
        {{"end"}, "the end", {{4, 3}}},
        {{"Error"}, "ERROR and error", {{0, 5}, {10, 5}}},
        {{"\xC3\xA4x"}, "a\xC3\xA4x", {{1, 3}}},
        {{"ab", "abc", "bcd"}, "abcd", {{0, 3}}},
        {{"aa"}, "aaaa", {{0, 2}, {2, 2}}},
        {{}, "anything", {}},
    };
    for (const Case& c : cases) {
        TSynEditMarkupHighlightAllMulti m;
        for (const std::string& term : c.terms)
            m.Terms().Add(term);
        EXPECT_EQ(m.Matches(c.line), c.shown) << c.line;
    }
}

// FindAll reports overlapping matches too, before the choice of the longest that Matches makes, so
// a plain search at every position must give the same set.
TEST(SynEditMarkup, OnePassMatchesTheNaiveSearch) {
    // Random terms over a small alphabet against a search term by term.
    std::mt19937 random(7);
    // Builds a word of 1 to maxLength characters. Few letters in both cases make overlaps, and
    // terms that differ just in case, likely.
    const auto word = [&](int maxLength) {
        std::string w(std::size_t(1 + random() % unsigned(maxLength)), 'a');
        for (char& ch : w)
            ch = "abAB."[random() % 5];
        return w;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> terms;
        for (int i = 0; i < 6; ++i)
            terms.push_back(word(4));
        const std::string line = word(40);
        TTermMatcher matcher;
        matcher.Build(terms);
        std::vector<TTermMatch> found = matcher.FindAll(line), naive;
        // The naive side takes each term once, whatever its letter case.
        std::set<std::string> lowered;
        // The loop variable is a copy, so the terms themselves keep their case. "aB" and "Ab" both
        // become "ab" and are stored once, and the matcher must report such a place once as well.
        for (std::string term : terms) {
            for (char& ch : term)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            lowered.insert(term);
        }
        // The length is tested before the comparison, which would otherwise read past the end of
        // the line.
        for (std::size_t s = 0; s < line.size(); ++s)
            for (const std::string& term : lowered)
                if (s + term.size() <= line.size() &&
                    std::equal(term.begin(), term.end(), line.begin() + long(s),
                               [](char x, char y) { return std::tolower(x) == std::tolower(y); }))
                    naive.push_back({int(s), int(term.size())});
        // The two searches may find matches in a different order. Several terms can start at the
        // same place, so length decides between them.
        const auto order = [](const TTermMatch& a, const TTermMatch& b) {
            return a.Start != b.Start ? a.Start < b.Start : a.Length < b.Length;
        };
        std::sort(found.begin(), found.end(), order);
        std::sort(naive.begin(), naive.end(), order);
        ASSERT_EQ(found, naive) << line;
    }
}

TEST(SynEditMarkup, LaterMarkupsLieOnTop) {
    TSynEditMarkupManager manager;
    auto first = std::make_unique<TSynEditMarkupHighlightAllMulti>();
    first->Terms().Add("quick brown");
    auto second = std::make_unique<TSynEditMarkupHighlightAllMulti>();
    second->Terms().Add("brown");
    // The manager takes over ownership; the returned pointer serves to name the markup for removal
    // and must not be used after that.
    TSynEditMarkupHighlightAllMulti* a = manager.AddMarkup(std::move(first));
    manager.AddMarkup(std::move(second));
    // Each span is start, length and markup index, with -1 for plain text, and together they cover
    // the line. "quick brown" covers 2 to 12, but the later "brown" takes over from 8, which
    // leaves the first markup 6 bytes.
    EXPECT_EQ(manager.Spans("a quick brown fox"),
              (std::vector<TMarkupSpan>{{0, 2, -1}, {2, 6, 0}, {8, 5, 1}, {13, 4, -1}}));
    manager.RemoveMarkup(a);
    EXPECT_EQ(manager.Count(), 1);
    // Indexes follow the current order, so the remaining markup moves from 1 to 0.
    EXPECT_EQ(manager.Spans("brown"), (std::vector<TMarkupSpan>{{0, 5, 0}}));
    EXPECT_TRUE(manager.Spans("").empty());
    // Terms added later are found: the matcher is built again.
    manager.Markup(0).Terms().Add("fox");
    EXPECT_EQ(manager.Spans("fox").front(), (TMarkupSpan{0, 3, 0}));
}
