/*
 * Finds the highlighted terms of a line and cuts the line into spans by the markup on top. A term
 * list raises its version on a change, and the next search rebuilds the trie if that version is
 * not the one last built. The matcher reports every occurrence, overlaps are then resolved within
 * each markup, and the manager writes the markups in order into an array with one entry per byte.
 * Positions and lengths are bytes throughout.
 */
#include "platform/editor/synedit_markup.h"

#include <algorithm>
#include <deque>

namespace {

// Only A to Z change; the bytes of non-ASCII characters pass through, so a match keeps the length
// of its term.
unsigned char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u | 0x20) : u;
}

} // namespace

int TTermMatcher::Child(int node, unsigned char c) const {
    for (const auto& [byte, child] : FNodes[std::size_t(node)].Children)
        if (byte == c)
            return child;
    return -1;
}

void TTermMatcher::Build(const std::vector<std::string>& terms) {
    FNodes.assign(1, TNode{});
    for (const std::string& term : terms) {
        if (term.empty())
            continue;
        int node = 0;
        for (const char ch : term) {
            const unsigned char c = Lower(ch);
            int next = Child(node, c);
            if (next < 0) {
                next = int(FNodes.size());
                FNodes[std::size_t(node)].Children.emplace_back(c, next);
                FNodes.emplace_back();
            }
            node = next;
        }
        // Terms that differ only in ASCII case end at the same node and so yield one match, not
        // two.
        FNodes[std::size_t(node)].Length = int(term.size());
    }
    // Failure links breadth first: a node's link is the longest proper suffix that is a path.
    std::deque<int> queue;
    for (const auto& [byte, child] : FNodes[0].Children) {
        FNodes[std::size_t(child)].Fail = 0;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        const TNode& n = FNodes[std::size_t(node)];
        const int fail = n.Fail;
        // The failure node is shallower, so breadth first order has already filled its Output.
        // With the terms "she" and "he", the node of "she" fails to that of "he", which ends a
        // term and becomes its Output.
        FNodes[std::size_t(node)].Output =
            FNodes[std::size_t(fail)].Length ? fail : FNodes[std::size_t(fail)].Output;
        for (const auto& [byte, child] : FNodes[std::size_t(node)].Children) {
            int f = fail;
            int target = -1;
            while (true) {
                target = Child(f, byte);
                if (target >= 0 || f == 0)
                    break;
                f = FNodes[std::size_t(f)].Fail;
            }
            FNodes[std::size_t(child)].Fail = target >= 0 && target != child ? target : 0;
            queue.push_back(child);
        }
    }
}

std::vector<TTermMatch> TTermMatcher::FindAll(std::string_view text) const {
    std::vector<TTermMatch> matches;
    if (FNodes.size() <= 1)
        return matches;
    int node = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = Lower(text[i]);
        int next;
        // Without a fitting child, fall back to ever shorter suffixes until one fits or the root
        // is reached; the text itself is never reread.
        while ((next = Child(node, c)) < 0 && node != 0)
            node = FNodes[std::size_t(node)].Fail;
        node = next < 0 ? 0 : next;
        const int end = int(i) + 1;
        // Walks all terms that end at this byte, longest first: "she" in the text gives {0, 3} and
        // then {1, 2}.
        for (int out = FNodes[std::size_t(node)].Length ? node : FNodes[std::size_t(node)].Output;
             out > 0; out = FNodes[std::size_t(out)].Output) {
            const int length = FNodes[std::size_t(out)].Length;
            matches.push_back({end - length, length});
        }
    }
    return matches;
}

std::vector<TTermMatch> ResolveOverlaps(std::vector<TTermMatch> matches) {
    std::sort(matches.begin(), matches.end(), [](const TTermMatch& a, const TTermMatch& b) {
        return a.Length != b.Length ? a.Length > b.Length : a.Start < b.Start;
    });
    std::vector<TTermMatch> shown;
    for (const TTermMatch& m : matches) {
        // Ranges are half open, so touching matches both stay: of {0, 3}, {1, 2} and {3, 2}, the
        // first and the last are shown.
        const bool free = std::none_of(shown.begin(), shown.end(), [&](const TTermMatch& s) {
            return m.Start < s.Start + s.Length && s.Start < m.Start + m.Length;
        });
        if (free)
            shown.push_back(m);
    }
    std::sort(shown.begin(), shown.end(),
              [](const TTermMatch& a, const TTermMatch& b) { return a.Start < b.Start; });
    return shown;
}

bool TSynSearchTermList::Contains(std::string_view term) const {
    return std::find(FTerms.begin(), FTerms.end(), term) != FTerms.end();
}

void TSynSearchTermList::Add(std::string_view term) {
    if (term.empty() || Contains(term))
        return;
    FTerms.emplace_back(term);
    ++FVersion;
}

void TSynSearchTermList::Clear() {
    FTerms.clear();
    ++FVersion;
}

std::vector<TTermMatch> TSynEditMarkupHighlightAllMulti::Matches(std::string_view line) const {
    if (FTerms.Count() == 0)
        return {};
    // FBuiltVersion starts at the largest unsigned value and versions start at 0, so the first
    // search with terms builds the trie.
    if (FBuiltVersion != FTerms.Version()) {
        FMatcher.Build(FTerms.Items());
        FBuiltVersion = FTerms.Version();
    }
    return ResolveOverlaps(FMatcher.FindAll(line));
}

TSynEditMarkupHighlightAllMulti*
TSynEditMarkupManager::AddMarkup(std::unique_ptr<TSynEditMarkupHighlightAllMulti> m) {
    FMarkups.push_back(std::move(m));
    return FMarkups.back().get();
}

void TSynEditMarkupManager::RemoveMarkup(TSynEditMarkupHighlightAllMulti* markup) {
    // Later markups move down by one index, so spans computed earlier no longer fit; the caller's
    // pointer dangles afterwards.
    std::erase_if(FMarkups, [&](const auto& m) { return m.get() == markup; });
}

std::vector<TMarkupSpan> TSynEditMarkupManager::Spans(std::string_view line) const {
    std::vector<int> top(line.size(), -1);
    for (std::size_t m = 0; m < FMarkups.size(); ++m)
        for (const TTermMatch& match : FMarkups[m]->Matches(line))
            std::fill(top.begin() + match.Start, top.begin() + match.Start + match.Length, int(m));
    std::vector<TMarkupSpan> spans;
    // Neighbouring bytes with the same markup merge. In "abcd" with markup 0 on "bc" the spans are
    // {0, 1, -1}, {1, 2, 0} and {3, 1, -1}; an empty line has none.
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (!spans.empty() && spans.back().Markup == top[i])
            ++spans.back().Length;
        else
            spans.push_back({int(i), 1, top[i]});
    }
    return spans;
}
