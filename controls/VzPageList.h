// The page control's model: its pages in page-index order, which one is active, how a change of
// the active page runs (veto, hide, show, change), how the list repairs itself when a page goes,
// the next page with wrap, the theme switches and the client area. Portable, over a small page
// interface that the tab sheets implement in the Windows part.
#pragma once
#include "platform/graphics.h"

#include <functional>
#include <vector>

// A page as the list sees it.
class IVzPage {
public:
    virtual ~IVzPage() = default;
    virtual bool PageVisible() const = 0;
    virtual bool TabVisible() const = 0;
    // Visible and its OnShow; hidden and its OnHide.
    virtual void ShowPage() = 0;
    virtual void HidePage() = 0;
    // The page comes in front of its siblings, and its first focusable control takes the focus.
    virtual void BringPageToFront() {}
    virtual void FocusFirstControl() {}
};

class TVzPageList {
public:
    // Before a change of the active page (not while loading): false vetoes it.
    std::function<bool(int newIndex)> OnChanging;
    // After the change (not while loading).
    std::function<void()> OnChange;
    // The page was made active with a valid index: the close button's state goes.
    std::function<void()> OnClearCloseState;
    std::function<void()> OnInvalidate;
    bool Loading = false;
    bool Destroying = false;

    int Count() const { return int(FPages.size()); }
    // None for an index outside the list.
    IVzPage* Page(int index) const;
    // -1 for a page that is not in the list.
    int IndexOf(const IVzPage* page) const;
    IVzPage* ActivePage() const { return FActive; }
    // 0 at first; set when a page becomes active, kept when none is.
    int ActivePageIndex() const { return FActiveIndex; }

    // Appends a page; the page hides itself (without its OnHide) unless it is the active one.
    void Add(IVzPage* page);
    // A page of another list is ignored; none makes no page active.
    void SetActivePage(IVzPage* page);
    // An index outside the list is ignored.
    void SetActivePageIndex(int index);
    // A page that goes: destroyed (by itself) or removed by notification. The active page never
    // stays one that left the list: after a destroyed active page the one that took its index
    // (the one before it for the last), after a removal page 0, none when no page is left.
    void Remove(IVzPage* page, bool destroyed);
    // Moves the page to index (the PageIndex setter); the active page stays active.
    void Move(IVzPage* page, int index);
    // A page with a tab: PageVisible and TabVisible.
    static bool HasTab(const IVzPage* page) { return page->PageVisible() && page->TabVisible(); }
    // The first page with a tab after the active one, else from the start, never the active
    // page itself; none when there is no other.
    IVzPage* NextPageWithWrap() const;
    // Ctrl+Tab: activates NextPageWithWrap when there is one.
    void SelectNextPage();

private:
    void Invalidate() const;
    std::vector<IVzPage*> FPages;
    IVzPage* FActive = nullptr;
    int FActiveIndex = 0;
};

// The three theme switches and the page background switch. Without visual themes every one
// reads false whatever is assigned; turning a theme on turns the other two off.
struct TVzPageThemes {
    bool User = true;
    bool XP = false;
    bool Windows = false;
    bool BackgroundWinColor = false;
};
enum class TVzPageTheme { User, XP, Windows };
void SetPageTheme(TVzPageThemes& themes, TVzPageTheme theme, bool value, bool themesActive);
void SetPageBackgroundWinColor(TVzPageThemes& themes, bool value, bool themesActive);

// The page area inside the control's client rectangle: the tab row (tabHeight, already
// scaled, plus 1) taken from the top or the bottom while tabs are shown, and a one-pixel border
// unless hidden (no top border under top tabs).
TRect PageAreaRect(TRect client, bool showTabs, bool bottomTabs, int tabHeight, bool hideBorder);
