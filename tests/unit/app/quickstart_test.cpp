// The Quick Start search: words matched and highlighted, the rows of both pages (filter,
// duplicates, images, order) and the detail line; the rows checked against the plain duplicate
// scans on generated lists.
#include "app/quickstart.h"

#include "app/applist.h"
#include "app/startmenu.h"
#include "bench/quickstart_reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

TEST(QuickStartWords, MatchAndHighlight) {
    const struct {
        const char* filter;
        const char* text;
        bool matches;
        const char* highlighted;
    } cases[] = {
        {"note  pad", "E:\\Tools\\NotePad.exe", true,
         "E:\\Tools\\<font color=\"#ff0000\">note</font><font color=\"#ff0000\">pad</font>.exe"},
        {"PAD note", "\\Editors\\Notepad++ notepad++.exe", true,
         "\\Editors\\<font color=\"#ff0000\">note</font><font color=\"#ff0000\">pad</font>++ "
         "<font color=\"#ff0000\">note</font><font color=\"#ff0000\">pad</font>++.exe"},
        {"note xyz", "notepad", false, "<font color=\"#ff0000\">note</font>pad"},
        {"", "anything", true, "anything"},
        {"   ", "anything", true, "anything"},
        // The text's own markup characters show as written, the words still red.
        {"a", "x<b>&a", true, "x&lt;b&gt;&amp;<font color=\"#ff0000\">a</font>"},
        // A TAB in the text ends a highlight too (the closing marker is that character).
        {"b", "a\tb", true, "a</font><font color=\"#ff0000\">b</font>"},
        // A word inside an earlier word's markup is not matched again.
        {"font red", "red font", true,
         "<font color=\"#ff0000\">red</font> <font color=\"#ff0000\">font</font>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesAllWords(c.filter, c.text), c.matches) << c.filter << " / " << c.text;
        EXPECT_EQ(HighlightWords(c.filter, c.text), c.highlighted) << c.filter << " / " << c.text;
    }
}

// A list of own entries and Start menu entries made for one test.
struct TLists {
    TAppList List;
    std::vector<std::unique_ptr<TWinListItem>> Win;

    const TAppListItem* Own(const std::string& node, const std::string& exe,
                            const std::string& param = "", int image = -1, bool folder = false) {
        TAppListItem* e = List.AddItem();
        e->node = node;
        e->exe = exe;
        e->param = param;
        e->ImageIndex = image;
        e->isfolder = folder;
        return e;
    }
    const TWinListItem* Link(const std::string& name, const std::string& link,
                             const std::string& target) {
        Win.push_back(std::make_unique<TWinListItem>(
            TWinListItem{name, link, "\\Programs\\" + name + ".lnk", target}));
        return Win.back().get();
    }
    std::vector<const TAppListItem*> Entries() const {
        std::vector<const TAppListItem*> out;
        for (const auto& e : List.Items())
            out.push_back(e.get());
        return out;
    }
    std::vector<const TWinListItem*> Links() const {
        std::vector<const TWinListItem*> out;
        for (const auto& w : Win)
            out.push_back(w.get());
        return out;
    }
    const TQuickStartIndex& Index() {
        FIndex.Build(Entries(), Links());
        return FIndex;
    }

private:
    TQuickStartIndex FIndex;
};

std::vector<std::string> Captions(const std::vector<TQuickStartRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.Caption + ":" + std::to_string(r.ImageIndex));
    return out;
}

TEST(QuickStartRows, OwnPage) {
    TLists l;
    l.Own("\\Editors", "", "", -1, true);             // a folder
    l.Own("\\Editors\\Notepad", "E:\\np.exe", "", 3); // listed
    l.Own("\\Tools\\Notepad", "E:\\np.exe", "", 4);   // same name and target: once
    l.Own("\\Tools\\Notepad", "E:\\np.exe", "/x", 5); // other parameters: listed
    l.Own("\\Tools\\calc", "E:\\calc.exe", "", -1);   // no image
    l.Own("\\Tools\\", "E:\\nameless.exe");           // no name
    l.Own("\\Tools\\Empty", "");                      // no target
    EXPECT_EQ(Captions(l.Index().OwnRows("")),
              (std::vector<std::string>{"calc:-1", "Notepad:3", "Notepad:5"}));
    // A twin is judged against the rows listed: the first Notepad does not match, so the
    // second one is listed.
    EXPECT_EQ(Captions(l.Index().OwnRows("tools  NOTE")),
              (std::vector<std::string>{"Notepad:4", "Notepad:5"}));
    EXPECT_TRUE(l.Index().OwnRows("nothing here").empty());
}

TEST(QuickStartRows, AllProgramsPage) {
    TLists l;
    l.Own("\\Notepad", "c:\\windows\\notepad.exe", "", 0);
    l.Own("\\calc", "E:\\calc.exe", "", -1);
    l.Link("Notepad", "C:\\Menu\\Notepad.lnk", "c:\\windows\\notepad.exe"); // behind the own one
    l.Link("Paint", "C:\\Menu\\Paint.lnk", "c:\\windows\\mspaint.exe");
    l.Link("Paint again", "c:\\menu\\PAINT.LNK", "c:\\windows\\mspaint.exe"); // the same link
    l.Link("Web", "C:\\Menu\\Web.url", "");
    // Four Start menu icons, then two own images: six in all.
    EXPECT_EQ(Captions(l.Index().AllRows("", 4, 6)),
              (std::vector<std::string>{"calc:-1", "Notepad:4", "Paint:1", "Web:3"}));
    // Fewer images than entries: rows past the end have none.
    EXPECT_EQ(Captions(l.Index().AllRows("", 2, 2)),
              (std::vector<std::string>{"calc:-1", "Notepad:-1", "Paint:1", "Web:-1"}));
    EXPECT_EQ(Captions(l.Index().AllRows("paint", 4, 6)), (std::vector<std::string>{"Paint:1"}));
}

TEST(QuickStartRows, OwnHalfRebuiltBesideAKeptStartMenuHalf) {
    // The window indexes the Start menu once per scan and the own entries at every showing:
    // an own entry added in between takes its place in the caption order among the kept ones.
    TLists l;
    l.Own("\\Mail", "E:\\mail.exe", "", 0);
    l.Link("Browser", "C:\\Menu\\Browser.lnk", "c:\\b.exe");
    l.Link("Zip", "C:\\Menu\\Zip.lnk", "c:\\zip.exe");
    TQuickStartIndex index;
    index.BuildStartMenu(l.Links());
    index.BuildOwn(l.Entries());
    EXPECT_EQ(Captions(index.AllRows("", 2, 3)),
              (std::vector<std::string>{"Browser:0", "Mail:2", "Zip:1"}));
    l.Own("\\Calendar", "E:\\cal.exe", "", 0);
    l.Own("\\Zip", "E:\\zip.exe", "", 0); // an own row goes before a Start menu twin
    index.BuildOwn(l.Entries());
    EXPECT_EQ(Captions(index.AllRows("", 2, 3)),
              (std::vector<std::string>{"Browser:0", "Calendar:2", "Mail:2", "Zip:2", "Zip:1"}));
    EXPECT_EQ(Captions(index.AllRows("", 2, 3)), Captions(l.Index().AllRows("", 2, 3)));
}

TEST(QuickStartRows, DetailLines) {
    TLists l;
    const TAppListItem* own = l.Own("\\Editors\\NotePad", "E:\\Tools\\NotePad.exe", "/a <b>");
    const TWinListItem* link = l.Link("Paint", "C:\\Menu\\Paint.lnk", "c:\\windows\\mspaint.exe");
    const TWinListItem* web = l.Link("Web", "C:\\Menu\\Web.url", "");
    EXPECT_EQ(QuickStartDetail({own, nullptr, "NotePad", -1}, "note"),
              "E:\\Tools\\<font color=\"#ff0000\">note</font>Pad.exe /a &lt;b&gt;<br>\\Editors\\"
              "<font color=\"#ff0000\">note</font>Pad");
    EXPECT_EQ(QuickStartDetail({nullptr, link, "Paint", 1}, ""),
              "c:\\windows\\mspaint.exe<br>\\Programs\\Paint.lnk");
    EXPECT_EQ(QuickStartDetail({nullptr, web, "Web", 1}, ""), "\\Programs\\Web.lnk");
    EXPECT_EQ(QuickStartDetail({}, "x"), "");
}

// Generated lists with many duplicates: the rows are those of the plain scans.
TEST(QuickStartRows, AsThePlainDuplicateScansOnGeneratedLists) {
    std::mt19937 random(7);
    const char* names[] = {"Notepad", "note", "Pad", "Paint", "Calc", "Shell", "Term"};
    const char* targets[] = {"c:\\a\\notepad.exe", "c:\\b\\paint.exe", "e:\\calc.exe",
                             "E:\\Calc.exe", "c:\\shell.exe"};
    for (int round = 0; round < 20; ++round) {
        TLists l;
        for (int i = 0; i < 60; ++i)
            l.Own("\\F" + std::to_string(random() % 3) + "\\" + names[random() % 7],
                  random() % 9 ? targets[random() % 5] : "", random() % 4 ? "" : "/p",
                  int(random() % 8) - 1, random() % 11 == 0);
        for (int i = 0; i < 80; ++i)
            l.Link(names[random() % 7], "C:\\M\\" + std::to_string(random() % 30) + ".lnk",
                   random() % 5 ? FastLowerCase(targets[random() % 5]) : "");
        for (const char* filter : {"", "n", "note  pad", "calc e:", "zzz"}) {
            SCOPED_TRACE(std::string("filter ") + filter);
            const TQuickStartIndex& index = l.Index();
            const auto own = index.OwnRows(filter);
            const auto ownRef = ReferenceOwnRows(l.Entries(), filter);
            ASSERT_EQ(own.size(), ownRef.size());
            for (size_t i = 0; i < own.size(); ++i) {
                EXPECT_EQ(own[i].Own, ownRef[i].Own);
                EXPECT_EQ(own[i].ImageIndex, ownRef[i].ImageIndex);
            }
            const auto all = index.AllRows(filter, 50, 56);
            const auto allRef = ReferenceAllRows(l.Entries(), l.Links(), filter, 50, 56);
            ASSERT_EQ(all.size(), allRef.size());
            for (size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(all[i].Own, allRef[i].Own);
                EXPECT_EQ(all[i].Win, allRef[i].Win);
                EXPECT_EQ(all[i].ImageIndex, allRef[i].ImageIndex);
            }
        }
    }
}

} // namespace

namespace {

TEST(QuickStartFooter, LinksTheHomepageByItsHost) {
    EXPECT_EQ(QuickStartFooter("https://driftpad.example/"),
              " Driftpad - <a href=\"https://driftpad.example/\">driftpad.example</a>");
    EXPECT_EQ(QuickStartFooter("http://www.example.org/a?b"),
              " Driftpad - <a href=\"http://www.example.org/a?b\">www.example.org</a>");
}

} // namespace
