/*
 * Prepares the launcher's own entries and the Start menu entries for searching, and turns a search
 * text into rows in caption order. Each half is sorted by caption when it is built, and Rank then
 * merges both orders into one number per entry. A search puts its matches into slots numbered by
 * rank and reads the slots from front to back, so it needs no sort. The search texts are those of
 * the last build, while image indexes of own entries are read from the entries during the search.
 */
#include "app/quickstart.h"

#include "app/applist.h"
#include "app/startmenu.h"
#include "platform/sysutils.h"
#include "platform/text.h"
#include "util/mytool_strings.h"

#include <algorithm>

namespace {

// The filter's words, lower-cased: blanks separate them, however many stand together.
std::vector<std::string> FilterWords(std::string_view filter) {
    // "Foo  bar " becomes foo, tab, bar, tab: the second of the two blanks is skipped because a
    // tab already ends the text.
    std::string rest;
    for (const char c : FastLowerCase(filter)) {
        if (c == ' ' && (rest.empty() || rest.back() == '\t'))
            continue; // a blank after a blank (or at the start) adds no word
        rest.push_back(c == ' ' ? '\t' : c);
    }
    std::vector<std::string> words;
    std::string word;
    // An empty word would be found in every text, so none is kept.
    while (TakeFirstLine(rest, word))
        if (!word.empty())
            words.push_back(word);
    return words;
}

// The text must already be lower-cased, as the words are, because find compares exactly. With no
// words all_of gives true, so an empty search text lets every entry through.
bool HasAllWords(const std::vector<std::string>& words, std::string_view lowerText) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return lowerText.find(word) != std::string_view::npos;
    });
}

} // namespace

bool MatchesAllWords(std::string_view filter, std::string_view text) {
    return HasAllWords(FilterWords(filter), FastLowerCase(text));
}

std::string HighlightWords(std::string_view filter, std::string_view text) {
    // Marker characters first, so that a later word never matches inside inserted markup.
    std::string result(text);
    for (const std::string& word : FilterWords(filter))
        result = ReplaceAll(result, word, "\x08" + word + "\x09", true);
    // Escaping comes between marking and inserting the tags: earlier it would change the text the
    // words are looked up in, later it would turn the inserted tags into visible text.
    result = EscapeMarkup(result);
    result = ReplaceAll(result, "\x08", "<font color=\"#ff0000\">", false);
    return ReplaceAll(result, "\x09", "</font>", false);
}

void TQuickStartIndex::Build(const std::vector<const TAppListItem*>& entries,
                             const std::vector<const TWinListItem*>& winList) {
    // Each call ranks both halves again. The first still merges with the previous own half, and
    // the second sets the final ranks.
    BuildStartMenu(winList);
    BuildOwn(entries);
}

namespace {

// The caption order of the trees (AnsiCompareText), list order among equal captions, as a
// stable sort of the rows gives it.
template <typename Item, typename CaptionOf>
std::vector<std::pair<std::string, size_t>> CaptionOrder(const std::vector<Item>& items,
                                                         CaptionOf captionOf) {
    // The sort key is computed once per item instead of in each comparison. The position goes with
    // it because the items themselves stay where they are.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        order.emplace_back(AnsiSortKey(captionOf(items[i])), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return order;
}

} // namespace

void TQuickStartIndex::BuildOwn(const std::vector<const TAppListItem*>& entries) {
    FOwn.clear();
    for (const TAppListItem* e : entries) {
        std::string name = e->GetDisplayName();
        if (e->isfolder || name.empty() || e->exe.empty())
            continue;
        // Built before name is moved away below. Without parameters the text ends in a blank,
        // which the trimming removes: "Edit" with "C:\e.exe" gives "edit c:\e.exe", the same as
        // the OwnKey of a Start menu entry with that name and target.
        std::string key = TrimText(FastLowerCase(name + " " + e->exe + " " + e->param));
        FOwn.push_back({e, std::move(name), FastLowerCase(e->node + " " + e->exe), std::move(key)});
    }
    FOwnOrder = CaptionOrder(FOwn, [](const TOwn& own) { return own.Name; });
    Rank();
}

void TQuickStartIndex::BuildStartMenu(const std::vector<const TWinListItem*>& winList) {
    FWin.clear();
    for (size_t i = 0; i < winList.size(); ++i) {
        const TWinListItem& w = *winList[i];
        std::string search = FastLowerCase(w.DisplayName + " " + w.Target);
        // Taken from search before that string is moved into the new element.
        std::string ownKey = TrimText(search);
        FWin.push_back({&w, static_cast<int>(i), std::move(search), FastLowerCase(w.LinkPath),
                        std::move(ownKey)});
    }
    FWinOrder = CaptionOrder(FWin, [](const TWin& win) { return win.Item->DisplayName; });
    Rank();
}

void TQuickStartIndex::Rank() {
    // Both halves merged by caption, own entries before Start menu entries of the same caption.
    size_t own = 0, win = 0, rank = 0;
    // Own captions a, c and Start menu captions b, c get these ranks: own a 0, b 1, own c 2, Start
    // menu c 3; FRanks becomes 4. The strict comparison puts the own entry first when captions are
    // equal.
    while (own < FOwnOrder.size() || win < FWinOrder.size()) {
        const bool takeWin =
            own == FOwnOrder.size() ||
            (win < FWinOrder.size() && FWinOrder[win].first < FOwnOrder[own].first);
        if (takeWin)
            FWin[FWinOrder[win++].second].Rank = rank++;
        else
            FOwn[FOwnOrder[own++].second].Rank = rank++;
    }
    FRanks = rank;
}

void TQuickStartIndex::Clear() {
    FOwn.clear();
    FWin.clear();
    FOwnOrder.clear();
    FWinOrder.clear();
    FRanks = 0;
}

template <typename ImageOf>
void TQuickStartIndex::PickOwn(std::vector<TPick>& picks, const std::vector<std::string>& words,
                               std::unordered_set<std::string_view>& ownKeys,
                               ImageOf imageOf) const {
    // The words are tested before the key is inserted, so an entry that does not match never
    // blocks a later one with the same key. The views in ownKeys point into FOwn and are valid
    // only while it is unchanged.
    for (const TOwn& own : FOwn) {
        // The first of several entries with the same name, target and parameters is listed.
        if (!HasAllWords(words, own.Search) || !ownKeys.insert(own.Key).second)
            continue;
        // Ranks are unique across both halves, so no pick overwrites another; picks must have
        // FRanks slots.
        picks[own.Rank] = {&own, nullptr, imageOf(*own.Entry)};
    }
}

std::vector<TQuickStartRow> TQuickStartIndex::RowsOf(const std::vector<TPick>& picks) {
    std::vector<TQuickStartRow> rows;
    // A slot with neither pointer belongs to an entry that was not picked and gives no row.
    for (const TPick& pick : picks) {
        if (pick.Own)
            rows.push_back({pick.Own->Entry, nullptr, pick.Own->Name, pick.ImageIndex});
        else if (pick.Win)
            rows.push_back({nullptr, pick.Win->Item, pick.Win->Item->DisplayName, pick.ImageIndex});
    }
    return rows;
}

std::vector<TQuickStartRow> TQuickStartIndex::OwnRows(std::string_view searchText) const {
    std::vector<TPick> picks(FRanks);
    std::unordered_set<std::string_view> ownKeys;
    PickOwn(picks, FilterWords(searchText), ownKeys,
            [](const TAppListItem& entry) { return entry.ImageIndex; });
    return RowsOf(picks);
}

std::vector<TQuickStartRow> TQuickStartIndex::AllRows(std::string_view searchText,
                                                      int windowsImages, int allImages) const {
    const std::vector<std::string> words = FilterWords(searchText);
    std::vector<TPick> picks(FRanks);
    std::unordered_set<std::string_view> ownKeys;
    // An entry without an image of its own has none here either.
    PickOwn(picks, words, ownKeys, [&](const TAppListItem& entry) {
        // With 40 Start menu icons, an entry's image 2 becomes 42, which is used only if allImages
        // is at least 43.
        const int index = windowsImages + entry.ImageIndex;
        return entry.ImageIndex >= 0 && index < allImages ? index : -1;
    });
    std::unordered_set<std::string_view> links;
    // Runs after PickOwn because it needs the finished ownKeys. These hold only listed own
    // entries, so a Start menu entry is not dropped for an own entry that the search left out.
    for (const TWin& w : FWin) {
        // The link is inserted last, so only an entry that gets a row claims its link file.
        if (!HasAllWords(words, w.Search) || ownKeys.count(w.OwnKey) ||
            !links.insert(w.Link).second)
            continue;
        picks[w.Rank] = {nullptr, &w, w.Index < allImages ? w.Index : -1};
    }
    return RowsOf(picks);
}

std::string QuickStartDetail(const TQuickStartRow& row, std::string_view searchText) {
    std::string text;
    if (row.Own)
        text = row.Own->exe + " " + row.Own->param + "\r\n" + row.Own->node;
    else if (row.Win)
        text = (row.Win->Target.empty() ? "" : row.Win->Target + "\r\n") + row.Win->RelativePath;
    else
        return "";
    // The line breaks are replaced after highlighting, since its escaping would make an earlier
    // inserted tag show as text.
    return ReplaceAll(HighlightWords(searchText, text), "\r\n", "<br>", false);
}

std::string QuickStartFooter(std::string_view homepage) {
    std::string_view host = homepage;
    if (const size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    // Cuts at the first path, query or fragment character, so "a.b/c" leaves "a.b". If there is
    // none, npos makes substr keep the whole rest.
    host = host.substr(0, host.find_first_of("/?#"));
    return " Driftpad - <a href=\"" + EscapeMarkup(homepage) + "\">" + EscapeMarkup(host) + "</a>";
}
