// The Quick Start rows found the plain way: each duplicate test scans the rows already added,
// one by one, as a first implementation would. The row model must give the same rows; the
// benchmark shows what the hash sets save.
#pragma once
#include "app/applist.h"
#include "app/quickstart.h"
#include "app/startmenu.h"
#include "platform/sysutils.h"
#include "util/mytool_strings.h"

#include <algorithm>
#include <string>
#include <vector>

// Trimming removes the space left at the end when there are no parameters: "Calc", "c:\calc.exe"
// and "" give "calc c:\calc.exe", the same form as the key of a Start menu link, which has no
// parameters.
inline std::string ReferenceOwnKey(const TAppListItem& e) {
    return TrimText(FastLowerCase(e.GetDisplayName() + " " + e.exe + " " + e.param));
}

// An entry is not a duplicate of its own row, which is told by its address. The keys are built
// anew for each row, so the cost of a whole list grows with the square of its rows.
inline bool ReferenceIsDuplicateOwn(const std::vector<TQuickStartRow>& rows,
                                    const TAppListItem& e) {
    for (const TQuickStartRow& row : rows)
        if (row.Own && row.Own != &e && ReferenceOwnKey(*row.Own) == ReferenceOwnKey(e))
            return true;
    return false;
}

// A link is a duplicate if another link row has the same path, or if an own row has the same name
// and target. An own entry "Calc" with the parameter "/s" has the key "calc c:\calc.exe /s" and so
// does not hide the plain link.
inline bool ReferenceIsDuplicateWin(const std::vector<TQuickStartRow>& rows,
                                    const TWinListItem& w) {
    for (const TQuickStartRow& row : rows) {
        if (row.Win && row.Win != &w &&
            FastLowerCase(row.Win->LinkPath) == FastLowerCase(w.LinkPath))
            return true;
        if (row.Own &&
            ReferenceOwnKey(*row.Own) == TrimText(FastLowerCase(w.DisplayName + " " + w.Target)))
            return true;
    }
    return false;
}

// The sort is stable: rows with equal captions stay in the order they were added, own entries
// before links.
inline void ReferenceSort(std::vector<TQuickStartRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TQuickStartRow& a, const TQuickStartRow& b) {
                         return AnsiCompareText(a.Caption, b.Caption) < 0;
                     });
}

inline void ReferenceAddOwn(std::vector<TQuickStartRow>& rows,
                            const std::vector<const TAppListItem*>& entries,
                            const std::string& filter, int windowsImages, int allImages,
                            bool allPage) {
    for (const TAppListItem* e : entries) {
        if (e->isfolder || e->GetDisplayName().empty() || e->exe.empty() ||
            ReferenceIsDuplicateOwn(rows, *e))
            continue;
        // An entry the filter rejects never becomes a row, so a later one with the same key but
        // another node can still be added.
        if (!filter.empty() && !MatchesAllWords(filter, e->node + " " + e->exe))
            continue;
        int image = e->ImageIndex;
        // On the page of all rows the own images follow the Windows ones. With 40 Windows images
        // of 50 in all, index 5 becomes 45, while index 10 would be 50, past the end, and gives
        // -1.
        if (allPage)
            image = e->ImageIndex >= 0 && windowsImages + e->ImageIndex < allImages
                        ? windowsImages + e->ImageIndex
                        : -1;
        rows.push_back({e, nullptr, e->GetDisplayName(), image});
    }
}

inline std::vector<TQuickStartRow> ReferenceOwnRows(const std::vector<const TAppListItem*>& entries,
                                                    std::string_view searchText) {
    std::vector<TQuickStartRow> rows;
    // The filter is lower-cased here once. With allPage false the two image counts are not read,
    // and each row keeps its entry's own index.
    ReferenceAddOwn(rows, entries, FastLowerCase(searchText), 0, 0, false);
    ReferenceSort(rows);
    return rows;
}

inline std::vector<TQuickStartRow> ReferenceAllRows(const std::vector<const TAppListItem*>& entries,
                                                    const std::vector<const TWinListItem*>& winList,
                                                    std::string_view searchText, int windowsImages,
                                                    int allImages) {
    const std::string filter = FastLowerCase(searchText);
    std::vector<TQuickStartRow> rows;
    // Own entries go in first, because the duplicate test for links looks for them among the rows;
    // of a matching pair the own entry stays.
    ReferenceAddOwn(rows, entries, filter, windowsImages, allImages, true);
    for (size_t i = 0; i < winList.size(); ++i) {
        const TWinListItem& w = *winList[i];
        if (ReferenceIsDuplicateWin(rows, w))
            continue;
        if (!filter.empty() && !MatchesAllWords(filter, w.DisplayName + " " + w.Target))
            continue;
        // The image is the link's place in winList, not its row: if link 0 is skipped as a
        // duplicate, link 1 still gets image 1. The row keeps a pointer to the link, so the link
        // must outlive the rows.
        rows.push_back({nullptr, &w, w.DisplayName, int(i) < allImages ? int(i) : -1});
    }
    ReferenceSort(rows);
    return rows;
}
