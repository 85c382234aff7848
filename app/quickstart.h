// The Quick Start search, portable: which rows each page lists for a search text (every typed
// word somewhere in the entry, duplicates once, the image of each row, sorted by caption), the
// detail line of a row with the words in red, and the row model that the window's two trees
// show. Nothing here reaches the disk: a key stroke refills from the lists in memory.
#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TAppListItem;
struct TWinListItem;

// Every word of the filter (blank-separated, any number of blanks) occurs in the text, both
// compared lower-cased; true for an empty filter.
bool MatchesAllWords(std::string_view filter, std::string_view text);
// The text as markup with every occurrence of a filter word, in any letter case, shown as that
// lower-case word in red; the text's own "&", "<" and ">" show as written.
std::string HighlightWords(std::string_view filter, std::string_view text);

// One row: an own entry of the launcher's list or a Start menu entry.
struct TQuickStartRow {
    const TAppListItem* Own = nullptr;
    const TWinListItem* Win = nullptr;
    std::string Caption;
    int ImageIndex = -1;
};

// The lists as the search reads them, prepared once (lower-cased texts, duplicate keys, sort
// keys), so that a key stroke only looks for the words. The two halves are prepared apart: the
// own entries at every showing (the list may have changed), the Start menu entries once per
// scan. It keeps pointers to the entries, which must outlive it.
class TQuickStartIndex {
public:
    // Both halves.
    void Build(const std::vector<const TAppListItem*>& entries,
               const std::vector<const TWinListItem*>& winList);
    // The own entries again; the Start menu half is kept.
    void BuildOwn(const std::vector<const TAppListItem*>& entries);
    // The Start menu entries again; the own half is kept.
    void BuildStartMenu(const std::vector<const TWinListItem*>& winList);
    void Clear();
    bool Empty() const { return FOwn.empty() && FWin.empty(); }

    // The own entries' page: every entry that is no folder and has a name and a target, once
    // per name, target and parameters, matching the search text; sorted by caption.
    std::vector<TQuickStartRow> OwnRows(std::string_view searchText) const;
    // The all-programs page: the own entries (their images after the windowsImages Start menu
    // icons) and the Start menu entries (image i for entry i), each below allImages or none; a
    // Start menu entry is left out when a row already has its link file, or an own row starts
    // the same program under the same name.
    std::vector<TQuickStartRow> AllRows(std::string_view searchText, int windowsImages,
                                        int allImages) const;

private:
    struct TOwn {
        const TAppListItem* Entry;
        std::string Name;   // the display name: the row's caption
        std::string Search; // node + " " + exe, lower-cased
        std::string Key;    // name, target and parameters: the same row
        size_t Rank = 0;    // place in the caption order
    };
    struct TWin {
        const TWinListItem* Item;
        int Index;          // in the Start menu list: its image
        std::string Search; // name + " " + target, lower-cased
        std::string Link;   // the link file, lower-cased
        std::string OwnKey; // as an own entry's Key would read
        size_t Rank = 0;
    };
    // Which entries a refill picked, by rank; the rows come out in caption order without a
    // sort per key stroke.
    struct TPick {
        const TOwn* Own = nullptr;
        const TWin* Win = nullptr;
        int ImageIndex = -1;
    };
    // A half's entries in caption order: sort key and position in FOwn or FWin.
    using TCaptionOrder = std::vector<std::pair<std::string, size_t>>;
    template <typename ImageOf>
    void PickOwn(std::vector<TPick>& picks, const std::vector<std::string>& words,
                 std::unordered_set<std::string_view>& ownKeys, ImageOf imageOf) const;
    static std::vector<TQuickStartRow> RowsOf(const std::vector<TPick>& picks);
    // The ranks of both halves from their caption orders.
    void Rank();
    std::vector<TOwn> FOwn;
    std::vector<TWin> FWin;
    TCaptionOrder FOwnOrder, FWinOrder;
    size_t FRanks = 0;
};

// The window's footer: a blank, "Driftpad - " and a link to the address whose text is its host.
std::string QuickStartFooter(std::string_view homepage);
// The detail line of a row, as markup: target, parameters and place in the list (or the link's
// target and folder), the search words in red.
std::string QuickStartDetail(const TQuickStartRow& row, std::string_view searchText);
