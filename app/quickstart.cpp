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
    std::string rest;
    for (const char c : FastLowerCase(filter)) {
        if (c == ' ' && (rest.empty() || rest.back() == '\t'))
            continue; // a blank after a blank (or at the start) adds no word
        rest.push_back(c == ' ' ? '\t' : c);
    }
    std::vector<std::string> words;
    std::string word;
    while (TakeFirstLine(rest, word))
        if (!word.empty())
            words.push_back(word);
    return words;
}

bool HasAllWords(const std::vector<std::string>& words, std::string_view lowerText) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return lowerText.find(word) != std::string_view::npos;
    });
}

// The rows in the order of their sort keys (the trees' caption order); equal ones keep theirs.
std::vector<TQuickStartRow> Sorted(std::vector<TQuickStartRow>& rows,
                                   const std::vector<const std::string*>& sortKeys) {
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return *sortKeys[a] < *sortKeys[b]; });
    std::vector<TQuickStartRow> sorted;
    sorted.reserve(rows.size());
    for (const size_t i : order)
        sorted.push_back(std::move(rows[i]));
    return sorted;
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
    result = EscapeMarkup(result);
    result = ReplaceAll(result, "\x08", "<font color=\"#ff0000\">", false);
    return ReplaceAll(result, "\x09", "</font>", false);
}

void TQuickStartIndex::Build(const std::vector<const TAppListItem*>& entries,
                             const std::vector<const TWinListItem*>& winList) {
    Clear();
    for (const TAppListItem* e : entries) {
        const std::string name = e->GetDisplayName();
        if (e->isfolder || name.empty() || e->exe.empty())
            continue;
        FOwn.push_back({e, FastLowerCase(e->node + " " + e->exe),
                        TrimText(FastLowerCase(name + " " + e->exe + " " + e->param)),
                        AnsiSortKey(name)});
    }
    for (size_t i = 0; i < winList.size(); ++i) {
        const TWinListItem& w = *winList[i];
        std::string search = FastLowerCase(w.DisplayName + " " + w.Target);
        std::string ownKey = TrimText(search);
        FWin.push_back({&w, static_cast<int>(i), std::move(search), FastLowerCase(w.LinkPath),
                        std::move(ownKey), AnsiSortKey(w.DisplayName)});
    }
}

void TQuickStartIndex::Clear() {
    FOwn.clear();
    FWin.clear();
}

template <typename ImageOf>
void TQuickStartIndex::AddOwnRows(std::vector<TQuickStartRow>& rows,
                                  std::vector<const std::string*>& sortKeys,
                                  const std::vector<std::string>& words,
                                  std::unordered_set<std::string_view>& ownKeys,
                                  ImageOf imageOf) const {
    for (const TOwn& own : FOwn) {
        // The first of several entries with the same name, target and parameters is listed.
        if (!HasAllWords(words, own.Search) || !ownKeys.insert(own.Key).second)
            continue;
        rows.push_back({own.Entry, nullptr, own.Entry->GetDisplayName(), imageOf(*own.Entry)});
        sortKeys.push_back(&own.SortKey);
    }
}

std::vector<TQuickStartRow> TQuickStartIndex::OwnRows(std::string_view searchText) const {
    std::vector<TQuickStartRow> rows;
    std::vector<const std::string*> sortKeys;
    std::unordered_set<std::string_view> ownKeys;
    AddOwnRows(rows, sortKeys, FilterWords(searchText), ownKeys,
               [](const TAppListItem& entry) { return entry.ImageIndex; });
    return Sorted(rows, sortKeys);
}

std::vector<TQuickStartRow> TQuickStartIndex::AllRows(std::string_view searchText,
                                                      int windowsImages, int allImages) const {
    const std::vector<std::string> words = FilterWords(searchText);
    std::vector<TQuickStartRow> rows;
    std::vector<const std::string*> sortKeys;
    std::unordered_set<std::string_view> ownKeys;
    // An entry without an image of its own has none here either.
    AddOwnRows(rows, sortKeys, words, ownKeys, [&](const TAppListItem& entry) {
        const int index = windowsImages + entry.ImageIndex;
        return entry.ImageIndex >= 0 && index < allImages ? index : -1;
    });
    std::unordered_set<std::string_view> links;
    for (const TWin& w : FWin) {
        if (!HasAllWords(words, w.Search) || ownKeys.count(w.OwnKey) ||
            !links.insert(w.Link).second)
            continue;
        rows.push_back({nullptr, w.Item, w.Item->DisplayName, w.Index < allImages ? w.Index : -1});
        sortKeys.push_back(&w.SortKey);
    }
    return Sorted(rows, sortKeys);
}

std::string QuickStartDetail(const TQuickStartRow& row, std::string_view searchText) {
    std::string text;
    if (row.Own)
        text = row.Own->exe + " " + row.Own->param + "\r\n" + row.Own->node;
    else if (row.Win)
        text = (row.Win->Target.empty() ? "" : row.Win->Target + "\r\n") + row.Win->RelativePath;
    else
        return "";
    return ReplaceAll(HighlightWords(searchText, text), "\r\n", "<br>", false);
}

std::string QuickStartFooter(std::string_view homepage) {
    std::string_view host = homepage;
    if (const size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    return " Driftpad - <a href=\"" + EscapeMarkup(homepage) + "\">" + EscapeMarkup(host) + "</a>";
}
