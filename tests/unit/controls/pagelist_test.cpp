// The page control's model: activation with its events and veto, the repair when a page goes,
// moves, the next page with wrap, the theme switches and the page area.
#include "controls/VzPageList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the model does, in order: the pages write their show and hide, the fixture's
// handlers write changing and change, and the tests compare whole sequences. It outlives each
// test, so SetUp has to empty it.
std::vector<std::string> Log;

class TTestPage : public IVzPage {
public:
    explicit TTestPage(std::string name) : Name(std::move(name)) {}
    bool PageVisible() const override { return Visible; }
    bool TabVisible() const override { return Tab; }
    void ShowPage() override {
        Shown = true;
        Log.push_back("show " + Name);
    }
    void HidePage() override {
        // Only a page that was shown logs its hiding, so a call on a page already hidden leaves no
        // trace in the compared sequences.
        if (Shown)
            Log.push_back("hide " + Name);
        Shown = false;
    }
    std::string Name;
    bool Visible = true;
    bool Tab = true;
    bool Shown = false;
};

class PageList : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        for (const char* name : {"A", "B", "C", "D"}) {
            Pages.push_back(std::make_unique<TTestPage>(name));
            // The list gets a plain pointer while the fixture keeps ownership, so a page taken out
            // with Remove still exists and can be looked at.
            List.Add(Pages.back().get());
        }
        List.OnChanging = [this](int index) {
            Log.push_back("changing " + std::to_string(index));
            // The answer is read at the time of the call, so a test can turn the veto on and off
            // by setting Allow.
            return Allow;
        };
        List.OnChange = [] { Log.push_back("change"); };
        Log.clear();
    }
    // The index is the order of creation, not the position in the list: P(1) is "B" even after
    // Move or Remove has shifted the pages.
    TTestPage* P(int i) { return Pages[std::size_t(i)].get(); }

    TVzPageList List;
    std::vector<std::unique_ptr<TTestPage>> Pages;
    bool Allow = true;
};

// A suite name of its own is needed because googletest does not let TEST and TEST_F share one.
TEST(PageListEmpty, NoPagesNoActivePage) {
    TVzPageList list;
    EXPECT_EQ(list.ActivePage(), nullptr);
    // The index reads 0 even without a page, so it does not tell whether a page is active;
    // ActivePage does.
    EXPECT_EQ(list.ActivePageIndex(), 0);
    EXPECT_EQ(list.Page(0), nullptr);
    EXPECT_EQ(list.NextPageWithWrap(), nullptr);
    list.SetActivePageIndex(0);
    list.SelectNextPage();
    EXPECT_EQ(list.ActivePage(), nullptr);
}

TEST_F(PageList, ActivationRunsVetoHideShowChange) {
    List.SetActivePage(P(0));
    List.SetActivePage(P(2));
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "show A", "change", "changing 2",
                                             "hide A", "show C", "change"}));
    EXPECT_EQ(List.ActivePageIndex(), 2);
    // The veto leaves everything as it was.
    Log.clear();
    Allow = false;
    List.SetActivePage(P(1));
    EXPECT_EQ(Log, (std::vector<std::string>{"changing 1"}));
    EXPECT_EQ(List.ActivePage(), P(2));
    Allow = true;
    // A page of another control, and indexes outside the list, change nothing.
    Log.clear();
    TTestPage stranger("X");
    List.SetActivePage(&stranger);
    List.SetActivePageIndex(-1);
    // The four pages have the indexes 0 to 3, so 4 is the first one past the end. The empty log
    // shows that OnChanging is not even asked.
    List.SetActivePageIndex(4);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(List.ActivePage(), P(2));
    // None: no active page, the index stays.
    List.SetActivePage(nullptr);
    EXPECT_EQ(List.ActivePage(), nullptr);
    EXPECT_EQ(List.ActivePageIndex(), 2);
    // While loading nothing is asked or told.
    Log.clear();
    List.Loading = true;
    List.SetActivePage(P(1));
    // There is no "hide" because no page was active before this call.
    EXPECT_EQ(Log, (std::vector<std::string>{"show B"}));
}

TEST_F(PageList, APageThatIsNotVisibleIsNeverShown) {
    P(1)->Visible = false;
    List.SetActivePage(P(1));
    // The page still becomes the active one and its index follows; only the call to ShowPage is
    // left out.
    EXPECT_EQ(List.ActivePage(), P(1));
    EXPECT_FALSE(P(1)->Shown);
    EXPECT_EQ(List.ActivePageIndex(), 1);
}

TEST_F(PageList, TheActivePageNeverStaysOneThatLeft) {
    // Destroyed: the last page gives way to the one before it, another to the page that took
    // its index; removed by notification: page 0; no page left: none.
    List.SetActivePage(P(3));
    // The second argument tells the two ways of leaving apart: true for a destroyed page, false
    // for a removal by notification.
    List.Remove(P(3), true);
    EXPECT_EQ(List.ActivePage(), P(2));
    EXPECT_EQ(List.ActivePageIndex(), 2);
    List.SetActivePage(P(1));
    List.Remove(P(1), true);
    EXPECT_EQ(List.ActivePage(), P(2)) << "the page that took its index";
    EXPECT_EQ(List.ActivePageIndex(), 1);
    List.Remove(P(2), false);
    EXPECT_EQ(List.ActivePage(), P(0));
    EXPECT_EQ(List.ActivePageIndex(), 0);
    // A page that is not the active one goes: the active one stays, its index follows.
    Pages.push_back(std::make_unique<TTestPage>("E"));
    List.Add(P(4));
    List.SetActivePage(P(4));
    // The list is now A, E with E active at index 1; when A leaves, E moves down to 0.
    List.Remove(P(0), true);
    EXPECT_EQ(List.ActivePage(), P(4));
    EXPECT_EQ(List.ActivePageIndex(), 0);
    List.Remove(P(4), true);
    EXPECT_EQ(List.ActivePage(), nullptr);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(PageList, MovingAPageKeepsTheActiveOne) {
    List.SetActivePage(P(1));
    List.Move(P(1), 3);
    EXPECT_EQ(List.IndexOf(P(1)), 3);
    EXPECT_EQ(List.ActivePageIndex(), 3);
    // The order is A, C, D, B here. Taking D from 2 to 0 gives D, A, C, B, so B keeps index 3.
    List.Move(P(3), 0); // "D" before the others
    EXPECT_EQ(List.Page(0), P(3));
    EXPECT_EQ(List.ActivePage(), P(1));
    EXPECT_EQ(List.ActivePageIndex(), 3);
}

TEST_F(PageList, CtrlTabWrapsOverPagesWithTabs) {
    P(2)->Tab = false;
    P(1)->Visible = false;
    List.SetActivePage(P(0));
    List.SelectNextPage();
    EXPECT_EQ(List.ActivePage(), P(3)) << "B has no page, C no tab";
    List.SelectNextPage();
    EXPECT_EQ(List.ActivePage(), P(0)) << "from the last it wraps";
    P(3)->Visible = false;
    // Emptied here so that the check below sees only the last call, which must not even ask
    // OnChanging.
    Log.clear();
    List.SelectNextPage();
    EXPECT_EQ(List.ActivePage(), P(0)) << "one page with a tab: nothing changes";
    EXPECT_TRUE(Log.empty());
}

TEST(PageThemes, OneAtATimeAndNoneWithoutThemes) {
    TVzPageThemes t;
    EXPECT_TRUE(t.User);
    SetPageTheme(t, TVzPageTheme::XP, true, true);
    EXPECT_TRUE(t.XP);
    EXPECT_FALSE(t.User);
    EXPECT_FALSE(t.Windows);
    SetPageTheme(t, TVzPageTheme::Windows, true, true);
    EXPECT_FALSE(t.XP);
    EXPECT_TRUE(t.Windows);
    SetPageTheme(t, TVzPageTheme::Windows, false, true);
    // Switching the current theme off leaves none on; it does not fall back to User.
    EXPECT_FALSE(t.User || t.XP || t.Windows);
    SetPageTheme(t, TVzPageTheme::User, true, false);
    EXPECT_FALSE(t.User || t.XP || t.Windows) << "without visual themes all read false";
    SetPageBackgroundWinColor(t, true, false);
    EXPECT_FALSE(t.BackgroundWinColor);
    SetPageBackgroundWinColor(t, true, true);
    EXPECT_TRUE(t.BackgroundWinColor);
}

TEST(PageArea, TabRowAndBorder) {
    const TRect client{0, 0, 300, 150};
    // The top is the row's 25 pixels plus a border of 1; the other sides move in by 1.
    EXPECT_EQ(PageAreaRect(client, true, false, 25, false), (TRect{1, 26, 299, 149}));
    // With the row at the bottom the area ends at 150 - 25 - 2 = 123.
    EXPECT_EQ(PageAreaRect(client, true, true, 25, false), (TRect{1, 1, 299, 123}));
    EXPECT_EQ(PageAreaRect(client, false, false, 25, false), (TRect{1, 1, 299, 149}));
    // Without the border the sides reach the client's edges, but the top stays at 26.
    EXPECT_EQ(PageAreaRect(client, true, false, 25, true), (TRect{0, 26, 300, 150}));
}

} // namespace
