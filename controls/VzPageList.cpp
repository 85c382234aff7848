/*
 * Keeps an ordered list of borrowed page pointers and moves the active page along with it.
 * SetActivePage is the one place that hides the old page, shows the new one and fires the
 * callbacks; selecting by index, removing, moving the active page and stepping to the next tab all
 * go through it. The free functions at the end keep the theme switches exclusive and compute the
 * page area.
 */
#include "controls/VzPageList.h"

#include <algorithm>

IVzPage* TVzPageList::Page(int index) const {
    return index >= 0 && index < Count() ? FPages[std::size_t(index)] : nullptr;
}

int TVzPageList::IndexOf(const IVzPage* page) const {
    const auto it = std::find(FPages.begin(), FPages.end(), page);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TVzPageList::Invalidate() const {
    if (OnInvalidate)
        OnInvalidate();
}

void TVzPageList::Add(IVzPage* page) {
    if (!page || IndexOf(page) >= 0)
        return;
    FPages.push_back(page);
    Invalidate();
}

void TVzPageList::SetActivePage(IVzPage* page) {
    if (Destroying)
        return;
    if (page && IndexOf(page) < 0)
        return; // a page of another control
    const int newIndex = page ? IndexOf(page) : -1;
    if (!Loading && OnChanging && !OnChanging(newIndex))
        return;
    // Selecting the page that is already active hides and shows it again, since there is no
    // equality test.
    if (FActive)
        FActive->HidePage();
    FActive = page;
    // Without a page FActiveIndex keeps its old value, and NextPageWithWrap goes on searching from
    // there.
    if (page) {
        if (page->PageVisible()) {
            page->ShowPage();
            page->BringPageToFront();
        }
        FActiveIndex = newIndex;
        if (newIndex >= 0 && newIndex < Count()) {
            // A page that cannot take the focus still becomes the active one.
            try {
                if (OnClearCloseState)
                    OnClearCloseState();
                page->FocusFirstControl();
            } catch (...) {
            }
        }
    }
    Invalidate();
    if (!Loading && OnChange)
        OnChange();
}

void TVzPageList::SetActivePageIndex(int index) {
    if (index >= 0 && index < Count())
        SetActivePage(FPages[std::size_t(index)]);
}

void TVzPageList::Remove(IVzPage* page, bool destroyed) {
    const int index = IndexOf(page);
    if (index < 0)
        return;
    // The page is erased first, so later pages have already moved down when a successor is picked.
    // With A, B, C, destroying B at index 1 activates C, now at 1; destroying C at index 2 gives
    // min(2, 1) and activates B.
    FPages.erase(FPages.begin() + index);
    const bool wasActive = page == FActive;
    // Cleared before SetActivePage runs, which would otherwise call HidePage on the page that is
    // going.
    if (wasActive)
        FActive = nullptr; // it never stays the active page, whatever follows
    if (FPages.empty()) {
        SetActivePage(nullptr);
    } else if (wasActive) {
        // Destroyed: the page that took its index, the one before it for the last page.
        // Removed by notification: page 0.
        SetActivePageIndex(destroyed ? std::min(index, Count() - 1) : 0);
    } else if (FActive) {
        FActiveIndex = IndexOf(FActive);
    }
    Invalidate();
}

void TVzPageList::Move(IVzPage* page, int index) {
    const int from = IndexOf(page);
    if (from < 0)
        return;
    // The index counts in the list without the page, so it is the page's final place: moving A to
    // 2 in A, B, C gives B, C, A.
    const int to = std::clamp(index, 0, Count() - 1);
    FPages.erase(FPages.begin() + from);
    FPages.insert(FPages.begin() + to, page);
    if (page == FActive)
        SetActivePage(page); // the active index follows the page
    else if (FActive)
        FActiveIndex = IndexOf(FActive);
    Invalidate();
}

IVzPage* TVzPageList::NextPageWithWrap() const {
    for (int i = FActiveIndex + 1; i < Count(); ++i)
        if (HasTab(FPages[std::size_t(i)]) && FPages[std::size_t(i)] != FActive)
            return FPages[std::size_t(i)];
    // The wrap starts at 0 again and skips FActive. With tabs at 0 and 3 of four pages, active
    // page 2 leads to 3 and active page 3 leads to 0.
    for (int i = 0; i < Count(); ++i)
        if (HasTab(FPages[std::size_t(i)]) && FPages[std::size_t(i)] != FActive)
            return FPages[std::size_t(i)];
    return nullptr;
}

void TVzPageList::SelectNextPage() {
    if (IVzPage* next = NextPageWithWrap())
        SetActivePage(next);
}

void SetPageTheme(TVzPageThemes& themes, TVzPageTheme theme, bool value, bool themesActive) {
    // The order must match TVzPageTheme, whose value is the index here.
    bool* flags[] = {&themes.User, &themes.XP, &themes.Windows};
    bool& flag = *flags[int(theme)];
    if (!themesActive) {
        themes.User = themes.XP = themes.Windows = false;
        return;
    }
    flag = value;
    if (value)
        for (bool* other : flags)
            if (other != &flag)
                *other = false;
}

void SetPageBackgroundWinColor(TVzPageThemes& themes, bool value, bool themesActive) {
    themes.BackgroundWinColor = themesActive && value;
}

TRect PageAreaRect(TRect client, bool showTabs, bool bottomTabs, int tabHeight, bool hideBorder) {
    TRect r = client;
    if (showTabs) {
        if (bottomTabs)
            r.Bottom -= tabHeight + 1;
        else
            r.Top += tabHeight + 1;
    }
    // A 200 by 100 client with top tabs of height 25 gives left 1, top 26, right 199, bottom 99;
    // with bottom tabs it gives top 1 and bottom 73.
    if (!hideBorder) {
        r.Right -= 1;
        r.Bottom -= 1;
        r.Left += 1;
        if (!(showTabs && !bottomTabs))
            r.Top += 1;
    }
    return r;
}
